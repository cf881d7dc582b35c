// SPDX-License-Identifier: GPL-3.0-or-later
// Fee generation: the due test, the moved due months, the items, rows that cannot be moved on,
// a run broken off, and two copies generating at once.
#include "feetest.h"

#include "base/error.h"
#include "fees/feegeneration.h"

#include <QDir>
#include <QFile>
#include <sqlite3.h>

using namespace zv;

namespace {

class FeeGenerationTest : public test::FeeTest {
protected:
    void SetUp() override
    {
        FeeTest::SetUp();
        if (IsSkipped())
            return;
        member = addMember(QStringLiteral("Kiss Péter"));
        kind = addFeeKind(QStringLiteral("Tagdíj"), 1, 1000);
    }

    FeeGenerationResult generate(const QString& month)
    {
        test::RecordingProgress progress;
        FeeGenerationResult result = GenerateFees(db, month, progress);
        EXPECT_EQ(progress.begun, 1);
        return result;
    }
    int items(const QString& month)
    {
        return count(QStringLiteral("SELECT count(*) FROM dijfizet WHERE esedekes = :m"),
                     {{QStringLiteral("m"), month}});
    }

    int member = 0;
    int kind = 0;
};

// the same on a server database
class FeeGenerationOnBoth : public test::OnBothBackends<FeeGenerationTest> {};

// on a server database only
class FeeGenerationOnServer : public FeeGenerationTest {
protected:
    test::Backend backend() const override { return test::Backend::Server; }
};

using Reason = UnadvancedAssignment::Reason;

// Another copy in the middle of reading the assignments: it holds the shared lock a commit must
// wait for, until its statement is finished.
struct Reader {
    explicit Reader(const QString& folder)
    {
        sqlite3_open(QFile::encodeName(QDir(folder).filePath(QStringLiteral("zelvanor.sqlite"))).constData(), &db);
        sqlite3_prepare_v2(db, "SELECT ugyfel FROM ugyfel_fiztip", -1, &reading, nullptr);
        EXPECT_EQ(sqlite3_step(reading), SQLITE_ROW) << "the reader holds no lock";
    }
    ~Reader()
    {
        sqlite3_finalize(reading);
        sqlite3_close(db);
    }
    sqlite3* db = nullptr;
    sqlite3_stmt* reading = nullptr;
};

// Finishes a reader's statement (and so gives its lock back) once the run goes over rows it has
// visited before, that is when it writes a refused batch again. Without a statement it only
// watches.
struct ReleasingProgress {
    explicit ReleasingProgress(sqlite3_stmt*& reading)
    {
        progress.step = [this, &reading](int visited) {
            if (visited <= last && reading) {
                sqlite3_finalize(reading);
                reading = nullptr;
            }
            last = visited;
        };
    }
    ReleasingProgress(const ReleasingProgress&) = delete;
    ReleasingProgress& operator=(const ReleasingProgress&) = delete;
    operator const Progress&() const { return progress; }

