// SPDX-License-Identifier: GPL-3.0-or-later
// The store file: the schema it is made with, opening it, and refusing what is not a store.
#include "base/error.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/statement.h"
#include "support/datatest.h"

#include <QCryptographicHash>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace zv;
using zv::test::StoreTest;

class StoreBackendTest : public zv::test::OnBothBackends<StoreTest> {};
class ServerStoreTest : public StoreTest {
protected:
    zv::test::Backend backend() const override { return zv::test::Backend::Server; }
};
using zv::test::errorOf;

namespace {

QByteArray fileHash(const QString& path)
{
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

TEST_F(StoreTest, SqliteShellShowsTheSchemaNames)
{
    const QString shell = QStandardPaths::findExecutable("sqlite3");
    if (shell.isEmpty())
        GTEST_SKIP() << "no sqlite3 shell";
    QProcess p;
    p.start(shell, {db.storePath(), ".schema"});
    ASSERT_TRUE(p.waitForFinished(10000));
    const QString schema = QString::fromUtf8(p.readAllStandardOutput());
    QStringList tables, indexes;
    const QRegularExpression create("^CREATE (TABLE|INDEX) (\\w+)");
    for (const QString& line : schema.split('\n')) {
        const auto m = create.match(line);
        if (m.hasMatch())
            (m.captured(1) == "TABLE" ? tables : indexes) << m.captured(2);
    }
    QStringList wantTables{"sqlite_sequence"}, wantIndexes;
    for (const TableDef& def : storeSchema()) {
        wantTables << def.name;
        for (const IndexDef& i : def.indexes)
            wantIndexes << i.name;
        for (const IndexDef& i : def.helperIndexes)
            wantIndexes << i.name;
        for (const FieldDef& f : def.fields)
            EXPECT_TRUE(schema.contains(QStringLiteral("  %1 ").arg(f.name))) << f.name.toStdString();
    }
    tables.sort();
    wantTables.sort();
    indexes.sort();
    wantIndexes.sort();
    EXPECT_EQ(tables, wantTables);
    EXPECT_EQ(indexes, wantIndexes);
}

TEST(Store, CreateMakesTheFolderAndRefusesASecondStore)
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("uj/adatbazis");
    Database::createStore(folder);
    EXPECT_TRUE(QFile::exists(folder + "/zelvanor.sqlite"));
    const QByteArray before = fileHash(folder + "/zelvanor.sqlite");
    EXPECT_TRUE(errorOf([&] { Database::createStore(folder); }).contains("már van adatbázis"));
    EXPECT_EQ(fileHash(folder + "/zelvanor.sqlite"), before);
}

TEST(Store, OpeningRefusesWhatIsNoStoreAndLeavesItUnchanged)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("zelvanor.sqlite");
    Database db;
    const auto openError = [&] { return errorOf([&] { db.open(Database::connectionParams(dir.path())); }); };

