// SPDX-License-Identifier: GPL-3.0-or-later
#include "login.h"

#include "store/passwords.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "ui/inputdialogs.h"
#include "ui/messageboxes.h"
#include "store/database.h"
#include "store/table.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv {

namespace {

// The same message is shown for an unknown user and for a wrong password, so it does not tell
// which of the two was wrong.
const QString kInvalid = QStringLiteral("Érvénytelen felhasználó, vagy jelszó");

} // namespace

void ReadLoginSetting(Database& db)
{
    // The check ignores letter case, so any casing of the table name counts as present.
    if (!db.tableNames().contains(QStringLiteral("beallit"), Qt::CaseInsensitive))
        throw Error(QStringLiteral("Az adatbázis egy korábbi programváltozattal készült. Frissítse a "
                                   "karbantartó programmal (zelvanor-karb), majd indítsa újra a programot."));
    Table settings(db, QStringLiteral("beallit"));
    settings.open();
    settings.first();
    // isEmpty() is tested first, so vanbelep is never read from an empty table.
    app().Beall.LoginRequired = !settings.isEmpty()
                                && settings.fieldByName(QStringLiteral("vanbelep")).asString() == u"I";
}

Tfrm_Login::Tfrm_Login(Database& db, QWidget* parent)
    : Dialog(QStringLiteral("frm_Login"), Place::Centred, parent), m_db(db),
      m_users(std::make_unique<Table>(db, QStringLiteral("felhasznalo")))
{
    setWindowTitle(QStringLiteral("Belépés azonosítás"));
    // The password box hides the typed characters; the user box shows them.
    setEnterAsTab(true);

    // created in tab order
    userBox = new QLineEdit(this);
    userBox->setObjectName(QStringLiteral("edtFelhasznalo"));
    passwordBox = new QLineEdit(this);
    passwordBox->setObjectName(QStringLiteral("edtJelszo"));
    passwordBox->setEchoMode(QLineEdit::Password);
    passwordBox->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("btnOK"));
    newPasswordButton = new QPushButton(QStringLiteral("Új jelszó"), this);
    newPasswordButton->setObjectName(QStringLiteral("btnUjJelszo"));
    cancelButton = new QPushButton(QStringLiteral("Mégsem"), this);
    cancelButton->setObjectName(QStringLiteral("btnMegsem"));
    for (QLineEdit* edit : {userBox, passwordBox})
        edit->setMinimumWidth(160);

    auto* fields = new QFormLayout;
    // Each label is the buddy of its box, so its shortcut moves the focus to that box.
    auto addField = [&](const char* name, const QString& caption, QLineEdit* box) {
        auto* label = new QLabel(caption, this);
        label->setObjectName(QLatin1String(name));
        label->setBuddy(box);
        fields->addRow(label, box);
    };
    addField("Label1", QStringLiteral("Felhasználó"), userBox);
    addField("Label2", QStringLiteral("Jelszó"), passwordBox);
    auto* top = new QHBoxLayout;
    top->addWidget(NewDialogPicture(this, QStringLiteral("dialog-password"), QStyle::SP_DialogApplyButton), 0,
                   Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(newPasswordButton);
    buttons->addWidget(cancelButton);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    connect(okButton, &QPushButton::clicked, this, &Tfrm_Login::confirm);
    connect(newPasswordButton, &QPushButton::clicked, this, &Tfrm_Login::changePassword);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // The users are read when the dialog is built; CheckCredentials refreshes them before each
    // check.
    m_users->open();
}

Tfrm_Login::~Tfrm_Login() = default;

bool Tfrm_Login::CheckCredentials()
{
    // another copy may have changed the users since the dialog opened
    m_users->refresh();
    const bool known = m_users->locate(QStringLiteral("felhasznalo"), userBox->text());
    // an unknown code costs the same check as a wrong password
    const QString stored = known ? m_users->fieldByName(QStringLiteral("jelszo")).asString() : QString();
    // The password is compared before `known` is tested, so the comparison runs for unknown codes
    // as well.
    if (PasswordMatches(stored, passwordBox->text()) && known)
        return true;
    ShowError(kInvalid, this);
    return false;
}

void Tfrm_Login::confirm()
{
    try {
        // The log row is appended and filled before the check, and posted whatever its outcome. If
        // any table step throws, the login fails.
        Table log(m_db, QStringLiteral("naplo"));
        log.open();
        log.append();
        log.fieldByName(QStringLiteral("felhasznalo")).setValue(userBox->text());
        log.fieldByName(QStringLiteral("datum")).setValue(now());
        m_loggedIn = CheckCredentials();
        log.fieldByName(QStringLiteral("sikeres")).setValue(m_loggedIn ? QStringLiteral("I") : QStringLiteral("N"));
        log.post();
    } catch (const Error& e) {
        // no login without its log row
        m_loggedIn = false;
        ShowError(e.message(), this);
    }
    // The typed name is recorded as the current user before accept(), whether or not the login
    // succeeded.
    app().Beall.CurrentUser = userBox->text();
    if (m_loggedIn)
        accept();
}

void Tfrm_Login::changePassword()
{
    try {
        // A successful check leaves m_users on the user's own row, which is read below.
        if (!CheckCredentials())
            return;
        QString first;
        // the new password is not shown while it is typed
        if (!AskText(QStringLiteral("Jelszó megadása"), QStringLiteral("Add meg az új jelszót"), first,
                     QLatin1Char('*')))
            return;
        QString second;
        if (!AskText(QStringLiteral("Megerősítés"), QStringLiteral("Add újra az új jelszót"), second, QLatin1Char('*')))
            return;
        if (first != second) {
            ShowError(QStringLiteral("A megadott jelszavak nem egyezőek"), this);
            return;
        }
        // an empty password would let anyone in who leaves the box empty
        if (first.isEmpty()) {
            ShowError(QStringLiteral("Az új jelszó nem lehet üres."), this);
            return;
        }
        // The user's code and the stored password come from the row CheckCredentials located.
        StorePassword(m_db, m_users->fieldByName(QStringLiteral("felhasznalo")).asString(),
                      m_users->fieldByName(QStringLiteral("jelszo")).asString(), first);
        // The refresh makes the next check see the new password.
        m_users->refresh();
        ShowInfo(QStringLiteral("Jelszó változtatás kész."), this);
    } catch (const Error& e) {
        ShowError(e.message(), this);
    }
}

bool RunLogin(Database& db)
{
    return RunModal<Tfrm_Login>([](Tfrm_Login&) {}, [](Tfrm_Login&) {}, db);
}

} // namespace zv