    Progress progress;
    int last = 0;
};

struct NextMonthCase {
    const char* month;
    QVariant interval;
    const char* next; // nullptr: cannot be moved on, for `why`
    Reason why = Reason::NotAMonth;
};

TEST(NextDueMonth, CalendarArithmeticAndTheReasonWhenItCannotMoveOn)
{
    const NextMonthCase cases[] = {
        {"202401", 3, "202404"},
        {"202412", 1, "202501"},
        {"202412", 12, "202512"},
        {"202403", 0, "202403"},
        {"202411", 14, "202601"},
        {"202402", -2, "202312"},
        {"202400", 1, nullptr},
        {"202413", 1, nullptr},
        {"2024AB", 1, nullptr},
        {"2024-0", 1, nullptr},
        {"2024", 1, nullptr},
        {"", 1, nullptr},
        {"000001", 1, nullptr},
        {"999912", 1, nullptr, Reason::BeyondTheCalendar},
        {"202403", 999999, nullptr, Reason::BeyondTheCalendar},
        {"000101", -1, nullptr, Reason::BeyondTheCalendar},
        {"202403", QVariant(), nullptr, Reason::NoInterval},
        {"202403", QStringLiteral("x"), nullptr, Reason::IntervalNotWhole},
        {"202403", 1.5, nullptr, Reason::IntervalNotWhole},
    };
    for (const NextMonthCase& c : cases) {
        Reason why = Reason::NotAMonth;
        if (c.why == Reason::NotAMonth)
            why = Reason::NoInterval; // so that a reason left unset shows
        const std::optional<QString> next = NextDueMonth(QString::fromLatin1(c.month), c.interval, &why);
        if (c.next) {
            EXPECT_EQ(next.value_or(QStringLiteral("(none)")), QString::fromLatin1(c.next)) << c.month;
        } else {
            EXPECT_FALSE(next.has_value()) << c.month << " gave " << next->toStdString();
            EXPECT_EQ(int(why), int(c.why)) << c.month << " " << c.interval.toString().toStdString();
        }
    }
}

TEST_P(FeeGenerationOnBoth, WorkedExampleMovesTheDueMonthAndCreatesOneItemPerDueMonth)
{
    const int a = addAssignment(member, kind, 3, 5000, QStringLiteral("202401"));

    FeeGenerationResult r = generate(QStringLiteral("202401"));
    EXPECT_EQ(r.created, 1);
    EXPECT_TRUE(r.error.isEmpty());
    EXPECT_EQ(dueMonth(a), QStringLiteral("202404"));
    const int item = value(QStringLiteral("SELECT max(dijfizet) FROM dijfizet")).toInt();
    EXPECT_EQ(itemField(item, QStringLiteral("ugyfel")).toInt(), member);
    EXPECT_EQ(itemField(item, QStringLiteral("fiztip")).toInt(), kind);
    EXPECT_EQ(itemField(item, QStringLiteral("esedekes")), QStringLiteral("202401"));
    EXPECT_EQ(itemField(item, QStringLiteral("dij")).toDouble(), 5000);
    EXPECT_EQ(itemField(item, QStringLiteral("fizetve")), QStringLiteral("N"));
    EXPECT_TRUE(itemField(item, QStringLiteral("dat_fizetve")).isNull());
    EXPECT_TRUE(itemField(item, QStringLiteral("bizonylat")).isNull());

    for (const char* month : {"202401", "202402", "202403"})
        EXPECT_EQ(generate(QString::fromLatin1(month)).created, 0) << month;
    EXPECT_EQ(dueMonth(a), QStringLiteral("202404"));
    EXPECT_EQ(generate(QStringLiteral("202404")).created, 1);
    EXPECT_EQ(dueMonth(a), QStringLiteral("202407"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dijfizet")), 2);
}

TEST_P(FeeGenerationOnBoth, MarchExampleWithAnInactiveAndAMissingMember)
{
    const int inactive = addMember(QStringLiteral("Nagy Anna"), QStringLiteral("N"));
    const int a1 = addAssignment(member, kind, 1, 1000, QStringLiteral("202503"));
    const int a2 = addAssignment(inactive, kind, 1, 1500, QStringLiteral("202503"));
    const int a3 = addAssignment(999, kind, 12, 12000, QStringLiteral("202503")); // no such member
    const int a4 = addAssignment(member, kind, 1, 1000, QStringLiteral("202504"));

    test::RecordingProgress progress;
    const FeeGenerationResult r = GenerateFees(db, QStringLiteral("202503"), progress);
    EXPECT_EQ(r.created, 3);
    EXPECT_EQ(r.visited, 4);
    EXPECT_EQ(progress.total, 4);
    EXPECT_EQ(progress.last, 4);
    EXPECT_EQ(dueMonth(a1), QStringLiteral("202504"));
    EXPECT_EQ(dueMonth(a2), QStringLiteral("202504"));
    EXPECT_EQ(dueMonth(a3), QStringLiteral("202603"));
    EXPECT_EQ(dueMonth(a4), QStringLiteral("202504"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dijfizet WHERE esedekes = '202503' AND fizetve = 'N'")), 3);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dijfizet WHERE ugyfel = :u AND dij = 1500"),
                    {{QStringLiteral("u"), inactive}}),
              1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dijfizet WHERE ugyfel = 999 AND dij = 12000")), 1);

    // The next month, in the same session, visits every row again from the first.
    const FeeGenerationResult april = generate(QStringLiteral("202504"));
    EXPECT_EQ(april.visited, 4);
    EXPECT_EQ(april.created, 3);
}

TEST_P(FeeGenerationOnBoth, ASecondRunOfTheMonthCreatesItemsOnlyForIntervalZero)
{
    addAssignment(member, kind, 1, 1000, QStringLiteral("202412"));
    const int fixed = addAssignment(member, kind, 0, 700, QStringLiteral("202412"));

    EXPECT_EQ(generate(QStringLiteral("202412")).created, 2);
    EXPECT_EQ(generate(QStringLiteral("202412")).created, 1);
    EXPECT_EQ(dueMonth(fixed), QStringLiteral("202412"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dijfizet WHERE dij = 700")), 2);
    EXPECT_EQ(items(QStringLiteral("202412")), 3);
}

TEST_P(FeeGenerationOnBoth, AMonthWithABlankOrHyphenMatchesNothing)
{
    const int a = addAssignment(member, kind, 1, 1000, QStringLiteral("202403"));
    for (const char* month : {"2024-03", "202403 ", " 202403", "2024 3"}) {
        const FeeGenerationResult r = generate(QString::fromLatin1(month));
        EXPECT_EQ(r.created, 0) << month;
        EXPECT_EQ(r.visited, 1) << month;
        EXPECT_TRUE(r.unadvanced.isEmpty()) << month;
    }
    EXPECT_EQ(dueMonth(a), QStringLiteral("202403"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dijfizet")), 0);
}

TEST_P(FeeGenerationOnBoth, RowsThatCannotMoveOnAreSkippedAndReportedWhileTheOthersAreGenerated)
{
    // The same text entered for a hyphen month, and a row without an interval, among good rows.
    const int good1 = addAssignment(member, kind, 1, 1000, QStringLiteral("2024-0"));
    const int noInterval = addAssignment(member, kind, QVariant(), 1000, QStringLiteral("202405"));
    const int good2 = addAssignment(member, kind, 1, 1000, QStringLiteral("202405"));
    sql(QStringLiteral("UPDATE ugyfel_fiztip SET honap = 1 WHERE ugyfel_fiztip = %1").arg(good1));

    FeeGenerationResult r = generate(QStringLiteral("202405"));
    EXPECT_EQ(r.created, 1);
    ASSERT_EQ(r.unadvanced.size(), 1);
    EXPECT_EQ(r.unadvanced[0].assignment, noInterval);
    EXPECT_EQ(r.unadvanced[0].reason, UnadvancedAssignment::Reason::NoInterval);
    EXPECT_EQ(dueMonth(noInterval), QStringLiteral("202405"));
    EXPECT_EQ(dueMonth(good2), QStringLiteral("202406"));
    EXPECT_EQ(items(QStringLiteral("202405")), 1);
    QString message = FeeGenerationMessage(db, QStringLiteral("202405"), r);
    EXPECT_TRUE(message.contains(QStringLiteral("Kiss Péter – Tagdíj: nincs megadva, hány havonta esedékes")))
        << message.toStdString();

    r = generate(QStringLiteral("2024-0"));
    EXPECT_EQ(r.created, 0);
    ASSERT_EQ(r.unadvanced.size(), 1);
    EXPECT_EQ(r.unadvanced[0].reason, UnadvancedAssignment::Reason::NotAMonth);
    EXPECT_EQ(dueMonth(good1), QStringLiteral("2024-0"));
    EXPECT_EQ(items(QStringLiteral("2024-0")), 0);
    message = FeeGenerationMessage(db, QStringLiteral("2024-0"), r);
    EXPECT_TRUE(message.startsWith(QStringLiteral("1 díjhoz nem készült tétel"))) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("a(z) „2024-0” nem valódi hónap"))) << message.toStdString();
}

TEST_P(FeeGenerationOnBoth, TheReportListsTwentyRowsAndCountsTheRest)
{
    sql(QStringLiteral("UPDATE fiztip SET fiztip_nev = NULL"));
    for (int i = 0; i < 25; ++i)
        addAssignment(4242, kind, 1, 1000, QStringLiteral("202413"));
    const FeeGenerationResult r = generate(QStringLiteral("202413"));
    EXPECT_EQ(r.unadvanced.size(), 25);
    const QString message = FeeGenerationMessage(db, QStringLiteral("202413"), r);
    EXPECT_EQ(message.count(QStringLiteral("tag 4242 – jogcím %1:").arg(kind)), 20) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("… és még 5 díj")));
    // a run that generates what is due has nothing to tell
    addAssignment(member, kind, 1, 1000, QStringLiteral("202405"));
    const FeeGenerationResult clean = generate(QStringLiteral("202405"));
    EXPECT_EQ(clean.created, 1);
    EXPECT_EQ(FeeGenerationMessage(db, QStringLiteral("202405"), clean), QString());
}

// Each row that cannot move on is reported with its own reason, not all as "no real month".
TEST_F(FeeGenerationTest, RowsThatCannotMoveOnAreReportedWithTheirOwnReason)
{
    addAssignment(member, kind, QStringLiteral("havonta"), 1000, QStringLiteral("999912"));
    addAssignment(member, kind, 2.5, 1000, QStringLiteral("999912"));
    addAssignment(member, kind, 1, 1000, QStringLiteral("999912"));
    const FeeGenerationResult r = generate(QStringLiteral("999912"));
    ASSERT_EQ(r.unadvanced.size(), 3);
    const QString message = FeeGenerationMessage(db, QStringLiteral("999912"), r);
    EXPECT_TRUE(message.contains(QStringLiteral("a havi gyakorisága („havonta”) nem egész szám")))
        << message.toStdString();
    EXPECT_EQ(message.count(QStringLiteral("nem egész szám")), 2) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("a 9999. év utánra"))) << message.toStdString();
    EXPECT_FALSE(message.contains(QStringLiteral("nem valódi hónap"))) << message.toStdString();
    EXPECT_EQ(items(QStringLiteral("999912")), 0);
}

// Rows 1..n all due; a break before row k (in the first batch, at a batch boundary, in a later
// batch) keeps every row before it whole and leaves every row from it untouched.
TEST_P(FeeGenerationOnBoth, ABrokenRunKeepsEveryRowBeforeTheBreakAndNothingAfter)
{
    constexpr int kRows = 9000;
    sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO ugyfel_fiztip (ugyfel, fiztip, honap, dij, esedekes) "
                       "SELECT i, %2, 1, i, '202405' FROM n")
            .arg(kRows)
            .arg(kind));
    for (const int k : {1, 300, 4096, 4097, 8999}) {
        sql(QStringLiteral("DELETE FROM dijfizet; UPDATE ugyfel_fiztip SET esedekes = '202405'"));
        test::RecordingProgress progress;
        progress.atRow = k;
        progress.atRowDo = [] { throw Error(QStringLiteral("Megszakítva")); };
        const FeeGenerationResult r = GenerateFees(db, QStringLiteral("202405"), progress);
        EXPECT_EQ(r.error, QStringLiteral("Megszakítva"));
        EXPECT_EQ(progress.begun, 1);
        EXPECT_EQ(r.visited, k - 1);
        EXPECT_EQ(r.created, k - 1);
        // Rows are keyed 1..n in order; item i belongs to row i (its amount is i).
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ugyfel_fiztip WHERE esedekes = '202406'")), k - 1) << k;
        EXPECT_EQ(count(QStringLiteral(
                            "SELECT count(*) FROM ugyfel_fiztip WHERE ugyfel_fiztip < :k AND esedekes <> '202406'"),
                        {{QStringLiteral("k"), k}}),
                  0)
            << k;
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dijfizet")), k - 1) << k;
        EXPECT_EQ(
            count(QStringLiteral("SELECT count(*) FROM ugyfel_fiztip a JOIN dijfizet d ON d.dij = a.ugyfel_fiztip "
                                 "WHERE a.esedekes = '202406'")),
            k - 1)
            << k;
        const QString message = FeeGenerationMessage(db, QStringLiteral("202405"), r);
        EXPECT_TRUE(message.contains(QStringLiteral("Az addig elkészült %1 tétel").arg(k - 1)))
            << message.toStdString();
    }
}

