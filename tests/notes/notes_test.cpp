// SPDX-License-Identifier: GPL-3.0-or-later
// The notes window and the note edit dialog, driven offscreen.
#include "notes/noteeditor.h"
#include "notes/noteswindow.h"
#include "report/printkind.h"

#include "notetest.h"

#include "ui/datagrid.h"
#include "ui/datepicker.h"
#include "store/table.h"

#include <QAction>
#include <QClipboard>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTest>
#include <QToolBar>

using namespace zv;
using zv::test::activate;
using zv::test::retype;
using zv::test::shownErrors;

namespace {

// Every TEST_P here runs on both backends. TearDown destroys the window before the base teardown.
class NotesTest : public test::OnBothBackends<test::NoteTest> {
protected:
    // The notes window of member 2, open and active.
    Tfrm_Megjegyzes& openWindow()
    {
        window = std::make_unique<Tfrm_Megjegyzes>(db, 2, QStringLiteral("Nagy Béla"));
        // Unlike the documents window, this one needs openTable after construction before its list
        // holds anything.
        window->openTable();
        activate(*window);
        return *window;
    }
    // The next note edit dialog, made active, handed to `act`, which must close it.
    static void inEditor(const std::function<void(Tfrm_Megjegyzes_Szerkeszt&)>& act)
    {
        // act is captured by value because the handler runs later, when the dialog opens, after
        // inEditor has returned and its reference parameter is gone. Activating first gives the
        // dialog focus, so key clicks reach its widgets.
        test::onNextModal<Tfrm_Megjegyzes_Szerkeszt>([act](Tfrm_Megjegyzes_Szerkeszt& d) {
            activate(d);
            act(d);
        });
    }
    // Types at the end of the box key by key, accented letters too.
    static void typeText(QPlainTextEdit* box, const QString& text)
    {
        box->setFocus();
        // The cursor goes to the end first, so the typed text is appended to what the box already
        // holds.
        box->moveCursor(QTextCursor::End);
        // Each character is sent with its upper-case value as the key code and itself as the text,
        // so accented letters arrive through the text even where no Qt::Key matches them.
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    }
    // The title column of the window's table, in list order.
    QStringList titles() const { return columnOf(window->table(), QStringLiteral("rovid")); }
    void TearDown() override
    {
        window.reset();
        NoteTest::TearDown();
    }

