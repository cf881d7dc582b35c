// SPDX-License-Identifier: GPL-3.0-or-later
// A folder moved onto a server, and archives of a server database restored into a folder or
// onto another server: every table, keys kept, counts checked.
#include "store/archive.h"
#include "store/schema.h"
#include "store/table.h"
#include "store/transfer.h"
#include "support/datatest.h"

#include <QDir>
#include <QRegularExpression>

using namespace zv;
using zv::test::errorOf;
using zv::test::ServerDatabase;

namespace {

class TransferTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every test in this fixture needs a live test server, so without one the whole fixture is
        // skipped before any folder is made.
        if (!ServerDatabase::available())
            GTEST_SKIP() << ServerDatabase::kSkipMessage;
        ASSERT_TRUE(dir.isValid());
        // The store lives in a subfolder of the temporary directory, so the archive tests can put
        // their zip and restore folder beside it.
        folder = QDir(dir.path()).filePath(QStringLiteral("klub"));
        Database::createStore(folder);
        Database db;
        db.open(Database::connectionParams(folder));
        // Deleting section 2 leaves keys 1 and 5, so copied keys have a gap and the largest key is
        // not the row count. The rows come to 12: 2 sections, 3 members, 1 payment, 2 attachments,
        // 2 e-mails, 1 bank item and 1 account. Member 2's lowercase, accented name tests the
        // ordering.
        db.exec(QStringLiteral(
            "INSERT INTO szakosztaly (Szakosztaly, Szakosztaly_nev) VALUES (1, 'Úszás'), (2, 'Vívás'), (5, 'Evezés');"
            "INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam, Szakosztaly, Dat_szul, Aktiv) VALUES "
            "(1, 'Zágoni Ödön', 1, 1, '1980-02-29', 'I'), (2, 'ábel anna', 2, 5, NULL, 'N'), (3, 'Csaba Cecil', 3, "
            "NULL, '2001-12-31', 'I');"
            "INSERT INTO dijfizet (ugyfel, fiztip, esedekes, dij, dat_fizetve, fizetve) VALUES (1, 1, '202405', "
            "1500.5, '2024-05-10', 'I');"
            "INSERT INTO megj (ugyfel, doknev, doknev_rovid) VALUES (1, '/iratok/a.pdf', 'a.pdf'), (1, "
            "'/iratok/b.pdf', 'b.pdf');"
            "INSERT INTO emil (emil, nev, kuldve) VALUES ('a@pelda.hu', 'A', 1), ('b@pelda.hu', 'B', 0);"
            "INSERT INTO bankitetel (hivatkozas, datum, osszeg, ugyfel) VALUES ('R1', '2024-05-10', 1500.5, 1);"
            "INSERT INTO bankszamla (szamlaszam, ugyfel) VALUES ('HU11', 1);"
            "DELETE FROM szakosztaly WHERE Szakosztaly = 2"));
    }

    // Each table's rows as text, in key order, for comparing two databases.
    static QStringList contents(Database& db)
    {
        // Lines come table by table in schema order, so two databases compare equal only if every
        // table matches row for row.
        QStringList all;
        for (const TableDef& def : storeSchema()) {
            // Each table is opened by name from the schema, so a table missing from the database
            // would fail here rather than compare as empty.
            Table t(db, def.name);
            t.open();
            for (t.first(); !t.eof(); t.next()) {
                QStringList row;
                // Fields are read in schema order and as strings, so a value whose text changes in
                // the copy shows up as a difference.
                for (const FieldDef& f : def.fields)
                    row << t.fieldByName(f.name).asString();
                // The table-name prefix keeps identical rows from different tables apart in the
                // comparison.
                all << def.name + QLatin1Char(':') + row.join(u'|');
            }
        }
        return all;
    }

    QTemporaryDir dir;
    QString folder;
};

