// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchangeuifixture.h"

#include "base/appcontext.h"
#include "base/codepage.h"
#include "exchange/htmlpage.h"
#include "exchangeui/htmlexport.h"
#include "ui/datagrid.h"

#include <QCheckBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>

namespace zv::test {

class HtmlExportTest : public test::OnBothBackends<ExchangeWindowTest> {
protected:
    void SetUp() override
    {
        ExchangeWindowTest::SetUp();
        if (IsSkipped())
            return;
        // The Html folder doesn't exist yet; writing a page must create it.
        app().Beall.Html = dir.filePath(QStringLiteral("Html"));
        // With format 00000, member 2's Sorszam 7 is shown as 00007.
        members->fieldByName(QStringLiteral("Sorszam")).setDisplayFormat(QStringLiteral("00000"));
        members->fieldByName(QStringLiteral("Sorszam")).setAlignment(Qt::AlignRight);
        grid = std::make_unique<DataGrid>();
        grid->setDataSet(members.get(), {{QStringLiteral("Sorszam"), QStringLiteral("sorszám"), 60},
                                         {QStringLiteral("Ugyfel_nev"), QStringLiteral("egyesületi tag"), 108}});
        // The grid is 448 wide and its columns 60 and 108, so the page's percentage widths come
        // out as 13% (60/448 ≈ 13.4) and 24% (108/448 ≈ 24.1).
        grid->resize(448, 300);
        grid->setColumnWidth(0, 60);
        grid->setColumnWidth(1, 108);
    }
    void TearDown() override
    {
        grid.reset();
        ExchangeWindowTest::TearDown();
    }
    std::unique_ptr<DataGrid> grid;
};

TEST_P(HtmlExportTest, OkWritesThePageOfTheGridAndTheNextExportProposesThatFolder)
{
    // The name is built from the title "Tagsági lista": it is lowered in case, á becomes "_" and
    // the space "-", giving "tags_gi-lista.htm".
    const QString first = QDir::toNativeSeparators(dir.filePath(QStringLiteral("Html/tags_gi-lista.htm")));
    const QString elsewhere = dir.filePath(QStringLiteral("mashol/lista.htm"));
    onNextModal<Tfrm_Grid2Html>([&](Tfrm_Grid2Html& d) {
        EXPECT_EQ(d.objectName(), u"frm_Grid2Html");
        EXPECT_EQ(d.windowTitle(), u"HTML export");
        EXPECT_EQ(d.fileBox->text(), first);
        EXPECT_TRUE(d.openAfterBox->isChecked());
        EXPECT_TRUE(d.okButton->isDefault());
        d.fileBox->setText(elsewhere);
        d.openAfterBox->setChecked(false);
        d.okButton->click();
    });
    // The page covers all three rows, yet the list must stay on this row.
    members->moveTo(1);
    GridToHtml(*grid, QStringLiteral("Tagsági lista"), QString());

    // The page is written in code page 1250.
    const QString page = FromCp1250(read(elsewhere));
    EXPECT_TRUE(page.contains(u"<td width=\"24%\"><font face=\"Verdana\" size=\"1\">Cseh Cecília</font></td>"));
    EXPECT_TRUE(
        page.contains(u"<td width=\"13%\"><font face=\"Verdana\" size=\"1\"><p align=\"right\">00007</font></td>"));
    EXPECT_TRUE(page.contains(u"Összesen 3 sor."));
    EXPECT_EQ(members->recNo(), 2) << "the list stays on its row";
    // The folder of the page just written becomes the proposed folder for the next export.
    EXPECT_EQ(app().Beall.Html, dir.filePath(QStringLiteral("mashol")));
    EXPECT_EQ(ProposedHtmlPath(QStringLiteral("Tagsági lista")),
              QDir::toNativeSeparators(dir.filePath(QStringLiteral("mashol/tags_gi-lista.htm"))));
    EXPECT_TRUE(started.isEmpty());
}

TEST_P(HtmlExportTest, MailWritesThePageHandsItToTheMailProgramAndStaysOpen)
{
    const QString file = dir.filePath(QStringLiteral("Html/tags_gi-lista.htm"));
    onNextModal<Tfrm_Grid2Html>([&](Tfrm_Grid2Html& d) {
        d.mailButton->click();
        // Mail also turns off opening the page afterwards, and the dialog stays open.
        EXPECT_FALSE(d.openAfterBox->isChecked());
        EXPECT_TRUE(d.isVisible());
        d.cancelButton->click();
    });
    GridToHtml(*grid, QStringLiteral("Tagsági lista"), QString());
    // The mail path writes the page too, and creates the missing Html folder.
    EXPECT_TRUE(QFile::exists(file)) << "the missing folder was made";
    ASSERT_EQ(started.size(), 1);
    EXPECT_EQ(started[0].program, u"xdg-email");
    EXPECT_EQ(started[0].arguments,
              (QStringList{"--utf8", "--subject", "Html küldés", "--body", "Html küldés", "--attach", file}));
    // Here the page went to the folder already set, and cancelling doesn't store any other.
    EXPECT_EQ(app().Beall.Html, dir.filePath(QStringLiteral("Html"))) << "cancel keeps the folder setting";
}

TEST_P(HtmlExportTest, ColumnsFollowTheGridsVisibleOrder)
{
    // Moving section 1 to position 0 changes only the visible order; the page must follow it, not
    // the model's order.
    grid->horizontalHeader()->moveSection(1, 0);
    Tfrm_Grid2Html d(*grid, QStringLiteral("Tagsági lista"), QString());
    const HtmlPage p = d.page();
    ASSERT_EQ(p.columns.size(), 2);
    EXPECT_EQ(p.columns[0].title, u"egyesületi tag");
    EXPECT_EQ(p.columns[0].width, 108);
    // listWidth is the grid's own width, not the sum of its column widths.
    EXPECT_EQ(p.listWidth, 448);
    grid->setColumnHidden(0, true);
    // A hidden column is left out of the page.
    EXPECT_EQ(d.page().columns.size(), 1);
}

INSTANTIATE_ON_BOTH_BACKENDS(HtmlExportTest);

} // namespace zv::test
