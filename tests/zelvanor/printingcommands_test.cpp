// SPDX-License-Identifier: GPL-3.0-or-later
// The report commands of the main window: F7 through the output dialog into the preview and a
// saved PDF, the grid's preview, the master-data window's print, and the label-printer label.
#include "fees/feetest.h"
#include "zelvanor/commands.h"

#include "exchangeui/delimitedexport.h"
#include "masterdata/masterdata.h"
#include "masterdata/masterdatawindow.h"
#include "members/mainwindow.h"
#include "members/membercommands.h"
#include "printing/dymodialog.h"
#include "printing/printingcommands.h"
#include "report/preview.h"
#include "report/printkind.h"
#include "store/table.h"
#include "support/reporttest.h"
#include "support/testutil.h"
#include "ui/filedialogs.h"

#include <QAction>
#include <QLabel>
#include <QFileInfo>
#include <QListWidget>
#include <QScopeGuard>
#include <QPushButton>
#include <QRadioButton>

using namespace zv;

namespace {

// Adds 45 members and installs the member and printing commands; FileDialogSeam is installed so
// file dialogs take queued answers, and it is uninstalled only after the main window is gone.
class PrintingCommandsTest : public test::FeeTest {
protected:
    void SetUp() override
    {
        FeeTest::SetUp();
        FileDialogSeam::install();
        for (int i = 0; i < 45; ++i)
            addMember(QStringLiteral("Tag %1").arg(i, 2, 10, QLatin1Char('0')));
        main = std::make_unique<Tfrm_Main>(db);
        main->openMemberList();
        InstallMemberCommands(*main);
        InstallPrintingCommands(*main);
    }
    void TearDown() override
    {
        main.reset();
        FileDialogSeam::uninstall();
        FeeTest::TearDown();
    }
    std::unique_ptr<Tfrm_Main> main;
};

TEST_F(PrintingCommandsTest, F7PreviewsTheMemberListPagesThroughAndSavesAPdf)
{
    QAction* list = main->action(QStringLiteral("aTeljes"));
    ASSERT_TRUE(list->isEnabled());
    EXPECT_EQ(list->shortcut(), QKeySequence(Qt::Key_F7));
    const QString pdf = dir.filePath(QStringLiteral("lista.pdf"));
    // The answer is queued before the run because the preview's PDF command asks the file dialog
    // for its path.
    FileDialogSeam::queueAnswer(pdf);
    // The output dialog must open with preview chosen; OK goes on to the preview.
    test::onNextModal<Tfrm_NyomValaszt>([](Tfrm_NyomValaszt& w) {
        EXPECT_TRUE(w.previewRadio->isChecked());
        w.okButton->click();
    });
    test::onNextModal<Tfrm_Preview>([](Tfrm_Preview& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Egyesületi tagok listája"));
        // aUtolso jumps to the last page, and aElozo steps back one, so both page counters are
        // checked.
        w.aUtolso->trigger();
        EXPECT_EQ(w.pageText(), QStringLiteral("3 / 3")); // 45 members, 19 a page
        w.aElozo->trigger();
        EXPECT_EQ(w.pageText(), QStringLiteral("2 / 3"));
        w.aPdf->trigger();
        w.aBezar->trigger();
    });
    list->trigger();
    EXPECT_TRUE(test::shownErrors().isEmpty()) << test::shownErrors().join('\n').toStdString();
    // Text extracted from the saved PDF must hold the last member and the third page's footer, so
    // all pages reached the file.
    const QString text = test::RunTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Tag 44"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("oldal: 3")));

    // Cancelling the output dialog outputs nothing.
    test::onNextModal<Tfrm_NyomValaszt>([](Tfrm_NyomValaszt& w) { w.cancelButton->click(); });
    list->trigger();
    // The file dialog count stays at the one shown for the PDF save: the cancelled run asked for
    // no file.
    EXPECT_EQ(FileDialogSeam::shown().size(), 1u);
}

// "Excelbe (CSV)" of a report opens the export dialog the shell installs, on the report's rows.
TEST_F(PrintingCommandsTest, ExportChoiceOpensTheExportDialogOnTheReportsRows)
{
    InstallReportRowsExport();
    // The guard clears the export hook again however the test ends, so other tests do not inherit
    // it.
    const auto uninstall = qScopeGuard([] { SetReportRowsExport({}); });
    test::onNextModal<Tfrm_NyomValaszt>([](Tfrm_NyomValaszt& w) {
        w.exportRadio->setChecked(true);
        w.okButton->click();
    });
    int fields = 0;
    test::onNextModal<Tfrm_Hatarolt>([&](Tfrm_Hatarolt& d) {
        // The field count is read before the dialog is rejected; more than zero shows the export
        // dialog got the report's rows.
        fields = d.fieldList->count();
        d.reject();
    });
    main->action(QStringLiteral("aTeljes"))->trigger();
    EXPECT_GT(fields, 0);
    EXPECT_TRUE(test::shownErrors().isEmpty()) << test::shownErrors().join('\n').toStdString();
}

TEST_F(PrintingCommandsTest, GridPreviewAndMasterDataPrintCarryTheirTitles)
{
    test::onNextModal<Tfrm_Preview>([](Tfrm_Preview& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Lista"));
        w.aBezar->trigger();
    });
    main->action(QStringLiteral("aNyomtatKep"))->trigger();

    test::onNextModal<MasterDataWindow>([](MasterDataWindow& w) {
        ASSERT_TRUE(w.aNyomtat && w.aNyomtat->isEnabled());
        // Queued inside the master-data handler so it waits for the preview that aNyomtat opens;
        // its title must equal the master-data window's.
        test::onNextModal<Tfrm_Preview>([&w](Tfrm_Preview& p) {
            EXPECT_EQ(p.windowTitle(), w.windowTitle());
            p.aBezar->trigger();
        });
        w.aNyomtat->trigger();
        w.aBezar->trigger();
    });
    // This call opens the master-data window whose handler is queued above.
    ShowSections(db, 0, false);
    EXPECT_TRUE(test::shownErrors().isEmpty()) << test::shownErrors().join('\n').toStdString();
}

TEST_F(PrintingCommandsTest, DymoOpensTheLabelDialogForTheCurrentMember)
{
    QAction* dymo = main->action(QStringLiteral("aDymo"));
    ASSERT_TRUE(dymo->isEnabled());
    // The current row is moved to "Tag 17"; the label dialog must show that member's name.
    main->Tbl().locate(QStringLiteral("Ugyfel_nev"), QStringLiteral("Tag 17"));
    test::onNextModal<Tfrm_DymoUgyf>([](Tfrm_DymoUgyf& w) {
        EXPECT_EQ(w.nameLabel->text(), QStringLiteral("Tag 17"));
        w.cancelButton->click();
    });
    dymo->trigger();
    EXPECT_TRUE(test::shownErrors().isEmpty()) << test::shownErrors().join('\n').toStdString();
}

} // namespace