TEST_F(TransferTest, AFolderMovesOntoAServerWithEveryRowAndKey)
{
    ServerDatabase server;
    QStringList tables;
    Progress progress;
    // The progress callback fires once per table copied, so the list counts the tables the move
    // went through.
    progress.text = [&](const QString& table) { tables << table; };
    MoveFolderToServer(folder, server.uri(), progress);
    EXPECT_EQ(tables.size(), int(storeSchema().size()));

    Database before, after;
    before.open(Database::connectionParams(folder));
    after.open(Database::connectionParams(server.uri()));
    EXPECT_TRUE(after.isServer());
    // The folder is still open as the source, so its rows are compared directly with the server's.
    EXPECT_EQ(contents(after), contents(before));
    // 12 is the sum of the seeded rows, so a silently dropped table would fail here even if both
    // sides matched.
    EXPECT_EQ(contents(after).size(), 12);

    // automatic keys go on after the largest one copied, never reusing it
    after.exec(QStringLiteral("INSERT INTO szakosztaly (Szakosztaly_nev) VALUES ('Sakk')"));
    // The new key is 6, one past the largest copied key 5. It is neither 3 (next after the row
    // count) nor 2 (the deleted key).
    EXPECT_EQ(
        after.scalar(QStringLiteral("SELECT Szakosztaly FROM szakosztaly WHERE Szakosztaly_nev = 'Sakk'")).toInt(), 6);
    // Hungarian order on the server too
    Table members(after, QStringLiteral("ugyfel"));
    // The order puts "ábel anna" first despite the lowercase and accented letter, so the server's
    // index must sort with Hungarian collation rather than byte order.
    members.setOrderIndex(QStringLiteral("idx_ugyfel_nev"));
    members.open();
    QStringList names;
    for (members.first(); !members.eof(); members.next())
        names << members.fieldByName(QStringLiteral("Ugyfel_nev")).asString();
    EXPECT_EQ(names, (QStringList{"ábel anna", "Csaba Cecil", "Zágoni Ödön"}));

    // a second move onto a database that holds tables already is refused, nothing changed
    before.close();
    // The folder connection is closed first, so the refusal can only come from the tables already
    // on the server.
    EXPECT_TRUE(errorOf([&] { MoveFolderToServer(folder, server.uri()); }).contains("már vannak táblák"));
    // Still 3 members: the refused second move added no rows.
    EXPECT_EQ(after.scalar(QStringLiteral("SELECT count(*) FROM ugyfel")).toInt(), 3);
}

TEST_F(TransferTest, AStoreWithoutTheBankTablesMovesWithTheRestAndGetsThemEmpty)
{
    {
        // The connection lives only in this block, so it is closed before the move reads the
        // folder.
        Database db;
        db.open(Database::connectionParams(folder));
        for (const QString& table : bankTableNames())
            db.exec(QStringLiteral("DROP TABLE %1").arg(table));
    }
    ServerDatabase server;
    MoveFolderToServer(folder, server.uri());
    Database after;
    after.open(Database::connectionParams(server.uri()));
    EXPECT_EQ(after.scalar(QStringLiteral("SELECT count(*) FROM ugyfel")).toInt(), 3);
    // The dropped tables still exist on the server after the move, each with no rows.
    for (const QString& table : bankTableNames())
        EXPECT_EQ(after.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toInt(), 0) << table.toStdString();
}

TEST_F(TransferTest, AServersArchiveRestoresIntoAFolderAndOntoAnotherServer)
{
    ServerDatabase server;
    MoveFolderToServer(folder, server.uri());
    const QString zip = QDir(dir.path()).filePath(QStringLiteral("mentes.zip"));
    {
        Database open;
        open.open(Database::connectionParams(server.uri()));
        // The archive is written while another connection to the same server database is open.
        WriteArchive(server.uri(), zip, 9, &open); // while the register has it open
    }
    const QString restored = QDir(dir.path()).filePath(QStringLiteral("visszaallitva"));
    RestoreArchive(zip, restored);
    // A restore into a folder leaves only the store file there, with no extra files beside it.
    EXPECT_EQ(QDir(restored).entryList(QDir::Files), QStringList{QString::fromLatin1(Database::kStoreFileName)});
    ServerDatabase another;
    RestoreArchive(zip, another.uri());

    Database original, inFolder, onServer;
    original.open(Database::connectionParams(folder));
    inFolder.open(Database::connectionParams(restored));
    onServer.open(Database::connectionParams(another.uri()));
    // The folder the server was filled from is the reference, so both restores are checked against
    // the seeded rows after a move and an archive round trip.
    const QStringList want = contents(original);
    EXPECT_EQ(contents(inFolder), want);
    EXPECT_EQ(contents(onServer), want);
}