// The file store keeps any value in any column: a row holding text where a number belongs, or
// nothing, is generated like the others, and every item follows its row's key order.
TEST_F(FeeGenerationTest, RowsHoldingValuesOfAnotherKindOrNoneAreGeneratedLikeTheOthers)
{
    sql(QStringLiteral("INSERT INTO ugyfel_fiztip (ugyfel_fiztip, ugyfel, fiztip, honap, dij, esedekes) VALUES "
                       "(1, 1, %1, 1, 100, '202405'), (2, 'x7', %1, 1, 200, '202405'), (3, 3, NULL, 1, 300, '202405'), "
                       "(4, 4, %1, 1, 'sok', '202405'), (5, NULL, %1, 1, NULL, '202405'), (6, 6, %1, 1, 600, '202405')")
            .arg(kind));
    const FeeGenerationResult r = generate(QStringLiteral("202405"));
    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.created, 6);
    EXPECT_EQ(r.movedMeanwhile, 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ugyfel_fiztip WHERE esedekes = '202406'")), 6);
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(ifnull(ugyfel, '-') || '/' || ifnull(dij, '-'), ' ') "
                                   "FROM (SELECT ugyfel, dij FROM dijfizet ORDER BY dijfizet)"))
                  .toString(),
              QStringLiteral("1/100.0 x7/200.0 3/300.0 4/sok -/- 6/600.0"));
}

