// SPDX-License-Identifier: GPL-3.0-or-later
// ZIP archives of a database folder: what goes in, under which names, and a store copy that is
// whole even while another connection writes.
#include "store/archive.h"
#include "support/datatest.h"
#include "support/errorof.h"
#include "support/ziptest.h"

#include "base/privatefiles.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <gtest/gtest.h>

#include <sqlite3.h>

#include <csignal>
#include <functional>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zv;
using zv::test::errorOf;
using zv::test::StoreTest;

namespace {

// Waits up to 60 seconds, gives the exit code only when asked for it, and returns standard output
// decoded as UTF-8.
QString run(const QString& program, const QStringList& args, int* exitCode = nullptr)
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Without a UTF-8 locale, unzip could print the accented entry names in another encoding, and
    // the name comparison would fail.
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8")); // names as UTF-8
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.waitForFinished(60000);
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAllStandardOutput());
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    // An ASSERT in this void helper returns only from the helper, not from the calling test.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST_F(StoreTest, ArchiveHoldsEveryFileWithRelativeNamesAndAWholeStoreCopy)
{
    // The test checks the archive with the unzip tool itself, so it cannot run without that tool.
    if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty())
        GTEST_SKIP() << "unzip is not installed";
    sql(QStringLiteral("INSERT INTO tipus (Tipus, Tipus_nev) VALUES (1, 'Rendes tag')"));
    const QDir folder(dir.path());
    ASSERT_TRUE(folder.mkpath(QStringLiteral("Fotók")));
    // The accented folder and file names check that names are stored as relative UTF-8 paths.
    writeFile(folder.filePath(QStringLiteral("Fotók/Kovács Éva.jpg")), QByteArray(10000, 'j'));
    writeFile(folder.filePath(QStringLiteral(".rejtett")), "hidden");
    writeFile(folder.filePath(QStringLiteral("zelvanor.sqlite-journal")), "a journal of the moment");
    // an earlier archive inside the folder is replaced, and not packed into itself
    const QString zip = folder.filePath(QStringLiteral("20261213.zip"));
    // The earlier archive sits at the very path being written, inside the folder being packed, so
    // it must neither survive nor end up inside the new archive.
    writeFile(zip, "earlier archive");

    // another connection is in the middle of a write while the archive is taken
    Database other(QStringLiteral("masik"));
    // A second connection to the same folder, whose open write must not show up in the archived
    // store.
    other.open(Database::connectionParams(dir.path()));
    {
        // The transaction stays open only within this block, so WriteArchive runs while the insert
        // of row 2 is uncommitted.
        Database::WriteTransaction pending(other);
        other.exec(QStringLiteral("INSERT INTO tipus (Tipus, Tipus_nev) VALUES (2, 'Félbehagyott')"));
        WriteArchive(dir.path(), zip, 9);
    }

    int rc = -1;
    // With -tq, unzip tests every entry, and exit code 0 means the archive reads back whole.
    run(QStringLiteral("unzip"), {QStringLiteral("-tq"), zip}, &rc);
    EXPECT_EQ(rc, 0) << "unzip -t passes";
    // -Z1 prints one bare name per line. Sorting makes the comparison independent of entry order.
    QStringList names = run(QStringLiteral("unzip"), {QStringLiteral("-Z1"), zip}).split(u'\n', Qt::SkipEmptyParts);
    names.sort();
    EXPECT_EQ(names, (QStringList{QStringLiteral(".rejtett"), QStringLiteral("Fotók/Kovács Éva.jpg"),
                                  QStringLiteral("zelvanor.sqlite")}))
        << "relative UTF-8 names; no journal, lock file or archive";

    // the store in the archive opens whole, with the committed row only
    QTemporaryDir out;
    run(QStringLiteral("unzip"),
        {QStringLiteral("-q"), zip, QStringLiteral("zelvanor.sqlite"), QStringLiteral("-d"), out.path()});
    Database copy(QStringLiteral("masolat"));
    copy.open(Database::connectionParams(out.path()));
    // integrity_check returning ok shows the copy is not torn, and the single name shows that only
    // row 1 was committed when the copy was taken.
    EXPECT_EQ(copy.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
    EXPECT_EQ(copy.scalar(QStringLiteral("SELECT group_concat(Tipus_nev) FROM tipus")).toString(),
              QStringLiteral("Rendes tag"));
}

