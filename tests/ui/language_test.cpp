// SPDX-License-Identifier: GPL-3.0-or-later
// Windows and the language file: which widgets take part, in what order, and how texts from the
// file are shown.
#include "base/codepage.h"
#include "base/inifile.h"
#include "base/language.h"
#include "support/appfixture.h"
#include "support/testutil.h"
#include "ui/inputdialogs.h"
#include "ui/language.h"

#include <QAction>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace zv;

namespace {

// A window with one of each kind, and some that take no part.
struct ProbeWindow : QDialog {
    // Each widget kind appears once, named with the object names the language file uses as keys.
    // The export test lists which of them take part, in creation order.
    ProbeWindow()
    {
        setObjectName(QStringLiteral("frm_Proba"));
        setWindowTitle(QStringLiteral("Próba"));
        const auto named = [](QWidget* w, const char* name) {
            w->setObjectName(QLatin1String(name));
            return w;
        };
        action = new QAction(QStringLiteral("Új"), this);
        action->setObjectName(QStringLiteral("aUj"));
        action->setStatusTip(QStringLiteral("Új sor"));
        // An action without an object name has no key and is left out.
        new QAction(this); // unnamed: no part
        auto* bar = new QMenuBar(this);
        menu = bar->addMenu(QStringLiteral("Tagok"));
        menu->setObjectName(QStringLiteral("mnTagok"));
        named(new QMenu(this), "PopupMenu1");
        named(new QLabel(this), "Panel1");
        // The label turned into a framed panel is left out of the export, as is the picture label
        // below.
        static_cast<QLabel*>(findChild<QWidget*>(QStringLiteral("Panel1")))->setFrameShape(QFrame::StyledPanel);
        label = static_cast<QLabel*>(named(new QLabel(QStringLiteral("név"), this), "Label1"));
        auto* picture = static_cast<QLabel*>(named(new QLabel(this), "Image1"));
        QPixmap pixmap(4, 4);
        pixmap.fill(Qt::red);
        picture->setPixmap(pixmap);
        // KeepOutOfLanguageFile marks this label so the export skips it, even though it has a name
        // and text.
        KeepOutOfLanguageFile(*named(new QLabel(QStringLiteral("Kiss Béla"), this), "DBText1"));
        named(new QCheckBox(QStringLiteral("aktív"), this), "CheckBox1");
        auto* radios = static_cast<QGroupBox*>(named(new QGroupBox(QStringLiteral("Rendezés"), this), "RadioGroup1"));
        for (const char* item : {"név", "sorszám", "város"})
            new QRadioButton(QString::fromUtf8(item), radios);
        auto* group = static_cast<QGroupBox*>(named(new QGroupBox(QStringLiteral("Adatok"), this), "GroupBox1"));
        named(new QPushButton(QStringLiteral("OK"), group), "Button1");
        auto* tabs = new QTabWidget(this);
        tabs->addTab(named(new QWidget, "TabSheet1"), QStringLiteral("Általános"));
        tabs->addTab(named(new QWidget, "TabSheet2"), QStringLiteral("Megjegyzés"));
        named(new QToolButton(this), "tbUj");
        auto* status = new QStatusBar(this);
        // mnTagok, PopupMenu1, tbUj and this status bar label are not written on export, though
        // mnTagok's caption is read back from a file.
        named(new QLabel(QStringLiteral("1 / 2"), status), "StatusBar1Panel0");
    }
    QAction* action;
    QMenu* menu;
    QLabel* label;
};

class WindowLanguageTest : public test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        MessageBoxSeam::install();
        // The file lives in the fixture's dir. useFile writes it and points app().Beall at it
        // before any window applies the language.
        file = QDir(dir.path()).filePath(QStringLiteral("nyelv.lng"));
    }
    void TearDown() override
    {
        MessageBoxSeam::uninstall();
        AppFixture::TearDown();
    }
    void useFile(const QByteArray& bytes)
    {
        writeFile(file, bytes);
        app().Beall.NyelviFile = file;
        app().Beall.LanguageFileInUse = true;
    }
    // The file is decoded with FromCp1250 before comparing, so accented expectations are compared
    // as text; the expected exports use CRLF line ends.
    std::string fileText() const { return FromCp1250(readFile(file)).toStdString(); }

    QString file;
};

TEST_F(WindowLanguageTest, ExportWritesTheTakingPartWidgetsInOrder)
{
    useFile({});
    // ExportLanguageMode makes ApplyLanguage write the window's texts into the empty file, in the
    // order the expected string lists them.
    app().ExportLanguageMode = true;
    ProbeWindow w;
    ApplyLanguage(w);
    EXPECT_EQ(fileText(), std::string("[frm_Proba]\r\nCaption=Próba\r\naUj.Caption=Új\r\naUj.Hint=Új sor\r\n"
                                      "Label1.Caption=név\r\nCheckBox1.Caption=aktív\r\n"
                                      "RadioGroup1.Caption=Rendezés\r\nRadioGroup1.Item0=név\r\n"
                                      "RadioGroup1.Item1=sorszám\r\nRadioGroup1.Item2=város\r\n"
                                      "GroupBox1.Caption=Adatok\r\nButton1.Caption=OK\r\n"
                                      "TabSheet1.Caption=Általános\r\nTabSheet2.Caption=Megjegyzés\r\n"));
}