// A store error between the move and the item of one row undoes that row alone.
TEST_P(FeeGenerationOnBoth, AnErrorInsideARowUndoesThatRowAndKeepsTheOnesBefore)
{
    int rows[5];
    for (int i = 0; i < 5; ++i)
        rows[i] = addAssignment(i + 1, kind, 1, 1000, QStringLiteral("202405"));
    test::RefuseInserts(db, QStringLiteral("dijfizet"), QStringLiteral("NEW.ugyfel = 3"),
                        QStringLiteral("a lemez megtelt"));

    const FeeGenerationResult r = generate(QStringLiteral("202405"));
    EXPECT_TRUE(r.error.contains(QStringLiteral("a lemez megtelt"))) << r.error.toStdString();
    EXPECT_EQ(r.created, 2);
    EXPECT_EQ(dueMonth(rows[0]), QStringLiteral("202406"));
    EXPECT_EQ(dueMonth(rows[1]), QStringLiteral("202406"));
    for (int i = 2; i < 5; ++i)
        EXPECT_EQ(dueMonth(rows[i]), QStringLiteral("202405")) << i;
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dijfizet")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dijfizet WHERE ugyfel IN (1, 2)")), 2);
}

// Copy B has read the rows when copy A generates the same month: B passes every row A moved, so
// no assignment gets a second item; only the interval-0 row, due again, gets one from each.
TEST_P(FeeGenerationOnBoth, TwoCopiesGeneratingTheSameMonthCreateNoSecondItem)
{
    for (int i = 0; i < 10; ++i)
        addAssignment(i + 1, kind, 1, 1000, QStringLiteral("202405"));
    addAssignment(11, kind, 0, 500, QStringLiteral("202405"));
    Database other(QStringLiteral("masik"));
    other.open(Database::connectionParams(folder));

    test::RecordingProgress progress;
    FeeGenerationResult first;
    progress.atRow = 1;
    progress.atRowDo = [&] {
        test::RecordingProgress otherProgress;
        first = GenerateFees(other, QStringLiteral("202405"), otherProgress);
    };
    const FeeGenerationResult second = GenerateFees(db, QStringLiteral("202405"), progress);

    EXPECT_EQ(first.created, 11);
    EXPECT_EQ(second.created, 1);
    EXPECT_EQ(second.movedMeanwhile, 10);
    EXPECT_TRUE(second.error.isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dijfizet WHERE dij = 1000")), 10);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM (SELECT ugyfel FROM dijfizet WHERE dij = 1000 "
                                   "GROUP BY ugyfel HAVING count(*) > 1)")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dijfizet WHERE dij = 500")), 2);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ugyfel_fiztip WHERE esedekes = '202406'")), 10);

    // The user hears how many rows were passed by and that another run picks them up.
    const QString message = FeeGenerationMessage(db, QStringLiteral("202405"), second);
    EXPECT_TRUE(message.startsWith(QStringLiteral("10 díjhoz nem készült tétel, mert egy másik felhasználó")))
        << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Futtassa újra a(z) „202405” hónap generálását")))
        << message.toStdString();

    // One after the other, the second finds nothing due but the interval-0 row.
    EXPECT_EQ(generate(QStringLiteral("202405")).created, 1);
}

