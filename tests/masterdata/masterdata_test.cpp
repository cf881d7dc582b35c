// SPDX-License-Identifier: GPL-3.0-or-later
// The master-data windows, driven offscreen on a small database made here.
#include "support/appfixture.h"
#include "ui/messageboxes.h"
#include "store/database.h"
#include "ui/datagrid.h"
#include "store/schema.h"
#include "store/table.h"
#include "masterdata/masterdata.h"
#include "masterdata/masterdatawindow.h"
#include "support/modal.h"
#include "support/testutil.h"
#include "support/printers.h"

#include <QAction>
#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <QToolBar>
#include <gtest/gtest.h>

#include <functional>

using namespace zv;
using zv::test::retype;
using zv::test::shownErrors;

namespace {

// Each test gets a fresh store under the test folder and one connection, `db`, that stays open for
// the whole test. The store is seeded with types 1, 2 and 4 (the gap shows that a new key
// continues after 4), four sections with mixed case, two fee kinds (the second has no duration)
// and two label layouts. Message boxes go through the seam, so tests can read and answer them.
class MasterDataTest : public test::AppFixture {
protected:
    // The base setup runs first because it provides `dir`. The seam goes in before any window can
    // raise a message.
    void SetUp() override
    {
        AppFixture::SetUp();
        MessageBoxSeam::install();
        folder = QDir(dir.path()).filePath(QStringLiteral("db"));
        Database::createStore(folder);
        db.open(Database::connectionParams(folder));
        // These rows are what the window counters, pick results and searches in every test below
        // rely on.
        db.exec(QStringLiteral(
            "INSERT INTO tipus (Tipus, Tipus_nev) VALUES (1, 'Felnőtt'), (2, 'FOGADOTT'), (4, 'fotós');"
            "INSERT INTO szakosztaly (Szakosztaly_nev) VALUES ('Úszás'), ('Atlétika'), ('Foci'), ('kézilabda');"
            "INSERT INTO fiztip (fiztip_nev, ido, osszeg, eseti) VALUES ('Tagdíj', 12, 12000, 'N'),"
            "  ('Belépési díj', NULL, 5000, 'I');"
            "INSERT INTO cimke (cimke, felsomargo, szelsomargo, cimkemagas, oszlop) VALUES"
            "  ('Avery L7160', 15.1, 7.2, 38.1, 3), ('Herma 4626', 10, 5, 37, 2);"));
    }
    // Every action queued with onNextModal should have been used up by a window that opened; a
    // leftover count means one never appeared. The connection is closed before the base teardown
    // runs.
    void TearDown() override
    {
        EXPECT_EQ(test::discardModalActions(), 0) << "a window that was expected never opened";
        MessageBoxSeam::uninstall();
        db.close();
        AppFixture::TearDown();
    }

    // The next master-data window: made active (so its shortcuts work), then handed to `act`,
    // which must close it.
    static void inWindow(const std::function<void(MasterDataWindow&)>& act)
    {
        // This only registers a handler for the next modal window, so it must be called before the
        // Show… call that opens the window. The lambda copies `act` because it runs after inWindow
        // has returned.
        test::onNextModal<MasterDataWindow>([act](MasterDataWindow& w) {
            activate(w);
            act(w);
        });
    }
    // As with inWindow, this is registered before the action (aUj or aSzerkeszt) that opens the
    // dialog, since the dialog runs modally.
    static void inEditDialog(const std::function<void(MasterDataEdit&)>& act)
    {
        test::onNextModal<MasterDataEdit>([act](MasterDataEdit& d) {
            activate(d);
            act(d);
        });
    }
    static void activate(QWidget& w) { test::activate(w); }

    // This gives null when box `i` is not a line edit or does not exist, so callers must pick the
    // index of a text box.
    static QLineEdit* lineBox(MasterDataEdit& d, int i) { return qobject_cast<QLineEdit*>(d.boxes.value(i)); }

