#include "store/archive.h"

#include "base/error.h"
#include "store/database.h"
#include "store/statement.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <minizip/zip.h>
#include <sqlite3.h>

#include <cstdio>

namespace zv {

namespace {

constexpr uLong kUtf8NamesFlag = 0x800;
// Made on Unix, so readers take the names as they are (UTF-8) rather than as a DOS code page, and
// give extracted files ordinary permissions (rw-r--r--).
constexpr uLong kMadeOnUnix = (3 << 8) | 20;
constexpr uLong kRegularFileMode = 0100644;

[[noreturn]] void fail(const QString& what)
{
    throw Error(what);
}

// A consistent copy of a store file, taken under a read lock so that no write lands half-way.
void backupStore(const QString& from, const QString& to)
{
    sqlite3* source = nullptr;
    sqlite3* target = nullptr;
    const auto closeBoth = [&] {
        sqlite3_close_v2(source);
        sqlite3_close_v2(target);
    };
    const auto check = [&](sqlite3* db, int rc) {
        if (rc != SQLITE_OK && rc != SQLITE_DONE) {
            const QString message = db ? QString::fromUtf8(sqlite3_errmsg(db)) : QString::number(rc);
            closeBoth();
            fail(QStringLiteral("A(z) %1 adatbázis nem másolható: %2").arg(from, message));
        }
    };
    check(source, sqlite3_open_v2(QFile::encodeName(from).constData(), &source, SQLITE_OPEN_READONLY, nullptr));
    sqlite3_busy_timeout(source, Database::kDefaultBusyTimeoutMs);
    check(target, sqlite3_open_v2(QFile::encodeName(to).constData(), &target,
                                  SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr));
    sqlite3_backup* backup = sqlite3_backup_init(target, "main", source, "main");
    if (!backup)
        check(target, sqlite3_errcode(target));
    int rc = SQLITE_OK;
    // a writer of another copy may hold the lock for a moment; the busy timeout waits for it
    for (int attempt = 0; attempt < 20; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(250);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        check(target, rc == SQLITE_OK ? SQLITE_ERROR : rc);
    closeBoth();
}

tm_zip zipTime(const QDateTime& t)
{
    tm_zip z{};
    const QDateTime local = t.toLocalTime();
    // the format knows no time before 1980
    const QDate d = local.date().year() < 1980 ? QDate(1980, 1, 1) : local.date();
    z.tm_sec = uInt(local.time().second());
    z.tm_min = uInt(local.time().minute());
    z.tm_hour = uInt(local.time().hour());
    z.tm_mday = uInt(d.day());
    z.tm_mon = uInt(d.month() - 1);
    z.tm_year = uInt(d.year());
    return z;
}

class ZipWriter {
public:
    ZipWriter(const QString& path, int level) : m_path(path), m_level(level)
    {
        m_zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
        if (!m_zip)
            fail(QStringLiteral("A(z) %1 archívum nem hozható létre.").arg(path));
    }
    ~ZipWriter()
    {
        if (m_zip)
            zipClose(m_zip, nullptr);
    }

    void add(const QString& file, const QString& entryName)
    {
        QFile in(file);
        if (!in.open(QIODevice::ReadOnly))
            fail(QStringLiteral("A(z) %1 fájl nem olvasható: %2").arg(file, in.errorString()));
        zip_fileinfo info{};
        info.tmz_date = zipTime(QFileInfo(file).lastModified());
        info.external_fa = kRegularFileMode << 16;
        const QByteArray name = entryName.toUtf8();
        if (zipOpenNewFileInZip4_64(m_zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    m_level, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kMadeOnUnix,
                                    kUtf8NamesFlag, 0)
            != ZIP_OK)
            fail(QStringLiteral("A(z) %1 archívumba nem írható.").arg(m_path));
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        for (;;) {
            const qint64 n = in.read(buffer.data(), buffer.size());
            if (n < 0)
                fail(QStringLiteral("A(z) %1 fájl nem olvasható: %2").arg(file, in.errorString()));
            if (n == 0)
                break;
            if (zipWriteInFileInZip(m_zip, buffer.constData(), unsigned(n)) != ZIP_OK)
                fail(QStringLiteral("A(z) %1 archívumba nem írható (betelt a lemez?).").arg(m_path));
        }
        if (zipCloseFileInZip(m_zip) != ZIP_OK)
            fail(QStringLiteral("A(z) %1 archívumba nem írható (betelt a lemez?).").arg(m_path));
    }

    void close()
    {
        const int rc = zipClose(m_zip, nullptr);
        m_zip = nullptr;
        if (rc != ZIP_OK)
            fail(QStringLiteral("A(z) %1 archívumba nem írható (betelt a lemez?).").arg(m_path));
    }

private:
    QString m_path;
    int m_level;
    zipFile m_zip = nullptr;
};

} // namespace

void ArchiveFolder(const QString& folder, const QString& zipPath, int level)
{
    const QDir dir(folder);
    if (!dir.exists())
        fail(QStringLiteral("Nem létező adatbázis mappa: %1").arg(folder));
    const QString target = QFileInfo(zipPath).absoluteFilePath();
    const QString work = target + QStringLiteral(".part");
    QTemporaryDir scratch;
    if (!scratch.isValid())
        fail(QStringLiteral("Nem hozható létre átmeneti mappa az archiváláshoz."));

    const QString store = QString::fromLatin1(Database::kStoreFileName);
    const QStringList leftOut = {store + QStringLiteral("-journal"), QString::fromLatin1(Database::kLockFileName)};
    try {
        ZipWriter zip(work, level);
        QDirIterator it(folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        QStringList files;
        while (it.hasNext())
            files << it.next();
        files.sort();
        for (const QString& file : std::as_const(files)) {
            const QString absolute = QFileInfo(file).absoluteFilePath();
            if (absolute == target || absolute == work)
                continue;  // never the archive itself
            const QString name = dir.relativeFilePath(file);
            if (leftOut.contains(name))
                continue;
            if (name == store) {
                const QString copy = QDir(scratch.path()).filePath(store);
                backupStore(file, copy);
                zip.add(copy, name);
                continue;
            }
            zip.add(file, name);
        }
        zip.close();
    } catch (const Error&) {
        QFile::remove(work);
        throw;
    }
    // rename() replaces an earlier archive of that name in one step
    if (std::rename(QFile::encodeName(work).constData(), QFile::encodeName(target).constData()) != 0) {
        QFile::remove(work);
        fail(QStringLiteral("A(z) %1 archívum nem írható.").arg(target));
    }
}

} // namespace zv