// A batch whose commit the store refuses (here another copy's read lock held past the wait) is
// written again in smaller parts: every processed row keeps its item, and the count is what is
// stored.
TEST_F(FeeGenerationTest, ARefusedBatchCommitIsWrittenAgainInSmallerParts)
{
    constexpr int kRows = 100;
    sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO ugyfel_fiztip (ugyfel, fiztip, honap, dij, esedekes) "
                       "SELECT i, %2, 1, i, '202405' FROM n")
            .arg(kRows)
            .arg(kind));
    db.setBusyTimeout(50);
    Reader reader(folder);
    // the reader finishes once the run goes over its rows again
    ReleasingProgress progress(reader.reading);
    const FeeGenerationResult r = GenerateFees(db, QStringLiteral("202405"), progress);

    EXPECT_TRUE(r.error.isEmpty()) << r.error.toStdString();
    EXPECT_EQ(r.created, kRows);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dijfizet")), kRows);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ugyfel_fiztip WHERE esedekes = '202406'")), kRows);
}

// A commit that fails for good breaks the run off; the message counts only what is stored.
TEST_F(FeeGenerationTest, ACommitThatKeepsFailingReportsOnlyWhatIsStored)
{
    for (int i = 0; i < 3; ++i)
        addAssignment(i + 1, kind, 1, 1000, QStringLiteral("202405"));
    db.setBusyTimeout(20);
    Reader reader(folder);
    sqlite3_stmt* kept = nullptr; // the reader keeps reading through every retry
    ReleasingProgress watching(kept);
    const FeeGenerationResult r = GenerateFees(db, QStringLiteral("202405"), watching);

    EXPECT_FALSE(r.error.isEmpty());
    EXPECT_EQ(r.created, count(QStringLiteral("SELECT count(*) FROM dijfizet")));
    EXPECT_EQ(r.created, 0);
    EXPECT_TRUE(
        FeeGenerationMessage(db, QStringLiteral("202405"), r).contains(QStringLiteral("Az addig elkészült 0 tétel")));
}

