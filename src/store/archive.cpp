// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/archive.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "base/privatefiles.h"
#include "store/backup.h"
#include "store/database.h"
#include "store/pgconnection.h"
#include "store/transfer.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStorageInfo>

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace zv {

namespace {

// Bit 11 of the entry flags: set on every written entry so its name is stored as UTF-8, and tested
// on reading to choose how a name is decoded.
constexpr int kUtf8NameFlag = 1 << 11;
// Made on Unix with plain file rights: readers then take the names as the UTF-8 they are flagged,
// where an archive "made on MS-DOS" has its names recoded from the old OEM code page.
constexpr uLong kMadeOnUnix = (3 << 8) | 20;
// A regular file readable by all and writable by its owner, stored in the upper 16 bits of each
// entry's external attributes.
constexpr uLong kRegularFileMode = 0100644;
// 64 KiB: the piece size for both copying files into an archive and unpacking entries.
constexpr qint64 kChunk = 1 << 16;

QString failure(const QString& what, const QString& path)
{
    return QStringLiteral("%1: %2").arg(what, QDir::toNativeSeparators(path));
}

// Files of the folder that are not archived as they lie: the store (a copy goes in), its
// journal and lock file.
bool isStoreCompanion(const QString& relative)
{
    // Only these exact paths at the folder's top level are skipped; a file of the same name in a
    // subfolder does not match and is archived as it lies.
    const QString store = QString::fromLatin1(Database::kStoreFileName);
    return relative == store || relative == store + QStringLiteral("-journal")
           || relative == store + QStringLiteral("-wal") || relative == store + QStringLiteral("-shm")
           || relative == QString::fromLatin1(Database::kLockFileName);
}

// Closes the archive in its destructor when finish() was never reached (after an error); the
// half-written file then stays in the work folder, not at the shown path.
class ZipWriter {
public:
    // `path` is written; messages name `shownPath`, where the archive goes when complete
    ZipWriter(const QString& path, const QString& shownPath) : m_path(shownPath)
    {
        m_zip = zipOpen64(QFile::encodeName(path).constData(), APPEND_STATUS_CREATE);
        // The file is made private before any entry is written; either failure throws naming the
        // shown path.
        if (!m_zip || !MakePrivateFile(path))
            throw Error(failure(QStringLiteral("Az archívum nem hozható létre"), shownPath));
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
        // The zip structure counts months from 0 and takes the full year, so only the month is
        // shifted.
        info.tmz_date.tm_mon = uInt(modified.date().month() - 1);
        info.tmz_date.tm_year = uInt(modified.date().year());
        info.external_fa = kRegularFileMode << 16;
        const QByteArray name = entryName.toUtf8();
        // The ZIP64 choice must be made before the data is written, so it is taken from the
        // source's size when the entry is opened.
        const int zip64 = file.size() >= 0xffffffffLL ? 1 : 0;
        // A raw deflate stream (negative window bits) at the caller's level, with no password, the
        // Unix "made by" value and the UTF-8 name flag.
        if (zipOpenNewFileInZip4_64(m_zip, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED, level,
                                    0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY, nullptr, 0, kMadeOnUnix,
                                    kUtf8NameFlag, zip64)
            != ZIP_OK)
            throw Error(failure(QStringLiteral("Az archívum nem írható"), m_path));
        while (!file.atEnd()) {
            const QByteArray chunk = file.read(kChunk);
            // An empty piece is an error only when the file reports one; otherwise the loop ends
            // by atEnd().
            if (chunk.isEmpty() && file.error() != QFile::NoError)
                throw Error(failure(QStringLiteral("A fájl nem olvasható"), source));
            if (zipWriteInFileInZip(m_zip, chunk.constData(), unsigned(chunk.size())) != ZIP_OK)
                throw Error(failure(QStringLiteral("Az archívum nem írható (megtelt a lemez?)"), m_path));
        }
        // Closing the entry writes its CRC and sizes; a failure here leaves the entry incomplete.
        if (zipCloseFileInZip(m_zip) != ZIP_OK)
            throw Error(failure(QStringLiteral("Az archívum nem írható"), m_path));
    }

    void finish()
    {
        // The handle is cleared before the check so the destructor does not close it a second time
        // after a throw.
        const int rc = zipClose(m_zip, nullptr);
        m_zip = nullptr;
        if (rc != ZIP_OK)
            throw Error(failure(QStringLiteral("Az archívum nem írható (megtelt a lemez?)"), m_path));
    }

private:
    QString m_path;
    zipFile m_zip = nullptr;
};

// A store's companions never unpacked from an archive: the lock file belongs to the folder in use.
bool isLockFile(const QString& relative)
{
    // Only the lock file is dropped at unpacking; journal and WAL files that came in an archive
    // are removed later from the unpacked store.
    return relative == QString::fromLatin1(Database::kLockFileName);
}

// Whether a path relative to the database folder lies in a work folder of a job.
bool inWorkFolder(const QString& relative)
{
    const QStringList parts = relative.split(QLatin1Char('/'));
    // Every component except the last, the file name itself, is tested, e.g. "a/b/c.txt" checks
    // "a" and "b".
    return std::any_of(parts.begin(), parts.end() - 1, [](const QString& part) { return IsWorkFolderName(part); });
}

// The largest register a club plausibly keeps (store, documents and all) and how much more an
// entry may expand than its packed size: anything beyond is a crafted archive, refused before a
// byte is written.
constexpr qint64 kLargestPlausibleRegister = qint64(8) << 30;
// An entry over 1 MiB may expand to at most 200 times its packed size; smaller entries may have
// any ratio.
constexpr qint64 kMaximumRatio = 200;
constexpr qint64 kRatioFreeSize = qint64(1) << 20;
// Names this long overrun any folder name the system takes.
constexpr uLong kMaximumNameLength = 4096;

QString megabytes(qint64 bytes)
{
    // Rounds up to whole mebibytes: 1 byte gives "1", exactly 1 MiB gives "1", and one byte more
    // gives "2".
    return QString::number((bytes + (1 << 20) - 1) >> 20);
}

QString compressionName(uLong method)
{
    // Used only to name a refused method in the message; any number not listed is shown as its
    // number.
    switch (method) {
    case 9:
        return QStringLiteral("deflate64");
    case 12:
        return QStringLiteral("bzip2");
    case 14:
        return QStringLiteral("LZMA");
    case 93:
        return QStringLiteral("Zstandard");
    case 95:
        return QStringLiteral("XZ");
    case 99:
        return QStringLiteral("AES titkosítás");
    default:
        return QStringLiteral("%1. eljárás").arg(method);
    }
}

// The directory position and entry number let unpackEntry go back straight to an entry after the
// whole directory was read; size is the declared unpacked size, capped as in readEntries.
struct ArchiveEntry {
    QString name;
    ZPOS64_T position{}; // for unzGoToFilePos64
    ZPOS64_T entryNumber{};
    qint64 size = 0;
};

// Marked noreturn so its callers need no return path after calling it.
[[noreturn]] void damaged(const QString& zipPath)
{
    throw Error(QStringLiteral("Az archívum sérült vagy csonka, nem állítható vissza: %1")
                    .arg(QDir::toNativeSeparators(zipPath)));
}

// Reads the whole central directory and refuses what cannot be unpacked safely before anything
// is written: names leading outside the folder or too long, unsupported compression or
// encryption, expansion past the bounds. Returns the entries to unpack, their names relative
// to the database folder (a store one folder deep, "Data/zelvanor.sqlite", counts as the
// folder's).
QList<ArchiveEntry> readEntries(unzFile zip, const QString& zipPath, const QString& restoreFolder)
{
    unz_global_info64 global{};
    // Reading the global info only checks that the central directory can be found and read.
    if (unzGetGlobalInfo64(zip, &global) != UNZ_OK)
        damaged(zipPath);
    QList<ArchiveEntry> entries;
    qint64 total = 0;
    int rc = unzGoToFirstFile(zip);
    for (; rc == UNZ_OK; rc = unzGoToNextFile(zip)) {
        unz_file_info64 info{};
        // the name's length first: the library would cut a longer one to the buffer silently
        if (unzGetCurrentFileInfo64(zip, &info, nullptr, 0, nullptr, 0, nullptr, 0) != UNZ_OK)
            damaged(zipPath);
        if (info.size_filename >= kMaximumNameLength)
            throw Error(QStringLiteral("Az archívum egy %1 bájt hosszú nevet tartalmaz; ilyen hosszú fájlnév nem "
                                       "lehet, az archívum nem állítható vissza.")
                            .arg(info.size_filename));
        // One byte longer than the name, then trimmed back to the declared length.
        QByteArray raw(qsizetype(info.size_filename) + 1, '\0');
        if (unzGetCurrentFileInfo64(zip, &info, raw.data(), uLong(raw.size()), nullptr, 0, nullptr, 0) != UNZ_OK)
            damaged(zipPath);
        raw.truncate(qsizetype(info.size_filename));
        // A name without the UTF-8 flag is decoded as Latin-1.
        const QString name = (info.flag & kUtf8NameFlag) ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
        const QString cleaned = QDir::cleanPath(name);
        // Refuses an absolute name, a backslash, an embedded NUL, and any name that cleans to ".."
        // or above. A file name that cleans to the folder itself (e.g. "a/..") is refused too,
        // while a directory entry "./" passes and is skipped below.
        if (name.startsWith(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) || raw.contains('\0')
            || cleaned == u".." || cleaned.startsWith(QLatin1String("../"))
            || (cleaned == u"." && !name.endsWith(QLatin1Char('/'))))
            throw Error(QStringLiteral("Az archívum a mappán kívülre mutató nevet tartalmaz: %1").arg(name));
        // Directory entries are not unpacked; folders are made from the paths of the files.
        if (name.endsWith(QLatin1Char('/')))
            continue;
        // Flag bit 0 marks an encrypted entry.
        if (info.flag & 1)
            throw Error(QStringLiteral("Az archívum jelszóval védett fájlt tartalmaz (%1); ilyet a program nem "
                                       "állít vissza.")
                            .arg(name));
        // Only stored (method 0) and deflate entries are unpacked.
        if (info.compression_method != 0 && info.compression_method != Z_DEFLATED)
            throw Error(QStringLiteral("Az archívum nem támogatott tömörítési eljárással (%1) készült: %2. A "
                                       "program a tömörítetlen és a szokásos (deflate) tömörítésű archívumot "
                                       "állítja vissza.")
                            .arg(compressionName(info.compression_method), name));
        // The declared size is capped one byte past the plausible total, so it fits in qint64 and
        // a single huge entry still trips the total check: 20 GiB counts as 8 GiB + 1 and is
        // refused.
        const qint64 size = qint64(std::min<ZPOS64_T>(info.uncompressed_size, ZPOS64_T(kLargestPlausibleRegister) + 1));
        // E.g. 300 MiB declared from 1 MiB packed: 300 MiB / 200 = 1.5 MiB exceeds 1 MiB, so it is
        // refused.
        if (size > kRatioFreeSize && ZPOS64_T(size) / kMaximumRatio > info.compressed_size)
            throw Error(QStringLiteral("Az archívum %1 fájlja gyanúsan nagyra bomlana ki (%2 MB %3 MB-ból); nem "
                                       "állítom vissza.")
                            .arg(name, megabytes(size), megabytes(qint64(info.compressed_size))));
        // This total counts every file entry, including ones later dropped by the prefix or as the
        // lock file.
        total += size;
        if (total > kLargestPlausibleRegister)
            throw Error(QStringLiteral("Az archívum kibontva több mint %1 MB lenne, ekkora nyilvántartás nincs; "
                                       "nem állítom vissza.")
                            .arg(megabytes(kLargestPlausibleRegister)));
        unz64_file_pos position{};
        unzGetFilePos64(zip, &position);
        // The cleaned name is kept, so "a/./b" and "a/b" are unpacked alike.
        entries.append({cleaned, position.pos_in_zip_directory, position.num_of_file, size});
    }
    if (rc != UNZ_END_OF_LIST_OF_FILE)
        damaged(zipPath);

    const QString store = QString::fromLatin1(Database::kStoreFileName);
    QString prefix;
    // Without the store at the top level, exactly one entry of the form "<folder>/<store>" must
    // exist, and its folder becomes the prefix; none or several are refused.
    if (std::none_of(entries.begin(), entries.end(), [&](const ArchiveEntry& e) { return e.name == store; })) {
        QStringList nested;
        for (const ArchiveEntry& e : entries)
            if (e.name.endsWith(QLatin1Char('/') + store) && e.name.count(QLatin1Char('/')) == 1)
                nested << e.name.chopped(store.size());
        if (nested.size() != 1)
            throw Error(QStringLiteral("Az archívum nem tartalmaz adatbázist (%1).").arg(store));
        prefix = nested.first();
    }
    QList<ArchiveEntry> unpacked;
    total = 0;
    // Taken by value so stripping the prefix does not change `entries`; entries outside the prefix
    // are not unpacked.
    for (ArchiveEntry e : entries) {
        if (!e.name.startsWith(prefix))
            continue;
        e.name = e.name.mid(prefix.size());
        if (isLockFile(e.name))
            continue;
        // The total is counted again over only what will be written, and that is what is compared
        // with the free space.
        total += e.size;
        unpacked.append(e);
    }
    const qint64 free = QStorageInfo(restoreFolder).bytesAvailable();
    // A negative value means the free space is unknown, and the check is skipped.
    if (free >= 0 && total > free)
        throw Error(QStringLiteral("Nincs elég hely a lemezen a visszaállításhoz: %1 MB kell, %2 MB szabad "
                                   "(%3).")
                        .arg(megabytes(total), megabytes(free), QDir::toNativeSeparators(restoreFolder)));
    return unpacked;
}

// Makes the folders of `relative` below `root`, each for the user alone.
void makeFolders(const QString& root, const QString& relative)
{
    QString path = root;
    // Empty parts are skipped and existing folders are kept; only missing ones are made private.
    for (const QString& part : relative.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        path += QLatin1Char('/') + part;
        if (!QFileInfo(path).isDir() && !MakePrivateFolder(path))
            throw Error(failure(QStringLiteral("A mappa nem hozható létre"), path));
    }
}

void unpackEntry(unzFile zip, const ArchiveEntry& entry, const QString& zipPath, const QString& root)
{
    const QString path = root + QLatin1Char('/') + entry.name;
    // An entry at the top level has "." as its folder, for which nothing is made.
    makeFolders(root, QFileInfo(entry.name).path() == u"." ? QString() : QFileInfo(entry.name).path());
    unz64_file_pos position{entry.position, entry.entryNumber};
    if (unzGoToFilePos64(zip, &position) != UNZ_OK || unzOpenCurrentFile(zip) != UNZ_OK)
        damaged(zipPath);
    QFile out(path);
    // Created with owner-only rights; an existing file of the name is truncated.
    if (!out.open(QIODevice::WriteOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw Error(failure(QStringLiteral("A fájl nem állítható vissza"), entry.name));
    QByteArray buffer(int(kChunk), Qt::Uninitialized);
    qint64 written = 0;
    int read;
    while ((read = unzReadCurrentFile(zip, buffer.data(), unsigned(buffer.size()))) > 0) {
        written += read;
        // The count is checked against the directory's size, so data beyond the declared size is
        // refused as damage before it is written.
        if (written > entry.size)
            damaged(zipPath); // more than the directory declares
        if (out.write(buffer.constData(), read) != read)
            throw Error(failure(QStringLiteral("A fájl nem írható (megtelt a lemez?)"), entry.name));
    }
    const int closed = unzCloseCurrentFile(zip); // checks the CRC
    // A negative read is a decompression error; either failure counts as damage.
    if (read < 0 || closed != UNZ_OK)
        damaged(zipPath);
    if (!out.flush())
        throw Error(failure(QStringLiteral("A fájl nem írható (megtelt a lemez?)"), entry.name));
}

} // namespace

QString ProposedArchiveName(const QString& folder, const QDate& day)
{
    // The day written as yyyyMMdd followed by ".zip" in the folder.
    return QDir(folder).filePath(day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".zip"));
}

void WriteArchive(const QString& folder, const QString& zipPath, int level, Database* openDb)
{
    const bool server = Database::isServerLocation(folder);
    // names in the archive are relative to the folder however its path is given
    const QString root = server ? QString() : QFileInfo(folder).canonicalFilePath();
    // A server location has no local root; a folder must exist and resolve to a canonical path.
    if (folder.isEmpty() || (!server && (root.isEmpty() || !QFileInfo(root).isDir())))
        throw Error(QStringLiteral("Nem létező adatbázis mappa: %1").arg(QDir::toNativeSeparators(folder)));
    const QFileInfo zipInfo(zipPath);
    // The archive's folder must exist; the target is rebuilt from its canonical path so it can be
    // compared with the iterated paths below, and an archive saved inside the database folder is
    // not packed into itself.
    const QString zipFolder = zipInfo.absoluteDir().canonicalPath();
    if (zipFolder.isEmpty())
        throw Error(failure(QStringLiteral("Nem létező mappa"), zipInfo.absolutePath()));
    const QString target = QDir(zipFolder).filePath(zipInfo.fileName());

    // the copy of the store and the archive in the making stay beside the archive, for the user alone
    RemoveStaleWorkFolders(zipFolder, QStringLiteral("mentes"));
    WorkFolder work(zipFolder, QStringLiteral("mentes"));
    if (!work.isValid())
        throw Error(QStringLiteral("Az archívum mappájába nem lehet írni: %1\n%2")
                        .arg(QDir::toNativeSeparators(zipFolder), work.errorString()));
    const QString snapshot = work.filePath(QString::fromLatin1(Database::kStoreFileName));
    const QString partial = work.filePath(zipInfo.fileName());

    ZipWriter zip(partial, target);
    // The open connection is reused when it points at the same server location (compared without
    // the password); otherwise a separate connection is opened just for the copy.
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
    } else {
        const QString store = QDir(root).filePath(QString::fromLatin1(Database::kStoreFileName));
        if (QFileInfo::exists(store)) {
            // The store open in this program is copied through its connection; any other is copied
            // as a file.
            if (openDb && openDb->isOpen() && !openDb->isServer() && QFileInfo(openDb->storePath()) == QFileInfo(store))
                BackupStore(*openDb, snapshot);
            else
                BackupStoreFile(store, snapshot);
            zip.add(snapshot, QString::fromLatin1(Database::kStoreFileName), level);
        }
        // Hidden and system files and all subfolders are included.
        QDirIterator files(root, QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                           QDirIterator::Subdirectories);
        while (files.hasNext()) {
            const QString path = files.next();
            const QString relative = path.mid(root.size() + 1);
            // The store's companions are skipped because its snapshot was already added; work
            // folders, including this run's own, and the archive being written are skipped too.
            if (isStoreCompanion(relative) || inWorkFolder(relative) || path == target)
                continue;
            zip.add(path, relative, level);
        }
    }
    // The archive is completed before it is moved, so a failure leaves nothing at the target path.
    zip.finish();

    std::error_code error;
    std::filesystem::rename(QFile::encodeName(partial).constData(), QFile::encodeName(target).constData(), error);
    if (error)
        throw Error(failure(QStringLiteral("Az archívum nem menthető a helyére"), target));
}

QString RestoreTargetProblem(const QString& folder)
{
    // Returns an empty string when a restore may go to `folder`, otherwise the reason it may not.
    const QFileInfo target(folder);
    if (target.exists() && !target.isDir())
        return QStringLiteral("A visszaállítás helye egy fájl, nem mappa: %1").arg(QDir::toNativeSeparators(folder));
    if (target.isDir() && !QDir(folder).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot))
        return QStringLiteral("A visszaállítás csak új vagy üres mappába történhet, ez nem üres: %1")
            .arg(QDir::toNativeSeparators(folder));
    // the nearest existing folder above must take the new folder
    QDir above = target.absoluteDir();
    // Walks up until an existing folder is found; that one must be writable for the new folder to
    // be made.
    while (!above.exists() && above.cdUp()) {}
    if (!QFileInfo(above.absolutePath()).isWritable())
        return QStringLiteral("A mappába nem lehet írni: %1").arg(QDir::toNativeSeparators(above.absolutePath()));
    return {};
}