    std::unique_ptr<Tfrm_Megjegyzes> window;
};

TEST_P(NotesTest, ListsOnlyTheMembersNotesNewestFirstWithTheTextOfTheCurrentOne)
{
    addNote(2, QDate(2024, 1, 5), QStringLiteral("régi"), QStringLiteral("első szöveg"));
    addNote(2, QDate(2025, 2, 1), QStringLiteral("friss"), QStringLiteral("második\nsor"));
    addNote(1, QDate(2025, 3, 1), QStringLiteral("másik tagé"));
    addNote(2, QVariant(), QStringLiteral("dátum nélkül"));
    addNote(2, QDate(2025, 2, 1), QStringLiteral("friss, később írva"));
    Tfrm_Megjegyzes& w = openWindow();

    EXPECT_EQ(w.objectName(), QStringLiteral("frm_Megjegyzes"));
    EXPECT_EQ(w.windowTitle(), QStringLiteral("Megjegyzések"));
    EXPECT_TRUE(w.header->text().contains(QStringLiteral("Nagy Béla")));
    // Newest date first. Of the two notes on the same date, the one added later comes first; the
    // undated note is last, and member 1's note is absent.
    EXPECT_EQ(titles(), (QStringList{"friss, később írva", "friss", "régi", "dátum nélkül"}));
    // Four rows, with the cursor on the first.
    EXPECT_EQ(w.statusPanels[0]->text(), QStringLiteral("4 / 1"));
    EXPECT_EQ(w.grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("dátum"));
    EXPECT_EQ(w.grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("rövid leírás"));
    EXPECT_EQ(w.grid->highlightedColumn(), 0);

    // Row 1 is "friss", whose two-line text appears in the read-only box.
    w.table().moveTo(1);
    EXPECT_EQ(w.noteText->toPlainText(), QStringLiteral("második\nsor"));
    EXPECT_TRUE(w.noteText->isReadOnly());
    EXPECT_EQ(w.statusPanels[0]->text(), QStringLiteral("4 / 2"));

    // the grid's two columns share its width a quarter to three quarters
    w.resize(640, 480);
    // A zero wait processes pending events, so the resize reaches the grid's column sizing before
    // the widths are read.
    QTest::qWait(0);
    const int w0 = w.grid->columnWidth(0), w1 = w.grid->columnWidth(1);
    // The widths must fall within 3 pixels of a 1:3 split, which leaves room for rounding.
    EXPECT_NEAR(w1, 3 * w0, 3);
}

TEST_P(NotesTest, ActionsCaptionsAndShortcuts)
{
    Tfrm_Megjegyzes& w = openWindow();
    expectActions({
        {w.aUj, "Új", QKeySequence(Qt::Key_Insert)},
        {w.aSzerkeszt, "Szerkeszt", QKeySequence(Qt::Key_F2)},
        {w.aTorol, "Töröl", QKeySequence(Qt::CTRL | Qt::Key_Delete)},
        {w.aNyomtat, "Nyomtat", QKeySequence(Qt::CTRL | Qt::Key_P)},
        {w.aBezar, "Bezár", QKeySequence(Qt::Key_Escape)},
    });
    EXPECT_EQ(w.aNyomKep->text(), QStringLiteral("Nyom.kép"));
    // Nyom.kép is present in the menu but disabled.
    EXPECT_FALSE(w.aNyomKep->isEnabled());
    EXPECT_EQ(menuTexts(*w.gridMenu),
              (QStringList{"Új", "Szerkeszt", "Töröl", "-", "Nyom.kép", "Nyomtat", "-", "Bezár"}));
}

// "Nyomtat" prints the member's notes through the output dialog.
TEST_P(NotesTest, PrintOffersTheNotesReport)
{
    Tfrm_Megjegyzes& w = openWindow();
    // Set only if the output dialog opens; rejecting it prints nothing.
    bool asked = false;
    test::onNextModal<Tfrm_NyomValaszt>([&](Tfrm_NyomValaszt& d) {
        asked = true;
        d.reject();
    });
    w.aNyomtat->trigger();
    EXPECT_TRUE(asked);
}

TEST_P(NotesTest, ANewNoteIsDatedTodayAndBezarLeavesNothing)
{
    Tfrm_Megjegyzes& w = openWindow();
    inEditor([](Tfrm_Megjegyzes_Szerkeszt& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Megjegyzés szerkesztés"));
        EXPECT_TRUE(d.header->text().contains(QStringLiteral("Nagy Béla")));
        // A new note starts with the date these tests treat as today, with focus on the date
        // picker.
        EXPECT_EQ(d.datePicker->value(), QVariant(QDate(2025, 3, 14)));
        EXPECT_TRUE(d.datePicker->hasFocus());
        d.datePicker->setValue(QDate(2025, 1, 1));
        retype(d.titleBox, QStringLiteral("nem kell"));
        // Escape closes the dialog without storing. The picked date and typed title must leave no
        // row, with the table back in Browse.
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    QTest::keyClick(w.grid, Qt::Key_Insert);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ugyf_megj")), 0);
    EXPECT_EQ(w.table().state(), DataSet::State::Browse);
    EXPECT_TRUE(w.table().isEmpty());

    inEditor([](Tfrm_Megjegyzes_Szerkeszt& d) {
        retype(d.titleBox, QStringLiteral("Telefonált"));
        typeText(d.textBox, QStringLiteral("Jövő héten fizet."));
        d.aElfogad->trigger();
    });
    w.aUj->trigger();
    // A single count checks member 2, today's date and both typed texts on the stored row.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ugyf_megj WHERE ugyfel = 2 AND datum = '2025-03-14' "
                                   "AND rovid = 'Telefonált' AND megjegyzes = 'Jövő héten fizet.'")),
              1);
    EXPECT_EQ(titles(), QStringList{"Telefonált"});
    EXPECT_EQ(w.noteText->toPlainText(), QStringLiteral("Jövő héten fizet."));

