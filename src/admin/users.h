// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The users window and its edit dialog. Passwords stay hashes: the edit dialog's password boxes
// start empty, empty keeps the stored password, and a new user must type one.
#include "ui/listwindow.h"

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zv {

class Database;
class Table;

class Tfrm_Felhasznalo : public ListWindow {
    Q_OBJECT
public:
    explicit Tfrm_Felhasznalo(Database& db, QWidget* parent = nullptr);
    ~Tfrm_Felhasznalo() override;

    Table& table() const { return *m_tbl; }

    QLabel* header; // Panel1
    QAction* aUj;
    QAction* aSzerkeszt;
    QAction* aTorol;
    QAction* aBezar;

    // The code and name columns share what the two picture columns leave.
    static int NameColumnWidth(int gridWidth);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void newUser();
    void editUser();
    void deleteUser();
    void runEditDialog();

    Database& m_db;
    std::unique_ptr<Table> m_tbl;
};

class Tfrm_FelhasznaloSzerkeszt : public Dialog {
    Q_OBJECT
public:
    Tfrm_FelhasznaloSzerkeszt(Table& users, QWidget* parent = nullptr);

    QLineEdit* codeBox;          // edtKod
    QCheckBox* administratorBox; // chkRendszergazda
    QCheckBox* masterDataBox;    // chkTorzsszerkeszt
    QLineEdit* passwordBox;      // edtJelszo, not bound: empty keeps the stored password
    QLineEdit* confirmationBox;  // edtJelszo2
    QPushButton* okButton;       // Button1 "OK"
    QPushButton* cancelButton;   // Button2 "Mégsem"
    QLineEdit* nameBox;          // edtNev

private:
    void store();
    // Why the row may not be stored as typed; empty when it may.
    QString refusal();

    Table& m_tbl;
    QString m_storedCode; // the code when the dialog opened; empty for a new user
    bool m_wasAdministrator;
};

// The users window (modal); closes its table when closed.
void ShowUsers(Database& db);

} // namespace zv
