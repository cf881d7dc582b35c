// SPDX-License-Identifier: GPL-3.0-or-later
// The free SQL window: where statements end, what runs as a query, and how a batch stops.
#include "admin/sqlwindow.h"
#include "exchangeui/delimitedexport.h"
#include "support/modal.h"
#include "adminfixture.h"
#include "support/testutil.h"

#include "store/query.h"
#include "store/sqlsplit.h"
#include "base/appcontext.h"
#include "ui/datagrid.h"
#include "ui/filedialogs.h"
#include "ui/messageboxes.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QProgressBar>
#include <QTabWidget>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

#include <algorithm>

using namespace zv;
using zv::test::shownErrors;

namespace {

// SplitSqlStatements returns `ended`, the complete statements each up to and including its ';',
// and `unfinished`, the text after the last one. A ';' inside a string or a comment ends nothing.
// A comment before a statement stays with it, while a comment alone after the last ';' is dropped.
// A text made only of blanks and ';' gives nothing in either part.
TEST(SqlSplit, StatementsEndWhereSqliteSays)
{
    struct Case {
        const char* text;
        QStringList ended;
        QString unfinished;
    };
    // For example, "UPDATE a SET x=1;\nDELETE FROM a" splits after the first ';'. The rest, with
    // its leading newline, becomes `unfinished` and is never trimmed.
    const Case cases[] = {
        {"UPDATE a SET x=1;\nDELETE FROM a", {"UPDATE a SET x=1;"}, "\nDELETE FROM a"},
        {"DELETE FROM a", {}, "DELETE FROM a"},
        {"INSERT INTO a VALUES ('x;y');", {"INSERT INTO a VALUES ('x;y');"}, {}},
        {"INSERT INTO a VALUES ('x;y", {}, "INSERT INTO a VALUES ('x;y"},
        {"-- one; two\nSELECT 1;", {"-- one; two\nSELECT 1;"}, {}},
        {"/* a; */ SELECT 1; -- done", {"/* a; */ SELECT 1;"}, {}},
        {" ;\n;  ", {}, {}},
    };
    for (const Case& c : cases) {
        const SqlStatements split = SplitSqlStatements(QString::fromUtf8(c.text));
        EXPECT_EQ(split.ended, c.ended) << c.text;
        EXPECT_EQ(split.unfinished, c.unfinished) << c.text;
    }
}

// UncollatedOrderTerms finds each ORDER BY term that has no COLLATE of its own.
// WithHungarianCollation inserts " COLLATE HUNGARIAN" right after each one, before DESC, ASC,
// NULLS, LIMIT or ROWS. Terms in subqueries and window OVER clauses count too. ORDER BY text
// inside a string or a comment does not.
TEST(SqlSplit, OrderTermsWithoutACollationGetTheProgramsOne)
{
    struct Case {
        const char* text;
        const char* ordered;
    };
    const Case cases[] = {
        {"SELECT * FROM a ORDER BY nev", "SELECT * FROM a ORDER BY nev COLLATE HUNGARIAN"},
        {"select * from a order by nev desc, b.kod asc nulls last limit 3;",
         "select * from a order by nev COLLATE HUNGARIAN desc, b.kod COLLATE HUNGARIAN asc nulls last limit 3;"},
        {"SELECT * FROM a ORDER BY upper(nev || ', ' || x), 2",
         "SELECT * FROM a ORDER BY upper(nev || ', ' || x) COLLATE HUNGARIAN, 2 COLLATE HUNGARIAN"},
        {"SELECT * FROM a ORDER BY nev COLLATE BINARY, x",
         "SELECT * FROM a ORDER BY nev COLLATE BINARY, x COLLATE HUNGARIAN"},
        {"SELECT 'ORDER BY x' FROM a -- ORDER BY y\n", "SELECT 'ORDER BY x' FROM a -- ORDER BY y\n"},
        {"SELECT * FROM (SELECT n FROM a ORDER BY n LIMIT 2) ORDER BY n",
         "SELECT * FROM (SELECT n FROM a ORDER BY n COLLATE HUNGARIAN LIMIT 2) ORDER BY n COLLATE HUNGARIAN"},
        {"SELECT row_number() OVER (ORDER BY n ROWS UNBOUNDED PRECEDING) FROM a",
         "SELECT row_number() OVER (ORDER BY n COLLATE HUNGARIAN ROWS UNBOUNDED PRECEDING) FROM a"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(WithHungarianCollation(text, UncollatedOrderTerms(text)), QString::fromUtf8(c.ordered)) << c.text;
    }
    // "2" is a column number and "nev" is not. The flag is what the next test uses to move the
    // collation onto the select item.
    const QList<CollationPlace> terms = UncollatedOrderTerms(QStringLiteral("SELECT * FROM a ORDER BY 2 DESC, nev"));
    ASSERT_EQ(terms.size(), 2);
    EXPECT_TRUE(terms[0].columnNumber);
    EXPECT_FALSE(terms[1].columnNumber);
}

// Where the server cannot collate "ORDER BY 2" itself, the second result column carries it.
TEST(SqlSplit, AColumnNumberNamesItsResultColumnsExpression)
{
    // selectItemEnd marks the end of the select item's expression, before any alias. So
    // "upper(nev) AS n" gets the collation ahead of AS, and "a.nev n" ahead of n.
    struct Case {
        const char* text;
        const char* collated;
    };
    const Case cases[] = {
        {"SELECT tipus, tipus_nev FROM tipus ORDER BY 2",
         "SELECT tipus, tipus_nev COLLATE HUNGARIAN FROM tipus ORDER BY 2"},
        {"SELECT upper(nev) AS n, x FROM a ORDER BY 1 DESC",
         "SELECT upper(nev) COLLATE HUNGARIAN AS n, x FROM a ORDER BY 1 DESC"},
        {"SELECT ALL a.nev n FROM a ORDER BY 1", "SELECT ALL a.nev COLLATE HUNGARIAN n FROM a ORDER BY 1"},
        {"SELECT x, CASE WHEN x THEN 'a' ELSE 'b' END FROM a ORDER BY 2",
         "SELECT x, CASE WHEN x THEN 'a' ELSE 'b' END COLLATE HUNGARIAN FROM a ORDER BY 2"},
        {"SELECT * FROM (SELECT n FROM a ORDER BY 1) AS s ORDER BY 1",
         "SELECT * FROM (SELECT n COLLATE HUNGARIAN FROM a ORDER BY 1) AS s ORDER BY 1"},
        // rows that differ only in case must not be merged, and a column must be there
        {"SELECT DISTINCT nev FROM a ORDER BY 1", "SELECT DISTINCT nev FROM a ORDER BY 1"},
        {"SELECT nev, count(*) FROM a GROUP BY nev ORDER BY 1", "SELECT nev, count(*) FROM a GROUP BY nev ORDER BY 1"},
        {"SELECT nev FROM a UNION SELECT x FROM b ORDER BY 1", "SELECT nev FROM a UNION SELECT x FROM b ORDER BY 1"},
        {"SELECT nev FROM a ORDER BY 3", "SELECT nev FROM a ORDER BY 3"},
        {"SELECT *, nev FROM a ORDER BY 2", "SELECT *, nev FROM a ORDER BY 2"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        QList<CollationPlace> columns;
        for (const CollationPlace& p : UncollatedOrderTerms(text)) {
            // Only column-number terms whose select item could be found are kept, and each is
            // placed at the item's end. No item is found for DISTINCT, GROUP BY or UNION, for a
            // number past the list, or for an item that follows '*', so those texts stay as
            // written.
            if (p.columnNumber && p.selectItemEnd >= 0)
                columns.append({p.selectItemEnd, false});
        }
        EXPECT_EQ(WithHungarianCollation(text, columns), QString::fromUtf8(c.collated)) << c.text;
    }
}

// UncollatedTextComparisons marks each quoted string compared with <, <=, >, >= or BETWEEN, on
// whichever side of the operator it stands. =, <> and != are left alone, as is a string with its
// own COLLATE. Operators inside strings or comments are skipped, while those in subqueries are
// marked.
TEST(SqlSplit, TextsComparedByOrderGetTheProgramsCollation)
{
    struct Case {
        const char* text;
        const char* collated;
    };
    const Case cases[] = {
        {"SELECT * FROM a WHERE nev < 'B'", "SELECT * FROM a WHERE nev < 'B' COLLATE HUNGARIAN"},
        {"SELECT * FROM a WHERE nev>='É' AND nev<='Zs'",
         "SELECT * FROM a WHERE nev>='É' COLLATE HUNGARIAN AND nev<='Zs' COLLATE HUNGARIAN"},
        {"SELECT * FROM a WHERE 'C' > nev OR 'D' <= x",
         "SELECT * FROM a WHERE 'C' COLLATE HUNGARIAN > nev OR 'D' COLLATE HUNGARIAN <= x"},
        {"SELECT * FROM a WHERE nev NOT BETWEEN 'A' AND 'C' AND k = 'x'",
         "SELECT * FROM a WHERE nev NOT BETWEEN 'A' COLLATE HUNGARIAN AND 'C' COLLATE HUNGARIAN AND k = 'x'"},
        // equality stays exact, as the program's filters compare
        {"SELECT * FROM a WHERE nev = 'B' OR nev <> 'C' OR nev != 'D' OR 'E' <> nev",
         "SELECT * FROM a WHERE nev = 'B' OR nev <> 'C' OR nev != 'D' OR 'E' <> nev"},
        {"SELECT * FROM a WHERE nev < 'B' COLLATE BINARY", "SELECT * FROM a WHERE nev < 'B' COLLATE BINARY"},
        {"SELECT '<' FROM a WHERE nev LIKE 'x%' -- < 'y'\n", "SELECT '<' FROM a WHERE nev LIKE 'x%' -- < 'y'\n"},
        {"SELECT * FROM a WHERE x > (SELECT max(n) FROM b WHERE n < 'K')",
         "SELECT * FROM a WHERE x > (SELECT max(n) FROM b WHERE n < 'K' COLLATE HUNGARIAN)"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(WithHungarianCollation(text, UncollatedTextComparisons(text)), QString::fromUtf8(c.collated))
            << c.text;
    }
}

// Each min or max call with exactly one argument gets HUNGARIAN_EXACT after that argument,
// including after DISTINCT and before OVER. The last case lists what is left alone: two arguments,
// an own collation, an empty call, a longer name, a call inside a string and a qualified a.max.
TEST(SqlSplit, MinAndMaxTakeTheirArgumentsInTheExactHungarianOrder)
{
    struct Case {
        const char* text;
        const char* collated;
    };
    const Case cases[] = {
        {"SELECT min(nev), MAX (upper(nev)) FROM a",
         "SELECT min(nev COLLATE HUNGARIAN_EXACT), MAX (upper(nev) COLLATE HUNGARIAN_EXACT) FROM a"},
        {"SELECT * FROM a WHERE x = (SELECT max(DISTINCT n) FROM b)",
         "SELECT * FROM a WHERE x = (SELECT max(DISTINCT n COLLATE HUNGARIAN_EXACT) FROM b)"},
        {"SELECT max(n) OVER (PARTITION BY k) FROM a",
         "SELECT max(n COLLATE HUNGARIAN_EXACT) OVER (PARTITION BY k) FROM a"},
        // two arguments, a collation of its own, none, or no call at all
        {"SELECT min(a, b), max(nev COLLATE BINARY), min(), minimum(x), 'max(x)', a.max(x) FROM a",
         "SELECT min(a, b), max(nev COLLATE BINARY), min(), minimum(x), 'max(x)', a.max(x) FROM a"},
    };
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        EXPECT_EQ(WithHungarianCollation(text, UncollatedMinMaxArguments(text)), QString::fromUtf8(c.collated))
            << c.text;
    }
}

// Where a server takes only result columns in ORDER BY, the query is ordered from outside.
TEST(SqlSplit, AnOrderByOfResultColumnsIsGivenFromOutside)
{
    struct Case {
        const char* text;
        QStringList columns;
        const char* ordered; // "" when it cannot be
    };
    // On success the query without its ORDER BY tail is wrapped as zv_q, and each term becomes a
    // quoted zv_q column that gets HUNGARIAN unless it already names a collation. LIMIT, OFFSET
    // and the closing ';' stay outside the wrapper. Names match without regard to case ("NEV"
    // gives "nev"), and doubled quotes in identifiers are kept.
    const Case cases[] = {
        {"SELECT DISTINCT nev FROM a ORDER BY 1",
         {"nev"},
         "SELECT zv_q.* FROM (\nSELECT DISTINCT nev FROM a \n) AS zv_q ORDER BY zv_q.\"nev\" COLLATE HUNGARIAN"},
        {"select nev, kod from a union select x, 1 from b order by NEV desc nulls last, 2 limit 2 offset 1;",
         {"nev", "kod"},
         "SELECT zv_q.* FROM (\nselect nev, kod from a union select x, 1 from b \n) AS zv_q ORDER BY zv_q.\"nev\" "
         "COLLATE HUNGARIAN desc nulls last, zv_q.\"kod\" COLLATE HUNGARIAN limit 2 offset 1;"},
        {"SELECT * FROM a ORDER BY \"Ügy \"\"x\"\"\" COLLATE BINARY, 1",
         {"kod", "ügy \"x\""},
         "SELECT zv_q.* FROM (\nSELECT * FROM a \n) AS zv_q ORDER BY zv_q.\"ügy \"\"x\"\"\" COLLATE BINARY, "
         "zv_q.\"kod\" COLLATE HUNGARIAN"},
        // an expression written as in the select list names that item's column
        {"SELECT DISTINCT a.kod, upper(a.nev) AS n, 'x' FROM a ORDER BY UPPER(a.nev) DESC, a.kod",
         {"kod", "n", "?column?"},
         "SELECT zv_q.* FROM (\nSELECT DISTINCT a.kod, upper(a.nev) AS n, 'x' FROM a \n) AS zv_q ORDER BY "
         "zv_q.\"n\" COLLATE HUNGARIAN DESC, zv_q.\"kod\" COLLATE HUNGARIAN"},
        {"SELECT DISTINCT a.nev n FROM a ORDER BY a.nev",
         {"n"},
         "SELECT zv_q.* FROM (\nSELECT DISTINCT a.nev n FROM a \n) AS zv_q ORDER BY zv_q.\"n\" COLLATE HUNGARIAN"},
        // a term that is no result column, or not only one
        {"SELECT a.nev, b.nev FROM a, b ORDER BY nev", {"nev", "nev"}, ""},
        {"SELECT nev FROM a ORDER BY varos", {"nev"}, ""},
        {"SELECT nev FROM a ORDER BY b.nev", {"nev"}, ""},
        {"SELECT nev FROM a ORDER BY upper(nev)", {"nev"}, ""},
        {"SELECT nev FROM a UNION SELECT nev FROM b ORDER BY upper(nev)", {"nev"}, ""},
        {"SELECT *, upper(nev) FROM a ORDER BY upper(nev)", {"kod", "nev", "upper"}, ""},
        // the order chooses which row of each group stays
        {"SELECT DISTINCT ON (nev) nev, kod FROM a ORDER BY nev, kod DESC", {"nev", "kod"}, ""},
        {"SELECT nev FROM a ORDER BY 2", {"nev"}, ""},
        {"SELECT nev FROM a ORDER BY 0", {"nev"}, ""},
        {"SELECT nev FROM a ORDER BY 1, x", {"nev"}, ""},
        // no ORDER BY of the query itself
        {"SELECT * FROM (SELECT n FROM a ORDER BY n) AS s", {"n"}, ""},
        {"SELECT row_number() OVER (ORDER BY n) FROM a", {"row_number"}, ""},
    };
    // Each case passes the query, its outermost ORDER BY and the result column names. If any one
    // term cannot be tied to exactly one result column, the whole result is empty. That happens
    // for an ambiguous name, another table's column, an expression not in the list, DISTINCT ON, a
    // number of 0 or past the list, or no outer ORDER BY at all.
    for (const Case& c : cases) {
        const QString text = QString::fromUtf8(c.text);
        const std::optional<ResultColumnOrder> ordered = OrderedByResultColumns(text, OutermostOrderBy(text),
                                                                                c.columns);
        const QString expected = QString::fromUtf8(c.ordered);
        // A wrong yes or no stops the test here, before the text is compared.
        ASSERT_EQ(ordered.has_value(), !expected.isEmpty()) << c.text;
        if (ordered) {
            EXPECT_EQ(WithHungarianCollation(ordered->sql, ordered->places), expected) << c.text;
        }
    }
}

// Adds message box recording and two tipus rows, 1 'Rendes' and 2 'Pártoló', that the window tests
// below count and rename.
class SqlWindowFixture : public test::DatabaseFixture {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        // A skipped base setup returns before the seam is installed or `db` is written.
        if (IsSkipped())
            return;
        MessageBoxSeam::install();
        db->exec(QStringLiteral("INSERT INTO tipus (tipus, tipus_nev) VALUES (1, 'Rendes'), (2, 'Pártoló')"));
    }
    void TearDown() override
    {
        MessageBoxSeam::uninstall();
        DatabaseFixture::TearDown();
    }
    // Keeps only the Info messages, in the order they were recorded. Errors are read separately
    // through shownErrors.
    QStringList infos()
    {
        QStringList shown;
        for (const ShownMessage& m : MessageBoxSeam::shown())
            if (m.kind == ShownMessage::Kind::Info)
                shown << m.text;
        return shown;
    }
};

// Each TEST_P of this suite runs once per backend. Tests that need backend-specific SQL check
// db->isServer().
class SqlWindowTest : public test::OnBothBackends<SqlWindowFixture> {};
INSTANTIATE_ON_BOTH_BACKENDS(SqlWindowTest);

// A lower-case SELECT after blank lines and a comment is still run as a query. Its two rows fill
// the grid, which becomes the current page, and every column gets width 64. Export is off before
// anything has run.
TEST_P(SqlWindowTest, LowerCaseQueryAfterBlankLinesShowsItsRows)
{
    Tfrm_SQL window(*db);
    EXPECT_FALSE(window.aExport->isEnabled());
    window.editor->setText(QStringLiteral("\n\n  -- típusok\n  select * from tipus order by tipus;\n"));
    window.run();
    EXPECT_TRUE(shownErrors().isEmpty()) << shownErrors().join(u'\n').toStdString();
    ASSERT_TRUE(window.query().isActive());
    EXPECT_EQ(window.query().recordCount(), 2);
    EXPECT_EQ(window.pages->currentWidget(), window.grid);
    for (int c = 0; c < window.grid->model()->columnCount(); ++c)
        EXPECT_EQ(window.grid->columnWidth(c), 64);
}

TEST_P(SqlWindowTest, SelectedLineRunsAlone)
{
    Tfrm_SQL window(*db);
    window.editor->setText(QStringLiteral("DELETE FROM tipus;\nUPDATE tipus SET tipus_nev = 'X' WHERE tipus = 1;\n"));
    window.editor->setSelection(1, 0, 1, window.editor->lineLength(1) - 1);
    window.run();
    EXPECT_EQ(infos(), QStringList{QStringLiteral("SQL futtatás kész.")});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tipus")), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT tipus_nev FROM tipus WHERE tipus = 1")).toString(),
              QStringLiteral("X"));
}

