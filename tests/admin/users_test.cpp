// SPDX-License-Identifier: GPL-3.0-or-later
// Users and rights: the edit dialog's checks, the mends that keep a database usable, and the
// rights that refuse the administration and master-data changes while the login is on.
#include "admin/rights.h"
#include "admin/users.h"
#include "adminfixture.h"
#include "support/testutil.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "masterdata/masterdata.h"
#include "store/table.h"
#include "ui/messageboxes.h"

#include <QAction>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace zv;
using zv::test::shownErrors;

namespace {

// Fixture that runs each test on both back ends with an open Table over felhasznalo, ordered by
// the felhasznalo column; the seeded database holds exactly one user, rendszergazda, as the row
// counts in the tests below show.
class UsersTest : public test::OnBothBackends<test::DatabaseFixture> {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        // A skipped back end leaves no usable database, so nothing below may touch db.
        if (IsSkipped())
            return;
        // The seam goes in before any window is built, so that shownErrors can read the error
        // messages and queueAnswer can supply the answers to the questions the windows ask.
        MessageBoxSeam::install();
        users = std::make_unique<Table>(*db, QStringLiteral("felhasznalo"));
        users->setOrderFields(QStringLiteral("felhasznalo"));
        users->open();
    }
    void TearDown() override
    {
        // Teardown runs in the reverse order of SetUp: the table is released while its database is
        // still open, then the seam is removed, then the base fixture closes the database.
        users.reset();
        MessageBoxSeam::uninstall();
        DatabaseFixture::TearDown();
    }
    // Reads one column of one user by code. Only the code is bound as a parameter; the column name
    // is pasted into the SQL text, so field must be a literal column name.
    QString value(const QString& code, const char* field)
    {
        return db
            ->scalar(QStringLiteral("SELECT %1 FROM felhasznalo WHERE felhasznalo = :k").arg(QLatin1String(field)),
                     {{QStringLiteral("k"), code}})
            .toString();
    }
    // Runs the edit dialog on the current row (already in insert or edit mode) with the boxes
    // set; true when it stored the row.
    bool confirm(const QString& code, const QString& password, const QString& again, bool admin)
    {
        // The dialog works on the table the caller already put into insert or edit mode, and it
        // writes the row through that table.
        Tfrm_FelhasznaloSzerkeszt f(*users);
        test::retype(f.codeBox, code);
        f.passwordBox->setText(password);
        f.confirmationBox->setText(again);
        f.administratorBox->setChecked(admin);
        f.okButton->click();
        // Accepted means every check passed on OK; a refused OK leaves the dialog open and records
        // an error instead.
        return f.result() == QDialog::Accepted;
    }
    std::unique_ptr<Table> users;
};

// The expected values fit the rule (width − 200) / 2, with a half rounded to the even number: 600
// gives 200, 511 gives 155.5 and so 156, and 513 gives 156.5 and so also 156.
TEST_P(UsersTest, NameColumnsShareWhatThePictureColumnsLeave)
{
    EXPECT_EQ(Tfrm_Felhasznalo::NameColumnWidth(511), 156); // 155.5: the half goes to the even one
    EXPECT_EQ(Tfrm_Felhasznalo::NameColumnWidth(513), 156); // 156.5
    EXPECT_EQ(Tfrm_Felhasznalo::NameColumnWidth(600), 200);
}

TEST_P(UsersTest, NewUserStartsWithoutRightsAndMustTypeAPassword)
{
    Tfrm_Felhasznalo window(*db);
    Table& t = window.table();
    t.append();
    // Both flags are set to N before the dialog opens, so the checkboxes have a stored value to
    // show, and the test checks that they come up unchecked.
    t.fieldByName(QStringLiteral("rendszergazda")).setValue(QStringLiteral("N"));
    t.fieldByName(QStringLiteral("torzsszerkeszt")).setValue(QStringLiteral("N"));
    {
        Tfrm_FelhasznaloSzerkeszt f(t);
        EXPECT_FALSE(f.administratorBox->isChecked());
        EXPECT_FALSE(f.masterDataBox->isChecked());
        EXPECT_EQ(f.passwordBox->echoMode(), QLineEdit::Password);
        EXPECT_EQ(f.passwordBox->maxLength(), kPasswordLength);
        test::retype(f.codeBox, QStringLiteral("Kovacs"));
        f.okButton->click();
        // A code with no password is refused as incomplete, with exactly one message.
        EXPECT_EQ(shownErrors(), QStringList{QStringLiteral("Hiányos adat megadás")});
        f.passwordBox->setText(QStringLiteral("titok"));
        f.confirmationBox->setText(QStringLiteral("titkok"));
        f.okButton->click();
        // shownErrors keeps the earlier messages as well, so only the newest one is compared.
        EXPECT_EQ(shownErrors().last(), QStringLiteral("Hibás jelszó megadás"));
        f.confirmationBox->setText(QStringLiteral("titok"));
        f.okButton->click();
        // A matching pair of passwords is accepted; the jelszo column is then checked with
        // PasswordMatches, not by comparing text.
        EXPECT_EQ(f.result(), QDialog::Accepted);
    }
    EXPECT_EQ(value(QStringLiteral("Kovacs"), "rendszergazda"), QStringLiteral("N"));
    EXPECT_EQ(value(QStringLiteral("Kovacs"), "torzsszerkeszt"), QStringLiteral("N"));
    EXPECT_TRUE(PasswordMatches(value(QStringLiteral("Kovacs"), "jelszo"), QStringLiteral("titok")));
}

