// SPDX-License-Identifier: GPL-3.0-or-later
// What the disk and the file can do to the store: damage, no room, no write rights. Each is
// told in Hungarian, never in SQLite's own words.
#include "store/database.h"
#include "store/statement.h"
#include "support/datatest.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>
#include <unistd.h>

using namespace zv;
using zv::test::errorOf;
using zv::test::StoreTest;

namespace {

class DamageTest : public StoreTest {
protected:
    void fillMembers(int rows)
    {
        sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                           "INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam, Cim_cim) "
                           "SELECT i, 'Tag ' || i, i, printf('%%.60c', 'x') FROM n")
                .arg(rows));
    }
};

} // namespace

// 200 bytes overwritten every 28 KB past the file's header: the store still opens, but the
// check after opening finds the damage and a read of a damaged page names the maintenance tool.
TEST_F(DamageTest, ADamagedStoreIsFoundByTheCheckAndByItsReads)
{
    fillMembers(5000);
    EXPECT_EQ(db.quickCheck(5000), Database::CheckResult::Sound);
    const QString path = db.storePath();
    db.close();
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        for (qint64 at = 28 * 1024; at + 200 < f.size(); at += 28 * 1024) {
            f.seek(at);
            f.write(QByteArray(200, '\x5a'));
        }
    }
    db.open(Database::connectionParams(dir.path()));
    EXPECT_EQ(db.quickCheck(5000), Database::CheckResult::Damaged);
    const QString message = errorOf([&] { db.scalar("SELECT sum(length(Cim_cim)) FROM ugyfel"); });
    EXPECT_TRUE(message.contains(QStringLiteral("megsérült"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("zelvanor-karb"))) << message.toStdString();
}

// The check at the start has a budget: on a large store it is given up when the budget is
// spent, even within its walk over the pages, and the store works on as if it had not run.
TEST_F(DamageTest, TheStartCheckOfALargeStoreIsGivenUpWithinItsBudget)
{
    sql(QStringLiteral("CREATE TABLE bulk (data BLOB)"));
    sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 12000) "
                       "INSERT INTO bulk SELECT randomblob(4000) FROM n"));
    fillMembers(20);
    EXPECT_EQ(db.quickCheck(0), Database::CheckResult::NotFinished);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM ugyfel").toInt(), 20);
    EXPECT_EQ(db.quickCheck(600000), Database::CheckResult::Sound);
}

TEST_F(DamageTest, AFullDiskIsToldInHungarianAndNothingIsHalfWritten)
{
    fillMembers(10);
    const qint64 pages = db.scalar("PRAGMA page_count").toLongLong();
    db.exec(QStringLiteral("PRAGMA max_page_count = %1").arg(pages)); // the disk has no more room
    const QString message = errorOf([&] {
        sql("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Megjegyzes) "
            "SELECT Ugyfel + 100, Ugyfel_nev, printf('%.9000c', 'y') FROM ugyfel");
    });
    EXPECT_TRUE(message.startsWith(QStringLiteral("Megtelt a lemez"))) << message.toStdString();
    EXPECT_EQ(db.scalar("SELECT count(*) FROM ugyfel").toInt(), 10);
}

// SQLite opens a store it may not write without a word and fails at the first write; the
// program says so at once.
TEST_F(DamageTest, AReadOnlyStoreIsRefusedAtOpen)
{
    if (::geteuid() == 0)
        GTEST_SKIP() << "file rights do not bind the superuser";
    const QString path = db.storePath();
    db.close();
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    const QString message = errorOf([&] { db.open(Database::connectionParams(dir.path())); });
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    EXPECT_TRUE(message.contains(QStringLiteral("csak olvasható"))) << message.toStdString();
    EXPECT_FALSE(db.isOpen());
}

TEST(StoreErrors, EveryStoreFailureHasAHungarianMessage)
{
    for (const int code :
         {SQLITE_FULL, SQLITE_READONLY, SQLITE_IOERR_WRITE, SQLITE_CANTOPEN, SQLITE_CORRUPT, SQLITE_NOTADB, SQLITE_BUSY,
          SQLITE_LOCKED, SQLITE_NOMEM, SQLITE_PERM, SQLITE_TOOBIG, SQLITE_PROTOCOL, SQLITE_NOLFS}) {
        const QString english = QString::fromUtf8(sqlite3_errstr(code));
        const QString message = storeErrorMessage(code, english);
        EXPECT_FALSE(message.contains(english)) << code << ": " << message.toStdString();
        EXPECT_FALSE(message.isEmpty()) << code;
    }
    // a mistake in the SQL text itself keeps SQLite's words: they name the mistake
    EXPECT_EQ(storeErrorMessage(SQLITE_ERROR, QStringLiteral("near \"SELEC\": syntax error")),
              QStringLiteral("near \"SELEC\": syntax error"));
}
