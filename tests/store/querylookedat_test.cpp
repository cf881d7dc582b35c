// SPDX-License-Identifier: GPL-3.0-or-later
// A query that reads its rows as they are looked at: every row reads back right wherever the
// cursor goes, memory stays bounded, and no read lock is left for a writer to wait on.
#include "support/datatest.h"

#include "store/field.h"
#include "store/query.h"

using namespace zv;

namespace {

class QueryLookedAtTest : public test::StoreTest {
protected:
    void SetUp() override
    {
        StoreTest::SetUp();
        sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 250000) "
                           "INSERT INTO tipus (tipus, tipus_nev) SELECT i, 'T' || i FROM n"));
    }
};

TEST_F(QueryLookedAtTest, RowsReadBackWhereverTheCursorGoes)
{
    Query q(db);
    q.setReading(Query::Reading::AsLookedAt);
    q.setSql(
        QStringLiteral("SELECT tipus, tipus_nev, tipus * 2 AS ketszer FROM tipus ORDER BY tipus DESC -- fordítva\n;"));
    q.open();
    EXPECT_EQ(q.recordCount(), 250000);
    EXPECT_EQ(q.fieldByName(QStringLiteral("tipus_nev")).asString(), QStringLiteral("T250000"));
    EXPECT_EQ(q.fieldByName(QStringLiteral("ketszer")).type(), FieldType::Integer);
    for (int row : {120000, 5, 249999, 999, 1000, 1001, 0}) {
        q.moveTo(row);
        EXPECT_EQ(q.fieldByName(QStringLiteral("tipus")).asInteger(), 250000 - row) << row;
    }
    // reading on in order, as an export does, sees every row once and keeps memory bounded
    qint64 sum = 0;
    for (q.first(); !q.eof(); q.next())
        sum += q.fieldByName(QStringLiteral("tipus")).asInteger();
    EXPECT_EQ(sum, 250000LL * 250001 / 2);
    EXPECT_LE(q.keptRows(), Query::kKeptRows + 65536);
}

TEST_F(QueryLookedAtTest, WriterIsNotBlockedAndTheQueryIsReadOnly)
{
    Query q(db);
    q.setReading(Query::Reading::AsLookedAt);
    q.setSql(QStringLiteral("SELECT * FROM tipus"));
    q.open();
    q.moveTo(100000);
    Database other(QStringLiteral("masik"));
    other.setBusyTimeout(100);
    other.open(Database::connectionParams(dir.path()));
    EXPECT_NO_THROW(other.exec(QStringLiteral("DELETE FROM tipus WHERE tipus > 1000")));
    EXPECT_FALSE(test::errorOf([&] { q.edit(); }).isEmpty());
    q.refresh();
    EXPECT_EQ(q.recordCount(), 1000);
}

TEST_F(QueryLookedAtTest, OnlyOneStatementThatGivesRows)
{
    Query q(db);
    q.setReading(Query::Reading::AsLookedAt);
    q.setSql(QStringLiteral("DELETE FROM tipus"));
    EXPECT_FALSE(test::errorOf([&] { q.open(); }).isEmpty());
    q.setSql(QStringLiteral("SELECT 1; SELECT 2"));
    EXPECT_FALSE(test::errorOf([&] { q.open(); }).isEmpty());
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM tipus")).toInt(), 250000);
}

} // namespace