// When both password boxes are left empty on edit, the stored password stays. Renaming the user to
// an existing code is refused; renaming to a free code is accepted, and the old password still
// matches under the new code.
TEST_P(UsersTest, EditWithEmptyPasswordKeepsItAndDuplicateCodeIsRefused)
{
    addUser(QStringLiteral("Kovacs"), QStringLiteral("titok"));
    // addUser writes straight to the database, so the table must refresh before locate can find
    // the new row.
    users->refresh();
    ASSERT_TRUE(users->locate(QStringLiteral("felhasznalo"), QStringLiteral("Kovacs")));
    users->edit();
    EXPECT_FALSE(confirm(QStringLiteral("rendszergazda"), {}, {}, false));
    EXPECT_EQ(shownErrors(), QStringList{QStringLiteral("Ez a kód már foglalt.")});
    EXPECT_TRUE(confirm(QStringLiteral("Kovacs2"), {}, {}, false));
    EXPECT_TRUE(PasswordMatches(value(QStringLiteral("Kovacs2"), "jelszo"), QStringLiteral("titok")));

    // A new row with a taken code is refused even with a matching password; cancel drops the
    // insert that is still pending.
    users->append();
    EXPECT_FALSE(confirm(QStringLiteral("Kovacs2"), QStringLiteral("x"), QStringLiteral("x"), false));
    EXPECT_EQ(shownErrors().last(), QStringLiteral("Ez a kód már foglalt."));
    users->cancel();
}

// With rendszergazda as the only user whose rendszergazda column is I, clearing the box is refused
// and the column stays I, and deleting the user is refused as well.
TEST_P(UsersTest, LastAdministratorKeepsTheRightAndCannotBeDeleted)
{
    ASSERT_TRUE(users->locate(QStringLiteral("felhasznalo"), QStringLiteral("rendszergazda")));
    users->edit();
    EXPECT_FALSE(confirm(QStringLiteral("rendszergazda"), {}, {}, false));
    EXPECT_TRUE(shownErrors().last().startsWith(QStringLiteral("Az utolsó rendszergazda nem veszítheti el")));
    users->cancel();
    EXPECT_EQ(value(QStringLiteral("rendszergazda"), "rendszergazda"), QStringLiteral("I"));

    {
        Tfrm_Felhasznalo window(*db);
        window.table().first();
        // The queued yes answers the delete question, so the refusal must come from the
        // last-administrator rule and not from a no.
        MessageBoxSeam::queueAnswer(true);
        window.aTorol->trigger();
        EXPECT_TRUE(shownErrors().last().startsWith(QStringLiteral("Az utolsó rendszergazda nem törölhető")));
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM felhasznalo")), 1);
    }

    // with a second administrator both changes go through
    db->exec(QStringLiteral("UPDATE felhasznalo SET rendszergazda = 'I' WHERE felhasznalo = 'rendszergazda'"));
    // Masik becomes a second user whose rendszergazda column is I, so removing rendszergazda no
    // longer leaves the table without one.
    addUser(QStringLiteral("Masik"), QStringLiteral("jelszo"));
    db->exec(QStringLiteral("UPDATE felhasznalo SET rendszergazda = 'I' WHERE felhasznalo = 'Masik'"));
    Tfrm_Felhasznalo window(*db);
    ASSERT_TRUE(window.table().locate(QStringLiteral("felhasznalo"), QStringLiteral("rendszergazda")));
    MessageBoxSeam::queueAnswer(true);
    window.aTorol->trigger();
    // One row is left: Masik. The delete of rendszergazda went through.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM felhasznalo")), 1);
}

