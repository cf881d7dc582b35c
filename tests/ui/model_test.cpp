// SPDX-License-Identifier: GPL-3.0-or-later
// The grid model and the binders of edit controls.
#include "ui/binders.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"
#include "store/schema.h"
#include "store/statement.h"
#include "ui/messageboxes.h"
#include "store/table.h"
#include "support/datatest.h"
#include "support/testutil.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTableView>
#include <QTest>

using namespace zv;
using zv::test::StoreTest;

namespace {

// Display-role text of a cell; a null field reads as an empty string.
QString cell(const QAbstractItemModel& m, int row, int column)
{
    return m.data(m.index(row, column)).toString();
}

} // namespace

TEST_F(StoreTest, ModelShowsDisplayTextsTitlesAndAlignment)
{
    sql("INSERT INTO szakosztaly (szakosztaly, szakosztaly_nev) VALUES (3, 'Úszás')");
    // Row 2 has NULL Szakosztaly and Dat_tag, which gives the empty lookup cell and the null date.
    sql("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam, Szakosztaly, Dat_tag) VALUES "
        "(1, 'Kovács Anna', 42, 3, '2024-03-15'), (2, 'Ábel Béla', 7, NULL, NULL)");
    Table sections(db, "szakosztaly");
    // `sections` is opened because the szakosztaly_nev column shows its text. For example
    // Szakosztaly 3 gives "Úszás" in row 1.
    sections.open();
    Table types(db, "tipus");
    Table members(db, "ugyfel");
    setupMemberFields(members, types, sections);
    // The format pads with zeros: Sorszam 7 shows as "00007", and 43 later shows as "00043".
    members.fieldByName("Sorszam").setDisplayFormat("00000");
    members.fieldByName("Sorszam").setDisplayLabel("sorszám");
    members.fieldByName("Sorszam").setAlignment(Qt::AlignCenter);
    // The checks rely on this order: "Ábel Béla" is row 0 and "Kovács Anna" row 1, and the later
    // "Aba Ödön" sorts to row 0.
    members.setOrderFields("ugyfel_nev");

    DataSetModel model(members);
    // Headers come from the display label ("sorszám"), the override set next for column 1, or else
    // the field name (column 2).
    model.setColumns({"Sorszam", "Ugyfel_nev", "szakosztaly_nev", "Dat_tag"});
    model.setColumnTitle(1, "egyesületi tag");
    // The model is built on a closed table, has no rows, and picks up both rows when the table
    // opens.
    EXPECT_EQ(model.rowCount(), 0);
    members.open();
    ASSERT_EQ(model.rowCount(), 2);
    ASSERT_EQ(model.columnCount(), 4);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "sorszám");
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "egyesületi tag");
    EXPECT_EQ(model.headerData(2, Qt::Horizontal).toString(), "szakosztaly_nev");
    EXPECT_EQ(model.columnField(2), "szakosztaly_nev");
    EXPECT_EQ(cell(model, 0, 0), "00007");
    EXPECT_EQ(cell(model, 0, 1), "Ábel Béla");
    EXPECT_EQ(cell(model, 0, 2), "");
    EXPECT_EQ(cell(model, 1, 2), "Úszás");
    // Dates display as year.month.day. with a trailing dot.
    EXPECT_EQ(cell(model, 1, 3), "2024.03.15.");
    EXPECT_EQ(model.data(model.index(0, 0), Qt::TextAlignmentRole).value<Qt::Alignment>(), Qt::AlignCenter);

    // The model follows posts and the edit buffer.
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // Row 1 is "Kovács Anna" in name order. Changing Sorszam in the edit buffer updates the model
    // before any post.
    members.moveTo(1);
    members.edit();
    members.fieldByName("Sorszam").setValue(43);
    EXPECT_GE(changed.count(), 1);
    EXPECT_EQ(cell(model, 1, 0), "00043");
    members.post();
    // The new row gets key 3 and, by name, becomes row 0 of three.
    members.insert();
    members.fieldByName("Ugyfel").setValue(3);
    members.fieldByName("Ugyfel_nev").setValue("Aba Ödön");
    members.post();
    ASSERT_EQ(model.rowCount(), 3);
    EXPECT_EQ(cell(model, 0, 1), "Aba Ödön");
    members.close();
    EXPECT_EQ(model.rowCount(), 0);

    // Without setColumns every field is shown in table order, headed by its field name.
    DataSetModel all(members);
    EXPECT_EQ(all.columnCount(), members.fieldCount());
    EXPECT_EQ(all.headerData(0, Qt::Horizontal).toString(), "Ugyfel");
}