TEST_F(StoreTest, ArchiveFailureKeepsTheEarlierArchive)
{
    // The archive goes to another folder here, so the earlier file it must keep lies outside the
    // folder being packed.
    QTemporaryDir elsewhere;
    const QString zip = QDir(elsewhere.path()).filePath(QStringLiteral("mentes.zip"));
    writeFile(zip, "earlier archive");
    // The source folder does not exist, so the call must fail before anything is written.
    EXPECT_FALSE(errorOf([&] { WriteArchive(dir.filePath(QStringLiteral("nincs")), zip, 1); }).isEmpty());
    // a file that cannot be read half-way through: a link to nothing
    ASSERT_TRUE(QFile::link(QStringLiteral("/nonexistent/file"), QDir(dir.path()).filePath(QStringLiteral("torott"))));
    // The message must name the entry that could not be read.
    EXPECT_TRUE(errorOf([&] { WriteArchive(dir.path(), zip, 1); }).contains(QStringLiteral("torott")));
    QFile f(zip);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("earlier archive"));
    // No leftover file with the .part suffix may stay beside the archive after a failure.
    EXPECT_FALSE(QFile::exists(zip + QStringLiteral(".part")));
}

namespace {

QByteArray readBytes(const QString& path)
{
    QFile f(path);
    // An empty array on any open failure lets callers compare sizes or contents without checking
    // for errors.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QStringList workFolders(const QString& parent)
{
    // Only hidden folders named .zelvanor-* directly under parent are listed. The tests use them
    // to find work folders left behind.
    return QDir(parent).entryList({QStringLiteral(".zelvanor-*")}, QDir::Dirs | QDir::Hidden);
}

mode_t modeOf(const QString& path)
{
    struct stat st {};
    // Keeps the permission, setuid, setgid and sticky bits. It gives 0 when stat fails, so a
    // missing path never matches an expected mode.
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? (st.st_mode & 07777) : 0;
}

// A permissive umask for the test's life: what the program makes must be private all the same.
struct PermissiveUmask {
    // With umask 022, new files would be 0644 and folders 0755 by default, so the 0600 and 0700
    // the tests expect must come from the program itself. The old mask is saved here and restored
    // when the object is destroyed.
    mode_t old = ::umask(022);
    ~PermissiveUmask() { ::umask(old); }
};

// Runs SQL on a file with SQLite itself, outside the program's connection.
void rawSql(sqlite3* handle, const char* sql)
{
    char* error = nullptr;
    // sqlite3_exec fills error only on failure, hence the fallback to an empty string in the
    // message.
    ASSERT_EQ(sqlite3_exec(handle, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
}

} // namespace

TEST_F(StoreTest, RestoreRefusesWhatItCannotPutInPlaceWithTheReasonAndLeavesNothing)
{
    const QByteArray store = readBytes(db.storePath());
    // The store must reach past byte 8192 so that bytes 4096 to 8191 exist to be overwritten.
    ASSERT_GT(store.size(), 8192);
    QByteArray damagedStore = store;
    // Bytes 4096 to 8191 are overwritten with 0x55 while the first 4096 bytes, which hold the
    // SQLite header, are left alone. The file still looks like SQLite but its contents are broken.
    damagedStore.replace(4096, 4096, QByteArray(4096, '\x55'));
    QTemporaryDir elsewhere;
    const QString foreignPath = QDir(elsewhere.path()).filePath(QStringLiteral("idegen.sqlite"));
    {
        sqlite3* foreign = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(foreignPath).constData(), &foreign), SQLITE_OK);
        // A valid SQLite file with a table of its own, which restore must tell apart from this
        // program's store.
        rawSql(foreign, "CREATE TABLE kontakt (nev TEXT); INSERT INTO kontakt VALUES ('más program')");
        sqlite3_close(foreign);
    }
    const QByteArray storeName = Database::kStoreFileName;
    const QString wholeZip = QDir(elsewhere.path()).filePath(QStringLiteral("ep.zip"));
    // An intact archive, used by the case that cuts off its last bytes.
    ASSERT_TRUE(test::WriteZip(wholeZip, {{storeName, store}}));
    // a small packed stream that claims a gibibyte: zlib's stream without its header and check sum
    const QByteArray deflated = qCompress(QByteArray(1 << 20, '\0'), 9).mid(4 + 2).chopped(4);

    struct Case {
        const char* fault;
        // Writes a faulty archive at the given path and reports whether writing worked.
        std::function<bool(const QString&)> make;
        // A part of the message restore must give, not the whole of it.
        const char* told;
    };
    const QList<Case> cases = {
        {"zero-byte store",
         [&](const QString& z) {
             return test::WriteZip(z, {{storeName, {}}});
         },
         "Az adatbázis fájlja üres (0 bájt)."},
        {"another program's SQLite file",
         [&](const QString& z) {
             return test::WriteZip(z, {{storeName, readBytes(foreignPath)}});
         },
         "A fájl nem Zelvanor adatbázis (egy másik program adatbázisa)."},
        {"damaged store",
         [&](const QString& z) {
             return test::WriteZip(z, {{storeName, damagedStore}});
         },
         "Az adatbázis sérült"},
        {"last bytes cut",
         [&](const QString& z) {
             QFile f(z);
             // Dropping the last 10 bytes cuts into the end-of-central-directory record that
             // closes every ZIP file.
             return f.open(QIODevice::WriteOnly) && f.write(readBytes(wholeZip).chopped(10)) > 0;
         },
         "Az archívum sérült vagy csonka"},
        {"bzip2 entry",
         [&](const QString& z) {
             // a stored entry marked as bzip2 (method 12) in its local and central headers
             if (!test::WriteZip(z, {{storeName, "BZh91AY&SY", 0}}))
                 return false;
             QByteArray bytes = readBytes(z);
             // Offset 8 of a local file header is its compression method. The entry was stored
             // with method 0, so setting the low byte gives method 12.
             bytes[8] = 12;
             // In a central directory header the method field is at offset 10 from the signature.
             bytes[bytes.indexOf("PK\x01\x02") + 10] = 12;
             QFile f(z);
             return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
         },
         "nem támogatott tömörítési eljárással (bzip2) készült: zelvanor.sqlite"},
        {"no store",
         [&](const QString& z) {
             return test::WriteZip(z, {{"level.txt", "szia"}});
         },
         "Az archívum nem tartalmaz adatbázist"},
        {"name of 4096 bytes",
         [&](const QString& z) {
             // The intact store is present, so only the 4096-byte entry name can cause the
             // refusal.
             return test::WriteZip(z, {{storeName, store}, {QByteArray(4096, 'n'), "x"}});
         },
         "egy 4096 bájt hosszú nevet tartalmaz"},
        {"expansion past the ratio",
         [&](const QString& z) {
             // Level 9, Z_DEFLATED and a declared uncompressed size of 1 << 30 for the 1 MiB zero
             // stream.
             return test::WriteZip(z, {{storeName, store}, {"bomba.bin", deflated, 9, Z_DEFLATED, quint64(1) << 30}});
         },
         "gyanúsan nagyra bomlana ki (1024 MB"},
    };
    QTemporaryDir out;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        const QString zip = QDir(elsewhere.path()).filePath(QStringLiteral("hibas.zip"));
        // Removes the previous case's archive so that each case starts from a fresh file.
        QFile::remove(zip);
        ASSERT_TRUE(c.make(zip));
        const QString target = QDir(out.path()).filePath(QStringLiteral("vissza"));
        // errorOf returns the message of whatever RestoreArchive throws, or an empty string when
        // nothing is thrown, as RestoreRollsBackAJournalTheArchiveHolds relies on.
        const QString message = errorOf([&] { RestoreArchive(zip, target); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.told))) << message.toStdString();
        // Each refusal must leave neither the target nor a work folder behind.
        EXPECT_FALSE(QFileInfo::exists(target));
        EXPECT_EQ(workFolders(out.path()), QStringList());
    }
}