// The ';' inside 'a;b' does not split the first statement. The second fails on a missing table, so
// the third never runs, while the first statement's change stays.
TEST_P(SqlWindowTest, BatchStopsAtTheFailingStatement)
{
    Tfrm_SQL window(*db);
    window.editor->setText(QStringLiteral("UPDATE tipus SET tipus_nev = 'a;b' WHERE tipus = 1;\n"
                                          "UPDATE nincs SET x = 1;\n"
                                          "DELETE FROM tipus;"));
    window.run();
    ASSERT_EQ(shownErrors().size(), 1);
    EXPECT_TRUE(shownErrors()[0].startsWith(QStringLiteral("SQL hiba:\r\n"))) << shownErrors()[0].toStdString();
    EXPECT_TRUE(infos().isEmpty());
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT tipus_nev FROM tipus WHERE tipus = 1")).toString(),
              QStringLiteral("a;b"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tipus")), 2) << "the third did not run";
    // The progress bar stays visible and shows 1, the number of statements finished before the
    // failure.
    EXPECT_FALSE(window.progressBar->isHidden());
    EXPECT_EQ(window.progressBar->value(), 1);
}

// Each case gets a new window, cleared messages and the two tipus rows again. Whenever text
// follows the last ';', it is not run and the longer info message is shown. The second case has no
// ';' at all, so nothing runs, yet the info is still the longer one.
TEST_P(SqlWindowTest, TextAfterTheLastSemicolonIsNotRunAndTheUserIsTold)
{
    const QString notRun = QStringLiteral("SQL futtatás kész.\r\nAz utolsó pontosvessző utáni szöveg nem futott le.");
    struct Case {
        const char* text;
        const char* name; // of type 1 afterwards
        QString info;
    };
    const Case cases[] = {
        {"UPDATE tipus SET tipus_nev = 'Y';\nDELETE FROM tipus WHERE tipus = 2", "Y", notRun},
        {"DELETE FROM tipus WHERE tipus = 2", "Rendes", notRun},
        {"UPDATE tipus SET tipus_nev = 'Z';\nDELETE FROM tipus WHERE tipus = 2;", "Z",
         QStringLiteral("SQL futtatás kész.")},
    };
    for (const Case& c : cases) {
        Tfrm_SQL window(*db);
        MessageBoxSeam::clear();
        db->exec(QStringLiteral(
            "DELETE FROM tipus; INSERT INTO tipus (tipus, tipus_nev) VALUES (1, 'Rendes'), (2, 'Pártoló')"));
        window.editor->setText(QString::fromUtf8(c.text));
        window.run();
        // Only the case that ends with ';' runs its DELETE. So one row is left there, and two rows
        // in the others.
        const bool deleted = c.info != notRun;
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tipus")), deleted ? 1 : 2) << c.text;
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT tipus_nev FROM tipus WHERE tipus = 1")).toString(),
                  QString::fromUtf8(c.name))
            << c.text;
        EXPECT_EQ(infos(), QStringList{c.info}) << c.text;
    }

    Tfrm_SQL window(*db);

    MessageBoxSeam::clear();
    // The ';' sits inside a comment, so no statement ends. This gives a separate info message
    // instead of the one about text left after the last ';'.
    window.editor->setText(QStringLiteral("-- csak megjegyzés;\n"));
    window.run();
    EXPECT_EQ(infos(), QStringList{QStringLiteral("Nincs futtatható SQL utasítás.")});
}

