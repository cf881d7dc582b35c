#include "login.h"

#include "passwords.h"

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

const QString kInvalid = QStringLiteral("Érvénytelen felhasználó, vagy jelszó");

} // namespace

void ReadLoginSetting(Database& db)
{
    if (!db.tableNames().contains(QStringLiteral("beallit"), Qt::CaseInsensitive))
        throw Error(QStringLiteral("Az adatbázis egy korábbi programváltozattal készült. Frissítse a "
                                   "karbantartó programmal (zelvanor-karb), majd indítsa újra a programot."));
    Table settings(db, QStringLiteral("beallit"));
    settings.open();
    settings.first();
    app().Beall.LoginRequired = !settings.isEmpty() && settings.fieldByName(QStringLiteral("vanbelep")).asString() == u"I";
}

Tfrm_Login::Tfrm_Login(Database& db, QWidget* parent)
    : Dialog(QStringLiteral("frm_Login"), Place::Centred, parent), m_db(db),
      m_users(std::make_unique<Table>(db, QStringLiteral("felhasznalo")))
{
    setWindowTitle(QStringLiteral("Belépés azonosítás"));
    setEnterAsTab(true);

    // created in tab order
    edtFelhasznalo = new QLineEdit(this);
    edtFelhasznalo->setObjectName(QStringLiteral("edtFelhasznalo"));
    edtJelszo = new QLineEdit(this);
    edtJelszo->setObjectName(QStringLiteral("edtJelszo"));
    edtJelszo->setEchoMode(QLineEdit::Password);
    edtJelszo->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    btnOK = new QPushButton(QStringLiteral("OK"), this);
    btnOK->setObjectName(QStringLiteral("btnOK"));
    btnUjJelszo = new QPushButton(QStringLiteral("Új jelszó"), this);
    btnUjJelszo->setObjectName(QStringLiteral("btnUjJelszo"));
    btnMegsem = new QPushButton(QStringLiteral("Mégsem"), this);
    btnMegsem->setObjectName(QStringLiteral("btnMegsem"));
    for (QLineEdit* edit : {edtFelhasznalo, edtJelszo})
        edit->setMinimumWidth(160);

    auto* fields = new QFormLayout;
    fields->addRow(QStringLiteral("Felhasználó"), edtFelhasznalo);
    fields->addRow(QStringLiteral("Jelszó"), edtJelszo);
    auto* top = new QHBoxLayout;
    top->addWidget(NewDialogPicture(this, QStringLiteral("dialog-password"), QStyle::SP_DialogApplyButton),
                   0, Qt::AlignTop);
    top->addSpacing(8);
    top->addLayout(fields);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(btnOK);
    buttons->addWidget(btnUjJelszo);
    buttons->addWidget(btnMegsem);
    auto* layout = new QVBoxLayout(this);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addLayout(top);
    layout->addSpacing(6);
    layout->addLayout(buttons);

    connect(btnOK, &QPushButton::clicked, this, &Tfrm_Login::btnOKClick);
    connect(btnUjJelszo, &QPushButton::clicked, this, &Tfrm_Login::btnUjJelszoClick);
    connect(btnMegsem, &QPushButton::clicked, this, &QDialog::reject);

    m_users->open();
}

Tfrm_Login::~Tfrm_Login() = default;

bool Tfrm_Login::CheckCredentials()
{
    // another copy may have changed the users since the dialog opened
    m_users->refresh();
    const bool known = m_users->locate(QStringLiteral("felhasznalo"), edtFelhasznalo->text());
    // an unknown code costs the same check as a wrong password
    const QString stored = known ? m_users->fieldByName(QStringLiteral("jelszo")).asString() : QString();
    if (PasswordMatches(stored, edtJelszo->text()) && known)
        return true;
    ShowError(kInvalid, this);
    return false;
}

void Tfrm_Login::btnOKClick()
{
    try {
        Table log(m_db, QStringLiteral("naplo"));
        log.open();
        log.append();
        log.fieldByName(QStringLiteral("felhasznalo")).setValue(edtFelhasznalo->text());
        log.fieldByName(QStringLiteral("datum")).setValue(now());
        m_loggedIn = CheckCredentials();
        log.fieldByName(QStringLiteral("sikeres")).setValue(m_loggedIn ? QStringLiteral("I") : QStringLiteral("N"));
        log.post();
    } catch (const Error& e) {
        // no login without its log row
        m_loggedIn = false;
        ShowError(e.message(), this);
    }
    app().Beall.CurrentUser = edtFelhasznalo->text();
    if (m_loggedIn)
        accept();
}

void Tfrm_Login::btnUjJelszoClick()
{
    try {
        if (!CheckCredentials())
            return;
        QString first;
        if (!InputMasked(QStringLiteral("Jelszó megadása"), QStringLiteral("Add meg az új jelszót"), QString(), first))
            return;
        QString second;
        if (!InputMasked(QStringLiteral("Megerősítés"), QStringLiteral("Add újra az új jelszót"), QString(), second))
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
        StorePassword(m_db, m_users->fieldByName(QStringLiteral("felhasznalo")).asString(),
                      m_users->fieldByName(QStringLiteral("jelszo")).asString(), first);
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