TEST_F(StoreTest, BindersShowTheRowAndStoreWhatIsTyped)
{
    sql("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Aktiv, Dat_belep, Dat_kilep, Megjegyzes) VALUES "
        "(1, 'Kovács Anna', 'I', '2020-01-02', NULL, 'első sor\nmásodik sor'), (2, 'Nagy Béla', 'N', NULL, "
        "'2023-12-31', NULL)");
    Table t(db, "ugyfel");
    t.open();
    QLineEdit name, leaving, number;
    QCheckBox active;
    QDateEdit joined;
    QPlainTextEdit remarks;
    // With this mask an empty date reads back as "..", only the literal dots, and a full date as
    // "2023.12.31".
    leaving.setInputMask("0000.00.00;_");
    bindLineEdit(name, t, "Ugyfel_nev");
    bindLineEdit(number, t, "Sorszam");
    bindMaskedEdit(leaving, t, "Dat_kilep");
    bindCheckBox(active, t, "Aktiv");
    bindDateEdit(joined, t, "Dat_belep");
    bindTextEdit(remarks, t, "Megjegyzes");

    EXPECT_EQ(name.text(), "Kovács Anna");
    // 75 is not set by the test, so it comes from the bound field.
    EXPECT_EQ(name.maxLength(), 75);
    // Outside edit mode the text boxes are read-only, and the check box, which has no read-only
    // mode, is disabled.
    EXPECT_TRUE(name.isReadOnly());
    EXPECT_TRUE(active.isChecked());
    EXPECT_FALSE(active.isEnabled());
    EXPECT_EQ(joined.date(), QDate(2020, 1, 2));
    EXPECT_EQ(remarks.toPlainText(), "első sor\nmásodik sor");
    EXPECT_EQ(leaving.text(), "..");

    t.next();
    EXPECT_EQ(name.text(), "Nagy Béla");
    EXPECT_FALSE(active.isChecked());
    EXPECT_EQ(joined.date(), joined.minimumDate()); // null shows blank
    EXPECT_EQ(leaving.text(), "2023.12.31");
    EXPECT_EQ(remarks.toPlainText(), "");

    // edit() makes the bound controls writable.
    t.edit();
    EXPECT_FALSE(name.isReadOnly());
    name.selectAll();
    QTest::keyClicks(&name, "Nagy Bela Mark");
    number.selectAll();
    // The number box keeps only digits, so "12x3" is stored as 123.
    QTest::keyClicks(&number, "12x3"); // the letter is not taken
    // Aktiv was 'N' for this row; the click makes the stored value 'I'.
    active.click();
    joined.setDate(QDate(2021, 6, 7));
    remarks.setPlainText("új megjegyzés");
    leaving.selectAll();
    QTest::keyClicks(&leaving, "202401"); // no day yet: the field keeps its value
    EXPECT_EQ(t.fieldByName("Dat_kilep").asDate(), QDate(2023, 12, 31));
    // The cursor is still after "202401", so "31" completes 2024.01.31, which is then written as
    // 2024-01-31.
    QTest::keyClicks(&leaving, "31");
    t.post();
    // One query checks all six columns together. Dates come back in ISO form, e.g. 2021-06-07.
    EXPECT_EQ(db.scalar("SELECT Ugyfel_nev || '|' || Sorszam || '|' || Aktiv || '|' || Dat_belep || '|' || "
                        "Dat_kilep || '|' || Megjegyzes FROM ugyfel WHERE Ugyfel = 2")
                  .toString(),
              "Nagy Bela Mark|123|I|2021-06-07|2024-01-31|új megjegyzés");

    t.edit();
    leaving.selectAll();
    // Deleting the whole masked text leaves no date, so Dat_kilep is stored as null.
    QTest::keyClick(&leaving, Qt::Key_Delete);
    name.clear();
    QTest::keyClicks(&name, "x");
    QTest::keyClick(&name, Qt::Key_Backspace); // an emptied box stores null
    t.post();
    EXPECT_TRUE(db.scalar("SELECT Dat_kilep FROM ugyfel WHERE Ugyfel = 2").isNull());
    EXPECT_TRUE(db.scalar("SELECT Ugyfel_nev FROM ugyfel WHERE Ugyfel = 2").isNull());

    // Cancelling shows the stored values again.
    t.edit();
    remarks.setPlainText("eldobott");
    // cancel drops the buffered "eldobott", shows the stored text again and makes the box
    // read-only.
    t.cancel();
    EXPECT_EQ(remarks.toPlainText(), "új megjegyzés");
    EXPECT_TRUE(remarks.isReadOnly());
}

