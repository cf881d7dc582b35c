// SPDX-License-Identifier: GPL-3.0-or-later
// The login dialog: the credential check, the log, "Új jelszó", and the login setting.
#include "admin/login.h"
#include "adminfixture.h"
#include "support/modal.h"
#include "support/testutil.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "ui/messageboxes.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

using namespace zv;
using zv::test::shownErrors;

namespace {

class LoginTest : public test::OnBothBackends<test::DatabaseFixture> {
protected:
    void SetUp() override
    {
        DatabaseFixture::SetUp();
        if (IsSkipped())
            return;
        MessageBoxSeam::install();
        app().fixedNow = QDateTime(QDate(2025, 3, 14), QTime(9, 30, 15));
        addUser(QStringLiteral("Kovacs"), QStringLiteral("titok"));
    }
    void TearDown() override
    {
        EXPECT_EQ(test::discardModalActions(), 0) << "a window never opened";
        MessageBoxSeam::uninstall();
        DatabaseFixture::TearDown();
    }

    // Types into the dialog and presses a button; the dialog is left open unless that closes it.
    static void type(Tfrm_Login& f, const QString& user, const QString& password)
    {
        f.userBox->setText(user);
        f.passwordBox->setText(password);
    }

    // One attempt with "OK", then "Mégsem" when it did not get in.
    bool attempt(const QString& user, const QString& password)
    {
        test::onNextModal<Tfrm_Login>([=](Tfrm_Login& f) {
            type(f, user, password);
            f.okButton->click();
            if (!f.loggedIn())
                f.cancelButton->click();
        });
        return RunLogin(*db);
    }

    struct LogRow {
        QString user;
        QString when;
        QString success;
    };
    QList<LogRow> logRows()
    {
        QList<LogRow> rows;
        const int n = count(QStringLiteral("SELECT count(*) FROM naplo"));
        for (int i = 0; i < n; ++i) {
            const QString at = QStringLiteral(" FROM naplo ORDER BY naplo LIMIT 1 OFFSET %1").arg(i);
            rows.append({db->scalar(QStringLiteral("SELECT felhasznalo") + at).toString(),
                         db->scalar(QStringLiteral("SELECT datum") + at).toString(),
                         db->scalar(QStringLiteral("SELECT sikeres") + at).toString()});
        }
        return rows;
    }

    static void answerInput(const QString& text)
    {
        test::onNextModal<QDialog>([=](QDialog& box) {
            auto* edit = box.findChild<QLineEdit*>(QStringLiteral("Edit1"));
            EXPECT_EQ(edit->echoMode(), QLineEdit::Password) << "a new password is not shown";
            edit->setText(text);
            box.accept();
        });
    }
};

const QString kInvalid = QStringLiteral("Érvénytelen felhasználó, vagy jelszó");

INSTANTIATE_ON_BOTH_BACKENDS(LoginTest);

} // namespace

TEST_P(LoginTest, DialogLayout)
{
    test::onNextModal<Tfrm_Login>([](Tfrm_Login& f) {
        EXPECT_EQ(f.objectName(), QStringLiteral("frm_Login"));
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Belépés azonosítás"));
        EXPECT_EQ(f.newPasswordButton->text(), QStringLiteral("Új jelszó"));
        EXPECT_EQ(f.cancelButton->text(), QStringLiteral("Mégsem"));
        EXPECT_EQ(f.passwordBox->echoMode(), QLineEdit::Password);
        EXPECT_TRUE(f.enterAsTab());
        QApplication::setActiveWindow(&f);
        ASSERT_TRUE(QTest::qWaitForWindowActive(&f));
        EXPECT_EQ(QApplication::focusWidget(), f.userBox);
        EXPECT_EQ(f.userBox->palette().color(QPalette::Base), kFocusColor);
        QTest::keyClick(f.userBox, Qt::Key_Return);
        EXPECT_EQ(QApplication::focusWidget(), f.passwordBox) << "Enter moves on like Tab";
        // painted, not only set: the password box has a style sheet of its own
        EXPECT_EQ(f.passwordBox->grab().toImage().pixelColor(f.passwordBox->width() / 2, f.passwordBox->height() / 2),
                  kFocusColor);
        QTest::keyClick(f.passwordBox, Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), f.okButton);
        QTest::keyClick(&f, Qt::Key_Escape);
    });
    EXPECT_FALSE(RunLogin(*db));
}

