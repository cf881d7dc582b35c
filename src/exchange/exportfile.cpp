// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchange/exportfile.h"

#include "base/error.h"
#include "base/paths.h"
#include "store/dataset.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace zv {

// The constructor only opens the work file; write() and commit() use m_fd afterwards. m_workName
// stays empty exactly while that file has no name, and commit() reads the empty name as the sign
// that it must link the file first.
ExportFile::ExportFile(const QString& path)
    : m_path(path), m_target(QFile::encodeName(QFileInfo(path).absoluteFilePath()))
{
    // The folder must exist before the open below, because O_TMPFILE opens a folder and not a
    // file; mkpath also succeeds when the folder is already there.
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("A(z) %1 mappa nem hozható létre.").arg(QDir::toNativeSeparators(folder)));
    const QByteArray folderName = QFile::encodeName(folder);
    // no name until it is whole, so a run broken off, even by a kill, leaves nothing behind
    m_fd = ::open(folderName.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
    // Only these errors mean that unnamed files are not available here; any other error, a missing
    // permission for example, goes on to fail().
    if (m_fd < 0 && (errno == EOPNOTSUPP || errno == EISDIR || errno == EINVAL)) {
        // a file system without unnamed files: a named one beside the target
        for (int attempt = 0; m_fd < 0; ++attempt) {
            // With target /x/a.csv and process 4242 the names tried are "/x/a.csv.4242-0.tmp",
            // then "-1" and so on; O_EXCL makes a name that is taken fail with EEXIST instead of
            // reusing it.
            m_workName = m_target + '.' + QByteArray::number(qint64(::getpid())) + '-' + QByteArray::number(attempt)
                         + ".tmp";
            m_fd = ::open(m_workName.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
            // Clearing the name keeps discard() from unlinking a file this object never created.
            if (m_fd < 0 && errno != EEXIST) {
                m_workName.clear();
                break;
            }
        }
    }
    if (m_fd < 0)
        fail(errno);
    // Copying the target's permission bits lets the rename keep them; when there is no target, the
    // mode stays 0666 less the umask.
    struct stat existing {};
    if (::stat(m_target.constData(), &existing) == 0 && ::fchmod(m_fd, existing.st_mode & 07777) != 0)
        fail(errno);
}

ExportFile::~ExportFile()
{
    discard();
}

void ExportFile::write(const QByteArray& bytes)
{
    qsizetype done = 0;
    // ::write may take fewer bytes than asked, so the loop resumes at `done`; an interrupted call
    // is retried, and a return of 0 is reported as ENOSPC.
    while (done < bytes.size()) {
        const ssize_t n = ::write(m_fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            fail(n < 0 ? errno : ENOSPC);
        done += n;
    }
}

void ExportFile::commit()
{
    // The data reach the disk before the file takes the target's name.
    if (::fsync(m_fd) != 0)
        fail(errno);
    if (m_workName.isEmpty()) {
        // the unnamed file gets a name beside the target, then takes the target's place
        const QByteArray self = "/proc/self/fd/" + QByteArray::number(m_fd);
        for (int attempt = 0; m_workName.isEmpty(); ++attempt) {
            const QByteArray name = m_target + '.' + QByteArray::number(qint64(::getpid())) + '-'
                                    + QByteArray::number(attempt) + ".tmp";
            if (::linkat(AT_FDCWD, self.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0)
                m_workName = name;
            else if (errno != EEXIST)
                fail(errno);
        }
    }
    // m_fd becomes -1 before close, so a failing close or rename never makes discard() close it
    // again; discard() still unlinks the named work file.
    const int fd = std::exchange(m_fd, -1);
    if (::close(fd) != 0)
        fail(errno);
    if (::rename(m_workName.constData(), m_target.constData()) != 0)
        fail(errno);
    m_workName.clear();
}

void ExportFile::discard()
{
    if (m_fd >= 0)
        ::close(std::exchange(m_fd, -1));
    if (!m_workName.isEmpty())
        ::unlink(std::exchange(m_workName, QByteArray()).constData());
}

// discard() runs before the throw, so an error leaves neither an open descriptor nor a work file.
void ExportFile::fail(int err)
{
    discard();
    throw Error(
        QStringLiteral("A(z) %1 file nem írható: %2").arg(QDir::toNativeSeparators(m_path), WriteFailureReason(err)));
}

ExportResult WriteRows(const DataSet& dataSet, const Progress& progress, const std::function<void(int row)>& write)
{
    ExportResult result;
    const int rows = dataSet.recordCount();
    progress.setTotal(rows);
    for (int row = 0; row < rows; ++row) {
        // The step is set before the stop check, so a stopped run reports exactly the rows
        // written.
        progress.setStep(row);
        if (progress.stopRequested()) {
            result.stopped = true;
            return result;
        }
        write(row);
        ++result.rows;
    }
    progress.setStep(result.rows);
    return result;
}

QList<int> AllFieldIndexes(const DataSet& dataSet)
{
    QList<int> fields;
    for (int i = 0; i < dataSet.fieldCount(); ++i)
        fields << i;
    return fields;
}

bool IsBinaryValue(const QVariant& value)
{
    return value.typeId() == QMetaType::QByteArray;
}

QString ExportPath(const QString& name)
{
    // An empty name comes back empty.
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return name;
    return QDir::cleanPath(QDir(DocumentsFolder()).absoluteFilePath(name));
}

} // namespace zv