TEST_F(StoreTest, GridMovingOffARowWhosePostIsRefusedShowsWhyAndStays)
{
    sql("INSERT INTO tipus (Tipus, Tipus_nev) VALUES (1, 'Rendes'), (2, 'Pártoló')");
    Table types(db, "tipus");
    types.open();
    DataGrid grid;
    grid.setDataSet(&types);
    // The seam records the refused post's error instead of opening a box that would block the
    // test.
    const test::SeamInstalled<MessageBoxSeam> boxes;
    types.edit();
    // Row 0 now carries row 1's key, so posting it when the grid leaves the row is refused.
    types.fieldByName("Tipus").setValue(2); // the key of the other row
    EXPECT_NO_THROW(grid.setCurrentIndex(grid.model()->index(1, 0)));
    // Pending events are run so that anything the grid defers has happened before the checks.
    QCoreApplication::processEvents();
    EXPECT_EQ(test::shownErrors().size(), 1);
    EXPECT_EQ(types.state(), DataSet::State::Edit) << "what was typed stays";
    EXPECT_EQ(types.currentRow(), 0);
    EXPECT_EQ(grid.currentIndex().row(), 0) << "the grid stays on the row being edited";
}

// Another copy holding the store locked: the first cell that cannot be read stops all reading
// (the window does not wait out the lock cell by cell), the user is asked once, and "Igen" reads
// the rows again.
TEST_F(StoreTest, ModelAsksToRetryWhileAnotherCopyHoldsTheStore)
{
    // Ordered by Ugyfel, rows 1 and 2 are "Második" and "Harmadik".
    sql("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam) VALUES (1, 'Első', 1), (2, 'Második', 2), (3, 'Harmadik', "
        "3)");
    Table members(db, "ugyfel");
    members.setOrderFields("Ugyfel");
    members.open();
    DataSetModel model(members);
    model.setColumns({"Ugyfel_nev"});

    Database other(QStringLiteral("masik"));
    other.open(Database::connectionParams(dir.path()));
    // A second connection to the same store takes an exclusive lock, so reads through `db` fail as
    // busy.
    other.exec("BEGIN EXCLUSIVE");
    // A 50 ms busy timeout makes each read give up quickly.
    db.setBusyTimeout(50);
    const test::SeamInstalled<MessageBoxSeam> boxes;
    // The queued true is the answer to the retry question.
    MessageBoxSeam::queueAnswer(true);
    EXPECT_EQ(cell(model, 1, 0), "");
    // The second unreadable cell asks nothing more: the checks expect one question in total.
    EXPECT_EQ(cell(model, 2, 0), "");
    other.exec("COMMIT");
    // The question is not asked inside data(). The lock is released and the spy connected before
    // the event loop runs, and then a single dataChanged repaints the re-read rows.
    QSignalSpy repaint(&model, &QAbstractItemModel::dataChanged);
    QTest::qWait(20);
    ASSERT_EQ(MessageBoxSeam::shown().size(), 1);
    EXPECT_EQ(MessageBoxSeam::shown()[0].kind, ShownMessage::Kind::Question);
    EXPECT_TRUE(MessageBoxSeam::shown()[0].text.startsWith(busyMessage()));
    EXPECT_EQ(repaint.count(), 1);
    EXPECT_EQ(cell(model, 1, 0), "Második");
    EXPECT_EQ(cell(model, 2, 0), "Harmadik");
}