    // This reads through the fixture's own connection, so it shows what the windows actually wrote
    // to the store.
    QVariant stored(const QString& sql) { return db.scalar(sql); }

    QString folder;
    Database db;
};

// The texts of the visible actions in a tool bar or menu, "|" for a separator.
QString actionTexts(const QWidget& w)
{
    // Hidden actions are skipped, so a pick-only action hidden in browse mode drops out of the
    // string. For example, "Új sor,Szerkeszt,Töröl,|,Nyomtat,|,Elfogad,Bezár".
    QStringList texts;
    for (const QAction* a : w.actions())
        if (a->isVisible())
            texts << (a->isSeparator() ? QStringLiteral("|") : a->text());
    return texts.join(u',');
}

// This builds one "field=title" entry per model column, so the expected string also checks the
// column order.
QString gridTitles(const DataGrid& grid)
{
    QStringList titles;
    for (int c = 0; c < grid.model()->columnCount(); ++c) {
        const QAbstractItemModel& m = *grid.model();
        // a title standing at the right is marked with ">"
        const bool right = m.headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignRight;
        titles << grid.columnField(c) + u'=' + (right ? QStringLiteral(">") : QString())
                      + m.headerData(c, Qt::Horizontal).toString();
    }
    return titles.join(u',');
}

// Each entry describes one master-data window: how it should look, and what its Show… function
// returns when the window is accepted or closed.
struct WindowCase {
    const char* name;
    const char* caption;
    const char* grid;    // field=title, ... (">" before a right-aligned title)
    const char* counter; // on the row the window is opened on
    bool search;
    const char* toolBar; // in pick mode
    const char* menu;
    const char* editCaption;
    // This is the exact pixel size the edit dialog should open with.
    QSize editSize;
    // Opens the window in pick mode on a row and reports what the operation returned
    // (the outputs start as "x" and -7).
    std::function<QString(Database&)> pick;
    // `accepted` is the pick result after Elfogad, and `cancelled` is the result after Bezár.
    const char* accepted;
    const char* cancelled;
};

// Each window is opened twice: once accepted through Elfogad after a cancelled edit, and once
// closed with Bezár.
TEST_F(MasterDataTest, FourWindowsAsConfigured)
{
    const WindowCase cases[] = {
        {"frm_TorzsMe",
         "Tagság típusok",
         "Tipus_nev=típus",
         "3 / 2",
         true,
         "Új sor,Szerkeszt,Töröl,|,Nyomtat,|,Elfogad,Bezár",
         "Új sor,Szerkeszt,Töröl,|,Kereső,|,Nyomtat,|,Elfogad,Bezár",
         "Tagság típusok",
         {243, 146},
         [](Database& db) {
             // The "x" start value shows whether a cancel leaves the output name untouched ("-1
             // x").
             QString name = QStringLiteral("x");
             // This opens the window in pick mode on key 2, FOGADOTT.
             const int key = ShowTypesNamed(db, 2, true, name);
             return QStringLiteral("%1 %2").arg(key).arg(name);
         },
         "2 FOGADOTT",
         "-1 x"},
        {"frm_TorzsSzakosztaly",
         "Szakosztályok",
         "Szakosztaly_nev=szakosztály",
         "4 / 2",
         true,
         "Új sor,Szerkeszt,Töröl,|,Nyomtat,|,Elfogad,Bezár",
         "Új sor,Szerkeszt,Töröl,|,Kereső,|,Nyomtat,|,Elfogad,Bezár",
         "Szakosztályok",
         {270, 148},
         [](Database& db) {
             QString name = QStringLiteral("x");
             const int key = ShowSectionsNamed(db, 3, true, name);
             return QStringLiteral("%1 %2").arg(key).arg(name);
         },
         "3 Foci",
         "-1 x"},
        {"frm_TorzsFiztip",
         "Jogcímek",
         "fiztip_nev=jogcím,ido=>időtartam,osszeg=>összeg",
         "2 / 2",
         false,
         "Új sor,Szerkeszt,Sor törlése,|,Nyomtat,|,Elfogad,Bezár",
         "Új sor,Szerkeszt,Sor törlése,|,Nyomtat,|,Elfogad,Bezár",
         "Jogcím szerkesztése",
         {272, 172},
         [](Database& db) {
             // The -7 start values make untouched outputs visible in the cancelled result, "-1 -7
             // -7 0".
             int months = -7, amount = -7;
             bool occasional = false;
             // Key 2 is the fee kind stored with a NULL duration and 'I'. Accepting it gives
             // months 0, amount 5000 and occasional true.
             const int key = ShowFeeKinds(db, 2, true, months, amount, occasional);
             return QStringLiteral("%1 %2 %3 %4").arg(key).arg(months).arg(amount).arg(occasional);
         },
         "2 0 5000 1",
         "-1 -7 -7 0"},
        {"frm_TorzsCimke",
         "Címkék",
         "cimke=címke,felsomargo=felső,szelsomargo=szélső,cimkemagas=magas,oszlop=oszlop",
         "2 / 2",
         false,
         "Új sor,Szerkeszt,Sor törlése,|,Elfogad,Bezár",
         "Új sor,Szerkeszt,Sor törlése,|,Elfogad,Bezár",
         "Címke szerkesztés",
         {292, 200},
         [](Database& db) {
             // the caller's current name doubles as the output, as label printing does
             QString name = QStringLiteral("herma 4626");
             // These -7 start values survive a cancel, while the name comes back empty, hence the
             // double space in "0  -7 -7 -7 -7".
             double top = -7, side = -7, height = -7;
             int columns = -7;
             // The lower-case name still finds 'Herma 4626', and the accepted result hands back
             // the stored spelling.
             const bool ok = ShowLabelLayouts(db, name, true, name, top, side, height, columns);
             return QStringLiteral("%1 %2 %3 %4 %5 %6").arg(ok).arg(name).arg(top).arg(side).arg(height).arg(columns);
         },
         "1 Herma 4626 10 5 37 2",
         "0  -7 -7 -7 -7"},
    };
    for (const WindowCase& c : cases) {
        SCOPED_TRACE(c.name);
        // `accept` decides whether the window is left through Elfogad or Bezár, and so which
        // expected string applies.
        for (const bool accept : {true, false}) {
            inWindow([&](MasterDataWindow& w) {
                EXPECT_EQ(w.objectName(), QString::fromUtf8(c.name));
                EXPECT_EQ(w.windowTitle(), QString::fromUtf8(c.caption));
                // The header shows the caption followed by two spaces.
                EXPECT_EQ(w.header->text(), QString::fromUtf8(c.caption) + QStringLiteral("  "));
                EXPECT_EQ(gridTitles(*w.grid), QString::fromUtf8(c.grid));
                // The first status panel reads "row count / current row".
                EXPECT_EQ(w.statusPanels[0]->text(), QString::fromUtf8(c.counter));
                EXPECT_EQ(w.searchBox != nullptr, c.search);
                EXPECT_EQ(w.aKeres != nullptr, c.search);
                EXPECT_EQ(actionTexts(*w.toolBar), QString::fromUtf8(c.toolBar));
                EXPECT_EQ(actionTexts(*w.gridMenu), QString::fromUtf8(c.menu));
                // Not every window has a print action: the label window's tool bar has no Nyomtat.
                if (w.aNyomtat) {
                    EXPECT_TRUE(w.aNyomtat->isEnabled());
                }
                // The type window has no highlighted column; the other three highlight their first
                // column.
                EXPECT_EQ(w.grid->highlightedColumn(), c.name == std::string("frm_TorzsMe") ? -1 : 0);
                if (accept) {
                    // The edit dialog is only checked for its name, caption and size, then
                    // cancelled. Elfogad afterwards still accepts the row the window was opened
                    // on.
                    inEditDialog([&](MasterDataEdit& d) {
                        EXPECT_EQ(d.objectName(), QString::fromUtf8(c.name) + QStringLiteral("_Szerkeszt"));
                        EXPECT_EQ(d.windowTitle(), QString::fromUtf8(c.editCaption));
                        EXPECT_EQ(d.size(), c.editSize);
                        d.cancelButton->click();
                    });
                    w.aSzerkeszt->trigger();
                    w.aElfogad->trigger();
                } else {
                    w.aBezar->trigger();
                }
            });
            // The pick call opens the window modally, and the handler registered above runs inside
            // it.
            EXPECT_EQ(c.pick(db), QString::fromUtf8(accept ? c.accepted : c.cancelled));
        }
    }
}

// Browse mode is the pick flag false. Here Return must neither accept nor close the window.
TEST_F(MasterDataTest, BrowseModeHasNoAcceptAndEnterInSearchBoxKeepsWindowOpen)
{
    inWindow([&](MasterDataWindow& w) {
        EXPECT_FALSE(w.aElfogad->isVisible());
        EXPECT_FALSE(w.aElfogad->isEnabled());
        EXPECT_FALSE(actionTexts(*w.toolBar).contains(QStringLiteral("Elfogad")));
        EXPECT_FALSE(actionTexts(*w.gridMenu).contains(QStringLiteral("Elfogad")));
        EXPECT_EQ(QApplication::focusWidget(), w.searchBox);
        EXPECT_EQ(w.searchBox->font().pointSize(), app().Beall.Betumeret);

        // Upper-case "KÉZ" finds the lower-case 'kézilabda', so the search ignores case.
        retype(w.searchBox, QStringLiteral("KÉZ"));
        EXPECT_EQ(w.table().fieldByName(QStringLiteral("Szakosztaly_nev")).asString(), QStringLiteral("kézilabda"));
        QTest::keyClick(w.searchBox, Qt::Key_Return);
        EXPECT_TRUE(w.isVisible());

        // Down goes to the grid; a letter typed there starts a new search
        QTest::keyClick(w.searchBox, Qt::Key_Down);
        EXPECT_EQ(QApplication::focusWidget(), w.grid);
        // A letter typed in the grid replaces the search text, so the counter moves to Foci, row 2
        // of 4.
        QTest::keyClick(w.grid, Qt::Key_F, Qt::ShiftModifier);
        EXPECT_EQ(QApplication::focusWidget(), w.searchBox);
        EXPECT_EQ(w.searchBox->text(), QStringLiteral("f"));
        EXPECT_EQ(w.searchBox->cursorPosition(), 1);
        EXPECT_EQ(w.statusPanels[0]->text(), QStringLiteral("4 / 2"));
        // "Kereső" goes back to the box with its text selected
        w.grid->setFocus();
        // Ctrl+F is the Kereső shortcut; it selects the box's text rather than clearing it.
        QTest::keyClick(w.grid, Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), w.searchBox);
        EXPECT_EQ(w.searchBox->selectedText(), QStringLiteral("f"));

        // a double-click edits the row
        inEditDialog([](MasterDataEdit& d) {
            EXPECT_EQ(lineBox(d, 0)->text(), QStringLiteral("Foci"));
            d.reject();
        });
        // Row 1 of the model is the second row, Foci. The single click makes it current before the
        // double-click.
        const QRect cell = w.grid->visualRect(w.grid->model()->index(1, 0));
        QTest::mouseClick(w.grid->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(w.grid->viewport(), Qt::LeftButton, {}, cell.center());
        EXPECT_TRUE(w.isVisible());
        QTest::keyClick(&w, Qt::Key_Escape);
    });
    // The sections window opens in browse mode, and a browse window always returns -1 here.
    EXPECT_EQ(ShowSections(db, -1, false), -1);
    // Both the window and its edit dialog saved settings under groups named after their object
    // names.
    const QByteArray settings = readSettings();
    EXPECT_TRUE(settings.contains("[frm_TorzsSzakosztaly]")) << settings.toStdString();
    EXPECT_TRUE(settings.contains("[frm_TorzsSzakosztaly_Szerkeszt]")) << settings.toStdString();
}

TEST_F(MasterDataTest, PickModeOpensOnTheGivenKeyAndEnterAccepts)
{
    inWindow([](MasterDataWindow& w) {
        EXPECT_TRUE(w.aElfogad->isVisible());
        // Pick mode on key 3 opens on Foci, and Return in the grid accepts it.
        EXPECT_EQ(w.statusPanels[0]->text(), QStringLiteral("4 / 2")); // Foci, second by name
        QTest::keyClick(w.grid, Qt::Key_Return);
    });
    EXPECT_EQ(ShowSections(db, 3, true), 3);

    // a key that does not exist opens on the first row
    inWindow([](MasterDataWindow& w) {
        // Key 99 does not exist, so the window starts on the first row. The keypad Enter in the
        // search box accepts that row, key 2.
        EXPECT_EQ(w.statusPanels[0]->text(), QStringLiteral("4 / 1"));
        QTest::keyClick(w.searchBox, Qt::Key_Enter);
    });
    EXPECT_EQ(ShowSections(db, 99, true), 2); // Atlétika
}

TEST_F(MasterDataTest, TypingInSearchBoxAndEnterAcceptsFirstMatchInAnyCase)
{
    inWindow([](MasterDataWindow& w) {
        // "fo" matches both FOGADOTT and fotós; the expected key 2 shows that the first match in
        // the window's order is taken.
        QTest::keyClicks(w.searchBox, QStringLiteral("fo"));
        QTest::keyClick(w.searchBox, Qt::Key_Return);
    });
    QString name;
    EXPECT_EQ(ShowTypesNamed(db, -1, true, name), 2);
    EXPECT_EQ(name, QStringLiteral("FOGADOTT"));
}

// A cancelled new row must leave the row count at 2, and a cancelled edit must keep the stored
// name.
TEST_F(MasterDataTest, NewFeeKindProposes365AndCancelLeavesNoRow)
{
    inWindow([](MasterDataWindow& w) {
        inEditDialog([](MasterDataEdit& d) {
            EXPECT_EQ(lineBox(d, 0)->text(), QString());
            // Box 1 is the duration box and proposes 365 for a new fee kind; box 3 is the
            // occasional check box.
            EXPECT_EQ(lineBox(d, 1)->text(), QStringLiteral("365"));
            EXPECT_FALSE(qobject_cast<QCheckBox*>(d.boxes[3])->isChecked());
            retype(lineBox(d, 0), QStringLiteral("Edzőtábor"));
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        // aUj opens the edit dialog on an empty row. The counter afterwards shows that no third
        // row was added.
        w.aUj->trigger();
        EXPECT_EQ(w.statusPanels[0]->text(), QStringLiteral("2 / 1"));

        // cancelling an edit keeps the stored row
        inEditDialog([](MasterDataEdit& d) {
            retype(lineBox(d, 0), QStringLiteral("Tagdíj 2"));
            d.cancelButton->click();
        });
        w.aSzerkeszt->trigger();
        EXPECT_EQ(w.table().fieldByName(QStringLiteral("fiztip_nev")).asString(), QStringLiteral("Tagdíj"));
        w.aBezar->trigger();
    });
    int months = 0, amount = 0;
    bool occasional = false;
    // This opens the fee-kind window in browse mode.
    ShowFeeKinds(db, -1, false, months, amount, occasional);
    EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM fiztip")).toInt(), 2);
    EXPECT_EQ(stored(QStringLiteral("SELECT fiztip_nev FROM fiztip WHERE fiztip = 1")).toString(),
              QStringLiteral("Tagdíj"));
}

// The layout name must be unique. A refused save keeps the dialog open with the typed values
// intact.
TEST_F(MasterDataTest, DuplicateLabelLayoutIsRefusedAndDialogKeepsWhatWasTyped)
{
    inWindow([](MasterDataWindow& w) {
        inEditDialog([](MasterDataEdit& d) {
            retype(lineBox(d, 0), QStringLiteral("Avery L7160"));
            // A decimal comma is accepted and stored as 12.5.
            retype(lineBox(d, 1), QStringLiteral("12,5"));
            // the focus goes from the top margin straight to "OK"
            lineBox(d, 1)->setFocus();
            QTest::keyClick(lineBox(d, 1), Qt::Key_Return);
            EXPECT_EQ(QApplication::focusWidget(), d.okButton);

            // The name duplicates 'Avery L7160', so the save is refused.
            d.okButton->click();
            EXPECT_TRUE(d.isVisible());
            const QStringList errors = shownErrors();
            ASSERT_EQ(errors.size(), 1);
            EXPECT_TRUE(errors[0].startsWith(QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n")))
                << errors[0].toStdString();
            // The required heading is followed by a reason, which makes the message longer than
            // the heading alone.
            EXPECT_GT(errors[0].size(), 34);
            EXPECT_EQ(lineBox(d, 0)->text(), QStringLiteral("Avery L7160"));
            EXPECT_EQ(lineBox(d, 1)->text(), QStringLiteral("12,5"));

            retype(lineBox(d, 0), QStringLiteral("Avery L7163"));
            d.okButton->click();
            EXPECT_FALSE(d.isVisible());
        });
        w.aUj->trigger();
        // After the save there are three layouts, and the new one is current as row 2.
        EXPECT_EQ(w.statusPanels[0]->text(), QStringLiteral("3 / 2"));
        w.aBezar->trigger();
    });
    QString name;
    double top = 0, side = 0, height = 0;
    int columns = 0;
    ShowLabelLayouts(db, {}, false, name, top, side, height, columns);
    EXPECT_EQ(stored(QStringLiteral("SELECT felsomargo FROM cimke WHERE cimke = 'Avery L7163'")).toDouble(), 12.5);
}

// A second connection changes the row after the edit dialog has loaded it, so the save must be
// refused. Sections report with the incomplete-data heading; fee kinds report the store's own
// message without it.
TEST_F(MasterDataTest, RowChangedByAnotherCopyIsRefusedWithTheStoresMessage)
{
    Database other;
    other.open(Database::connectionParams(folder));
    const struct {
        std::function<void()> show;
        const char* update;
        bool prefixed;
    } cases[] = {
        {[this] { ShowSections(db, 3, false); },
         "UPDATE szakosztaly SET szakosztaly_nev = 'Labdarúgás' WHERE szakosztaly = 3", true},
        {[this] {
             int m, a;
             bool o;
             ShowFeeKinds(db, 1, false, m, a, o);
         },
         "UPDATE fiztip SET fiztip_nev = 'Éves tagdíj' WHERE fiztip = 1", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.update);
        MessageBoxSeam::clear();
        inWindow([&](MasterDataWindow& w) {
            inEditDialog([&](MasterDataEdit& d) {
                // The update runs inside the dialog, after the row is loaded and before OK.
                other.exec(QString::fromUtf8(c.update));
                retype(lineBox(d, 0), QStringLiteral("Futball"));
                d.okButton->click();
                EXPECT_TRUE(d.isVisible());
                EXPECT_EQ(lineBox(d, 0)->text(), QStringLiteral("Futball"));
                const QStringList errors = shownErrors();
                ASSERT_EQ(errors.size(), 1);
                EXPECT_EQ(errors[0].startsWith(QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n")), c.prefixed)
                    << errors[0].toStdString();
                d.cancelButton->click();
            });
            w.aSzerkeszt->trigger();
            w.aBezar->trigger();
        });
        // This opens the window. For the sections case it opens on key 3, which the other
        // connection changes.
        c.show();
    }
    // The other connection's change survives, because the refused save wrote nothing.
    EXPECT_EQ(stored(QStringLiteral("SELECT szakosztaly_nev FROM szakosztaly WHERE szakosztaly = 3")).toString(),
              QStringLiteral("Labdarúgás"));
}

// A new type and an edited type must both be visible straight away through a separate connection.
TEST_F(MasterDataTest, NewAndEditedTypesReachAnotherCopyAtOnce)
{
    inWindow([](MasterDataWindow& w) {
        inEditDialog([](MasterDataEdit& d) {
            retype(lineBox(d, 0), QStringLiteral("Pártoló"));
            d.okButton->click();
        });
        w.aUj->trigger();
        // This moves the window to the row with key 1 before editing it.
        w.table().locate(QStringLiteral("Tipus"), 1);
        inEditDialog([](MasterDataEdit& d) {
            retype(lineBox(d, 0), QStringLiteral("Rendes"));
            d.okButton->click();
        });
        w.aSzerkeszt->trigger();
        w.aBezar->trigger();
    });
    ShowTypes(db, -1, false);

    Database other;
    other.open(Database::connectionParams(folder));
    for (const auto& [key, expected] : {std::pair{5, "Pártoló"}, std::pair{1, "Rendes"}}) {
        // Each pass opens the type window on the other connection and accepts the row it opens on.
        inWindow([](MasterDataWindow& w) { w.aElfogad->trigger(); });
        QString name;
        // The new type took key 5, the next key after the existing 4.
        EXPECT_EQ(ShowTypesNamed(other, key, true, name), key); // the next key after 4
        EXPECT_EQ(name, QString::fromUtf8(expected));
    }
}

TEST_F(MasterDataTest, DeletedTypeLeavesItsMembersWithAnEmptyName)
{
    db.exec(
        QStringLiteral("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Tipus, Szakosztaly) VALUES (1, 'Kiss Anna', 2, 3)"));
    Table types(db, QStringLiteral("tipus"));
    Table sections(db, QStringLiteral("szakosztaly"));
    Table members(db, QStringLiteral("ugyfel"));
    // The member table is linked to the type and section tables so it can show the joined type
    // name.
    setupMemberFields(members, types, sections);
    types.open();
    sections.open();
    members.open();
    ASSERT_EQ(members.fieldByName(QStringLiteral("tipus_nev")).asString(), QStringLiteral("FOGADOTT"));

    inWindow([](MasterDataWindow& w) {
        // The queued answer says yes to the delete confirmation that Ctrl+Delete raises.
        MessageBoxSeam::queueAnswer(true);
        QTest::keyClick(w.grid, Qt::Key_Delete, Qt::ControlModifier);
        ASSERT_FALSE(MessageBoxSeam::shown().isEmpty());
        EXPECT_EQ(MessageBoxSeam::shown().last().text, QStringLiteral("Valóban töröljem a sort?"));
        EXPECT_EQ(MessageBoxSeam::shown().last().caption, QStringLiteral("Megerősítés"));
        // Three types become two.
        EXPECT_EQ(w.statusPanels[0]->text(), QStringLiteral("2 / 2"));
        w.aBezar->trigger();
    });
    // The window opens on key 2, FOGADOTT, so that is the row deleted.
    ShowTypes(db, 2, false);

    // After the refresh the member keeps type key 2, but the lookup finds no name for it.
    types.refresh();
    members.refresh();
    EXPECT_EQ(members.fieldByName(QStringLiteral("Tipus")).asInteger(), 2);
    EXPECT_EQ(members.fieldByName(QStringLiteral("tipus_nev")).asString(), QString());
}

TEST_F(MasterDataTest, DeleteOnEmptyTableAsksThenReportsNoRow)
{
    // With no layouts the counter reads "0 / 0".
    db.exec(QStringLiteral("DELETE FROM cimke"));
    inWindow([](MasterDataWindow& w) {
        EXPECT_EQ(w.statusPanels[0]->text(), QStringLiteral("0 / 0"));
        // Even on an empty table the delete first asks for confirmation; the yes answer then leads
        // to an error, as the two recorded messages show.
        MessageBoxSeam::queueAnswer(true);
        w.aTorol->trigger();
        w.aBezar->trigger();
    });
    QString name = QStringLiteral("x");
    double top = 0, side = 0, height = 0;
    int columns = 0;
    // The call returns false with no row, and the output name is emptied.
    EXPECT_FALSE(ShowLabelLayouts(db, {}, false, name, top, side, height, columns));
    EXPECT_EQ(name, QString());
    ASSERT_EQ(MessageBoxSeam::shown().size(), 2);
    EXPECT_EQ(MessageBoxSeam::shown()[0].kind, ShownMessage::Kind::Question);
    EXPECT_EQ(MessageBoxSeam::shown()[1].kind, ShownMessage::Kind::Error);
}

} // namespace

// After an edit the window stays on the edited row, so pick mode hands back that row.
TEST_F(MasterDataTest, PickModeAfterAnEditHandsBackTheEditedRow)
{
    inWindow([](MasterDataWindow& w) {
        // This relies on the default pick key -1 of inWindow's opener below: ShowSectionsNamed is
        // called with key 4, which is 'kézilabda', third of four.
        EXPECT_EQ(w.statusPanels[0]->text(), QStringLiteral("4 / 3")); // kézilabda, third by name
        inEditDialog([](MasterDataEdit& d) {
            retype(lineBox(d, 0), QStringLiteral("Kézilabda"));
            d.okButton->click();
        });
        w.aSzerkeszt->trigger();
        // The counter stays on row 3 after the edit, even though the name now starts with a
        // capital letter.
        EXPECT_EQ(w.statusPanels[0]->text(), QStringLiteral("4 / 3"));
        activate(w); // back from the edit dialog; the grid gets the focus again
        w.grid->setFocus(Qt::OtherFocusReason);
        EXPECT_EQ(w.statusPanels[0]->text(), QStringLiteral("4 / 3"));
        QTest::keyClick(w.grid, Qt::Key_Return);
    });
    QString name;
    // Pick mode on key 4 hands back the edited row with its new spelling.
    EXPECT_EQ(ShowSectionsNamed(db, 4, true, name), 4);
    EXPECT_EQ(name, QStringLiteral("Kézilabda"));
}

// A number the field cannot hold is refused with the dialog open; a new fee kind whose
// occasional box was never touched is stored with "N".
TEST_F(MasterDataTest, AmountTooLargeIsRefusedAndUntouchedOccasionalIsNo)
{
    inWindow([](MasterDataWindow& w) {
        inEditDialog([](MasterDataEdit& d) {
            retype(lineBox(d, 0), QStringLiteral("Edzőtábor"));
            // 3000000000 is larger than 2147483647, the largest value the amount accepts here. It
            // is refused with the number quoted, and the focus returns to the amount box.
            retype(lineBox(d, 2), QStringLiteral("3000000000"));
            d.okButton->click();
            EXPECT_TRUE(d.isVisible());
            ASSERT_EQ(shownErrors().size(), 1);
            EXPECT_TRUE(shownErrors()[0].contains(QStringLiteral("3000000000")));
            EXPECT_EQ(QApplication::focusWidget(), lineBox(d, 2));
            retype(lineBox(d, 2), QStringLiteral("30000"));
            d.okButton->click();
        });
        w.aUj->trigger();
        w.aBezar->trigger();
    });
    int months = 0, amount = 0;
    bool occasional = false;
    ShowFeeKinds(db, -1, false, months, amount, occasional);
    // The saved amount is 30000, and the occasional flag, which was never touched, is stored as
    // 'N'.
    EXPECT_EQ(
        stored(QStringLiteral("SELECT osszeg || '|' || eseti FROM fiztip WHERE fiztip_nev = 'Edzőtábor'")).toString(),
        QStringLiteral("30000|N"));
}
