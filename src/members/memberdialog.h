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

    QTabWidget* PageControl1;
    QLineEdit* Ugyfel_nev;
    QLineEdit* szakosztaly_nev;  // read-only, out of the Tab order
    QPushButton* BitBtn1;        // section picker
    QCheckBox* Aktiv;
    QLineEdit* Sorszam;
    QLineEdit* Szigszam;         // typed letters become capitals
    QLineEdit* leanynev;
    QLineEdit* tipus_nev;        // read-only, out of the Tab order
    QPushButton* btnUgyfelValaszt;  // type picker
    QLineEdit* Szulhely;
    QDateEdit* dtpDat_szul;
    QLineEdit* anya;
    QLineEdit* Cim_irsz;
    QLineEdit* Cim_varos;
    QLineEdit* Cim_cim;
    QLineEdit* Telefon;
    QLineEdit* Mobil;
    QLineEdit* fax;
    QLineEdit* emil;
    QDateEdit* dtpDat_tag;
    QDateEdit* dtpDat_belep;
    QLineEdit* Dat_kilep;        // masked "!9999/99/00;1;_"
    QPlainTextEdit* Megjegyzes;
    QPushButton* Button1;        // "OK"
    QPushButton* Button2;        // "Mégsem"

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
