// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchangeuifixture.h"

#include "base/codepage.h"
#include "exchange/delimited.h"
#include "exchangeui/delimitedexport.h"
#include "store/schema.h"
#include "store/table.h"
#include "ui/filedialogs.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardPaths>
#include <QTimer>

#include <memory>
#include <stdexcept>

namespace zv::test {

class DelimitedExportTest : public test::OnBothBackends<ExchangeWindowTest> {
protected:
    // Many members, so that a run takes long enough to be stopped halfway.
    void addMembers(int count)
    {
        // Keys run from 100 to 99 + count, so exactly count members are added, each with its key
        // as Sorszam.
        db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 100 UNION ALL SELECT i + 1 FROM n WHERE i < :last) "
                               "INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam) SELECT i, 'Tag', i FROM n"),
                {{QStringLiteral("last"), 99 + count}});
        members->refresh();
    }
};

TEST_P(DelimitedExportTest, OpensWithThePartsDefaultsAndProposesNamesInTheDocumentsFolder)
{
    // onNextModal stores the handler and runs it when the dialog next opens modally, so the checks
    // happen inside the dialog's own event loop.
    onNextModal<Tfrm_Hatarolt>([](Tfrm_Hatarolt& d) {
        EXPECT_EQ(d.objectName(), u"frm_Hatarolt");
        EXPECT_EQ(d.windowTitle(), u"Határolt szöveg export");
        // Every one of the 23 member fields is listed, and every one starts checked.
        EXPECT_EQ(d.fieldList->count(), 23);
        EXPECT_EQ(d.fieldList->item(1)->text(), u"Ugyfel_nev");
        EXPECT_EQ(d.checkedFields().size(), 23);
        EXPECT_EQ(d.delimiterGroup->checkedId(), 0);
        EXPECT_EQ(d.markerGroup->checkedId(), 2);
        for (QCheckBox* box : {d.joinLinesBox, d.fieldNamesBox, d.noHeaderBox, d.openAfterBox})
            EXPECT_FALSE(box->isChecked()) << box->text().toStdString();
        EXPECT_FALSE(d.stopButton->isEnabled());
        EXPECT_TRUE(d.exportButton->isDefault());
        // QStandardPaths is in test mode (set in the fixture), so the documents folder is a test
        // location, not the user's.
        EXPECT_EQ(QDir::fromNativeSeparators(d.fileBox->text()),
                  QDir(QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation))
                      .filePath(QStringLiteral("Zelvanor.csv")));
        d.checkNoneButton->click();
        EXPECT_TRUE(d.checkedFields().isEmpty());
        d.checkAllButton->click();
        EXPECT_EQ(d.checkedFields().size(), 23);
        d.closeButton->click();
    });
    ShowDelimitedExport(*members, QStringLiteral("Zelvanor.csv"));

    Tfrm_Hatarolt d(*members);
    // Without a proposed name, a dialog built directly proposes File001.csv.
    EXPECT_EQ(QFileInfo(d.fileBox->text()).fileName(), u"File001.csv");
}

