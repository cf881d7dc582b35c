// SPDX-License-Identifier: GPL-3.0-or-later
// The member dialog and the new, edit and delete commands, driven offscreen.
#include "members/memberdialog.h"
#include "ui/datagrid.h"

#include "memberfixture.h"

#include "masterdata/masterdatawindow.h"
#include "members/memberlist.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QFile>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>

using namespace zv;
using zv::test::retype;
using zv::test::shownErrors;

namespace {

// Tests drive the member dialog offscreen through the main window's new, edit and delete commands,
// on both database backends. The fixture pins today's date and seeds three members. Its helpers
// queue a handler for the next modal dialog before the command that opens it is triggered, and
// that handler must close the dialog so the trigger can return. Results are read back from the
// database with stored() and checked against the main table's state and the messages shown. A
// second Database connection on the same folder acts as another copy of the program, writing while
// a dialog is open.
class MemberDialogFixture : public test::MemberFixture {
protected:
    void SetUp() override
    {
        MemberFixture::SetUp();
        // A skipped backend runs no test, so today is pinned only when the tests will run.
        if (IsSkipped())
            return;
        // Every default date the dialog proposes is compared against this fixed day rather than
        // the real clock.
        app().fixedToday = QDate(2025, 3, 14);
    }

    // Members 1..3 with keys and numbers equal; member 2 has no dates at all.
    void addThreeMembers()
    {
        // The highest key is 3, so the next new member is proposed as 4. The 'N' active flag and
        // NULL dates of member 2 feed the empty-date test.
        db.exec(QStringLiteral(
            "INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam, Tipus, Szakosztaly, Aktiv, Dat_szul, Dat_tag,"
            "  Dat_belep) VALUES"
            " (1, 'Kiss Anna', 1, 1, 1, 'I', '1980-05-06', '2001-02-03', '2001-02-04'),"
            " (2, 'Nagy Béla', 2, 2, 2, 'N', NULL, NULL, NULL),"
            " (3, 'Tóth Éva', 3, 1, 3, 'I', '1990-01-01', '2010-01-01', '2010-01-01')"));
    }

    // The next member dialog, made active, handed to `act`, which must close it.
    static void inDialog(const std::function<void(Tfrm_Szerkeszt&)>& act)
    {
        // Activating the dialog first sends offscreen focus and key events to it rather than to
        // the main window.
        test::onNextModal<Tfrm_Szerkeszt>([act](Tfrm_Szerkeszt& d) {
            activate(d);
            act(d);
        });
    }
    // The next master-data window in pick mode: accepts the row with the key.
    static void pickInMasterData(const QString& keyField, int key)
    {
        // The lambda runs when the dialog's picker button opens the window, so the caller queues
        // it before the click. Triggering aElfogad accepts the located row and closes the window.
        test::onNextModal<MasterDataWindow>([keyField, key](MasterDataWindow& w) {
            EXPECT_TRUE(w.pickMode());
            ASSERT_TRUE(w.table().locate(keyField, key));
            w.aElfogad->trigger();
        });
    }