// A row the server refuses, in a table copied after others: the move and the restore stop
// there and leave the server database empty, so the same database takes the next try.
TEST_F(TransferTest, AMoveOrRestoreThatFailsPartWayLeavesTheServerDatabaseEmpty)
{
    {
        Database db;
        db.open(Database::connectionParams(folder));
        const UncollectedStatements ownSql; // a value no server column takes
        // The folder store accepts this text in kuldve, but the server refuses it, so copying the
        // second e-mail row fails after earlier tables have gone across.
        db.exec(QStringLiteral("UPDATE emil SET kuldve = 'talán' WHERE nev = 'B'"));
    }
    const QString zip = QDir(dir.path()).filePath(QStringLiteral("mentes.zip"));
    // The archive is written before any move, so it carries the bad row for the restore attempt
    // too.
    WriteArchive(folder, zip, 1);
    ServerDatabase server;
    // The check adds up tables in the current schema, zv_ functions, the zv_logical type and the
    // zv_hungarian collation. It returns true only for a sum of 0, and a failed query gives "?",
    // which counts as not empty.
    const auto serverIsEmpty = [&] {
        PGconn* c = PQconnectdb(server.uri().toUtf8().constData());
        PGresult* r = PQexec(
            c, "SELECT (SELECT count(*) FROM pg_class WHERE relnamespace = current_schema()::regnamespace)"
               " + (SELECT count(*) FROM pg_proc WHERE proname LIKE 'zv\\_%')"
               " + (SELECT count(*) FROM pg_type WHERE typname = 'zv_logical')"
               " + (SELECT count(*) FROM pg_collation WHERE collname = 'zv_hungarian')");
        const QByteArray left = PQresultStatus(r) == PGRES_TUPLES_OK ? QByteArray(PQgetvalue(r, 0, 0))
                                                                     : QByteArray("?");
        PQclear(r);
        PQfinish(c);
        return left == "0";
    };
    QStringList copied;
    Progress progress;
    progress.text = [&](const QString& table) { copied << table; };
    const QString moved = errorOf([&] { MoveFolderToServer(folder, server.uri(), progress); });
    EXPECT_TRUE(moved.contains(QStringLiteral("A(z) emil tábla 2. sora nem másolható"))) << moved.toStdString();
    // More than five tables were reported before the failure, so the emptiness check below proves
    // earlier copies were rolled back.
    EXPECT_GT(copied.size(), 5) << "tables before it were copied";
    EXPECT_TRUE(serverIsEmpty());
    // The restore is tried on the same server database the failed move left, which only works if
    // that move left it empty.
    const QString restored = errorOf([&] { RestoreArchive(zip, server.uri()); });
    EXPECT_TRUE(restored.contains(QStringLiteral("A(z) emil tábla 2. sora nem másolható"))) << restored.toStdString();
    EXPECT_TRUE(serverIsEmpty());

    // mended, the same database takes the move
    {
        Database db;
        db.open(Database::connectionParams(folder));
        // With kuldve back to a number, the only refused row is gone.
        db.exec(QStringLiteral("UPDATE emil SET kuldve = 0 WHERE nev = 'B'"));
    }
    MoveFolderToServer(folder, server.uri());
    Database onServer;
    onServer.open(Database::connectionParams(server.uri()));
    EXPECT_EQ(onServer.scalar(QStringLiteral("SELECT count(*) FROM emil")).toInt(), 2);
}

// Two distinct failures are checked: a database that exists but holds no store, and a server that
// does not answer.
TEST_F(TransferTest, AServerThatCannotBeReachedOrIsNotOursIsToldPlainly)
{
    ServerDatabase empty;
    Database db;
    EXPECT_TRUE(
        errorOf([&] { db.open(Database::connectionParams(empty.uri())); }).contains("nincs Zelvanor adatbázis"));
    QString wrong = empty.uri();
    // Rewriting the port to 1 keeps the URI well formed but points it where no server listens.
    wrong.replace(QRegularExpression(QStringLiteral("port=\\d+")), QStringLiteral("port=1"));
    const QString message = errorOf([&] { db.open(Database::connectionParams(wrong)); });
    EXPECT_TRUE(message.startsWith("Az adatbázis-kiszolgálóhoz nem sikerült kapcsolódni")) << message.toStdString();
    // A failed open leaves the connection closed rather than half-open.
    EXPECT_FALSE(db.isOpen());
}

} // namespace