TEST_F(WindowLanguageTest, TextsFromTheFileAreShownAsPlainText)
{
    // Only some keys are given. Every key left out, such as aUj.Caption and TabSheet1.Caption,
    // keeps the window's own text.
    useFile(QByteArray("[frm_Proba]\r\nCaption=Probe\r\nLabel1.Caption=<b>name</b>\r\naUj.Hint=<i>new</i>\r\n"
                       "mnTagok.Caption=Members\r\nTabSheet2.Caption=Notes\r\nRadioGroup1.Item1=number\r\n"));
    ProbeWindow w;
    ApplyLanguage(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Probe"));
    // File texts are set as plain text: the label shows the tags literally, and the tool tip,
    // which Qt reads as rich text, holds them escaped.
    EXPECT_EQ(w.label->textFormat(), Qt::PlainText);
    EXPECT_EQ(w.label->text(), QStringLiteral("<b>name</b>"));
    EXPECT_EQ(w.action->statusTip(), QStringLiteral("<i>new</i>"));
    EXPECT_TRUE(w.action->toolTip().contains(QStringLiteral("&lt;i&gt;new&lt;/i&gt;")));
    EXPECT_EQ(w.action->text(), QStringLiteral("Új"));
    EXPECT_EQ(w.menu->title(), QStringLiteral("Members"));
    // A menu caption from the file also becomes its action's status tip.
    EXPECT_EQ(w.menu->menuAction()->statusTip(), QStringLiteral("Members"));
    EXPECT_EQ(w.findChild<QTabWidget*>()->tabText(1), QStringLiteral("Notes"));
    EXPECT_EQ(w.findChild<QTabWidget*>()->tabText(0), QStringLiteral("Általános"));
    const QList<QRadioButton*> radios = w.findChildren<QRadioButton*>();
    EXPECT_EQ(radios[0]->text(), QStringLiteral("név"));
    EXPECT_EQ(radios[1]->text(), QStringLiteral("number"));
    EXPECT_EQ(w.findChild<QLabel*>(QStringLiteral("DBText1"))->text(), QStringLiteral("Kiss Béla"));
}

TEST_F(WindowLanguageTest, NothingHappensWithoutAFileInUse)
{
    useFile(QByteArray("[frm_Proba]\r\nCaption=Probe\r\n"));
    // With LanguageFileInUse off, ApplyLanguage neither reads the file nor, in export mode,
    // rewrites it, so both the title and the file contents stay.
    app().Beall.LanguageFileInUse = false; // the file was missing at start-up
    ProbeWindow w;
    ApplyLanguage(w);
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Próba"));
    app().ExportLanguageMode = true;
    ApplyLanguage(w);
    EXPECT_EQ(fileText(), std::string("[frm_Proba]\r\nCaption=Probe\r\n"));
}

TEST_F(WindowLanguageTest, TheDateDialogWritesEvenAFileNotInUse)
{
    app().Beall.NyelviFile = file; // named, not there yet
    app().ExportLanguageMode = true;
    Tfrm_Datumbe dialog;
    // rfind with position 0 tests that the file starts with the date dialog's section;
    // constructing Tfrm_Datumbe is enough to write it.
    EXPECT_EQ(fileText().rfind("[frm_Datumbe]\r\nCaption=Dátum megadása\r\n", 0), 0u);
}

TEST_F(WindowLanguageTest, ExportWithNoFileNamedSaysSoOnce)
{
    app().ExportLanguageMode = true;
    {
        Tfrm_Datumbe first;
    }
    {
        Tfrm_Datumbe second;
    }
    // Two windows are built with no NyelviFile set, yet only one message is shown and no .lng file
    // appears.
    ASSERT_EQ(MessageBoxSeam::shown().size(), 1);
    EXPECT_EQ(MessageBoxSeam::shown()[0].text, NoLanguageFileText());
    EXPECT_TRUE(QDir(dir.path()).entryList({QStringLiteral("*.lng")}).isEmpty());
}

TEST_F(WindowLanguageTest, AFileThatCannotBeWrittenIsReportedAndTheWindowOpens)
{
    const QString notAFolder = QDir(dir.path()).filePath(QStringLiteral("fajl"));
    // A regular file named "fajl" is made so that a path below it cannot be created as a folder.
    writeFile(notAFolder, "x");
    app().Beall.NyelviFile = notAFolder + QStringLiteral("/nyelv.lng");
    app().Beall.LanguageFileInUse = true;
    app().ExportLanguageMode = true;
    ProbeWindow w;
    ApplyLanguage(w);
    ASSERT_EQ(test::shownErrors().size(), 1);
    // Exactly one error is shown and ApplyLanguage returns normally, leaving the window's own
    // title.
    EXPECT_TRUE(test::shownErrors()[0].startsWith(QStringLiteral("A nyelvi file írása nem sikerült.")));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Próba"));
}

} // namespace