    // nothing is required: an empty title and text are a note too
    inEditor([](Tfrm_Megjegyzes_Szerkeszt& d) { d.aElfogad->trigger(); });
    w.aUj->trigger();
    // An empty title is stored as NULL, not as an empty string.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ugyf_megj WHERE rovid IS NULL AND ugyfel = 2")), 1);
    EXPECT_TRUE(MessageBoxSeam::shown().isEmpty());
}

TEST_P(NotesTest, EditStoresThePickerAndTheBoxesAndADoubleClickEditsToo)
{
    addNote(2, QDate(2024, 6, 1), QStringLiteral("régi cím"), QStringLiteral("régi szöveg"));
    Tfrm_Megjegyzes& w = openWindow();
    inEditor([](Tfrm_Megjegyzes_Szerkeszt& d) {
        EXPECT_EQ(d.datePicker->value(), QVariant(QDate(2024, 6, 1)));
        EXPECT_EQ(d.titleBox->text(), QStringLiteral("régi cím"));
        EXPECT_EQ(d.textBox->toPlainText(), QStringLiteral("régi szöveg"));
        d.datePicker->setValue(QDate(2024, 6, 2));
        retype(d.titleBox, QStringLiteral("új cím"));
        d.aElfogad->trigger();
    });
    // F2 on the grid opens the editor on the current and only note.
    QTest::keyClick(w.grid, Qt::Key_F2);
    EXPECT_EQ(value(QStringLiteral("SELECT datum || ' ' || rovid FROM ugyf_megj")),
              QVariant(QStringLiteral("2024-06-02 új cím")));

    inEditor([](Tfrm_Megjegyzes_Szerkeszt& d) {
        retype(d.titleBox, QStringLiteral("elvetve"));
        d.aBezar->trigger();
    });
    // Row 0, column 1 is the title cell. The double click opens the same editor as Szerkeszt.
    const QRect cell = w.grid->visualRect(w.grid->model()->index(0, 1));
    QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, cell.center()); // a double click starts with a press
    QTest::mouseDClick(w.grid->viewport(), Qt::LeftButton, {}, cell.center());
    // Bezár discarded "elvetve", so the store and the window's current record both still hold the
    // title accepted earlier.
    EXPECT_EQ(value(QStringLiteral("SELECT rovid FROM ugyf_megj")), QVariant(QStringLiteral("új cím")));
    EXPECT_EQ(w.table().fieldByName(QStringLiteral("rovid")).asString(), QStringLiteral("új cím"));
}

TEST_P(NotesTest, ANoteWithoutADateKeepsItEmptyUnlessTheUserSetsOne)
{
    addNote(2, QVariant(), QStringLiteral("dátum nélkül"));
    Tfrm_Megjegyzes& w = openWindow();
    inEditor([](Tfrm_Megjegyzes_Szerkeszt& d) {
        // The picker shows blank for a NULL date, and accepting without touching it stores NULL
        // again.
        EXPECT_TRUE(d.datePicker->value().isNull());
        retype(d.titleBox, QStringLiteral("még mindig dátum nélkül"));
        d.aElfogad->trigger();
    });
    w.aSzerkeszt->trigger();
    EXPECT_TRUE(value(QStringLiteral("SELECT datum FROM ugyf_megj")).isNull());

    inEditor([](Tfrm_Megjegyzes_Szerkeszt& d) {
        d.datePicker->stepBy(1); // the first step from blank is today
        d.aElfogad->trigger();
    });
    w.aSzerkeszt->trigger();
    // After one step from blank, the stored date is today's.
    EXPECT_EQ(value(QStringLiteral("SELECT datum FROM ugyf_megj")), QVariant(QStringLiteral("2025-03-14")));
}

TEST_P(NotesTest, EditAndDeleteOnAnEmptyListDoNothing)
{
    // The only note belongs to member 1, so member 2's list is empty.
    addNote(1, QDate(2025, 1, 1), QStringLiteral("másik tagé"));
    Tfrm_Megjegyzes& w = openWindow();
    w.aSzerkeszt->trigger();
    w.aTorol->trigger();
    // Neither action asks anything or leaves the table editing.
    EXPECT_TRUE(MessageBoxSeam::shown().isEmpty());
    EXPECT_EQ(w.table().state(), DataSet::State::Browse);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ugyf_megj")), 1);
}