TEST_F(StoreTest, RestoreRollsBackAJournalTheArchiveHolds)
{
    sql(QStringLiteral("INSERT INTO tipus (Tipus, Tipus_nev) VALUES (1, 'Megmarad')"));
    // Closes the program's connection so the raw connection below is the only writer.
    db.close();
    // a copy of the folder taken in the middle of a write: the store with part of it, and its journal
    QByteArray midWrite, journal;
    {
        sqlite3* writer = nullptr;
        ASSERT_EQ(
            sqlite3_open(QFile::encodeName(QDir(dir.path()).filePath(QStringLiteral("zelvanor.sqlite"))).constData(),
                         &writer),
            SQLITE_OK);
        // A cache of two pages makes SQLite spill changed pages into the database file before
        // commit. The file copied below therefore holds uncommitted pages, and the journal holds
        // the originals.
        rawSql(writer, "PRAGMA cache_size = 2; BEGIN; UPDATE tipus SET Tipus_nev = 'Félbehagyott'");
        // 399 rows (i from 2 to 400) of 800 hex characters each. This is enough to overflow the
        // two-page cache.
        rawSql(writer, "WITH RECURSIVE n(i) AS (SELECT 2 UNION ALL SELECT i + 1 FROM n WHERE i < 400) "
                       "INSERT INTO tipus (Tipus, Tipus_nev) SELECT i, hex(randomblob(400)) FROM n");
        midWrite = readBytes(QDir(dir.path()).filePath(QStringLiteral("zelvanor.sqlite")));
        journal = readBytes(QDir(dir.path()).filePath(QStringLiteral("zelvanor.sqlite-journal")));
        // Rolling back restores the folder's real store; only the copies taken above keep the torn
        // state.
        rawSql(writer, "ROLLBACK");
        sqlite3_close(writer);
    }
    ASSERT_FALSE(journal.isEmpty());
    QTemporaryDir out;
    const QString zip = QDir(out.path()).filePath(QStringLiteral("kezzel.zip"));
    ASSERT_TRUE(test::WriteZip(zip, {{"zelvanor.sqlite", midWrite}, {"zelvanor.sqlite-journal", journal}}));
    const QString target = QDir(out.path()).filePath(QStringLiteral("vissza"));
    EXPECT_EQ(errorOf([&] { RestoreArchive(zip, target); }), QString());
    // After restore only the store is left, so the journal was applied and not copied into the
    // target.
    EXPECT_EQ(QDir(target).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("zelvanor.sqlite")});
    Database back(QStringLiteral("vissza"));
    back.open(Database::connectionParams(target));
    // Only the committed name is left, without the half-made update or the 399 rows, so the
    // journal's originals were put back.
    EXPECT_EQ(back.scalar(QStringLiteral("SELECT group_concat(Tipus_nev) FROM tipus")).toString(),
              QStringLiteral("Megmarad"));
}