    // Counts the rows in the table itself, independent of the record count cached by the open
    // dataset.
    int memberCount() { return stored(QStringLiteral("SELECT COUNT(*) FROM ugyfel")).toInt(); }
};

// Each TEST_P below runs once per backend through INSTANTIATE_ON_BOTH_BACKENDS at the end.
class MemberDialogTest : public test::OnBothBackends<MemberDialogFixture> {};

TEST_P(MemberDialogTest, FirstMemberStartsWithKeyOneTodayTheDefaultTownAndMayHaveNoName)
{
    // The default town is copied into a new member's town box.
    app().Beall.AlapVaros = QStringLiteral("Szeged");
    openMain();
    inDialog([](Tfrm_Szerkeszt& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Szerkesztés"));
        EXPECT_EQ(d.objectName(), QStringLiteral("frm_Szerkeszt"));
        // The table is empty, so the proposed key and number are 1.
        EXPECT_EQ(d.numberBox->text(), QStringLiteral("1"));
        EXPECT_EQ(d.townBox->text(), QStringLiteral("Szeged"));
        EXPECT_TRUE(d.activeCheck->isChecked());
        for (QDateEdit* picker : {d.birthDate, d.membershipDate, d.entryDate})
            EXPECT_EQ(picker->date(), QDate(2025, 3, 14)) << picker->objectName().toStdString();
        EXPECT_TRUE(d.nameBox->text().isEmpty());
        d.okButton->click();
    });
    trigger("aUj");

    EXPECT_TRUE(shownErrors().isEmpty());
    EXPECT_EQ(memberCount(), 1);
    // One concatenated value checks key, number, town, active flag and the three dates together.
    EXPECT_EQ(stored(QStringLiteral("SELECT ugyfel || '/' || sorszam || '/' || cim_varos || '/' || aktiv"
                                    " || '/' || dat_szul || '/' || dat_tag || '/' || dat_belep FROM ugyfel")),
              QStringLiteral("1/1/Szeged/I/2025-03-14/2025-03-14/2025-03-14"));
    // A name left empty is stored as NULL, not as an empty string.
    EXPECT_TRUE(stored(QStringLiteral("SELECT ugyfel_nev FROM ugyfel")).isNull());
    EXPECT_EQ(Tbl().state(), DataSet::State::Browse);
    EXPECT_EQ(Tbl().recordCount(), 1);
}

// Keys are the largest stored key plus one. With keys 1..3, deleting 2 leaves a maximum of 3, so
// the new key is 4. Deleting 4 brings the maximum back to 3, so the next new member gets 4 again.
TEST_P(MemberDialogTest, NewKeyIsTheLargestPlusOneSoADeletedKeyReturnsOnlyWhenItWasTheHighest)
{
    addThreeMembers();
    openMain();
    auto addNamed = [this](const QString& name) {
        inDialog([name](Tfrm_Szerkeszt& d) {
            retype(d.nameBox, name);
            d.okButton->click();
        });
        trigger("aUj");
        // The key is read back by name because the dialog does not report it.
        return stored(QStringLiteral("SELECT ugyfel FROM ugyfel WHERE ugyfel_nev = '%1'").arg(name)).toInt();
    };
    auto deleteKey = [this](int key) {
        ASSERT_TRUE(Tbl().locate(QStringLiteral("Ugyfel"), key));
        // Answers yes to the delete confirmation the command asks before removing the row.
        MessageBoxSeam::queueAnswer(true);
        trigger("aTorol");
    };

    deleteKey(2);
    EXPECT_EQ(addNamed(QStringLiteral("Első")), 4);
    deleteKey(4);
    EXPECT_EQ(addNamed(QStringLiteral("Második")), 4);
    // The number follows the key for a new member.
    EXPECT_EQ(stored(QStringLiteral("SELECT sorszam FROM ugyfel WHERE ugyfel = 4")).toInt(), 4);
}

TEST_P(MemberDialogTest, DeleteAsksAndLeavesEveryRelatedRowAndThePhoto)
{
    addThreeMembers();
    db.exec(QStringLiteral(
        "INSERT INTO ugyf_megj (ugyfel, datum, rovid) VALUES (2, '2024-01-01', 'hívni');"
        "INSERT INTO megj (ugyfel, doknev, doknev_rovid) VALUES (2, '/tmp/a.pdf', 'a.pdf');"
        "INSERT INTO ugyfel_fiztip (ugyfel, fiztip, honap, dij, esedekes) VALUES (2, 1, 12, 5000, '202501');"
        "INSERT INTO dijfizet (ugyfel, fiztip, esedekes, dij, fizetve) VALUES (2, 1, '202501', 5000, 'N');"));
    // The photo file is created at the member's photo path so the test can check that deleting the
    // member leaves it in place.
    ASSERT_TRUE(QDir().mkpath(MemberPhotoFolder()));
    QFile photo(MemberPhotoPath(2));
    ASSERT_TRUE(photo.open(QIODevice::WriteOnly));
    photo.close();
    openMain();
    ASSERT_TRUE(Tbl().locate(QStringLiteral("Ugyfel"), 2));

    // Answering no deletes nothing, yet the question still counts among the messages shown.
    MessageBoxSeam::queueAnswer(false);
    trigger("aTorol");
    EXPECT_EQ(memberCount(), 3);

    MessageBoxSeam::queueAnswer(true);
    trigger("aTorol");
    // One question for each of the two triggers, both with the same text and caption.
    ASSERT_EQ(MessageBoxSeam::shown().size(), 2);
    for (const ShownMessage& m : MessageBoxSeam::shown()) {
        EXPECT_EQ(m.kind, ShownMessage::Kind::Question);
        EXPECT_EQ(m.text, QStringLiteral("Valóban töröljem a sort?"));
        EXPECT_EQ(m.caption, QStringLiteral("Megerősítés"));
    }
    EXPECT_EQ(memberCount(), 2);
    EXPECT_EQ(Tbl().recordCount(), 2);
    // Only the ugyfel row goes; each related table keeps its one row for member 2.
    for (const char* table : {"ugyf_megj", "megj", "ugyfel_fiztip", "dijfizet"})
        EXPECT_EQ(stored(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE ugyfel = 2").arg(QLatin1String(table))).toInt(),
                  1)
            << table;
    EXPECT_TRUE(QFile::exists(MemberPhotoPath(2)));
}

TEST_P(MemberDialogTest, DeleteOnAnEmptyListAsksThenSaysThereIsNoRow)
{
    openMain();
    MessageBoxSeam::queueAnswer(true);
    // Even with no rows the confirmation is asked first; the error comes only after the yes.
    trigger("aTorol");
    ASSERT_EQ(MessageBoxSeam::shown().size(), 2);
    EXPECT_EQ(MessageBoxSeam::shown()[0].kind, ShownMessage::Kind::Question);
    EXPECT_EQ(shownErrors(), QStringList{QStringLiteral("Nincs törölhető sor.")});
}

TEST_P(MemberDialogTest, EditOnAnEmptyListAddsAMemberWithAKey)
{
    openMain();
    inDialog([](Tfrm_Szerkeszt& d) {
        // Edit on an empty list acts as new, so the key 1 is proposed.
        EXPECT_EQ(d.numberBox->text(), QStringLiteral("1"));
        d.cancelButton->click();
    });
    trigger("aSzerkeszt");
    // Cancelling that new member stores nothing and returns the dataset to Browse.
    EXPECT_EQ(memberCount(), 0);
    EXPECT_EQ(Tbl().state(), DataSet::State::Browse);

    inDialog([](Tfrm_Szerkeszt& d) {
        retype(d.nameBox, QStringLiteral("Új Tag"));
        d.okButton->click();
    });
    trigger("aSzerkeszt");
    EXPECT_EQ(stored(QStringLiteral("SELECT ugyfel || ' ' || ugyfel_nev FROM ugyfel")), QStringLiteral("1 Új Tag"));
}

TEST_P(MemberDialogTest, FocusOrderEnterAsTabFocusColourAndTheRemarkBoxTakingEnter)
{
    addThreeMembers();
    openMain();
    inDialog([](Tfrm_Szerkeszt& d) {
        QStringList order{QApplication::focusWidget()->objectName()};
        // Enter moves focus like Tab. The cap of 30 steps ends the loop if Enter never reaches the
        // OK button.
        while (QApplication::focusWidget() != d.okButton && order.size() < 30) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QWidget* w = QApplication::focusWidget();
            // a date picker's inner line edit stands for the picker
            if (qobject_cast<QDateEdit*>(w->parentWidget()))
                w = w->parentWidget();
            // Each stop is recorded by object name, so the expected order below is written in
            // those names.
            order << w->objectName();
            // Only line edits and date pickers are checked for the focus background colour.
            if (qobject_cast<QLineEdit*>(w) || qobject_cast<QDateEdit*>(w)) {
                EXPECT_EQ(w->palette().color(QPalette::Base), kFocusColor) << w->objectName().toStdString();
            }
        }
        // The name box was left on the first step, so it must have lost the colour.
        EXPECT_NE(d.nameBox->palette().color(QPalette::Base), kFocusColor) << "left boxes lose the colour";
        EXPECT_EQ(order.join(u' '),
                  QStringLiteral("Ugyfel_nev BitBtn1 Aktiv Sorszam Szigszam leanynev btnUgyfelValaszt "
                                 "Szulhely dtpDat_szul anya Cim_irsz Cim_varos Cim_cim Telefon Mobil fax "
                                 "emil dtpDat_tag dtpDat_belep Dat_kilep Button1"));
        // The section and type name boxes only show picked values and are kept out of the focus
        // chain.
        EXPECT_EQ(d.sectionName->focusPolicy(), Qt::NoFocus);
        EXPECT_EQ(d.typeName->focusPolicy(), Qt::NoFocus);

        // The remarks box is on the second page. Enter there inserts a line break instead of
        // moving focus, so "egy\nketto" is stored.
        d.pages->setCurrentIndex(1);
        d.remarksBox->setFocus();
        QTest::keyClicks(d.remarksBox, QStringLiteral("egy"));
        QTest::keyClick(d.remarksBox, Qt::Key_Return);
        QTest::keyClicks(d.remarksBox, QStringLiteral("ketto"));
        EXPECT_EQ(QApplication::focusWidget(), d.remarksBox);
        d.okButton->click();
    });
    trigger("aSzerkeszt");
    EXPECT_EQ(stored(QStringLiteral("SELECT megjegyzes FROM ugyfel WHERE ugyfel = 1")), QStringLiteral("egy\nketto"));
}

TEST_P(MemberDialogTest, TypedValuesPickersAndMaskedLeavingDateAreStoredOnOk)
{
    addThreeMembers();
    openMain();
    ASSERT_TRUE(Tbl().locate(QStringLiteral("Ugyfel"), 1));
    inDialog([](Tfrm_Szerkeszt& d) {
        EXPECT_EQ(d.nameBox->text(), QStringLiteral("Kiss Anna"));
        EXPECT_EQ(d.birthDate->date(), QDate(1980, 5, 6));
        // The ID card box turns typed letters to upper case: "ab123c" becomes "AB123C".
        retype(d.idCardBox, QStringLiteral("ab123c"));
        EXPECT_EQ(d.idCardBox->text(), QStringLiteral("AB123C"));
        d.leavingDateBox->setFocus();
        // The leaving date box is a masked line edit. Typing from its start fills the mask, so
        // "20240315" is stored as 2024-03-15.
        d.leavingDateBox->home(false);
        QTest::keyClicks(d.leavingDateBox, QStringLiteral("20240315"));
        d.membershipDate->setDate(QDate(2002, 3, 4));

        // Picking type 2 shows its name and moves focus on to the birth place box.
        pickInMasterData(QStringLiteral("Tipus"), 2);
        d.typePicker->click();
        EXPECT_EQ(d.typeName->text(), QStringLiteral("Ifjúsági"));
        EXPECT_EQ(d.focusWidget(), d.birthPlaceBox);

        // Picking section 3 moves focus to the active check box.
        pickInMasterData(QStringLiteral("Szakosztaly"), 3);
        d.sectionPicker->click();
        EXPECT_EQ(d.sectionName->text(), QStringLiteral("Kertbarát"));
        EXPECT_EQ(d.focusWidget(), d.activeCheck);

        // a picker closed without choosing keeps the value
        test::onNextModal<MasterDataWindow>([](MasterDataWindow& w) { w.aBezar->trigger(); });
        d.typePicker->click();
        EXPECT_EQ(d.typeName->text(), QStringLiteral("Ifjúsági"));
        d.okButton->click();
    });
    trigger("aSzerkeszt");
    EXPECT_TRUE(shownErrors().isEmpty());
    // The birth date was not touched and is stored unchanged as 1980-05-06.
    EXPECT_EQ(stored(QStringLiteral("SELECT szigszam || ' ' || dat_kilep || ' ' || dat_tag || ' ' || tipus"
                                    " || ' ' || szakosztaly || ' ' || dat_szul FROM ugyfel WHERE ugyfel = 1")),
              QStringLiteral("AB123C 2024-03-15 2002-03-04 2 3 1980-05-06"));
}

// The leaving date typed over the one held, the way dates are shown: the box is entered by the
// keyboard (all of it selected), so what is typed replaces the date, single-digit month and day
// included, and leaving the box shows the date as the field holds it.
TEST_P(MemberDialogTest, ALeavingDateTypedAsDatesAreShownIsStored)
{
    struct Case {
        const char* typed;
        const char* stored;
        const char* shown;
    };
    // For example, "2020.3.5" is read as 2020-03-05 and shown after leaving as "2020.03.05".
    const Case cases[] = {
        {"2020.03.15.", "2020-03-15", "2020.03.15"}, {"2020.3.5", "2020-03-05", "2020.03.05"},
        {"20200315", "2020-03-15", "2020.03.15"},    {"2024.2.29", "2024-02-29", "2024.02.29"},
        {"2021.12.3.", "2021-12-03", "2021.12.03"},
    };
    addThreeMembers();
    openMain();
    for (const Case& c : cases) {
        // Each case types over the same held date, reset in the database and reloaded before the
        // dialog opens.
        db.exec(QStringLiteral("UPDATE ugyfel SET Dat_kilep = '2001-07-22' WHERE Ugyfel = 1"));
        Tbl().refresh();
        ASSERT_TRUE(Tbl().locate(QStringLiteral("Ugyfel"), 1));
        QString shownAfterLeaving;
        inDialog([&](Tfrm_Szerkeszt& d) {
            d.entryDate->setFocus();
            // Entering by Tab from the entry date selects the whole box, so the typed text
            // replaces the held date.
            d.leavingDateBox->setFocus(Qt::TabFocusReason);
            QTest::keyClicks(d.leavingDateBox, QLatin1String(c.typed));
            // Leaving the box by Tab reformats its text into the shown form read on the next line.
            d.okButton->setFocus(Qt::TabFocusReason);
            shownAfterLeaving = d.leavingDateBox->displayText();
            d.okButton->click();
        });
        trigger("aSzerkeszt");
        EXPECT_TRUE(shownErrors().isEmpty()) << c.typed << ": " << shownErrors().join(u'\n').toStdString();
        EXPECT_EQ(shownAfterLeaving, QLatin1String(c.shown)) << c.typed;
        EXPECT_EQ(stored(QStringLiteral("SELECT dat_kilep FROM ugyfel WHERE ugyfel = 1")).toString(),
                  QLatin1String(c.stored))
            << c.typed;
        // Clearing messages keeps each case's error check to its own round.
        MessageBoxSeam::clear();
    }
}

TEST_P(MemberDialogTest, CancelReturnsTheRowToItsStoredValues)
{
    addThreeMembers();
    openMain();
    ASSERT_TRUE(Tbl().locate(QStringLiteral("Ugyfel"), 3));
    inDialog([](Tfrm_Szerkeszt& d) {
        retype(d.nameBox, QStringLiteral("Más Név"));
        d.birthDate->setDate(QDate(2000, 1, 1));
        // Escape cancels like the cancel button: both typed changes are dropped.
        QTest::keyClick(&d, Qt::Key_Escape);
    });
    trigger("aSzerkeszt");
    EXPECT_EQ(Tbl().state(), DataSet::State::Browse);
    // The in-memory field is back to the stored name, not only the database row.
    EXPECT_EQ(Tbl().fieldByName(QStringLiteral("Ugyfel_nev")).asString(), QStringLiteral("Tóth Éva"));
    EXPECT_EQ(stored(QStringLiteral("SELECT ugyfel_nev || ' ' || dat_szul FROM ugyfel WHERE ugyfel = 3")),
              QStringLiteral("Tóth Éva 1990-01-01"));
}

TEST_P(MemberDialogTest, AnEmptyStoredDateStaysEmptyUnlessTheUserSetsOne)
{
    addThreeMembers();
    openMain();
    ASSERT_TRUE(Tbl().locate(QStringLiteral("Ugyfel"), 2));
    inDialog([](Tfrm_Szerkeszt& d) {
        // A NULL stored date shows as an empty picker rather than today.
        EXPECT_EQ(d.birthDate->text().trimmed(), QString());
        // the first step from empty goes to today; typing starts with the year
        d.membershipDate->setFocus();
        // The first Up step on an empty picker gives the fixed today.
        QTest::keyClick(d.membershipDate, Qt::Key_Up);
        EXPECT_EQ(d.membershipDate->date(), QDate(2025, 3, 14));
        d.entryDate->setFocus();
        // Typing into an empty picker starts with the year, so "20240506" becomes 2024-05-06.
        QTest::keyClicks(d.entryDate, QStringLiteral("20240506"));
        EXPECT_EQ(d.entryDate->date(), QDate(2024, 5, 6));
        d.okButton->click();
    });
    trigger("aSzerkeszt");
    // The birth date the user never set is stored as NULL again.
    EXPECT_TRUE(stored(QStringLiteral("SELECT dat_szul FROM ugyfel WHERE ugyfel = 2")).isNull());
    EXPECT_EQ(stored(QStringLiteral("SELECT dat_tag FROM ugyfel WHERE ugyfel = 2")), QStringLiteral("2025-03-14"));
    EXPECT_EQ(stored(QStringLiteral("SELECT dat_belep FROM ugyfel WHERE ugyfel = 2")), QStringLiteral("2024-05-06"));
}

// The town from the postal code, run as the focus leaves the postal-code box.
struct TownCase {
    // Becomes the test name, with the backend appended.
    const char* name;
    // Set as the default town before the main window opens.
    const char* defaultTown;
    const char* typedTown;    // nullptr: left as the new member starts
    QList<const char*> codes; // typed one after the other, leaving the box each time
    // Expected both in the town box and in the stored row.
    const char* town;
};

// Parameterized over backend and case. backend() reads the backend from the tuple in place of the
// base fixture's own parameter.
class TownLookupTest : public MemberDialogFixture,
                       public ::testing::WithParamInterface<std::tuple<test::Backend, TownCase>> {
protected:
    test::Backend backend() const override { return std::get<0>(GetParam()); }
};

TEST_P(TownLookupTest, FillsOnlyADefaultOrEmptyTown)
{
    const TownCase& c = std::get<1>(GetParam());
    app().Beall.AlapVaros = QString::fromUtf8(c.defaultTown);
    openMain();
    inDialog([&c](Tfrm_Szerkeszt& d) {
        if (c.typedTown)
            retype(d.townBox, QString::fromUtf8(c.typedTown));
        // Each code is typed fresh and the box left with Tab, which runs the lookup once per code.
        for (const char* code : c.codes) {
            retype(d.postalCodeBox, QString::fromLatin1(code));
            QTest::keyClick(d.postalCodeBox, Qt::Key_Tab);
            EXPECT_NE(QApplication::focusWidget(), d.postalCodeBox);
        }
        EXPECT_EQ(d.townBox->text(), QString::fromUtf8(c.town));
        d.okButton->click();
    });
    trigger("aUj");
    // coalesce turns a NULL town into an empty string so it can be compared with the expected
    // text.
    EXPECT_EQ(stored(QStringLiteral("SELECT coalesce(cim_varos, '') FROM ugyfel")).toString(),
              QString::fromUtf8(c.town));
}

// In FoundTownStays, 1011 replaces the default Szeged with Budapest, and the later 6900 is ignored
// because the town is no longer the default. In CorrectedWhileStillDefault, the unknown 9999
// leaves the default Budapest, so 6900 can still set Makó.
INSTANTIATE_TEST_SUITE_P(
    Cases, TownLookupTest,
    ::testing::Combine(
        ::testing::Values(test::Backend::Folder, test::Backend::Server),
        ::testing::Values(TownCase{"DefaultTownReplaced", "Szeged", nullptr, {"1011"}, "Budapest"},
                          TownCase{"FoundTownStays", "Szeged", nullptr, {"1011", "6900"}, "Budapest"},
                          TownCase{"CorrectedWhileStillDefault", "Budapest", nullptr, {"9999", "6900"}, "Makó"},
                          TownCase{"UnknownCodeKeepsTown", "Szeged", nullptr, {"9999"}, "Szeged"},
                          TownCase{"CodeMustMatchExactly", "Szeged", nullptr, {"101"}, "Szeged"},
                          TownCase{"TypedTownStays", "Szeged", "Makó", {"1011"}, "Makó"},
                          TownCase{"NoDefaultEmptyTownFilled", "", nullptr, {"6720"}, "Szeged"},
                          TownCase{"NoDefaultFirstFoundStays", "", nullptr, {"6720", "1011"}, "Szeged"})),
    [](const auto& info) {
        // For example, "DefaultTownReplaced" on the folder backend becomes
        // "DefaultTownReplacedFolder".
        return std::string(std::get<1>(info.param).name)
               + (std::get<0>(info.param) == test::Backend::Folder ? "Folder" : "Server");
    });

// A store refused because another copy got there first: the message, the dialog again with
// everything typed, and cancel leaves the list as it was.
TEST_P(MemberDialogTest, RefusedStoreShowsTheDialogAgainAndCancelLeavesTheListAsItWas)
{
    addThreeMembers();
    openMain();
    Database other(QStringLiteral("masik"));
    other.open(Database::connectionParams(folder));

    // a new member whose key another copy takes while the dialog is open
    inDialog([&other](Tfrm_Szerkeszt& d) {
        // The other copy takes key 4 while the dialog is open, so OK clashes on that key.
        other.exec(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, sorszam) VALUES (4, 'Máshol', 4)"));
        retype(d.nameBox, QStringLiteral("Itt Írt"));
        retype(d.phoneBox, QStringLiteral("123"));
        d.okButton->click();
    });
    // Queued second, this handler gets the dialog shown again after the refusal, still holding the
    // typed values.
    inDialog([](Tfrm_Szerkeszt& d) {
        EXPECT_EQ(d.nameBox->text(), QStringLiteral("Itt Írt"));
        EXPECT_EQ(d.phoneBox->text(), QStringLiteral("123"));
        d.cancelButton->click();
    });
    trigger("aUj");
    ASSERT_EQ(shownErrors().size(), 1);
    // A single error is shown, starting with the key-clash text.
    EXPECT_TRUE(shownErrors()[0].startsWith(QStringLiteral("Kulcsütközés"))) << shownErrors()[0].toStdString();

    // an edit of a row another copy changed meanwhile
    MessageBoxSeam::clear();
    ASSERT_TRUE(Tbl().locate(QStringLiteral("Ugyfel"), 1));
    inDialog([&other](Tfrm_Szerkeszt& d) {
        // The other copy changes member 1 under the open dialog, so storing the edit is refused.
        other.exec(QStringLiteral("UPDATE ugyfel SET telefon = '555' WHERE ugyfel = 1"));
        retype(d.nameBox, QStringLiteral("Kiss Annamária"));
        d.okButton->click();
    });
    inDialog([](Tfrm_Szerkeszt& d) {
        EXPECT_EQ(d.nameBox->text(), QStringLiteral("Kiss Annamária"));
        d.cancelButton->click();
    });
    trigger("aSzerkeszt");
    EXPECT_EQ(shownErrors().size(), 1);

    // After both cancels the list is as before: Browse state, three rows, the original name, and
    // neither typed name stored.
    EXPECT_EQ(Tbl().state(), DataSet::State::Browse);
    EXPECT_EQ(Tbl().recordCount(), 3);
    EXPECT_EQ(Tbl().fieldByName(QStringLiteral("Ugyfel_nev")).asString(), QStringLiteral("Kiss Anna"));
    EXPECT_EQ(
        stored(QStringLiteral("SELECT COUNT(*) FROM ugyfel WHERE ugyfel_nev IN ('Itt Írt', 'Kiss Annamária')")).toInt(),
        0);
}

TEST_P(MemberDialogTest, TwoCopiesAddingAtOnceKeepTheSecondUsersTypedMember)
{
    addThreeMembers();
    openMain();
    Database other(QStringLiteral("masik"));
    other.open(Database::connectionParams(folder));

    inDialog([&other](Tfrm_Szerkeszt& d) {
        // the other copy proposed the same key and number, and stores first
        EXPECT_EQ(other.NextId(QStringLiteral("ugyfel"), QStringLiteral("ugyfel")), 4);
        other.exec(QStringLiteral("INSERT INTO ugyfel (ugyfel, ugyfel_nev, sorszam) VALUES (4, 'Első Gépről', 4)"));
        retype(d.nameBox, QStringLiteral("Második Gépről"));
        retype(d.streetBox, QStringLiteral("Fő utca 2."));
        d.okButton->click();
    });
    inDialog([](Tfrm_Szerkeszt& d) {
        // After the refused store the dialog comes back proposing the next free key, 5, and OK
        // then succeeds.
        EXPECT_EQ(d.numberBox->text(), QStringLiteral("5"));
        d.okButton->click();
    });
    trigger("aUj");
    ASSERT_EQ(shownErrors().size(), 1);
    // Key and number are both 5, and the street typed before the refusal was kept.
    EXPECT_EQ(stored(QStringLiteral("SELECT ugyfel || ' ' || sorszam || ' ' || cim_cim FROM ugyfel"
                                    " WHERE ugyfel_nev = 'Második Gépről'")),
              QStringLiteral("5 5 Fő utca 2."));
    EXPECT_EQ(stored(QStringLiteral("SELECT ugyfel_nev FROM ugyfel WHERE ugyfel = 4")), QStringLiteral("Első Gépről"));
    // The list ends on the member just stored.
    EXPECT_EQ(Tbl().fieldByName(QStringLiteral("Ugyfel_nev")).asString(), QStringLiteral("Második Gépről"));
}

TEST_P(MemberDialogTest, TakesTheFontSizeAndItsStoredPlace)
{
    // The font size setting is read when the dialog is built.
    app().Beall.Betumeret = 10;
    addThreeMembers();
    openMain();
    QPoint firstPlace;
    inDialog([&firstPlace](Tfrm_Szerkeszt& d) {
        EXPECT_EQ(d.font().pointSize(), 10);
        EXPECT_EQ(d.font().family(), QStringLiteral("Tahoma"));
        EXPECT_EQ(d.nameBox->font().pixelSize(), 15);
        EXPECT_EQ(d.remarksBox->font().pixelSize(), 12);
        // The dialog's position is kept when it closes, even on cancel, and the next opening
        // starts there.
        d.move(123, 77);
        firstPlace = d.pos();
        d.cancelButton->click();
    });
    trigger("aSzerkeszt");
    inDialog([&firstPlace](Tfrm_Szerkeszt& d) {
        EXPECT_EQ(d.pos(), firstPlace);
        d.cancelButton->click();
    });
    trigger("aSzerkeszt");
}

} // namespace