// A failing SELECT shows the "SQL hiba:" error, leaves no active query and keeps Export off.
TEST_P(SqlWindowTest, FailedQueryLeavesExportOff)
{
    Tfrm_SQL window(*db);
    window.editor->setText(QStringLiteral("SELECT * FROM nincs"));
    window.run();
    ASSERT_EQ(shownErrors().size(), 1);
    EXPECT_TRUE(shownErrors()[0].startsWith(QStringLiteral("SQL hiba:\r\n")));
    EXPECT_FALSE(window.query().isActive());
    EXPECT_FALSE(window.aExport->isEnabled());
}

// However the batch gets there, the login is never left on without an administrator who can
// log in: the whole batch is taken back and the user is told.
TEST_P(SqlWindowTest, BatchThatWouldLockEveryoneOutIsTakenBack)
{
    const QString lockedOut = QStringLiteral(
        "Az SQL futtatás visszavonva: utána a belépés be lett volna kapcsolva "
        "jelszóval rendelkező rendszergazda nélkül, és senki sem léphetett volna be.");
    struct Case {
        const char* batch;
        bool takenBack;
    };
    // The first three batches each end with login on and no administrator who has a password. The
    // fourth does this before failing on a missing table, and even then the lockout message is the
    // only error expected. The last two batches, login alone or deleting users alone, are allowed
    // to stand.
    const Case cases[] = {
        {"DELETE FROM felhasznalo;\nUPDATE beallit SET vanbelep = 'I';", true},
        {"UPDATE felhasznalo SET jelszo = NULL;\nUPDATE beallit SET vanbelep = 'I';", true},
        {"UPDATE felhasznalo SET rendszergazda = 'N';\nUPDATE beallit SET vanbelep = 'I';", true},
        {"UPDATE beallit SET vanbelep = 'I';\nUPDATE tipus SET tipus_nev = 'X';\nDELETE FROM felhasznalo;\n"
         "UPDATE nincs SET x = 1;",
         true},
        {"UPDATE beallit SET vanbelep = 'I';\nUPDATE tipus SET tipus_nev = 'X';", false},
        {"DELETE FROM felhasznalo;\nUPDATE tipus SET tipus_nev = 'X';", false},
    };
    for (const Case& c : cases) {
        // Each case starts again with login off, type 1 named 'Rendes', the admin user added back
        // if a batch deleted it, and every user flagged as administrator.
        db->exec(
            QStringLiteral("UPDATE beallit SET vanbelep = 'N'; UPDATE tipus SET tipus_nev = 'Rendes' WHERE tipus = 1"));
        if (count(QStringLiteral("SELECT count(*) FROM felhasznalo")) == 0)
            addUser(QStringLiteral("rendszergazda"), QStringLiteral("admin"));
        db->exec(QStringLiteral("UPDATE felhasznalo SET rendszergazda = 'I'"));
        MessageBoxSeam::clear();
        Tfrm_SQL window(*db);
        window.editor->setText(QString::fromUtf8(c.batch));
        window.run();
        const QString name = db->scalar(QStringLiteral("SELECT tipus_nev FROM tipus WHERE tipus = 1")).toString();
        // A batch that was taken back leaves no trace: the tipus rename is undone as well, login
        // is off again, and exactly one administrator with a password remains.
        if (c.takenBack) {
            EXPECT_EQ(shownErrors(), QStringList{lockedOut}) << c.batch;
            EXPECT_EQ(name, QStringLiteral("Rendes")) << c.batch;
            EXPECT_EQ(db->scalar(QStringLiteral("SELECT vanbelep FROM beallit")).toString(), QStringLiteral("N"));
            EXPECT_EQ(count(QStringLiteral(
                          "SELECT count(*) FROM felhasznalo WHERE rendszergazda = 'I' AND jelszo IS NOT NULL")),
                      1)
                << c.batch;
        } else {
            EXPECT_TRUE(shownErrors().isEmpty()) << c.batch << shownErrors().join(u'\n').toStdString();
            EXPECT_EQ(name, QStringLiteral("X")) << c.batch;
        }
    }
}