TEST_F(StoreTest, GridKeepsItsRowAfterAPostAndAFocusIn)
{
    sql("INSERT INTO tipus (Tipus, Tipus_nev) VALUES (1, 'Alap'), (2, 'Pártoló'), (3, 'Tiszteletbeli')");
    Table types(db, "tipus");
    types.setOrderFields("Tipus");
    types.open();
    DataGrid grid;
    grid.setDataSet(&types);
    // The grid is activated so that the later clearFocus and setFocus produce a real focus-out and
    // focus-in.
    test::activate(grid);
    types.moveTo(2);
    types.edit();
    types.fieldByName("Tipus_nev").setValue("Örökös tag");
    types.post();
    // After the post the grid stays on row 2 of the data set.
    EXPECT_EQ(grid.currentIndex().row(), 2);
    grid.clearFocus();
    grid.setFocus(Qt::OtherFocusReason); // as when an edit dialog closes
    QCoreApplication::processEvents();
    // A focus-in must not move the table or reload an older value of the row.
    EXPECT_EQ(types.currentRow(), 2);
    EXPECT_EQ(types.fieldByName("Tipus_nev").asString(), "Örökös tag");
}

// What a number box cannot put into its field stays in the box and is refused on OK, with the
// field's earlier value kept; a value the field holds is taken.
TEST_F(StoreTest, NumberBoxRefusesWhatItsFieldCannotHold)
{
    sql("INSERT INTO fiztip (Fiztip, Fiztip_nev, Osszeg) VALUES (1, 'Tagdíj', 500)");
    Table kinds(db, "fiztip");
    kinds.open();
    QWidget dialog;
    // `amount` is a child of `dialog`, so BoundBoxesHold(dialog) checks it.
    auto* amount = new QLineEdit(&dialog);
    bindLineEdit(*amount, kinds, "Osszeg");
    test::activate(dialog);
    const test::SeamInstalled<MessageBoxSeam> boxes;
    kinds.edit();
    struct Case {
        const char* typed;
        bool holds;
    };
    // 3000000000 and 99999999999 are above 2147483647, the largest 32-bit int, and "-" alone is no
    // number. 2147483647 fits exactly, and "12 500" with its space is read as 12500.
    for (const Case& c : {Case{"3000000000", false}, Case{"99999999999", false}, Case{"-", false},
                          Case{"2147483647", true}, Case{"12 500", true}}) {
        // Cleared on each pass, so the error count belongs to this case alone.
        MessageBoxSeam::clear();
        amount->clear();
        QTest::keyClicks(amount, c.typed);
        EXPECT_EQ(amount->text(), c.typed) << "every character typed stays in the box";
        EXPECT_EQ(BoundBoxesHold(dialog), c.holds) << c.typed;
        EXPECT_EQ(test::shownErrors().size(), c.holds ? 0 : 1) << c.typed;
        if (!c.holds) {
            // The refusal message names the field.
            EXPECT_TRUE(test::shownErrors().value(0).contains("osszeg", Qt::CaseInsensitive))
                << test::shownErrors().value(0).toStdString();
        }
    }
    // Refused cases leave the field alone, so it holds the last accepted value, 12500.
    EXPECT_EQ(kinds.fieldByName("Osszeg").asInteger(), 12500);
}

TEST_F(StoreTest, UntouchedCheckBoxOfANewRowStoresNo)
{
    Table kinds(db, "fiztip");
    kinds.open();
    QCheckBox occasional;
    bindCheckBox(occasional, kinds, "eseti");
    // The check box is never touched on the new row, yet the post must store 'N', not null.
    kinds.append();
    kinds.fieldByName("fiztip_nev").setValue("Belépési díj");
    kinds.post();
    EXPECT_EQ(db.scalar("SELECT eseti FROM fiztip").toString(), "N");
}
