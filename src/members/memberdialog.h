// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The member edit dialog and the three member commands of the main window: new, edit, delete.
//
// The dialog edits the current row of the member table directly (the caller has put it into
// insert or edit mode); "OK" writes the three date pickers back and closes, the caller stores
// the row. When the store refuses the row, the user sees the store's message and gets the
// dialog back with everything typed, to correct it or to cancel.
#include "ui/dialog.h"

class QCheckBox;
class QDateEdit;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;

namespace zv {

class Table;

class Tfrm_Szerkeszt : public Dialog {
    Q_OBJECT
public:
    // `members` is the member table with its lookups (tipus_nev, szakosztaly_nev), in edit or
    // insert state while the dialog is shown.
    explicit Tfrm_Szerkeszt(Table& members, QWidget* parent = nullptr);

    // Object names: the component names; a box bound to a field is named after the field.
    QTabWidget* pages;          // PageControl1: TabSheet1, TabSheet2
    QLineEdit* nameBox;         // Ugyfel_nev
    QLineEdit* sectionName;     // szakosztaly_nev: read-only, out of the Tab order
    QPushButton* sectionPicker; // BitBtn1
    QCheckBox* activeCheck;     // Aktiv
    QLineEdit* numberBox;       // Sorszam
    QLineEdit* idCardBox;       // Szigszam: typed letters become capitals
    QLineEdit* maidenNameBox;   // leanynev
    QLineEdit* typeName;        // tipus_nev: read-only, out of the Tab order
    QPushButton* typePicker;    // btnUgyfelValaszt
    QLineEdit* birthPlaceBox;   // Szulhely
    QDateEdit* birthDate;       // dtpDat_szul
    QLineEdit* motherBox;       // anya
    QLineEdit* postalCodeBox;   // Cim_irsz
    QLineEdit* townBox;         // Cim_varos
    QLineEdit* streetBox;       // Cim_cim
    QLineEdit* phoneBox;        // Telefon
    QLineEdit* mobileBox;       // Mobil
    QLineEdit* faxBox;          // fax
    QLineEdit* emailBox;        // emil
    QDateEdit* membershipDate;  // dtpDat_tag
    QDateEdit* entryDate;       // dtpDat_belep
    QLineEdit* leavingDateBox;  // Dat_kilep: masked "!9999/99/00;1;_"
    QPlainTextEdit* remarksBox; // Megjegyzes
    QPushButton* okButton;      // Button1 "OK"
    QPushButton* cancelButton;  // Button2 "Mégsem"
    // The labels above the boxes are Label1 to Label19, row by row.

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildGeneralPage(QWidget* page);
    void loadDates();
    bool leavingDateTaken() const;
    void confirm();
    void pickType();
    void pickSection();

    Table& m_tbl;
};

// The town of a member from its postal code, when the town is still the default town (the
// AlapVaros setting) or empty: the town of the postal-code row whose code equals the member's
// exactly. A town typed by hand, or found earlier, stays; so does the town of an unknown code.
void FillTownFromPostalCode(Table& members);

// "Új sor": a new member with the next key and number, the default town, today for the three
// dates and active, edited in the dialog and stored on "OK". Returns whether it was stored.
bool AddMember(Table& members);
// "Szerkeszt": the current member in the dialog, stored on "OK". On an empty list it adds a
// member instead, so a row without a key is never stored.
bool EditMember(Table& members);
// "Töröl": asks, then deletes the current member row alone; its notes, documents, fees and
// photo stay.
bool DeleteMember(Table& members);

} // namespace zv