TEST_P(SqlWindowTest, StatementsThatEndTheWindowsTransactionAreRefused)
{
    // The COMMIT is refused with a message containing "nem futtatható". The UPDATE before it keeps
    // its effect, and the DELETE after it never runs, so both rows remain.
    Tfrm_SQL window(*db);
    window.editor->setText(
        QStringLiteral("UPDATE tipus SET tipus_nev = 'X' WHERE tipus = 1;\nCOMMIT;\nDELETE FROM tipus;"));
    window.run();
    ASSERT_EQ(shownErrors().size(), 1);
    EXPECT_TRUE(shownErrors()[0].contains(QStringLiteral("nem futtatható"))) << shownErrors()[0].toStdString();
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT tipus_nev FROM tipus WHERE tipus = 1")).toString(),
              QStringLiteral("X"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tipus")), 2);
}

// Free SQL folds and orders texts the way the rest of the program does.
TEST_P(SqlWindowTest, TextsFoldAndSortInHungarian)
{
    db->exec(QStringLiteral(
        "INSERT INTO tipus (tipus, tipus_nev) VALUES (3, 'Zoltán'), (4, 'Ábel'), (5, 'Bea'), (6, 'Éva')"));
    // Returns the last column of every row as text, which is the only column the first group of
    // cases compares.
    const auto column = [](const Query& q) {
        QStringList values;
        for (int row = 0; row < q.recordCount(); ++row)
            values << q.field(q.fieldCount() - 1).valueAt(row).toString();
        return values;
    };
    struct Case {
        const char* sql;
        QStringList values;
    };
    // The expected Hungarian order puts Ábel before Bea and Éva before Pártoló, so each accented
    // letter sorts next to its base letter.
    const QStringList hungarian = {"Ábel", "Bea", "Éva", "Pártoló", "Rendes", "Zoltán"};
    QStringList backwards = hungarian;
    std::reverse(backwards.begin(), backwards.end());
    // a text column whose collation changes the case of ASCII letters only, as every column of a
    // server database made with the "C" locale has
    {
        const UncollectedStatements ownTable; // a table of this test only
        // The server column is made with ucs_basic, so lower and upper on nev must still fold
        // accented capitals, as shown by the cases on nevek.
        db->exec(db->isServer() ? QStringLiteral("CREATE TABLE nevek (nev VARCHAR(30) COLLATE ucs_basic)")
                                : QStringLiteral("CREATE TABLE nevek (nev VARCHAR(30))"));
        db->exec(QStringLiteral("INSERT INTO nevek (nev) VALUES ('ÁRVÍZTŰRŐ Tükörfúrógép')"));
    }
    // An equality test with 'ábel' finds nothing because it is exact, while LIKE '%ÉVA%' finds Éva
    // without regard to case. tipus > '4' returns 5 and 6, because the rewritten comparison still
    // compares numbers.
    const Case cases[] = {
        {"SELECT lower('ÁRVÍZTŰRŐ tükörfúrógép')", {"árvíztűrő tükörfúrógép"}},
        {"SELECT upper('árvíztűrő tükörfúrógép')", {"ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"}},
        {"SELECT lower(nev) FROM nevek", {"árvíztűrő tükörfúrógép"}},
        {"SELECT upper(nev) FROM nevek", {"ÁRVÍZTŰRŐ TÜKÖRFÚRÓGÉP"}},
        {"SELECT tipus_nev FROM tipus ORDER BY tipus_nev", hungarian},
        {"SELECT tipus_nev FROM tipus ORDER BY upper(tipus_nev) DESC;", backwards},
        {"SELECT tipus, tipus_nev FROM tipus ORDER BY tipus_nev, tipus", hungarian},
        // texts compared by order as they sort; equality exact; LIKE without regard to case
        {"SELECT tipus_nev FROM tipus WHERE tipus_nev < 'B' ORDER BY tipus_nev", {"Ábel"}},
        {"SELECT tipus_nev FROM tipus WHERE tipus_nev >= 'É' ORDER BY tipus_nev",
         {"Éva", "Pártoló", "Rendes", "Zoltán"}},
        {"SELECT tipus_nev FROM tipus WHERE tipus_nev BETWEEN 'A' AND 'C' ORDER BY tipus_nev", {"Ábel", "Bea"}},
        {"SELECT tipus_nev FROM tipus WHERE 'C' > tipus_nev ORDER BY 1", {"Ábel", "Bea"}},
        {"SELECT tipus, tipus_nev FROM tipus ORDER BY 2", hungarian},
        {"SELECT tipus_nev FROM tipus WHERE tipus_nev = 'ábel'", {}},
        {"SELECT tipus_nev FROM tipus WHERE tipus_nev = 'Ábel'", {"Ábel"}},
        {"SELECT tipus_nev FROM tipus WHERE tipus_nev LIKE '%ÉVA%'", {"Éva"}},
        {"SELECT tipus_nev FROM tipus WHERE lower(tipus_nev) LIKE 'á%'", {"Ábel"}},
        {"SELECT tipus_nev FROM tipus WHERE upper(tipus_nev) > 'PÁ' ORDER BY tipus_nev",
         {"Pártoló", "Rendes", "Zoltán"}},
        // a number compared with a quoted number stays a number comparison
        {"SELECT tipus_nev FROM tipus WHERE tipus > '4' ORDER BY tipus", {"Bea", "Éva"}},
    };
    Tfrm_SQL window(*db);
    // One window runs every case, and errors are not cleared between runs. The ASSERTs stop at the
    // first failing statement so that later cases are not reported as failing too.
    for (const Case& c : cases) {
        window.editor->setText(QString::fromUtf8(c.sql));
        window.run();
        ASSERT_TRUE(shownErrors().isEmpty()) << c.sql << ": " << shownErrors().join(u'\n').toStdString();
        ASSERT_TRUE(window.query().isActive()) << c.sql;
        EXPECT_EQ(column(window.query()), c.values) << c.sql;
    }

    // Rows merged, grouped and picked by MIN and MAX: texts that differ only in case stay apart
    // as the SQL makes them, and what is asked to be ordered comes in Hungarian order. Numbers
    // and dates keep their own order.
    db->exec(QStringLiteral("INSERT INTO tipus (tipus, tipus_nev) VALUES (10, 'Kiss'), (11, 'KISS'), (12, 'Kiss')"));
    // Adds amounts and dates so min and max can be checked on numbers and dates, which keep their
    // own order.
    db->exec(QStringLiteral("INSERT INTO dijfizet (ugyfel, fiztip, esedekes, dij, dat_fizetve) "
                            "VALUES (1, 1, '202401', 1500, '2024-01-05'), (1, 1, '202312', 900, '2023-12-31')"));
    // Joins every field of a row with '|', so a case compares whole rows.
    const auto rows = [](const Query& q) {
        QStringList values;
        for (int row = 0; row < q.recordCount(); ++row) {
            QStringList fields;
            for (int f = 0; f < q.fieldCount(); ++f)
                fields << q.field(f).valueAt(row).toString();
            values << fields.join(u'|');
        }
        return values;
    };
    // EXCEPT removes only the exact 'KISS', and one 'Kiss' remains after duplicates merge.
    // withAdam puts 'Ádám' at index 1, between Ábel and Bea, because b sorts before d.
    const QStringList exceptKiss = {"Ábel", "Bea", "Éva", "Kiss", "Pártoló", "Rendes", "Zoltán"};
    QStringList withAdam = hungarian;
    withAdam.insert(1, QStringLiteral("Ádám"));
    // In order by Hungarian collation, 'KISS' and 'Kiss' tie, so the next key decides: count 1
    // before 2, and nagy 0 before 1 even under DESC. min and max use the exact collation, which
    // gives Kiss as the smallest and KISS as the largest. Sorting the rows below 10 descending
    // gives Zoltán, Rendes, Pártoló, Éva, and OFFSET 1 skips Zoltán.
    const Case merging[] = {
        {"SELECT min(tipus_nev), max(tipus_nev) FROM tipus WHERE tipus < 10", {"Ábel|Zoltán"}},
        {"SELECT min(tipus_nev), max(tipus_nev) FROM tipus WHERE tipus >= 10", {"Kiss|KISS"}},
        {"SELECT min(tipus), max(tipus) FROM tipus", {"1|12"}},
        {"SELECT min(dat_fizetve), max(dat_fizetve), max(dij) FROM dijfizet", {"2023-12-31|2024-01-05|1500"}},
        {"SELECT tipus_nev, count(*) FROM tipus WHERE tipus_nev < 'L' GROUP BY tipus_nev ORDER BY 1, 2",
         {"Ábel|1", "Bea|1", "Éva|1", "KISS|1", "Kiss|2"}},
        {"SELECT tipus_nev, count(*) FROM tipus WHERE tipus_nev < 'L' GROUP BY 1 ORDER BY tipus_nev, 2",
         {"Ábel|1", "Bea|1", "Éva|1", "KISS|1", "Kiss|2"}},
        // "nagy" tells whether the name is written in capitals
        {"SELECT DISTINCT tipus_nev, tipus_nev = upper(tipus_nev) AS nagy FROM tipus ORDER BY 1, 2",
         {"Ábel|0", "Bea|0", "Éva|0", "Kiss|0", "KISS|1", "Pártoló|0", "Rendes|0", "Zoltán|0"}},
        {"SELECT DISTINCT tipus_nev, tipus_nev = upper(tipus_nev) AS nagy FROM tipus ORDER BY tipus_nev DESC, nagy",
         {"Zoltán|0", "Rendes|0", "Pártoló|0", "Kiss|0", "KISS|1", "Éva|0", "Bea|0", "Ábel|0"}},
        {"SELECT tipus_nev FROM tipus WHERE tipus < 10 UNION SELECT 'Ádám' ORDER BY 1", withAdam},
        {"SELECT tipus_nev FROM tipus EXCEPT SELECT 'KISS' ORDER BY tipus_nev", exceptKiss},
        {"SELECT tipus_nev FROM tipus INTERSECT SELECT 'KISS' ORDER BY 1", {"KISS"}},
        {"SELECT DISTINCT t.tipus_nev FROM tipus t WHERE t.tipus < 10 ORDER BY t.tipus_nev", hungarian},
        {"SELECT * FROM tipus WHERE tipus < 10 ORDER BY 2 DESC LIMIT 3 OFFSET 1", {"1|Rendes", "2|Pártoló", "6|Éva"}},
    };
    for (const Case& c : merging) {
        window.editor->setText(QString::fromUtf8(c.sql));
        window.run();
        ASSERT_TRUE(shownErrors().isEmpty()) << c.sql << ": " << shownErrors().join(u'\n').toStdString();
        ASSERT_TRUE(window.query().isActive()) << c.sql;
        EXPECT_EQ(rows(window.query()), c.values) << c.sql;
    }
    // ordered from outside by its result columns, the query keeps the names of its columns
    window.editor->setText(QStringLiteral("SELECT * FROM tipus ORDER BY 2"));
    // "ORDER BY 2" on SELECT * is ordered from outside through zv_q.*, and the field names must
    // still be the table's own.
    window.run();
    ASSERT_TRUE(window.query().isActive());
    EXPECT_EQ(window.query().fieldNames(), QStringList({"Tipus", "Tipus_nev"}));
}

} // namespace