TEST_P(NotesTest, DeleteAsksFirst)
{
    addNote(2, QDate(2025, 1, 1), QStringLiteral("marad"));
    addNote(2, QDate(2025, 2, 1), QStringLiteral("törlendő"));
    // Newest first puts "törlendő" on the current row, so the prompt is about that note.
    Tfrm_Megjegyzes& w = openWindow();
    MessageBoxSeam::queueAnswer(false);
    w.aTorol->trigger();
    EXPECT_EQ(questions(), QStringList{"Megerősítés: Valóban töröljem a sort?"});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ugyf_megj")), 2);

    MessageBoxSeam::queueAnswer(true);
    // Ctrl+Delete on the grid reaches aTorol. The queued yes removes the current row and leaves
    // "marad".
    QTest::keyClick(w.grid, Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_EQ(value(QStringLiteral("SELECT group_concat(rovid) FROM ugyf_megj")), QVariant(QStringLiteral("marad")));
    EXPECT_EQ(titles(), QStringList{"marad"});
    EXPECT_EQ(w.statusPanels[0]->text(), QStringLiteral("1 / 1"));
}

// The dialog's keys: Enter moves on except in the text box, Ctrl+Enter accepts from anywhere, the
// focused box is sky blue, and the text box's own menu edits its text.
TEST_P(NotesTest, EditorKeysFocusColourAndTextMenu)
{
    Tfrm_Megjegyzes& w = openWindow();
    inEditor([](Tfrm_Megjegyzes_Szerkeszt& d) {
        // Key events go to the picker's inner line edit, found by its type.
        QWidget* dateBox = d.datePicker->findChild<QLineEdit*>();
        EXPECT_EQ(d.datePicker->palette().color(QPalette::Base), kFocusColor);
        // Return in the date box moves focus to the title box, and the focus colour moves with it.
        QTest::keyClick(dateBox, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), d.titleBox);
        EXPECT_EQ(d.titleBox->palette().color(QPalette::Base), kFocusColor);
        EXPECT_NE(d.datePicker->palette().color(QPalette::Base), kFocusColor);
        retype(d.titleBox, QStringLiteral("Cím"));
        QTest::keyClick(d.titleBox, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), d.textBox);
        typeText(d.textBox, QStringLiteral("egy"));
        // In the text box, Return inserts a line break instead of moving focus.
        QTest::keyClick(d.textBox, Qt::Key_Return);
        typeText(d.textBox, QStringLiteral("kettő"));
        EXPECT_EQ(d.textBox->toPlainText(), QStringLiteral("egy\nkettő"));

        EXPECT_EQ(menuTexts(*d.textMenu),
                  (QStringList{"Visszavon", "-", "Kivág", "Másol", "Beilleszt", "-", "Elfogad", "Bezár"}));
        EXPECT_EQ(d.aVisszavon->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Z));
        EXPECT_EQ(d.aBeilleszt->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_V));

        d.textBox->selectAll();
        // Cut empties the box and fills the clipboard. Pasting twice doubles the text, and one
        // undo removes only the second paste.
        d.aKivag->trigger();
        EXPECT_EQ(d.textBox->toPlainText(), QString());
        d.aBeilleszt->trigger();
        d.aBeilleszt->trigger();
        EXPECT_EQ(d.textBox->toPlainText(), QStringLiteral("egy\nkettőegy\nkettő"));
        d.aVisszavon->trigger();
        EXPECT_EQ(d.textBox->toPlainText(), QStringLiteral("egy\nkettő"));
        d.textBox->selectAll();
        d.aMasol->trigger();
        EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("egy\nkettő"));

        // Ctrl+Return accepts even from the text box, where plain Return is a line break.
        QTest::keyClick(d.textBox, Qt::Key_Return, Qt::ControlModifier);
    });
    w.aUj->trigger();
    EXPECT_EQ(value(QStringLiteral("SELECT rovid || '|' || megjegyzes FROM ugyf_megj")),
              QVariant(QStringLiteral("Cím|egy\nkettő")));
}