namespace {

// A leaving date typed only in part, or naming no real day, cannot be stored; "OK" must not
// close as if it had been, keeping the earlier date behind the user's back.
TEST_P(MemberDialogTest, ALeavingDateTheBoxCannotTakeKeepsTheDialogOpen)
{
    addThreeMembers();
    db.exec(QStringLiteral("UPDATE ugyfel SET Dat_kilep = '2020-01-01' WHERE Ugyfel = 1"));
    openMain();
    // A date missing its day, one missing its day with a dot, and a day that does not exist,
    // February 30.
    for (const char* typed : {"202403", "2024.3", "20240230"}) {
        ASSERT_TRUE(Tbl().locate(QStringLiteral("Ugyfel"), 1));
        MessageBoxSeam::clear();
        bool stayedOpen = false;
        inDialog([&](Tfrm_Szerkeszt& d) {
            d.leavingDateBox->setFocus();
            // The box is cleared and typing starts from its beginning, so only the typed
            // characters fill the mask.
            d.leavingDateBox->selectAll();
            QTest::keyClick(d.leavingDateBox, Qt::Key_Delete);
            d.leavingDateBox->home(false);
            QTest::keyClicks(d.leavingDateBox, QLatin1String(typed));
            d.okButton->click();
            // After a refused OK the dialog stays visible and focus goes back to the leaving date
            // box.
            stayedOpen = d.isVisible();
            EXPECT_EQ(QApplication::focusWidget(), d.leavingDateBox) << typed;
            // Escape cancels, so the held 2020-01-01 must remain stored.
            QTest::keyClick(&d, Qt::Key_Escape);
        });
        trigger("aSzerkeszt");
        EXPECT_TRUE(stayedOpen) << typed;
        // Each refusal shows exactly one error.
        EXPECT_EQ(shownErrors().size(), 1) << typed;
        EXPECT_EQ(stored(QStringLiteral("SELECT dat_kilep FROM ugyfel WHERE ugyfel = 1")).toString(),
                  QStringLiteral("2020-01-01"))
            << typed;
    }
}

// After F2 and OK the list stays on the edited member, so the next command acts on it; a
// number the field cannot hold keeps the dialog open on its page.
TEST_P(MemberDialogTest, EditKeepsTheListOnTheMemberAndRefusesANumberTooLarge)
{
    addThreeMembers();
    Tfrm_Main& main = showMain();
    ASSERT_TRUE(Tbl().locate(QStringLiteral("Ugyfel"), 3));
    // The status shows the current row out of the row count: the third of three.
    EXPECT_EQ(main.statusText(0), QStringLiteral("3 / 3"));
    inDialog([](Tfrm_Szerkeszt& d) {
        // This number is too large for the field. OK is pressed from the second page so the test
        // can check that the refused box's page comes forward.
        retype(d.numberBox, QStringLiteral("99999999999"));
        d.pages->setCurrentIndex(1);
        d.okButton->click();
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(d.pages->currentIndex(), 0) << "the page of the refused box comes forward";
        EXPECT_EQ(QApplication::focusWidget(), d.numberBox);
        // A number that fits is then accepted on the second OK.
        retype(d.numberBox, QStringLiteral("33"));
        d.okButton->click();
    });
    trigger("aSzerkeszt");
    EXPECT_EQ(shownErrors().size(), 1);
    activate(main);
    // Focusing the grid refreshes the status, which must still point at member 3.
    main.grid().setFocus(Qt::OtherFocusReason);
    EXPECT_EQ(main.statusText(0), QStringLiteral("3 / 3"));
    EXPECT_EQ(Tbl().fieldByName(QStringLiteral("Ugyfel")).asInteger(), 3);
    // The corrected number 33 is stored for the member that stayed current.
    EXPECT_EQ(stored(QStringLiteral("SELECT Sorszam FROM ugyfel WHERE Ugyfel = 3")).toInt(), 33);
}

// Runs every MemberDialogTest once on each backend.
INSTANTIATE_ON_BOTH_BACKENDS(MemberDialogTest);

} // namespace