namespace {

// Open and save start in UserFolder/SQL, or in UserFolder itself while that folder is missing:
// never with the folder's name offered as the file's.
TEST_P(SqlWindowTest, OpenAndSaveStartInTheSqlFolderOrInUserFolderWithoutIt)
{
    // Records each file dialog request instead of showing it, for the whole test. The first pass
    // runs without the SQL folder and the second creates it.
    const test::SeamInstalled<FileDialogSeam> dialogs;
    const QString sqlFolder = QDir(app().UserFolder).filePath(QStringLiteral("SQL"));
    for (const bool folderThere : {false, true}) {
        if (folderThere) {
            ASSERT_TRUE(QDir().mkpath(sqlFolder));
        }
        FileDialogSeam::clear();
        Tfrm_SQL window(*db);
        window.editor->setText(QStringLiteral("SELECT 1;"));
        const QString file = QDir(folderThere ? sqlFolder : app().UserFolder).filePath(QStringLiteral("egy.sql"));
        // The Save dialog is answered with the file, which is then written. The Open dialog gets
        // an empty answer, after which fileName() must still be the saved path.
        FileDialogSeam::queueAnswer(file);
        window.aMent->trigger();
        FileDialogSeam::queueAnswer(QString());
        window.aMegnyit->trigger();
        ASSERT_EQ(FileDialogSeam::shown().size(), 2);
        for (const ShownFileDialog& shown : FileDialogSeam::shown()) {
            // Both dialogs start in the expected folder, and neither offers "SQL" as the file
            // name.
            EXPECT_EQ(shown.request.folder, folderThere ? sqlFolder : app().UserFolder) << folderThere;
            EXPECT_NE(QFileInfo(shown.request.fileName).fileName(), QStringLiteral("SQL"));
        }
        EXPECT_TRUE(QFileInfo::exists(file));
        EXPECT_EQ(window.fileName(), file);
    }
}

} // namespace