    EXPECT_TRUE(errorOf([&] {
                    db.open(Database::connectionParams(dir.filePath("nincs")));
                }).contains("Nem létező adatbázis mappa"));
    EXPECT_TRUE(openError().contains("nincs Zelvanor adatbázis"));
    EXPECT_FALSE(QFile::exists(path));

    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const std::vector<Case> cases = {
        {"text file",
         [&] {
             QFile f(path);
             f.open(QIODevice::WriteOnly);
             f.write(QByteArray("Nem adatbázis, csak egy szöveg.\n").repeated(200));
         }},
        {"another program's SQLite file",
         [&] {
             sqlite3* raw = nullptr;
             sqlite3_open(QFile::encodeName(path).constData(), &raw);
             sqlite3_exec(raw, "CREATE TABLE ugyfel (x); INSERT INTO ugyfel VALUES (1);", nullptr, nullptr, nullptr);
             sqlite3_close(raw);
         }},
        {"damaged store",
         [&] {
             QTemporaryDir other;
             Database::createStore(other.path());
             QFile::copy(other.filePath("zelvanor.sqlite"), path);
             QFile f(path);
             f.open(QIODevice::ReadWrite);
             f.seek(16);
             f.write(QByteArray(84, '\xff')); // page size and header fields
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(path);
        c.make();
        const QByteArray before = fileHash(path);
        const QString message = openError();
        EXPECT_TRUE(message.contains("nem Zelvanor adatbázis, vagy megsérült")) << message.toStdString();
        EXPECT_FALSE(db.isOpen());
        EXPECT_EQ(fileHash(path), before);
    }
}

TEST(Store, ConnectionParameters)
{
    QTemporaryDir dir;
    Database::createStore(dir.path());
    Database db;
    EXPECT_EQ(db.name(), "regiszter");
    EXPECT_TRUE(errorOf([&] {
                    db.open({"PATH=" + dir.path(), "DEFAULT DRIVER=DBASE", "ENABLE BCD=FALSE"});
                }).contains("Ismeretlen adatbázis-meghajtó: DBASE"));
    EXPECT_TRUE(errorOf([&] { db.open({"DEFAULT DRIVER=PARADOX"}); }).contains("PATH="));
    db.open({"PATH=" + dir.path() + "/", "default driver=Paradox", "ENABLE BCD=FALSE"});
    EXPECT_TRUE(db.isOpen());
    EXPECT_EQ(db.folder(), dir.path());
}

TEST_P(StoreBackendTest, NextIdIsTheLargestValuePlusOne)
{
    EXPECT_EQ(db.NextId("ugyfel", "Ugyfel"), 1);
    sql("INSERT INTO ugyfel (Ugyfel, Sorszam) VALUES (57, 3), (12, 40)");
    EXPECT_EQ(db.NextId("ugyfel", "ugyfel"), 58);
    EXPECT_EQ(db.NextId("UGYFEL", "sorszam"), 41);
    EXPECT_TRUE(errorOf([&] { db.NextId("ugyfel", "nincs"); }).contains("nincs"));
    EXPECT_TRUE(errorOf([&] { db.NextId("ugyfel; DROP TABLE ugyfel", "x"); }).contains("Nem létező tábla"));
}

TEST_P(StoreBackendTest, AWriteTransactionInsideAnotherIsPartOfIt)
{
    const auto count = [this] { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM tipus")).toInt(); };
    {
        Database::WriteTransaction outer(db);
        sql(QStringLiteral("INSERT INTO tipus (Tipus, Tipus_nev) VALUES (1, 'a')"));
        {
            Database::WriteTransaction inner(db);
            sql(QStringLiteral("INSERT INTO tipus (Tipus, Tipus_nev) VALUES (2, 'b')"));
        } // not committed: only its own row goes
        EXPECT_EQ(count(), 1);
        {
            Database::WriteTransaction inner(db);
            sql(QStringLiteral("INSERT INTO tipus (Tipus, Tipus_nev) VALUES (3, 'c')"));
            inner.commit();
        }
        EXPECT_EQ(count(), 2);
    } // the outer one not committed: nothing stays
    EXPECT_EQ(count(), 0);
}

// After the server ended the session (a restart), the next statement finds it ended and makes
// a new one first, so the first save after the server is back works, and a statement kept
// prepared on the server runs again.
TEST_F(ServerStoreTest, ASessionTheServerEndedIsMadeAgainBeforeTheNextStatement)
{
    sql(QStringLiteral("INSERT INTO tipus (Tipus, Tipus_nev) VALUES (1, 'Rendes'), (2, 'Pártoló')"));
    zv::Statement name(db.handle(), QStringLiteral("SELECT Tipus_nev FROM tipus WHERE Tipus = ?"));
    const auto nameOf = [&](int key) {
        name.bindAll({key});
        zv::ResetGuard guard(name);
        return name.step() ? name.column(0).toString() : QString();
    };
    EXPECT_EQ(nameOf(1), QStringLiteral("Rendes"));
    EXPECT_EQ(nameOf(2), QStringLiteral("Pártoló")); // from now on prepared on the server
    for (int round = 0; round < 2; ++round) {
        server->endSessions();
        EXPECT_EQ(errorOf([&] { sql(QStringLiteral("UPDATE tipus SET Tipus_nev = 'Tiszteletbeli' WHERE Tipus = 2")); }),
                  QString());
        server->endSessions();
        EXPECT_EQ(nameOf(2), QStringLiteral("Tiszteletbeli"));
    }
}

// A statement made anew with a text the session ran before (the fee items of the next member)
// runs on the plan the server keeps; a column changed under that plan gets a new one, also for a
// statement still holding the old; texts nobody holds are let go once there are many.
TEST_F(ServerStoreTest, AStatementMadeAgainRunsOnTheKeptPlan)
{
    sql(QStringLiteral("INSERT INTO tipus (Tipus, Tipus_nev) VALUES (1, 'Rendes'), (2, 'Pártoló')"));
    const QString text = QStringLiteral("SELECT Tipus_nev FROM tipus WHERE Tipus = ?");
    const auto run = [](zv::Statement& st, int key) {
        st.bindAll({key});
        zv::ResetGuard guard(st);
        return st.step() ? st.column(0).toString() : QString();
    };
    const auto nameOf = [&](int key) {
        zv::Statement fresh(db.handle(), text);
        return run(fresh, key);
    };
    const auto plansKept = [&] {
        return db.scalar(QStringLiteral("SELECT count(*) FROM pg_prepared_statements")).toInt();
    };
    const int before = plansKept();
    EXPECT_EQ(nameOf(1), QStringLiteral("Rendes"));
    EXPECT_EQ(nameOf(2), QStringLiteral("Pártoló"));
    zv::Statement held(db.handle(), text);
    EXPECT_EQ(run(held, 1), QStringLiteral("Rendes"));
    EXPECT_EQ(nameOf(1), QStringLiteral("Rendes"));
    // one plan for the text, run three times on it, and one for the count, run twice now
    EXPECT_EQ(plansKept(), before + 2);
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT max(generic_plans + custom_plans) FROM pg_prepared_statements")).toInt(),
              3);

    sql(QStringLiteral("ALTER TABLE tipus ALTER COLUMN tipus_nev TYPE VARCHAR(60)"));
    EXPECT_EQ(nameOf(2), QStringLiteral("Pártoló"));
    EXPECT_EQ(run(held, 2), QStringLiteral("Pártoló"));
    EXPECT_EQ(nameOf(1), QStringLiteral("Rendes"));

    for (int i = 0; i < 700; ++i) {
        zv::Statement other(db.handle(), QStringLiteral("SELECT Tipus_nev, %1 FROM tipus WHERE Tipus = ?").arg(i));
        run(other, 1);
        EXPECT_EQ(run(other, 2), QStringLiteral("Pártoló"));
    }
    EXPECT_LT(plansKept(), 600) << "plans nobody holds are dropped";
    EXPECT_EQ(run(held, 1), QStringLiteral("Rendes"));
}

// A session ended inside a transaction takes the transaction along: its statements are refused,
// never run outside it, until its owner ends it; then the next statement runs on a new session.
TEST_F(ServerStoreTest, TheStatementsOfATransactionTheServerEndedAreRefusedUntilItEnds)
{
    const auto types = [&] { return db.scalar(QStringLiteral("SELECT count(*) FROM tipus")).toInt(); };
    const QString lost = QStringLiteral("Megszakadt a kapcsolat az adatbázis-kiszolgálóval, és vele elveszett a "
                                        "folyamatban lévő tranzakció");
    {
        Database::WriteTransaction transaction(db);
        sql(QStringLiteral("INSERT INTO tipus (Tipus, Tipus_nev) VALUES (1, 'Rendes')"));
        server->endSessions();
        const QString refused = errorOf(
            [&] { sql(QStringLiteral("INSERT INTO tipus (Tipus, Tipus_nev) VALUES (2, 'Pártoló')")); });
        EXPECT_TRUE(refused.startsWith(lost)) << refused.toStdString();
        EXPECT_EQ(refused.count(QStringLiteral("Megszakadt")), 1) << refused.toStdString();
        EXPECT_TRUE(refused.contains(QStringLiteral("terminating connection due to administrator command")))
            << refused.toStdString();
        EXPECT_TRUE(errorOf([&] {
                        sql(QStringLiteral("INSERT INTO tipus (Tipus, Tipus_nev) VALUES (3, 'Diák')"));
                    }).startsWith(lost));
        EXPECT_TRUE(errorOf([&] { transaction.commit(); }).startsWith(lost));
    }
    EXPECT_EQ(types(), 0) << "nothing of the lost transaction was stored";
    sql(QStringLiteral("INSERT INTO tipus (Tipus, Tipus_nev) VALUES (4, 'Új')"));
    EXPECT_EQ(types(), 1);

    // ended by its owner's rollback just as well
    {
        Database::WriteTransaction transaction(db);
        sql(QStringLiteral("INSERT INTO tipus (Tipus, Tipus_nev) VALUES (5, 'Elvész')"));
        server->endSessions();
    }
    EXPECT_EQ(types(), 1);
}

// A server that does not take the session back: the statement is refused with one Hungarian
// sentence and the server's words once, and the next statement tries again.
TEST_F(ServerStoreTest, AServerThatCannotBeReachedIsToldOnce)
{
    server->endSessions(true);
    const QString refused = errorOf([&] { db.scalar(QStringLiteral("SELECT count(*) FROM tipus")); });
    server->allowSessions();
    EXPECT_TRUE(refused.startsWith(QStringLiteral("Megszakadt a kapcsolat az adatbázis-kiszolgálóval. Ellenőrizze")))
        << refused.toStdString();
    EXPECT_EQ(refused.count(QStringLiteral("Megszakadt")), 1) << refused.toStdString();
    EXPECT_EQ(refused.count(QStringLiteral("is not currently accepting connections")), 1) << refused.toStdString();
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tipus")).toInt(), 0);
}

INSTANTIATE_ON_BOTH_BACKENDS(StoreBackendTest);
