#include "store/archive.h"

#include "base/error.h"
#include "store/backup.h"
#include "store/database.h"
#include "store/pgconnection.h"
#include "store/transfer.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <cstdio>
#include <filesystem>

namespace zv {

namespace {

constexpr int kUtf8NameFlag = 1 << 11;
// Made on Unix with plain file rights: readers then take the names as the UTF-8 they are flagged,
// where an archive "made on MS-DOS" has its names recoded from the old OEM code page.
constexpr uLong kMadeOnUnix = (3 << 8) | 20;
constexpr uLong kRegularFileMode = 0100644;
constexpr qint64 kChunk = 1 << 16;

QString failure(const QString& what, const QString& path)
{
    return QStringLiteral("%1: %2").arg(what, QDir::toNativeSeparators(path));
}

// Files of the folder that are not archived as they lie: the store (a copy goes in), its
// journal and lock file.
bool isStoreCompanion(const QString& relative)
{
    const QString store = QString::fromLatin1(Database::kStoreFileName);
    return relative == store || relative == store + QStringLiteral("-journal") || relative == store + QStringLiteral("-wal")
           || relative == store + QStringLiteral("-shm") || relative == QString::fromLatin1(Database::kLockFileName);
}

class ZipWriter {
public:
    explicit ZipWriter(const QString& path) : m_path(path)
    {
        m_zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
        if (!m_zip)
            throw Error(failure(QStringLiteral("Az archívum nem hozható létre"), path));
    }
    ~ZipWriter()
    {
        if (m_zip)
            zipClose(m_zip, nullptr);
    }

    void add(const QString& source, const QString& entryName, int level)
    {
        QFile file(source);
        if (!file.open(QIODevice::ReadOnly))
            throw Error(failure(QStringLiteral("A fájl nem olvasható"), source));
        zip_fileinfo info{};
        const QDateTime modified = QFileInfo(source).lastModified();
        info.tmz_date.tm_sec = uInt(modified.time().second());
        info.tmz_date.tm_min = uInt(modified.time().minute());
        info.tmz_date.tm_hour = uInt(modified.time().hour());
        info.tmz_date.tm_mday = uInt(modified.date().day());
        info.tmz_date.tm_mon = uInt(modified.date().month() - 1);
        info.tmz_date.tm_year = uInt(modified.date().year());
        info.external_fa = kRegularFileMode << 16;
        const QByteArray name = entryName.toUtf8();
        const int zip64 = file.size() >= 0xffffffffLL ? 1 : 0;
        if (zipOpenNewFileInZip4_64(m_zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                    level, 0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kMadeOnUnix,
                                    kUtf8NameFlag, zip64)
            != ZIP_OK)
            throw Error(failure(QStringLiteral("Az archívum nem írható"), m_path));
        while (!file.atEnd()) {
            const QByteArray chunk = file.read(kChunk);
            if (chunk.isEmpty() && file.error() != QFile::NoError)
                throw Error(failure(QStringLiteral("A fájl nem olvasható"), source));
            if (zipWriteInFileInZip(m_zip, chunk.constData(), unsigned(chunk.size())) != ZIP_OK)
                throw Error(failure(QStringLiteral("Az archívum nem írható (megtelt a lemez?)"), m_path));
        }
        if (zipCloseFileInZip(m_zip) != ZIP_OK)
            throw Error(failure(QStringLiteral("Az archívum nem írható"), m_path));
    }

    void finish()
    {
        const int rc = zipClose(m_zip, nullptr);
        m_zip = nullptr;
        if (rc != ZIP_OK)
            throw Error(failure(QStringLiteral("Az archívum nem írható (megtelt a lemez?)"), m_path));
    }

private:
    QString m_path;
    zipFile m_zip = nullptr;
};

// Removes a file when leaving the scope unless released.
struct RemoveOnFailure {
    QString path;
    ~RemoveOnFailure()
    {
        if (!path.isEmpty())
            QFile::remove(path);
    }
};

} // namespace

QString ProposedArchiveName(const QString& folder, const QDate& day)
{
    return QDir(folder).filePath(day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".zip"));
}

void WriteArchive(const QString& folder, const QString& zipPath, int level, Database* openDb)
{
    const bool server = Database::isServerLocation(folder);
    const QDir dir(folder);
    if (folder.isEmpty() || (!server && !dir.exists()))
        throw Error(QStringLiteral("Nem létező adatbázis mappa: %1").arg(QDir::toNativeSeparators(folder)));
    const QString target = QFileInfo(zipPath).absoluteFilePath();
    const QString partial = target + QStringLiteral(".part");
    RemoveOnFailure cleanup{partial};
    QFile::remove(partial);

    QTemporaryDir snapshotDir;
    if (!snapshotDir.isValid())
        throw Error(QStringLiteral("Nincs hely az ideiglenes fájloknak."));
    const QString snapshot = snapshotDir.filePath(QString::fromLatin1(Database::kStoreFileName));

    ZipWriter zip(partial);
    if (server) {
        // the same archive as a folder's: a store file, copied in one read transaction
        if (openDb && openDb->isServer() && openDb->folder() == PgConnection::withoutPassword(folder)) {
            CopyServerToStoreFile(*openDb, snapshot);
        } else {
            Database db(QStringLiteral("archivalas"));
            db.open(Database::connectionParams(folder));
            CopyServerToStoreFile(db, snapshot);
        }
        zip.add(snapshot, QString::fromLatin1(Database::kStoreFileName), level);
    }
    const QString store = dir.filePath(QString::fromLatin1(Database::kStoreFileName));
    if (!server && QFileInfo::exists(store)) {
        if (openDb && openDb->isOpen() && QFileInfo(openDb->storePath()) == QFileInfo(store))
            BackupStore(*openDb, snapshot);
        else
            BackupStoreFile(store, snapshot);
        zip.add(snapshot, QString::fromLatin1(Database::kStoreFileName), level);
    }
    QDirIterator files(server ? QString() : folder, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                       QDirIterator::Subdirectories);
    while (!server && files.hasNext()) {
        const QString path = files.next();
        const QString absolute = QFileInfo(path).absoluteFilePath();
        const QString relative = dir.relativeFilePath(path);
        if (isStoreCompanion(relative) || absolute == target || absolute == partial)
            continue;
        zip.add(path, relative, level);
    }
    zip.finish();

    std::error_code error;
    std::filesystem::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData(), error);
    if (error)
        throw Error(failure(QStringLiteral("Az archívum nem menthető a helyére"), target));
    cleanup.path.clear();
}