TEST_P(DelimitedExportTest, ExportWritesTheChosenFieldsMovesToTheLastRowAndSaysDone)
{
    const QString file = dir.filePath(QStringLiteral("ki/tagok.csv"));
    onNextModal<Tfrm_Hatarolt>([&](Tfrm_Hatarolt& d) {
        // With an empty file box, the export asks the save dialog, which returns the queued path.
        // The folder "ki" doesn't exist yet, and the file still gets written.
        d.fileBox->setText(QString());
        FileDialogSeam::queueAnswer(file);
        d.checkNoneButton->click();
        d.fieldList->item(1)->setCheckState(Qt::Checked);
        d.fieldList->item(2)->setCheckState(Qt::Checked);
        // Marker button 0 wraps each value in double quotes, as the expected text shows.
        d.markerGroup->button(0)->setChecked(true);
        QTest::keyClick(d.fileBox, Qt::Key_Return); // Enter presses "Export indítás"
        EXPECT_EQ(d.progressBar->value(), 0);
        EXPECT_FALSE(d.stopButton->isEnabled());
        EXPECT_TRUE(d.isVisible()) << "the dialog stays for another export";
        d.closeButton->click();
    });
    ShowDelimitedExport(*members, QString());

    ASSERT_EQ(FileDialogSeam::shown().size(), 1);
    EXPECT_FALSE(FileDialogSeam::shown()[0].request.confirmOverwrite);
    // Each value is followed by the delimiter, the last one included. Lines end in CR LF, and the
    // bytes are in code page 1250.
    EXPECT_EQ(read(file), ToCp1250(QStringLiteral("\"Ugyfel_nev\";\"Sorszam\";\r\n\"Árva Éva\";\"42\";\r\n"
                                                  "\"Bodó Béla\";\"7\";\r\n\"Cseh Cecília\";\"9\";\r\n")));
    ASSERT_EQ(MessageBoxSeam::shown().size(), 1);
    EXPECT_EQ(MessageBoxSeam::shown()[0].text, QDir::toNativeSeparators(file) + QStringLiteral(" file kész."));
    // After the run the table stands on its last row, the third.
    EXPECT_EQ(members->recNo(), 3);
}

TEST_P(DelimitedExportTest, CancelledSaveDialogDoesNothingAndAnUnwritableFileSaysHiba)
{
    onNextModal<Tfrm_Hatarolt>([&](Tfrm_Hatarolt& d) {
        d.fileBox->clear();
        // No answer is queued, so the save dialog is cancelled and the export does nothing, not
        // even show a message.
        d.exportButton->click(); // the save dialog is cancelled
        EXPECT_TRUE(MessageBoxSeam::shown().isEmpty());
        // A plain file named "foglalt" makes any path under it impossible to create, so writing
        // x.csv fails.
        QFile(dir.filePath(QStringLiteral("foglalt"))).open(QIODevice::WriteOnly);
        d.fileBox->setText(dir.filePath(QStringLiteral("foglalt/x.csv")));
        d.exportButton->click();
        ASSERT_EQ(shownErrors().size(), 1);
        EXPECT_TRUE(shownErrors()[0].startsWith(u"Hiba: ")) << shownErrors()[0].toStdString();
        d.closeButton->click();
    });
    ShowDelimitedExport(*members, QString());
}

TEST_P(DelimitedExportTest, StopDuringALongRunKeepsTheRowsSoFarAndSaysSo)
{
    // That gives 60003 rows with the three fixture members.
    addMembers(60000);
    const QString file = dir.filePath(QStringLiteral("hosszu.csv"));
    onNextModal<Tfrm_Hatarolt>([&](Tfrm_Hatarolt& d) {
        d.fileBox->setText(file);
        // pressed from the event loop the run pumps, as the user's click would be
        QTimer::singleShot(0, &d, [&d] {
            EXPECT_TRUE(d.isRunning());
            EXPECT_TRUE(d.stopButton->isEnabled());
            d.stopButton->click();
        });
        // click returns only after the run has ended, here because the timer's click stopped it.
        d.exportButton->click();
        EXPECT_FALSE(d.isRunning());
        d.closeButton->click();
    });
    ShowDelimitedExport(*members, QString());

    const QList<QByteArray> lines = read(file).split('\n');
    ASSERT_EQ(MessageBoxSeam::shown().size(), 1);
    const QString message = MessageBoxSeam::shown()[0].text;
    EXPECT_TRUE(message.startsWith(u"Az export megállítva")) << message.toStdString();
    const int rows = int(lines.size()) - 2; // header, and the empty text after the last CR LF
    EXPECT_GT(rows, 0);
    EXPECT_LT(rows, 60003);
    EXPECT_TRUE(message.contains(QStringLiteral(" %1 sort").arg(rows))) << message.toStdString();
    // If 500 rows were written, the list stands on row 501.
    EXPECT_EQ(members->recNo(), rows + 1) << "the list stands where the run stopped";
}