TEST_F(StoreTest, RestoreFindsAStoreOneFolderDeepAndLeavesTheLockFileOut)
{
    sql(QStringLiteral("INSERT INTO tipus (Tipus, Tipus_nev) VALUES (1, 'Rendes tag')"));
    const QByteArray store = readBytes(db.storePath());
    QTemporaryDir out;
    const QString zip = QDir(out.path()).filePath(QStringLiteral("kezzel.zip"));
    // The store lies one folder deep, beside a lock file and a subfolder. A file outside that
    // folder tests what restore takes along.
    ASSERT_TRUE(test::WriteZip(zip, {{"Data/zelvanor.sqlite", store},
                                     {"Data/zelvanor.lck", {}},
                                     {"Data/Dok/levél.txt", "szia"},
                                     {"olvass.txt", "a mappán kívül"}}));
    const QString target = QDir(out.path()).filePath(QStringLiteral("vissza"));
    EXPECT_EQ(errorOf([&] { RestoreArchive(zip, target); }), QString());
    // Only the contents of the store's folder come back: the lock file and the file outside the
    // folder stay out.
    EXPECT_EQ(QDir(target).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Dok"), QStringLiteral("zelvanor.sqlite")}));
    EXPECT_EQ(readBytes(QDir(target).filePath(QStringLiteral("Dok/levél.txt"))), QByteArray("szia"));
    Database back(QStringLiteral("vissza"));
    back.open(Database::connectionParams(target));
    EXPECT_EQ(back.scalar(QStringLiteral("SELECT Tipus_nev FROM tipus")).toString(), QStringLiteral("Rendes tag"));
}

TEST_F(StoreTest, ArchivesRestoredFoldersAndNewStoresAreForTheUserAlone)
{
    const PermissiveUmask umask;
    QDir(dir.path()).mkpath(QStringLiteral("Dok"));
    writeFile(QDir(dir.path()).filePath(QStringLiteral("Dok/levél.txt")), "szia");
    QTemporaryDir out;
    const QString zip = QDir(out.path()).filePath(QStringLiteral("mentes.zip"));
    // This call and the one at 527 also pass the open database.
    WriteArchive(dir.path(), zip, 1, &db);
    EXPECT_EQ(modeOf(zip), 0600u);

    const QString target = QDir(out.path()).filePath(QStringLiteral("vissza"));
    RestoreArchive(zip, target);
    EXPECT_EQ(modeOf(target), 0700u);
    EXPECT_EQ(modeOf(QDir(target).filePath(QStringLiteral("zelvanor.sqlite"))), 0600u);
    EXPECT_EQ(modeOf(QDir(target).filePath(QStringLiteral("Dok"))), 0700u);
    EXPECT_EQ(modeOf(QDir(target).filePath(QStringLiteral("Dok/levél.txt"))), 0600u);

    // an existing empty folder takes the restored database, made private too
    const QString empty = QDir(out.path()).filePath(QStringLiteral("ures"));
    ASSERT_TRUE(QDir().mkpath(empty));
    // An empty folder that already exists is accepted as the target, and its mode is narrowed to
    // 0700.
    RestoreArchive(zip, empty);
    EXPECT_EQ(modeOf(empty), 0700u);

    // every new store (new databases, conversions) is made the same way
    const QString made = QDir(out.path()).filePath(QStringLiteral("uj"));
    // A new store made outside any archive gets the same 0600 mode.
    Database::createStore(made);
    EXPECT_EQ(modeOf(QDir(made).filePath(QStringLiteral("zelvanor.sqlite"))), 0600u);
}

TEST_F(StoreTest, WorkFoldersOfKilledRunsAreClearedAndThoseOfLiveRunsKept)
{
    QTemporaryDir out;
    const QDir parent(out.path());
    // what killed runs left: a copy of the register in a backup's and in a restore's work folder
    for (const char* left : {".zelvanor-mentes-Ab12Cd", ".zelvanor-visszaallitas-Ef34Gh"}) {
        ASSERT_TRUE(parent.mkpath(QString::fromLatin1(left)));
        writeFile(parent.filePath(QString::fromLatin1(left) + QStringLiteral("/zelvanor.sqlite")), "masolat");
    }
    // This folder exists as long as the object does, as a run still in progress would keep it.
    const WorkFolder live(out.path(), QStringLiteral("mentes")); // another copy backing up right now
    ASSERT_TRUE(live.isValid());
    EXPECT_EQ(modeOf(live.path()), 0700u);

    const QString zip = parent.filePath(QStringLiteral("mentes.zip"));
    WriteArchive(dir.path(), zip, 1, &db);
    // The backup cleared only the stale backup folder. The live folder and the restore's folder
    // are still there.
    EXPECT_EQ(workFolders(out.path()),
              (QStringList{QFileInfo(live.path()).fileName(), QStringLiteral(".zelvanor-visszaallitas-Ef34Gh")}));
    RestoreArchive(zip, parent.filePath(QStringLiteral("vissza")));
    // The restore then cleared its own stale folder, and the live folder is still kept.
    EXPECT_EQ(workFolders(out.path()), QStringList{QFileInfo(live.path()).fileName()});
}

TEST_F(StoreTest, ARestoreKilledPartWayLeavesNoDatabaseUnderTheTargetName)
{
    // a large document first, so the kill lands while the folder is being unpacked
    QByteArray document(48 << 20, Qt::Uninitialized);
    quint32 seed = 12345;
    for (char& byte : document) {
        seed = seed * 1103515245u + 12345u;
        byte = char(seed >> 24);
    }
    QTemporaryDir out;
    const QString zip = QDir(out.path()).filePath(QStringLiteral("mentes.zip"));
    // The large document is stored uncompressed (0) and comes before the store, so it is unpacked
    // first.
    ASSERT_TRUE(test::WriteZip(zip, {{"Dok/nagy.bin", document, 0}, {"zelvanor.sqlite", readBytes(db.storePath())}}));
    // Freeing the 48 MiB before forking keeps it out of the child.
    document.clear();
    const QString target = QDir(out.path()).filePath(QStringLiteral("vissza"));

    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The child runs the restore. _exit ends it without running the test framework's exit
        // handlers in the child.
        try {
            RestoreArchive(zip, target);
        } catch (...) {
        }
        ::_exit(0);
    }
    QElapsedTimer waited;
    waited.start();
    // Spins until a work folder appears, the target appears, or 10 seconds pass, then kills the
    // child at once.
    while (workFolders(out.path()).isEmpty() && waited.elapsed() < 10000 && !QFileInfo::exists(target))
        ;
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    // Exactly one work folder means the kill came while unpacking, before the database was put in
    // place.
    ASSERT_EQ(workFolders(out.path()).size(), 1) << "the kill landed while unpacking";
    EXPECT_FALSE(QFileInfo::exists(target));

    // the next restore clears what the killed one left and puts the database in place
    EXPECT_EQ(errorOf([&] { RestoreArchive(zip, target); }), QString());
    EXPECT_EQ(workFolders(out.path()), QStringList());
    Database back(QStringLiteral("vissza"));
    EXPECT_NO_THROW(back.open(Database::connectionParams(target)));
}

