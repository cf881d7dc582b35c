// SPDX-License-Identifier: GPL-3.0-or-later
#include "paths.h"

#include "appcontext.h"

#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace zv {

QString CommonAppDataFolder()
{
    // The generic data location, not a folder named after this program.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
}

QString DocumentsFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

bool ApplyPortableInstallation(AppContext& ctx)
{
    const QString wanted = QStringLiteral("Zelvanor.ini");
    // the name may differ in letter case on a case-sensitive file system
    const QStringList found = QDir(ctx.ProgramFolder).entryList({wanted}, QDir::Files);
    if (found.isEmpty())
        return false;
    // Without QDir::CaseSensitive the filter matches any letter case, so both "Zelvanor.ini" and
    // "zelvanor.ini" may be found; the exact name wins, else the first in the list.
    const QString name = found.contains(wanted) ? wanted : found.first();
    ctx.SettingsPath = QDir(ctx.ProgramFolder).filePath(name);
    ctx.UserFolder = ctx.ProgramFolder;
    return true;
}

bool StartDocument(const QString& path)
{
    const QString workDir = app().ProgramFolder;
    // A relative path is resolved against ProgramFolder; an absolute one is used as it stands.
    const QFileInfo local(QDir(workDir), path);
    if (!local.exists()) {
        const QUrl url(path, QUrl::StrictMode);
        // "mailto:", "http:" and the like; a one-letter scheme is a drive letter
        if (url.isValid() && url.scheme().size() > 1)
            return QDesktopServices::openUrl(url);
    }
    // Executable files are started detached with no arguments; anything else, a missing path
    // included, goes to the desktop's default handler.
    if (local.isFile() && local.isExecutable())
        return QProcess::startDetached(local.absoluteFilePath(), {}, workDir);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(local.absoluteFilePath()));
}

} // namespace zv
