// SPDX-License-Identifier: GPL-3.0-or-later
// The language files of the program: every participating window and report writes the committed
// Hungarian template in export mode, and the English translation changes what it names.
#include "base/inifile.h"
#include "base/language.h"
#include "printing/memberreports.h"
#include "printing/paymentreports.h"
#include "ui/datagrid.h"
#include "ui/language.h"
#include "zelvanor/everywindow.h"
#include "zelvanor/mainwindowtest.h"
#include "testpaths.h"

#include <QAbstractButton>
#include <QAction>
#include <QMenu>
#include <QFile>
#include <QLabel>
#include <QTabWidget>

using namespace zv;

namespace {

// Both paths sit under the source tree named by ZV_SOURCE_DIR: the template is compared byte for
// byte with a fresh export, and the English file supplies the texts the translated widgets must
// show.
const QString kTemplate = QStringLiteral(ZV_SOURCE_DIR "/lang/magyar.lng");
const QString kEnglish = QStringLiteral(ZV_SOURCE_DIR "/lang/english.lng");

class LanguageFilesTest : public test::MainWindowTest {
protected:
    // LanguageFileInUse follows whether the file exists at the moment of the call, which is why
    // the template test writes an empty file before pointing the settings at it.
    void useLanguageFile(const QString& path)
    {
        app().Beall.NyelviFile = path;
        app().Beall.LanguageFileInUse = QFile::exists(path);
    }
    // What "zelvanor kiir" writes when every window and report is opened once.
    void exportEveryParticipant()
    {
        // Export mode is switched on before the main window's language is applied and before the
        // walk, so every window and report built afterwards runs in it; the walk's callback is
        // empty because opening each window is all that is needed.
        app().ExportLanguageMode = true;
        ApplyLanguage(*main); // as at start-up
        test::ForEveryWindow(db, *main, member, [](QWidget&) {});
        // The range covers the whole of 2024 for the two payment reports.
        const QDate from(2024, 1, 1), to(2024, 12, 31);
        MemberListReport(db, 0);
        MemberSheetReport(db);
        MemberSheetWithFeesReport(db);
        PaymentsReport(db, true, from, to);
        PaymentsByTitleReport(db, from, to);
        ArrearsReport(db);
        NotesReport(db);
    }
    static QString english(const QString& section, const QString& key)
    {
        // Each call reads the English file anew; an empty value fails the test at that key, so a
        // missing key is reported rather than compared as an empty text.
        QString value = IniFile(kEnglish).readText(section, key);
        EXPECT_FALSE(value.isEmpty()) << section.toStdString() << ' ' << key.toStdString();
        return value;
    }
};

// lang/magyar.lng is this export; scripts/language-template writes it anew after a window changes.
TEST_F(LanguageFilesTest, EveryParticipantWritesTheCommittedTemplate)
{
    const QString written = QDir(dir.path()).filePath(QStringLiteral("magyar.lng"));
    // The empty file must exist before useLanguageFile, or the language file would be marked
    // unused.
    writeFile(written, {});
    useLanguageFile(written);
    exportEveryParticipant();
    EXPECT_TRUE(test::shownErrors().isEmpty());
    const QByteArray bytes = readFile(written);
    // When the variable names a path, the exported bytes are written there before the comparison,
    // so a mismatching run still leaves the new export behind.
    if (const QByteArray out = qgetenv("ZV_WRITE_LANGUAGE_TEMPLATE"); !out.isEmpty())
        writeFile(QString::fromLocal8Bit(out), bytes);
    EXPECT_EQ(bytes, readFile(kTemplate)) << "the export differs from lang/magyar.lng (scripts/language-template)";
}

TEST_F(LanguageFilesTest, EnglishChangesTheMainWindowTheMemberDialogAndAReport)
{
    useLanguageFile(kEnglish);
    // Stops the test if the English file is absent, since every later comparison would then be
    // against empty texts.
    ASSERT_TRUE(app().Beall.LanguageFileInUse);
    const QString m = QStringLiteral("frm_Main");
    ApplyLanguage(*main);
    EXPECT_EQ(main->windowTitle(), english(m, QStringLiteral("Caption")));
    EXPECT_NE(main->windowTitle(), QStringLiteral("Zelvanor"));
    QAction* add = main->action(QStringLiteral("aUj"));
    EXPECT_EQ(add->text(), english(m, QStringLiteral("aUj.Caption")));
    EXPECT_EQ(add->statusTip(), english(m, QStringLiteral("aUj.Hint")));
    // Also compared with the template's text, so the check fails if the English and Hungarian
    // captions happen to agree.
    EXPECT_NE(add->text(), IniFile(kTemplate).readText(m, QStringLiteral("aUj.Caption")));
    QAbstractItemModel* columns = main->memberGrid().model();
    // The bracketed number in the key is the grid column, here column 1 of the member grid.
    EXPECT_EQ(columns->headerData(1, Qt::Horizontal).toString(), english(m, QStringLiteral("DBGrid1[1].Caption")));
    EXPECT_EQ(main->findChild<QMenu*>(QStringLiteral("mnTagok"))->title(),
              english(m, QStringLiteral("mnTagok.Caption")));

    const QString s = QStringLiteral("frm_Szerkeszt");
    // The dialog is built on the table in edit state; the inner block destroys it before the edit
    // is cancelled, so nothing is stored.
    main->Tbl().edit();
    {
        Tfrm_Szerkeszt dialog(main->Tbl());
        EXPECT_EQ(dialog.windowTitle(), english(s, QStringLiteral("Caption")));
        EXPECT_EQ(dialog.pages->tabText(0), english(s, QStringLiteral("TabSheet1.Caption")));
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("Label1"))->text(),
                  english(s, QStringLiteral("Label1.Caption")));
        EXPECT_EQ(dialog.findChild<QAbstractButton*>(QStringLiteral("Button2"))->text(),
                  english(s, QStringLiteral("Button2.Caption")));
    }
    main->Tbl().cancel();

    const ReportDefinition report = MemberListReport(db, 0);
    const QString r = QStringLiteral("qrUgyfel");
    EXPECT_EQ(report.title, english(r, QStringLiteral("ReportTitle")));
    // The first page-header box carries the report title, so it must equal the translated title.
    EXPECT_EQ(report.pageHeader.boxes[0].text, report.title);
    // The flag makes the test fail when no box named QRLabel2 exists at all, instead of passing
    // with no comparison made.
    bool found = false;
    for (const ReportBox& b : report.pageHeader.boxes)
        if (b.name == u"QRLabel2") {
            found = true;
            EXPECT_EQ(b.text, english(r, QStringLiteral("QRLabel2.Caption")));
        }
    EXPECT_TRUE(found);
}

} // namespace