TEST_P(LoginTest, SuccessfulLoginLogsItAndSetsTheCurrentUser)
{
    EXPECT_TRUE(attempt(QStringLiteral("Kovacs"), QStringLiteral("titok")));
    EXPECT_TRUE(shownErrors().isEmpty());
    EXPECT_EQ(app().Beall.CurrentUser, QStringLiteral("Kovacs"));
    const QList<LogRow> log = logRows();
    ASSERT_EQ(log.size(), 1);
    EXPECT_EQ(log[0].user, QStringLiteral("Kovacs"));
    EXPECT_EQ(log[0].when, QStringLiteral("2025-03-14 09:30:15"));
    EXPECT_EQ(log[0].success, QStringLiteral("I"));
}

TEST_P(LoginTest, RefusedAttemptsAreLoggedAndTheDialogStaysOpen)
{
    struct Case {
        const char* user;
        const char* password;
    };
    // letter case of the code, an unknown code, a trailing blank, the wrong password
    const Case cases[] = {{"kovacs", "titok"}, {"Szabo", "titok"}, {"Kovacs ", "titok"}, {"Kovacs", "Titok"}};
    test::onNextModal<Tfrm_Login>([&](Tfrm_Login& f) {
        for (const Case& c : cases) {
            type(f, QString::fromUtf8(c.user), QString::fromUtf8(c.password));
            f.okButton->click();
            EXPECT_TRUE(f.isVisible()) << c.user;
            EXPECT_EQ(app().Beall.CurrentUser, QString::fromUtf8(c.user)) << "set on every OK";
        }
        type(f, QStringLiteral("Kovacs"), QStringLiteral("titok"));
        f.okButton->click(); // attempts are not limited
    });
    EXPECT_TRUE(RunLogin(*db));
    EXPECT_EQ(shownErrors(), QStringList(std::size(cases), kInvalid));
    const QList<LogRow> log = logRows();
    ASSERT_EQ(log.size(), int(std::size(cases)) + 1);
    for (size_t i = 0; i < std::size(cases); ++i) {
        EXPECT_EQ(log[i].user, QString::fromUtf8(cases[i].user));
        EXPECT_EQ(log[i].success, QStringLiteral("N"));
    }
    EXPECT_EQ(log.last().success, QStringLiteral("I"));
}

TEST_P(LoginTest, EmptyStoredPasswordNeverMatches)
{
    addUser(QStringLiteral("Uj"), QString());
    EXPECT_FALSE(attempt(QStringLiteral("Uj"), QString()));
    EXPECT_EQ(shownErrors(), QStringList{kInvalid});
    ASSERT_EQ(logRows().size(), 1);
    EXPECT_EQ(logRows()[0].success, QStringLiteral("N"));
}

TEST_P(LoginTest, CancelWritesNoLogRowAndEndsTheLogin)
{
    for (const bool escape : {false, true}) {
        test::onNextModal<Tfrm_Login>([=](Tfrm_Login& f) {
            type(f, QStringLiteral("Kovacs"), QStringLiteral("titok"));
            if (escape)
                QTest::keyClick(f.passwordBox, Qt::Key_Escape);
            else
                f.cancelButton->click();
        });
        EXPECT_FALSE(RunLogin(*db)) << escape;
    }
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_TRUE(MessageBoxSeam::shown().isEmpty());
}

