// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace zv {

namespace {

const QString kWorkPrefix = QStringLiteral(".zelvanor-");

QString workPrefix(const QString& kind)
{
    return kWorkPrefix + kind + QLatin1Char('-');
}

// The folder's own descriptor with an exclusive lock, or -1 when another run holds it (or the
// folder is gone).
int lockFolder(const QByteArray& path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

} // namespace

bool MakePrivateFolder(const QString& folder)
{
    return QDir().mkpath(folder) && ::chmod(QFile::encodeName(folder).constData(), 0700) == 0;
}

bool MakePrivateFile(const QString& path)
{
    return ::chmod(QFile::encodeName(path).constData(), 0600) == 0;
}

WorkFolder::WorkFolder(const QString& parent, const QString& kind)
{
    const QByteArray pattern = QFile::encodeName(QDir(parent).filePath(workPrefix(kind) + QStringLiteral("XXXXXX")));
    // A cleaner of another run may take a folder between its making and its locking; such a
    // folder is gone or no longer the one made, and another is made.
    for (int attempt = 0; attempt < 10; ++attempt) {
        QByteArray name = pattern;
        if (!::mkdtemp(name.data())) {
            m_error = QString::fromLocal8Bit(std::strerror(errno));
            return;
        }
        const int fd = lockFolder(name);
        struct stat locked {
        }, named{};
        if (fd >= 0 && ::fstat(fd, &locked) == 0 && ::stat(name.constData(), &named) == 0
            && locked.st_ino == named.st_ino && locked.st_dev == named.st_dev) {
            m_lock = fd;
            m_path = QFile::decodeName(name);
            return;
        }
        if (fd >= 0)
            ::close(fd);
    }
    m_error = QStringLiteral("A munkamappa nem hozható létre.");
}

WorkFolder::~WorkFolder()
{
    if (m_remove && !m_path.isEmpty())
        QDir(m_path).removeRecursively();
    if (m_lock >= 0)
        ::close(m_lock);
}

QString WorkFolder::filePath(const QString& name) const
{
    return QDir(m_path).filePath(name);
}

void RemoveStaleWorkFolders(const QString& parent, const QString& kind)
{
    const QFileInfoList found = QDir(parent).entryInfoList({workPrefix(kind) + QLatin1Char('*')},
                                                           QDir::Dirs | QDir::Hidden | QDir::NoSymLinks);
    for (const QFileInfo& stale : found) {
        // the lock is held while removing, so the maker of a new folder of that name sees it taken
        const int fd = lockFolder(QFile::encodeName(stale.absoluteFilePath()));
        if (fd < 0)
            continue;
        QDir(stale.absoluteFilePath()).removeRecursively();
        ::close(fd);
    }
}

bool IsWorkFolderName(const QString& name)
{
    return name.startsWith(kWorkPrefix);
}

} // namespace zv