TEST_F(StoreTest, ABackupOntoAFullDiskSaysSoInHungarian)
{
    QTemporaryDir small;
    const QByteArray mountPoint = QFile::encodeName(small.path());
    // Mounting a 256 KiB tmpfs needs privileges, so the test is skipped when the mount fails.
    if (::mount("tmpfs", mountPoint.constData(), "tmpfs", 0, "size=256k") != 0)
        GTEST_SKIP() << "a small disk cannot be mounted here (not root)";
    // Unmounts in its destructor, so the mount goes away however the test ends, failed ASSERTs
    // included.
    struct Unmount {
        QByteArray point;
        ~Unmount() { ::umount(point.constData()); }
    } unmount{mountPoint};
    // 600 rows of 800 hex characters come to 480000 bytes, well over the 262144 bytes the small
    // disk holds.
    sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 600) "
                       "INSERT INTO tipus (Tipus, Tipus_nev) SELECT i, hex(randomblob(400)) FROM n"));
    const QString zip = QDir(small.path()).filePath(QStringLiteral("mentes.zip"));
    const QString message = errorOf([&] { WriteArchive(dir.path(), zip, 1, &db); });
    // The message must give a Hungarian reason for the full disk.
    EXPECT_TRUE(message.startsWith(QStringLiteral("Az adatbázis másolata nem készíthető el: megtelt a lemez")))
        << message.toStdString();
    // It must not pass on the system's English text.
    EXPECT_FALSE(message.contains(QStringLiteral("full"))) << message.toStdString();
    // A failed backup must leave nothing on the disk, no partial archive and no work folder.
    EXPECT_EQ(QDir(small.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList());
}
