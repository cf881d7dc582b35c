// The free SQL window: where statements end, what runs as a query, and how a batch stops.
#include "admin/sqlwindow.h"
#include "exchangeui/delimitedexport.h"
#include "support/modal.h"
#include "adminfixture.h"
#include "support/testutil.h"

#include "store/cursorquery.h"
#include "store/sqlsplit.h"
#include "ui/datagrid.h"
#include "ui/messageboxes.h"

#include <QAction>
#include <QProgressBar>
#include <QTabWidget>
#include <Qsci/qsciscintilla.h>
#include <gtest/gtest.h>

using namespace zv;
using zv::test::shownErrors;

namespace {

TEST(SqlSplit, StatementsEndWhereSqliteSays)
{
    struct Case {
        const char* text;
        QStringList statements;
    };
    const Case cases[] = {
        {"UPDATE a SET x=1;\nDELETE FROM a", {"UPDATE a SET x=1;", "\nDELETE FROM a"}},
        {"INSERT INTO a VALUES ('x;y');", {"INSERT INTO a VALUES ('x;y');"}},
        {"-- one; two\nSELECT 1;", {"-- one; two\nSELECT 1;"}},
        {"/* a; */ SELECT 1; -- done", {"/* a; */ SELECT 1;"}},
        {" ;\n;  ", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SplitSqlStatements(QString::fromUtf8(c.text)), c.statements) << c.text;
}

class SqlWindowTest : public test::OnBothBackends<test::DatabaseFixture> {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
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
    QStringList infos()
    {
        QStringList shown;
        for (const ShownMessage& m : MessageBoxSeam::shown())
            if (m.kind == ShownMessage::Kind::Info)
                shown << m.text;
        return shown;
    }
};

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
    window.editor->setText(QStringLiteral("DELETE FROM tipus\nUPDATE tipus SET tipus_nev = 'X' WHERE tipus = 1\n"));
    window.editor->setSelection(1, 0, 1, window.editor->lineLength(1) - 1);
    window.run();
    EXPECT_EQ(infos(), QStringList{QStringLiteral("SQL futtatás kész.")});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tipus")), 2);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT tipus_nev FROM tipus WHERE tipus = 1")).toString(), QStringLiteral("X"));
}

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
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT tipus_nev FROM tipus WHERE tipus = 1")).toString(), QStringLiteral("a;b"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tipus")), 2) << "the third did not run";
    EXPECT_FALSE(window.progressBar->isHidden());
    EXPECT_EQ(window.progressBar->value(), 1);
}

TEST_P(SqlWindowTest, TextAfterTheLastSemicolonRunsAndNothingIsNotDone)
{
    Tfrm_SQL window(*db);
    window.editor->setText(QStringLiteral("UPDATE tipus SET tipus_nev = 'Y';\nDELETE FROM tipus WHERE tipus = 2"));
    window.run();
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tipus")), 1);
    EXPECT_EQ(infos(), QStringList{QStringLiteral("SQL futtatás kész.")});

    MessageBoxSeam::clear();
    window.editor->setText(QStringLiteral("-- csak megjegyzés;\n"));
    window.run();
    EXPECT_EQ(infos(), QStringList{QStringLiteral("Nincs futtatható SQL utasítás.")});
}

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

INSTANTIATE_ON_BOTH_BACKENDS(SqlWindowTest);

} // namespace