void RestoreArchive(const QString& zipPath, const QString& folder)
{
    if (Database::isServerLocation(folder)) {
        // unpacked and checked in a temporary folder, then copied onto the server's empty database
        QTemporaryDir work;
        if (!work.isValid())
            throw Error(QStringLiteral("Nincs hely az ideiglenes fájloknak."));
        const QString unpacked = QDir(work.path()).filePath(QStringLiteral("adatbazis"));
        RestoreArchive(zipPath, unpacked);
        Database source(QStringLiteral("archivum"));
        source.open(Database::connectionParams(unpacked));
        CopyOntoEmptyServerDatabase(source, folder);
        return;
    }
    QDir dir(folder);
    const bool existed = dir.exists();
    if (existed && !dir.isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        throw Error(QStringLiteral("A visszaállítás csak új vagy üres mappába történhet, ez nem üres: %1")
                        .arg(QDir::toNativeSeparators(folder)));
    unzFile zip = unzOpen64(QFile::encodeName(zipPath).constData());
    if (!zip)
        throw Error(failure(QStringLiteral("Nem olvasható ZIP archívum"), zipPath));
    struct Closer {
        unzFile zip;
        ~Closer() { unzClose(zip); }
    } closer{zip};
    if (!dir.mkpath(QStringLiteral(".")))
        throw Error(failure(QStringLiteral("A mappa nem hozható létre"), folder));
    // nothing half-restored stays behind
    struct Undo {
        QDir dir;
        bool existed;
        bool active = true;
        ~Undo()
        {
            if (!active)
                return;
            if (existed) {
                for (const QFileInfo& entry :
                     dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
                    if (entry.isDir())
                        QDir(entry.absoluteFilePath()).removeRecursively();
                    else
                        QFile::remove(entry.absoluteFilePath());
                }
            } else {
                dir.removeRecursively();
            }
        }
    } undo{dir, existed};

    const QString root = QDir::cleanPath(dir.absolutePath());
    for (int rc = unzGoToFirstFile(zip); rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        char name[4096];
        if (unzGetCurrentFileInfo64(zip, &info, name, sizeof name, nullptr, 0, nullptr, 0) != UNZ_OK)
            throw Error(failure(QStringLiteral("Sérült ZIP archívum"), zipPath));
        const QString entry = (info.flag & kUtf8NameFlag) ? QString::fromUtf8(name) : QString::fromLatin1(name);
        const QString path = QDir::cleanPath(root + QLatin1Char('/') + entry);
        if (entry.startsWith(QLatin1Char('/')) || entry.contains(QLatin1Char('\\'))
            || !path.startsWith(root + QLatin1Char('/')))
            throw Error(QStringLiteral("Az archívum a mappán kívülre mutató nevet tartalmaz: %1").arg(entry));
        if (entry.endsWith(QLatin1Char('/'))) {
            dir.mkpath(path);
            continue;
        }
        dir.mkpath(QFileInfo(path).absolutePath());
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || unzOpenCurrentFile(zip) != UNZ_OK)
            throw Error(failure(QStringLiteral("A fájl nem állítható vissza"), path));
        QByteArray buffer(int(kChunk), Qt::Uninitialized);
        int read;
        while ((read = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()))) > 0) {
            if (out.write(buffer.constData(), read) != read)
                throw Error(failure(QStringLiteral("A fájl nem írható (megtelt a lemez?)"), path));
        }
        const int closed = unzCloseCurrentFile(zip);  // checks the CRC
        if (read < 0 || closed != UNZ_OK)
            throw Error(failure(QStringLiteral("Sérült ZIP archívum"), zipPath));
        if (!out.flush())
            throw Error(failure(QStringLiteral("A fájl nem írható (megtelt a lemez?)"), path));
    }
    const QString store = dir.filePath(QString::fromLatin1(Database::kStoreFileName));
    if (!QFileInfo::exists(store))
        throw Error(QStringLiteral("Az archívum nem tartalmaz adatbázist."));
    if (const QString integrity = CheckStoreIntegrity(store); integrity != u"ok")
        throw Error(QStringLiteral("A visszaállított adatbázis sérült:\r\n%1").arg(integrity));
    undo.active = false;
}

} // namespace zv