void RestoreArchive(const QString& zipPath, const QString& folder)
{
    if (Database::isServerLocation(folder)) {
        // unpacked and checked in a work folder of the user's (0700 and locked wherever it lies),
        // then copied onto the server's empty database
        const QString userFolder = app().UserFolder;
        // The user folder is used when it exists or can be made, otherwise the system's temporary
        // folder.
        const QString workParent = !userFolder.isEmpty() && QDir().mkpath(userFolder) ? userFolder : QDir::tempPath();
        RemoveStaleWorkFolders(workParent, QStringLiteral("visszaallitas"));
        WorkFolder work(workParent, QStringLiteral("visszaallitas"));
        if (!work.isValid())
            throw Error(QStringLiteral("Nincs hely az ideiglenes fájloknak: %1").arg(work.errorString()));
        const QString unpacked = work.filePath(QStringLiteral("adatbazis"));
        // The local restore is reused into a subfolder of the fresh work folder, which does not
        // exist yet and so passes the target checks.
        RestoreArchive(zipPath, unpacked);
        Database source(QStringLiteral("archivum"));
        source.open(Database::connectionParams(unpacked));
        CopyOntoEmptyServerDatabase(source, folder);
        return;
    }
    if (const QString problem = RestoreTargetProblem(folder); !problem.isEmpty())
        throw Error(problem);
    QString target = QDir::cleanPath(QFileInfo(folder).absoluteFilePath());
    const QString parent = QFileInfo(target).absolutePath();

    unzFile zip = unzOpen64(QFile::encodeName(zipPath).constData());
    // A null handle is reported as a missing archive when there is no such file, otherwise as
    // damage.
    if (!zip) {
        if (!QFileInfo(zipPath).isFile())
            throw Error(failure(QStringLiteral("Nem létező archívum"), zipPath));
        damaged(zipPath);
    }
    struct Closer {
        unzFile zip;
        ~Closer() { unzClose(zip); }
    } closer{zip};
    // The parent is made before the entries are read, since the free-space check is taken on it.
    if (!QDir().mkpath(parent))
        throw Error(failure(QStringLiteral("A mappa nem hozható létre"), parent));
    // Every check on names, methods, sizes and free space is done here, before any file is
    // written.
    const QList<ArchiveEntry> entries = readEntries(zip, zipPath, parent);

    // Built whole beside the target and renamed into place only when checked: a kill at any
    // moment leaves no half database under the target's name, and the next restore clears it.
    RemoveStaleWorkFolders(parent, QStringLiteral("visszaallitas"));
    // The work folder lies in the target's parent, so the final rename stays within one file
    // system.
    WorkFolder work(parent, QStringLiteral("visszaallitas"));
    if (!work.isValid())
        throw Error(QStringLiteral("A mappába nem lehet írni: %1\n%2")
                        .arg(QDir::toNativeSeparators(parent), work.errorString()));
    for (const ArchiveEntry& entry : entries)
        unpackEntry(zip, entry, zipPath, work.path());
    const QString store = work.filePath(QString::fromLatin1(Database::kStoreFileName));
    if (const QString problem = StoreFileProblem(store); !problem.isEmpty())
        throw Error(QStringLiteral("Az archívum adatbázisa nem állítható vissza.\n%1").arg(problem));
    // Journal and WAL files that came from the archive are removed, so the restored store is used
    // as it lies.
    for (const char* companion : {"-journal", "-wal", "-shm"})
        QFile::remove(store + QLatin1String(companion));
    // rename() also replaces an empty folder of that name
    if (::rename(QFile::encodeName(work.path()).constData(), QFile::encodeName(target).constData()) != 0)
        throw Error(QStringLiteral("A visszaállított adatbázis nem tehető a helyére: %1\n%2")
                        .arg(QDir::toNativeSeparators(target), QString::fromLocal8Bit(std::strerror(errno))));
    // After the rename the work folder's path holds the restored database, so it is released
    // rather than cleared.
    work.release();
}

} // namespace zv
