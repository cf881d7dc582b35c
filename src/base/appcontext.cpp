// SPDX-License-Identifier: GPL-3.0-or-later
#include "appcontext.h"

#include "paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QGuiApplication>
#include <QScreen>

namespace zv {

namespace {

// The one context that app() returns; reset() assigns a fresh value into this same object, so
// references taken from app() earlier see the new values.
AppContext g_context;
bool g_initialised = false;

// Picks the user folder in this order: a non-empty ZELVANOR_USER_FOLDER, then the all-users data
// folder plus "Zelvanor", then ctx.ProgramFolder, which must therefore be set before this is
// called.
QString userFolderFor(const AppContext& ctx)
{
    const QString overridden = qEnvironmentVariable("ZELVANOR_USER_FOLDER");
    if (!overridden.isEmpty())
        return QDir::cleanPath(overridden);
    const QString common = CommonAppDataFolder();
    // with no such folder on this system the program folder is the only sensible home
    return common.isEmpty() ? ctx.ProgramFolder : QDir(common).filePath(QStringLiteral("Zelvanor"));
}

} // namespace

AppContext& AppContext::reset()
{
    g_context = AppContext();
    AppContext& ctx = g_context;
    // ProgramFolder is set first because userFolderFor falls back to it, and SettingsPath is built
    // from UserFolder, so these three lines keep this order.
    ctx.ProgramFolder = QDir::cleanPath(QCoreApplication::applicationDirPath());
    ctx.UserFolder = userFolderFor(ctx);
    ctx.SettingsPath = QDir(ctx.UserFolder).filePath(QStringLiteral("Zelvanor.ini"));
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        ctx.WorkArea = screen->availableGeometry();
    // Applied last, after every folder is set.
    ApplyPortableInstallation(ctx);
    g_initialised = true;
    return ctx;
}

AppContext& app()
{
    // The first call to any of app(), today() or now() builds the context, so no explicit start-up
    // call is needed.
    if (!g_initialised)
        AppContext::reset();
    return g_context;
}

QDate today()
{
    const AppContext& ctx = app();
    return ctx.fixedToday.isValid() ? ctx.fixedToday : QDate::currentDate();
}

QDateTime now()
{
    const AppContext& ctx = app();
    return ctx.fixedNow.isValid() ? ctx.fixedNow : QDateTime::currentDateTime();
}

} // namespace zv
