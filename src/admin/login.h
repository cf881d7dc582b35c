// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The login: whether the database asks for one, and the login dialog with its log and the
// change of one's own password.
#include "ui/dialog.h"

#include <memory>

class QLineEdit;
class QPushButton;

namespace zv {

class Database;
class Table;

// Sets LoginRequired from the first row (in key order) of the settings table `beallit`: true
// only when its vanbelep is "I"; an empty table asks for no login. A database without the table
// is of an older generation: raises zv::Error saying to upgrade it with the maintenance tool.
void ReadLoginSetting(Database& db);

class Tfrm_Login : public Dialog {
    Q_OBJECT
public:
    explicit Tfrm_Login(Database& db, QWidget* parent = nullptr);
    ~Tfrm_Login() override;

    bool loggedIn() const { return m_loggedIn; }

    QLineEdit* userBox;             // edtFelhasznalo, beside Label1 "Felhasználó"
    QLineEdit* passwordBox;         // edtJelszo, beside Label2 "Jelszó"
    QPushButton* okButton;          // btnOK
    QPushButton* newPasswordButton; // btnUjJelszo
    QPushButton* cancelButton;      // btnMegsem

private:
    // The user box names a user (exactly, letter case included) whose password is the one typed;
    // otherwise shows why not and returns false.
    bool CheckCredentials();
    void confirm();
    void changePassword();

    Database& m_db;
    std::unique_ptr<Table> m_users;
    bool m_loggedIn = false;
};

// Shows the login dialog; true once a user has logged in, false when it was closed otherwise.
bool RunLogin(Database& db);

} // namespace zv
