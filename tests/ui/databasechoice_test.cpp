// SPDX-License-Identifier: GPL-3.0-or-later
// The database choice dialog, driven offscreen.
#include "base/appcontext.h"
#include "ui/databasechoice.h"
#include "ui/messageboxes.h"
#include "support/appfixture.h"
#include "support/modal.h"

#include <QDir>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zv;

namespace {

// Only Data_eles is created, so the first entry's folder is missing and the second's exists; the
// message box seam records each box instead of showing it.
class DatabaseChoiceTest : public test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("Data_eles")));
        m_entries = {
            QStringLiteral("1. Teszt adatbázis;") + dir.filePath(QStringLiteral("Data")) + u';',
            QStringLiteral("2. Éles adatbázis;") + dir.filePath(QStringLiteral("Data_eles")) + u';',
        };
        MessageBoxSeam::install();
    }
    void TearDown() override
    {
        // Each test queues one action for the next modal dialog; an action left over means
        // ChooseDatabase never opened the dialog.
        EXPECT_EQ(test::discardModalActions(), 0) << "the dialog never opened";
        MessageBoxSeam::uninstall();
        // Choosing a database must not write the settings file.
        EXPECT_FALSE(QFileInfo::exists(settingsPath())) << "the dialog stores no place";
        AppFixture::TearDown();
    }

    int choose()
    {
        // The names come as CRLF-separated lines, each entry is name;folder; and the result is the
        // chosen line's index, -1 when cancelled.
        return ChooseDatabase(QStringLiteral("1. Teszt adatbázis\r\n2. Éles adatbázis\r\n"), m_entries,
                              QStringLiteral("Zelvanor program adatbázis választás"));
    }

    QStringList m_entries; // the first entry's folder does not exist, the second's does
};

} // namespace

TEST_F(DatabaseChoiceTest, ListsNamesWithFirstPreselectedAndOkReturnsExistingFolder)
{
    test::onNextModal<Tfrm_AdatbazisNyitBDE>([](Tfrm_AdatbazisNyitBDE& f) {
        EXPECT_EQ(f.objectName(), QStringLiteral("frm_AdatbazisNyitBDE"));
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Zelvanor program adatbázis választás"));
        EXPECT_EQ(f.size(), QSize(427, 246));
        ASSERT_EQ(f.databaseList->count(), 2);
        EXPECT_EQ(f.databaseList->item(1)->text(), QStringLiteral("2. Éles adatbázis"));
        EXPECT_EQ(f.selectedIndex(), 0);
        EXPECT_TRUE(f.okButton->isDefault());
        // Row 1 has an existing folder, so OK closes the dialog with 1 and shows no box.
        f.databaseList->setCurrentRow(1);
        f.okButton->click();
    });
    EXPECT_EQ(choose(), 1);
    EXPECT_TRUE(MessageBoxSeam::shown().isEmpty());
}

TEST_F(DatabaseChoiceTest, OkOnMissingFolderShowsErrorAndStaysOpen)
{
    bool stayedOpen = false;
    test::onNextModal<Tfrm_AdatbazisNyitBDE>([&](Tfrm_AdatbazisNyitBDE& f) {
        f.okButton->click(); // line 0: its folder is missing
        // Read before Mégsem is clicked, so it shows OK on a missing folder kept the dialog open.
        stayedOpen = f.isVisible();
        f.cancelButton->click();
    });
    EXPECT_EQ(choose(), -1) << "Mégsem gives -1";
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(MessageBoxSeam::shown().size(), 1);
    EXPECT_EQ(MessageBoxSeam::shown().at(0).kind, ShownMessage::Kind::Error);
    EXPECT_EQ(MessageBoxSeam::shown().at(0).text, QStringLiteral("Nem létező adatbázis mappa"));
}

TEST_F(DatabaseChoiceTest, DoubleClickTakesLineWithoutFolderTest)
{
    test::onNextModal<Tfrm_AdatbazisNyitBDE>([](Tfrm_AdatbazisNyitBDE& f) {
        // The clicks aim at the centre of row 0's own rectangle so they land on that line.
        const QRect line = f.databaseList->visualItemRect(f.databaseList->item(0));
        // What the system delivers for a double-click: a click, then the double-click.
        QTest::mouseClick(f.databaseList->viewport(), Qt::LeftButton, {}, line.center());
        QTest::mouseDClick(f.databaseList->viewport(), Qt::LeftButton, {}, line.center());
    });
    // A double-click returns row 0 although its folder is missing, and shows no error box.
    EXPECT_EQ(choose(), 0);
    EXPECT_TRUE(MessageBoxSeam::shown().isEmpty());
}

TEST_F(DatabaseChoiceTest, OkWithNoLineSelectedDoesNothing)
{
    bool stayedOpen = false;
    test::onNextModal<Tfrm_AdatbazisNyitBDE>([&](Tfrm_AdatbazisNyitBDE& f) {
        // With no line selected, OK neither closes the dialog nor shows a box.
        f.databaseList->clearSelection();
        f.okButton->click();
        stayedOpen = f.isVisible();
        f.reject();
    });
    EXPECT_EQ(choose(), -1);
    EXPECT_TRUE(stayedOpen);
    EXPECT_TRUE(MessageBoxSeam::shown().isEmpty());
}

// An entry whose name is empty stays in the list, also as the last one.
TEST_F(DatabaseChoiceTest, AnEntryWithAnEmptyNameInTheLastPlaceIsListed)
{
    // A third entry with an empty name and an existing folder.
    m_entries.append(u';' + dir.filePath(QStringLiteral("Data_eles")) + u';');
    test::onNextModal<Tfrm_AdatbazisNyitBDE>([](Tfrm_AdatbazisNyitBDE& f) {
        ASSERT_EQ(f.databaseList->count(), 3);
        EXPECT_EQ(f.databaseList->item(2)->text(), QString());
        f.databaseList->setCurrentRow(2);
        f.okButton->click();
    });
    // Here the names text has two lines ending in bare LF, yet the list holds three lines and
    // choosing the empty third one returns 2.
    EXPECT_EQ(ChooseDatabase(QStringLiteral("1. Teszt adatbázis\n2. Éles adatbázis\n"), m_entries,
                             QStringLiteral("Zelvanor program adatbázis választás")),
              2);
}