// A run broken off by an exception of any kind, not only the program's own error, leaves the
// dialog usable: the buttons and the list's controls as before the run, and it still closes.
TEST_P(DelimitedExportTest, ARunThatThrowsLeavesTheDialogUsable)
{
    // The table is closed while the calculated field is added and then opened again.
    members->close();
    // Every read of this field throws a standard exception, not the program's own error type.
    members->addCalculatedField(QStringLiteral("hibas"), 10,
                                [](const RecordView&) -> QVariant { throw std::runtime_error("váratlan hiba"); });
    members->open();
    onNextModal<Tfrm_Hatarolt>([&](Tfrm_Hatarolt& d) {
        // The .csv name takes the delimited path and the .xlsx name the worksheet path; both must
        // clean up the same way.
        for (const char* name : {"hibas.csv", "hibas.xlsx"}) {
            d.fileBox->setText(dir.filePath(QString::fromLatin1(name)));
            // The exception leaves click and reaches the test; the checks that follow show that
            // the dialog restored its state on the way out.
            EXPECT_THROW(d.exportButton->click(), std::runtime_error) << name;
            EXPECT_FALSE(d.isRunning()) << name;
            EXPECT_TRUE(d.exportButton->isEnabled()) << name;
            EXPECT_FALSE(d.stopButton->isEnabled()) << name;
            EXPECT_FALSE(members->controlsDisabled()) << name;
            EXPECT_EQ(d.progressBar->value(), 0) << name;
        }
        d.closeButton->click();
        EXPECT_FALSE(d.isVisible()) << "the dialog closes";
    });
    ShowDelimitedExport(*members, QString());
}

} // namespace zv::test

namespace zv::test {

TEST_P(DelimitedExportTest, WorksheetNamesWriteWorksheetsAndLeaveTheListWhereItStood)
{
    members->moveTo(1);
    const QString xls = dir.filePath(QStringLiteral("tagok.Xls"));
    const QString xlsx = dir.filePath(QStringLiteral("tagok.xlsx"));
    onNextModal<Tfrm_Hatarolt>([&](Tfrm_Hatarolt& d) {
        d.fileBox->setText(xls);
        // The .Xls name, in mixed case, still gives a BIFF2 sheet.
        d.exportButton->click();
        d.fileBox->setText(xlsx);
        d.exportButton->click();
        d.closeButton->click();
    });
    ShowDelimitedExport(*members, QString());
    // The file starts with the BIFF2 BOF record.
    EXPECT_TRUE(read(xls).startsWith(QByteArray("\x09\x00\x04\x00", 4)));
    // An .xlsx workbook is a ZIP archive, whose files start with "PK".
    EXPECT_TRUE(read(xlsx).startsWith("PK"));
    EXPECT_TRUE(MessageBoxSeam::shown().isEmpty()) << "no completion message for worksheets";
    // The list stands on the row it was on before the two worksheet exports, not on the last row
    // as after a delimited export.
    EXPECT_EQ(members->recNo(), 2);

    // an empty list is refused with a message and leaves no file
    members->setFilter(QStringLiteral("Ugyfel = 99"));
    members->setFiltered(true);
    const QString empty = dir.filePath(QStringLiteral("ures.xls"));
    onNextModal<Tfrm_Hatarolt>([&](Tfrm_Hatarolt& d) {
        d.fileBox->setText(empty);
        d.exportButton->click();
        d.closeButton->click();
    });
    ShowDelimitedExport(*members, QString());
    // The empty list gives exactly one error message, and no file is written.
    EXPECT_EQ(shownErrors().size(), 1);
    EXPECT_FALSE(QFile::exists(empty));
}

INSTANTIATE_ON_BOTH_BACKENDS(DelimitedExportTest);

} // namespace zv::test