// Another copy deletes the note while it is being edited: the store refuses it, the dialog stays
// with everything typed, and closing it shows the list as it is now.
TEST_P(NotesTest, ANoteDeletedByAnotherCopyIsRefusedAndTheTypedTextStays)
{
    // addNote returns the new row's key, which the other connection uses to delete exactly that
    // row.
    const int key = addNote(2, QDate(2025, 1, 1), QStringLiteral("közös"));
    Tfrm_Megjegyzes& w = openWindow();
    // A second connection named "masik" to the same store stands for another copy of the program.
    Database other(QStringLiteral("masik"));
    other.open(Database::connectionParams(folder));
    inEditor([&](Tfrm_Megjegyzes_Szerkeszt& d) {
        typeText(d.textBox, QStringLiteral("Hosszan gépelt szöveg"));
        // The row disappears while the dialog is open, so accepting targets a row that no longer
        // exists.
        other.exec(QStringLiteral("DELETE FROM ugyf_megj WHERE ugyf_megj = :k"), {{QStringLiteral("k"), key}});
        d.aElfogad->trigger();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(shownErrors(), QStringList{"Ezt a sort időközben egy másik felhasználó törölte."});
        EXPECT_EQ(d.textBox->toPlainText(), QStringLiteral("Hosszan gépelt szöveg"));
        d.aBezar->trigger();
    });
    w.aSzerkeszt->trigger();
    // After Bezár, the window's list no longer shows the deleted note.
    EXPECT_TRUE(w.table().isEmpty());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ugyf_megj")), 0);

    // a note deleted by the other copy before "Szerkeszt" or "Töröl": said so, and gone from the list
    for (QAction* a : {w.aSzerkeszt, w.aTorol}) {
        MessageBoxSeam::clear();
        // Each pass adds a note and rereads it into the window, then deletes it through the other
        // connection, so the window still shows a row that is gone.
        const int gone = addNote(2, QDate(2025, 1, 2), QStringLiteral("eltűnik"));
        w.table().refresh();
        ASSERT_EQ(w.table().recordCount(), 1);
        other.exec(QStringLiteral("DELETE FROM ugyf_megj WHERE ugyf_megj = :k"), {{QStringLiteral("k"), gone}});
        // Only Töröl asks first, so only it gets a queued yes.
        if (a == w.aTorol)
            MessageBoxSeam::queueAnswer(true);
        a->trigger();
        EXPECT_EQ(shownErrors(), QStringList{"Ezt a sort időközben egy másik felhasználó törölte."})
            << a->text().toStdString();
        // With either action, the vanished row leaves the list and the table returns to Browse.
        EXPECT_TRUE(w.table().isEmpty());
        EXPECT_EQ(w.table().state(), DataSet::State::Browse);
    }
}

TEST_P(NotesTest, ANoteAddedAloneIsListedInTheWindowNextTime)
{
    inEditor([](Tfrm_Megjegyzes_Szerkeszt& d) {
        // The editor opens without any notes window, and its header shows the name passed to
        // AddMemberNote.
        EXPECT_TRUE(d.header->text().contains(QStringLiteral("Tóth Éva")));
        EXPECT_EQ(d.datePicker->value(), QVariant(QDate(2025, 3, 14)));
        retype(d.titleBox, QStringLiteral("gyors"));
        d.aElfogad->trigger();
    });
    // AddMemberNote returns true when the editor is accepted.
    EXPECT_TRUE(AddMemberNote(db, 3, QStringLiteral("Tóth Éva")));
    inEditor([](Tfrm_Megjegyzes_Szerkeszt& d) {
        retype(d.titleBox, QStringLiteral("elvetve"));
        d.aBezar->trigger();
    });
    // It returns false when the editor is closed with Bezár, which stores nothing.
    EXPECT_FALSE(AddMemberNote(db, 3, QStringLiteral("Tóth Éva")));

    // ShowMemberNotes opens the notes window modally for member 3, which must list the one note
    // kept.
    test::onNextModal<Tfrm_Megjegyzes>([](Tfrm_Megjegyzes& w) {
        EXPECT_EQ(w.memberKey(), 3);
        EXPECT_EQ(w.table().recordCount(), 1);
        EXPECT_EQ(w.table().fieldByName(QStringLiteral("rovid")).asString(), QStringLiteral("gyors"));
        w.aBezar->trigger();
    });
    ShowMemberNotes(db, 3, QStringLiteral("Tóth Éva"));
}

// Instantiates every TEST_P of NotesTest once per backend.
INSTANTIATE_ON_BOTH_BACKENDS(NotesTest);

} // namespace