// With the login on, the row named in CurrentUser cannot be deleted even after a yes, and exactly
// one message is shown.
TEST_P(UsersTest, LoggedInUserCannotBeDeleted)
{
    addUser(QStringLiteral("Kovacs"), QStringLiteral("titok"));
    app().Beall.LoginRequired = true;
    app().Beall.CurrentUser = QStringLiteral("Kovacs");
    Tfrm_Felhasznalo window(*db);
    ASSERT_TRUE(window.table().locate(QStringLiteral("felhasznalo"), QStringLiteral("Kovacs")));
    MessageBoxSeam::queueAnswer(true);
    window.aTorol->trigger();
    EXPECT_EQ(shownErrors(), QStringList{QStringLiteral("A bejelentkezett felhasználó nem törölhető.")});
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM felhasznalo WHERE felhasznalo = 'Kovacs'")), 1);
}

// Kovacs has neither flag, Szabo has only torzsszerkeszt, and the seeded rendszergazda user passes
// both checks. An empty refusal means allowed, and with the login off every user is allowed.
TEST_P(UsersTest, RightsAreRefusedOnlyWhileTheLoginIsOn)
{
    addUser(QStringLiteral("Kovacs"), QStringLiteral("titok")); // neither right
    addUser(QStringLiteral("Szabo"), QStringLiteral("titok"));
    db->exec(QStringLiteral("UPDATE felhasznalo SET torzsszerkeszt = 'I' WHERE felhasznalo = 'Szabo'"));
    app().Beall.CurrentUser = QStringLiteral("Kovacs");

    app().Beall.LoginRequired = false;
    EXPECT_TRUE(AdministratorRefusal(*db).isEmpty());
    EXPECT_TRUE(MasterDataRefusal(*db).isEmpty());

    app().Beall.LoginRequired = true;
    EXPECT_FALSE(AdministratorRefusal(*db).isEmpty());
    EXPECT_FALSE(MasterDataRefusal(*db).isEmpty());
    // ShowUsers applies the same refusal on its own and throws Error, so a caller that skips
    // AdministratorRefusal is still stopped.
    EXPECT_THROW(ShowUsers(*db), Error) << "reached another way, still refused";

    app().Beall.CurrentUser = QStringLiteral("Szabo");
    EXPECT_FALSE(AdministratorRefusal(*db).isEmpty());
    EXPECT_TRUE(MasterDataRefusal(*db).isEmpty());

    app().Beall.CurrentUser = QStringLiteral("rendszergazda");
    EXPECT_TRUE(AdministratorRefusal(*db).isEmpty());
    EXPECT_TRUE(MasterDataRefusal(*db).isEmpty());
}

// MasterDataEditRefusal returns whatever the installed check returns; installing an empty function
// brings back the empty refusal.
TEST_P(UsersTest, MasterDataChangesFollowTheCheck)
{
    SetMasterDataEditCheck([] { return QStringLiteral("nincs jog"); });
    EXPECT_EQ(MasterDataEditRefusal(), QStringLiteral("nincs jog"));
    SetMasterDataEditCheck({});
    EXPECT_TRUE(MasterDataEditRefusal().isEmpty());
}

} // namespace

#include "admin/settingsdialog.h"
#include "support/modal.h"

namespace {

TEST_P(UsersTest, LoginCannotBeSwitchedOnWithoutAnAdministratorsPassword)
{
    db->exec(QStringLiteral("UPDATE felhasznalo SET jelszo = NULL"));
    // The callback is registered before ShowSettings opens the dialog, and it drives the dialog
    // from inside it.
    test::onNextModal<Tfrm_Beallit>([](Tfrm_Beallit& f) {
        f.loginBox->click();
        f.okButton->click();
        EXPECT_EQ(f.result(), 0) << "stays open";
        // Cancel closes the dialog that the refused OK left open, so ShowSettings can return.
        f.cancelButton->click();
    });
    ShowSettings(*db);
    EXPECT_EQ(shownErrors(), QStringList{QStringLiteral(
                                 "A belépés csak akkor kapcsolható be, ha van jelszóval rendelkező rendszergazda.")});
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT vanbelep FROM beallit")).toString(), QStringLiteral("N"));

    db->exec(QStringLiteral("UPDATE felhasznalo SET jelszo = :h"),
             {{QStringLiteral("h"), HashPassword(QStringLiteral("x"))}});
    test::onNextModal<Tfrm_Beallit>([](Tfrm_Beallit& f) {
        f.loginBox->click();
        f.fullScreenBox->setChecked(false);
        f.okButton->click();
    });
    ShowSettings(*db);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT vanbelep FROM beallit")).toString(), QStringLiteral("I"));
    EXPECT_TRUE(app().Beall.LoginRequired);
    EXPECT_FALSE(app().Beall.TeljesKep);
}

INSTANTIATE_ON_BOTH_BACKENDS(UsersTest);

} // namespace