TEST_P(LoginTest, NewPasswordIsCutToTenCharactersAndNeededExactly)
{
    const QString twelve = QStringLiteral("Hétfő-kedd12");
    test::onNextModal<Tfrm_Login>([&](Tfrm_Login& f) {
        type(f, QStringLiteral("Kovacs"), QStringLiteral("titok"));
        answerInput(twelve);
        answerInput(twelve);
        f.newPasswordButton->click();
        EXPECT_TRUE(f.isVisible()) << "the dialog stays open";
        EXPECT_EQ(f.passwordBox->text(), QStringLiteral("titok"));
        f.cancelButton->click();
    });
    EXPECT_FALSE(RunLogin(*db));
    ASSERT_EQ(MessageBoxSeam::shown().size(), 1);
    EXPECT_EQ(MessageBoxSeam::shown()[0].kind, ShownMessage::Kind::Info);
    EXPECT_EQ(MessageBoxSeam::shown()[0].text, QStringLiteral("Jelszó változtatás kész."));
    EXPECT_TRUE(logRows().isEmpty()) << "changing the password logs nothing";

    EXPECT_FALSE(attempt(QStringLiteral("Kovacs"), QStringLiteral("titok")));
    EXPECT_FALSE(attempt(QStringLiteral("Kovacs"), twelve));
    EXPECT_TRUE(attempt(QStringLiteral("Kovacs"), twelve.left(10)));
}

TEST_P(LoginTest, NewPasswordNeedsTheOldCredentialsAndTwoEqualAnswers)
{
    test::onNextModal<Tfrm_Login>([&](Tfrm_Login& f) {
        type(f, QStringLiteral("Kovacs"), QStringLiteral("rossz"));
        f.newPasswordButton->click(); // refused before any question
        type(f, QStringLiteral("Kovacs"), QStringLiteral("titok"));
        answerInput(QStringLiteral("egyik"));
        answerInput(QStringLiteral("másik"));
        f.newPasswordButton->click();
        answerInput(QStringLiteral("egyik"));
        test::onNextModal<QDialog>([](QDialog& box) { box.reject(); });
        f.newPasswordButton->click(); // the confirmation cancelled
        f.cancelButton->click();
    });
    EXPECT_FALSE(RunLogin(*db));
    EXPECT_EQ(shownErrors(), (QStringList{kInvalid, QStringLiteral("A megadott jelszavak nem egyezőek")}));
    EXPECT_EQ(MessageBoxSeam::shown().size(), 2);
    EXPECT_TRUE(logRows().isEmpty());
    EXPECT_TRUE(attempt(QStringLiteral("Kovacs"), QStringLiteral("titok"))) << "the old password still holds";
}

// "Új jelszó" with nothing typed twice would give a login with an empty password box.
TEST_P(LoginTest, AnEmptyNewPasswordIsRefused)
{
    test::onNextModal<Tfrm_Login>([&](Tfrm_Login& f) {
        type(f, QStringLiteral("Kovacs"), QStringLiteral("titok"));
        answerInput(QString());
        answerInput(QString());
        f.newPasswordButton->click();
        f.cancelButton->click();
    });
    EXPECT_FALSE(RunLogin(*db));
    EXPECT_EQ(shownErrors(), QStringList{QStringLiteral("Az új jelszó nem lehet üres.")});
    EXPECT_FALSE(attempt(QStringLiteral("Kovacs"), QString()));
    EXPECT_TRUE(attempt(QStringLiteral("Kovacs"), QStringLiteral("titok"))) << "the old password still holds";
}

