// SPDX-License-Identifier: GPL-3.0-or-later
// The member list's exports from the main window: the delimited file's columns and the HTML
// page's number alignment, on both back ends.
#include "mainwindowtest.h"

#include "base/codepage.h"
#include "exchangeui/delimitedexport.h"
#include "exchangeui/exchangecommands.h"
#include "exchangeui/htmlexport.h"
#include "support/modal.h"
#include "ui/datagrid.h"

#include <QAction>
#include <QFile>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>

using namespace zv;

namespace {

// Every test runs once per database back end. When the base setup skipped the test there is no
// window to install the commands on, so setup returns early.
class MemberExportTest : public test::OnBothBackends<test::MainWindowTest> {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        if (IsSkipped())
            return;
        InstallExchangeCommands(*main);
    }
    // Exported files are read back as CP1250; a file that cannot be opened yields an empty string,
    // which then fails the comparisons.
    QString readCp1250(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? FromCp1250(f.readAll()) : QString();
    }
};
INSTANTIATE_ON_BOTH_BACKENDS(MemberExportTest);

// The header row must list the member view's columns in order with their labels, each followed by
// a semicolon, including the last.
TEST_P(MemberExportTest, DelimitedHeaderIsTheMemberViewInItsOrderWithItsLabels)
{
    const QString file = dir.filePath(QStringLiteral("tagok.csv"));
    // The handler names the file, turns off opening it afterwards so nothing outside the test
    // starts, exports, and closes the dialog.
    test::onNextModal<Tfrm_Hatarolt>([&](Tfrm_Hatarolt& d) {
        d.fileBox->setText(file);
        d.openAfterBox->setChecked(false);
        d.exportButton->click();
        d.closeButton->click();
    });
    main->action(QStringLiteral("aExcelbe"))->trigger();
    // The header is everything before the first CRLF.
    const QString header = readCp1250(file).section(QStringLiteral("\r\n"), 0, 0);
    EXPECT_EQ(header, QStringLiteral("Ugyfel;tag;sorszám;típus;tipus_nev;szül.hely;szül.dat.;telefon;irsz.;város;cím;"
                                     "szig.sz.;tagság dat.;belép.dat.;kilép.dat;megjegyzés;Aktiv;aktiv_nev;anya;Mobil;"
                                     "Fax;Emil;Szakosztaly;szakosztaly_nev;leánykori név;cimirsz;"));
}

TEST_P(MemberExportTest, HtmlPageAlignsTheMemberNumberAsANumberWhileTheGridCentresIt)
{
    const QString file = dir.filePath(QStringLiteral("lista.htm"));
    // Only the target file and the open-after box are set before OK writes the page.
    test::onNextModal<Tfrm_Grid2Html>([&](Tfrm_Grid2Html& d) {
        d.fileBox->setText(file);
        d.openAfterBox->setChecked(false);
        d.okButton->click();
    });
    main->action(QStringLiteral("aHtml"))->trigger();
    const QString page = readCp1250(file);
    // The member number is right-aligned in both the page's header and its cells; 00007 is the
    // first member's number padded to five digits.
    EXPECT_TRUE(page.contains(QStringLiteral("<strong><p align=\"right\">sorszám</strong>"))) << page.toStdString();
    EXPECT_TRUE(page.contains(QStringLiteral("<p align=\"right\">00007</font></td>"))) << page.toStdString();

    // The grid centres the same column, both in its cells and in its header. The mask drops the
    // vertical part of the alignment.
    const QAbstractItemModel& grid = *main->grid().model();
    EXPECT_EQ(grid.data(grid.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
    EXPECT_EQ(grid.headerData(0, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>()
                  & Qt::AlignHorizontal_Mask,
              Qt::AlignHCenter);
}

} // namespace
