// SPDX-License-Identifier: GPL-3.0-or-later
// The notes and documents commands of the main window: each works on the member list's current
// member, and with an empty list none of them does anything.
#include "notes/notetest.h"

#include "notes/documents.h"
#include "notes/notecommands.h"
#include "notes/noteeditor.h"
#include "notes/noteswindow.h"
#include "members/mainwindow.h"
#include "store/table.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace zv;

namespace {

// The main window is built only in openMain, so a test can change the data first, as the
// empty-list test does by deleting every member.
class NoteCommandsTest : public test::NoteTest {
protected:
    void openMain()
    {
        main = std::make_unique<Tfrm_Main>(db);
        main->openMemberList();
        InstallNoteCommands(*main);
        // Activated so the key clicks below reach the main window's shortcuts.
        test::activate(*main);
    }
    void TearDown() override
    {
        // The window goes before NoteTest tears down, while its table and database still exist.
        main.reset();
        NoteTest::TearDown();
    }

    std::unique_ptr<Tfrm_Main> main;
};

TEST_F(NoteCommandsTest, TheShortcutsOpenTheWindowsOfTheCurrentMember)
{
    openMain();
    // Member key 2 becomes the current row; every command below must act on it, which the handlers
    // check with memberKey() == 2.
    ASSERT_TRUE(main->Tbl().locate(QStringLiteral("Ugyfel"), 2));
    const std::pair<const char*, QKeySequence> keys[] = {
        {"aMegjegyzes", QKeySequence(Qt::CTRL | Qt::Key_M)},
        {"aMegjegyzesUj", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_M)},
        {"aCsatolt", QKeySequence(Qt::Key_F3)},
    };
    for (const auto& [name, key] : keys) {
        QAction* a = main->action(QLatin1String(name));
        ASSERT_TRUE(a);
        EXPECT_TRUE(a->isEnabled()) << name;
        EXPECT_EQ(a->shortcut(), key) << name;
    }

    // a note added from the main window is listed in the notes window next time
    test::onNextModal<Tfrm_Megjegyzes_Szerkeszt>([](Tfrm_Megjegyzes_Szerkeszt& d) {
        EXPECT_TRUE(d.header->text().contains(QStringLiteral("Nagy Béla")));
        test::retype(d.titleBox, QStringLiteral("gyors jegyzet"));
        d.aElfogad->trigger();
    });
    // Ctrl+Shift+M stores a new note; the Ctrl+M window opened next must then list exactly that
    // one note.
    QTest::keyClick(main.get(), Qt::Key_M, Qt::ControlModifier | Qt::ShiftModifier);
    test::onNextModal<Tfrm_Megjegyzes>([](Tfrm_Megjegyzes& w) {
        EXPECT_EQ(w.memberKey(), 2);
        EXPECT_TRUE(w.header->text().contains(QStringLiteral("Nagy Béla")));
        EXPECT_EQ(w.table().recordCount(), 1);
        EXPECT_EQ(w.table().fieldByName(QStringLiteral("rovid")).asString(), QStringLiteral("gyors jegyzet"));
        w.aBezar->trigger();
    });
    // The modal took the activation, so the main window is activated again before the next key.
    test::activate(*main);
    QTest::keyClick(main.get(), Qt::Key_M, Qt::ControlModifier);

    addDocument(2, QStringLiteral("/x/sajat.pdf"), QStringLiteral("sajat.pdf"));
    // A document of member 3 is added too, so a record count of 1 shows the documents window lists
    // only the current member's.
    addDocument(3, QStringLiteral("/x/masik.pdf"), QStringLiteral("masik.pdf"));
    test::onNextModal<Tfrm_Megj>([](Tfrm_Megj& w) {
        EXPECT_EQ(w.memberKey(), 2);
        EXPECT_EQ(w.memberBox->text(), QStringLiteral("Nagy Béla"));
        EXPECT_EQ(w.table().recordCount(), 1);
        EXPECT_EQ(w.table().fieldByName(QStringLiteral("doknev_rovid")).asString(), QStringLiteral("sajat.pdf"));
        w.aBezar->trigger();
    });
    test::activate(*main);
    QTest::keyClick(main.get(), Qt::Key_F3);
    // The only note row belongs to member 2, so the note was stored on the current member.
    EXPECT_EQ(value(QStringLiteral("SELECT ugyfel FROM ugyf_megj")), QVariant(2));
    EXPECT_TRUE(MessageBoxSeam::shown().isEmpty());
}

TEST_F(NoteCommandsTest, WithAnEmptyMemberListNothingOpensAndNothingIsStored)
{
    // All members are deleted before openMain, so the list opens empty.
    db.exec(QStringLiteral("DELETE FROM ugyfel"));
    openMain();
    ASSERT_TRUE(main->Tbl().isEmpty());
    for (const char* name : {"aMegjegyzes", "aMegjegyzesUj", "aCsatolt"})
        main->action(QLatin1String(name))->trigger();
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_TRUE(MessageBoxSeam::shown().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ugyf_megj"))
                  + count(QStringLiteral("SELECT count(*) FROM megj")),
              0);
}

} // namespace