TEST_P(LoginTest, LoginSettingFollowsTheFirstRowOfTheSettingsTable)
{
    struct Case {
        const char* sql;
        bool required;
    };
    const Case cases[] = {
        {"UPDATE beallit SET vanbelep = 'I'", true},
        {"UPDATE beallit SET vanbelep = 'N'", false},
        {"UPDATE beallit SET vanbelep = NULL", false},
        {"UPDATE beallit SET vanbelep = 'i'", false},
        {"DELETE FROM beallit; INSERT INTO beallit (vanbelep) VALUES ('I'); INSERT INTO beallit (vanbelep) VALUES "
         "('N')",
         true},
        {"DELETE FROM beallit", false},
    };
    for (const Case& c : cases) {
        db->exec(QString::fromUtf8(c.sql));
        app().Beall.LoginRequired = !c.required;
        ReadLoginSetting(*db);
        EXPECT_EQ(app().Beall.LoginRequired, c.required) << c.sql;
    }
    db->exec(QStringLiteral("DROP TABLE beallit"));
    EXPECT_THROW(ReadLoginSetting(*db), Error);
}

TEST_P(LoginTest, ChangesMadeWhileTheDialogIsOpenCount)
{
    test::onNextModal<Tfrm_Login>([&](Tfrm_Login& f) {
        // another copy changes the password and adds a user after the dialog opened
        StorePassword(
            *db, QStringLiteral("Kovacs"),
            db->scalar(QStringLiteral("SELECT jelszo FROM felhasznalo WHERE felhasznalo = 'Kovacs'")).toString(),
            QStringLiteral("uj"));
        addUser(QStringLiteral("Szabo"), QStringLiteral("jelszo"));
        type(f, QStringLiteral("Kovacs"), QStringLiteral("titok"));
        f.okButton->click();
        EXPECT_FALSE(f.loggedIn()) << "the old password no longer holds";
        type(f, QStringLiteral("Szabo"), QStringLiteral("jelszo"));
        f.okButton->click();
    });
    EXPECT_TRUE(RunLogin(*db));
    EXPECT_EQ(shownErrors(), QStringList{kInvalid});
}

TEST_P(LoginTest, NewPasswordIsRefusedWhenTheUserChangedMeanwhile)
{
    const QString otherHash = HashPassword(QStringLiteral("masik"));
    // between the check and the store another copy sets a password, then deletes the user
    const QString changes[] = {
        QStringLiteral("UPDATE felhasznalo SET jelszo = :h WHERE felhasznalo = 'Kovacs'"),
        QStringLiteral("DELETE FROM felhasznalo WHERE felhasznalo = 'Kovacs'"),
    };
    for (const QString& change : changes) {
        db->exec(QStringLiteral("UPDATE felhasznalo SET jelszo = :h WHERE felhasznalo = 'Kovacs'"),
                 {{QStringLiteral("h"), HashPassword(QStringLiteral("titok"))}});
        test::onNextModal<Tfrm_Login>([&](Tfrm_Login& f) {
            type(f, QStringLiteral("Kovacs"), QStringLiteral("titok"));
            answerInput(QStringLiteral("uj"));
            test::onNextModal<QDialog>([&](QDialog& box) {
                db->exec(change, change.contains(QStringLiteral(":h")) ? QVariantMap{{QStringLiteral("h"), otherHash}}
                                                                       : QVariantMap{});
                box.findChild<QLineEdit*>(QStringLiteral("Edit1"))->setText(QStringLiteral("uj"));
                box.accept();
            });
            f.newPasswordButton->click();
            f.cancelButton->click();
        });
        EXPECT_FALSE(RunLogin(*db));
        if (change.startsWith(QStringLiteral("UPDATE"))) {
            EXPECT_TRUE(PasswordMatches(
                db->scalar(QStringLiteral("SELECT jelszo FROM felhasznalo WHERE felhasznalo = 'Kovacs'")).toString(),
                QStringLiteral("masik")))
                << "the other copy's password stays";
        }
    }
    EXPECT_EQ(shownErrors().size(), 2);
    for (const ShownMessage& m : MessageBoxSeam::shown())
        EXPECT_NE(m.kind, ShownMessage::Kind::Info) << "no change is reported as done";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM felhasznalo WHERE felhasznalo = 'Kovacs'")), 0);
}