// The server goes away in the middle of a run and does not come back at once: the rows done
// before stay, and the message says it once in Hungarian, with the server's words once.
TEST_F(FeeGenerationOnServer, AServerGoneMidwayIsToldOnceWithTheServersWords)
{
    constexpr int kRows = 4100;
    sql(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                       "INSERT INTO ugyfel_fiztip (ugyfel, fiztip, honap, dij, esedekes) "
                       "SELECT i, %2, 1, i, '202405' FROM n")
            .arg(kRows)
            .arg(kind));
    test::RecordingProgress progress;
    progress.atRow = 4097; // the second batch: the first is stored
    progress.atRowDo = [this] { server->endSessions(true); };
    const FeeGenerationResult r = GenerateFees(db, QStringLiteral("202405"), progress);
    server->allowSessions();
    EXPECT_EQ(r.created, 4096);
    const QString message = FeeGenerationMessage(db, QStringLiteral("202405"), r);
    EXPECT_TRUE(message.startsWith(QStringLiteral("A tagdíjak generálása hiba miatt megszakadt:\n"
                                                  "Megszakadt a kapcsolat az adatbázis-kiszolgálóval.")))
        << message.toStdString();
    EXPECT_EQ(message.count(QStringLiteral("Megszakadt a kapcsolat")), 1) << message.toStdString();
    EXPECT_EQ(message.count(QStringLiteral("is not currently accepting connections")), 1) << message.toStdString();
    EXPECT_TRUE(message.contains(QStringLiteral("Az addig elkészült 4096 tétel"))) << message.toStdString();
    EXPECT_EQ(items(QStringLiteral("202405")), 4096);

    // the server back, the same month again does the rest
    const FeeGenerationResult rest = generate(QStringLiteral("202405"));
    EXPECT_TRUE(rest.error.isEmpty()) << rest.error.toStdString();
    EXPECT_EQ(items(QStringLiteral("202405")), kRows);
}

INSTANTIATE_ON_BOTH_BACKENDS(FeeGenerationOnBoth);

} // namespace
