// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The master-data window: a list of one small table with new, edit and delete through a modal
// edit dialog, in browse mode or in pick mode ("Elfogad" hands the current row back). The four
// windows differ only in their MasterDataConfig (masterdata.h gives the four and the operations
// that open them).
#include "ui/listwindow.h"
#include "masterdataconfig.h"

#include <QList>
#include <QVariant>

#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace zv {

class Database;
class Table;

class MasterDataWindow : public ListWindow {
    Q_OBJECT
public:
    MasterDataWindow(const MasterDataConfig& config, Database& db, QWidget* parent = nullptr);
    ~MasterDataWindow() override;

    const MasterDataConfig& config() const { return m_config; }

    // "Elfogad" is enabled and visible only in pick mode.
    void setPickMode(bool on);
    bool pickMode() const { return m_pickMode; }

    // Opens the table on the row whose key is `key` (exactly; a name in any letter case), or on
    // the first row when there is none.
    void openTable(const QVariant& key);
    Table& table() const { return *m_tbl; }

    QLabel* header;                 // Panel1; its caption stands at the right
    QLineEdit* searchBox = nullptr; // Edit1, quick search; only where the window has one

    QAction* aUj;
    QAction* aSzerkeszt;
    QAction* aTorol;
    QAction* aKeres = nullptr;   // with the quick search only
    QAction* aNyomtat = nullptr; // where the window prints: the grid's preview
    QAction* aElfogad;
    QAction* aBezar;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void quickSearch(const QString& text);
    void gridDoubleClicked();
    void newRow();
    void editRow();
    void deleteRow();
    void runEditDialog();

    const MasterDataConfig& m_config;
    Database& m_db;
    std::unique_ptr<Table> m_tbl;
    bool m_pickMode = false;
};

// The edit dialog of a master-data window: its boxes edit the window table's current row, which
// the window has put into insert or edit mode. "OK" stores the row and closes; a refused store
// shows the store's message and keeps the dialog open with everything typed.
class MasterDataEdit : public Dialog {
    Q_OBJECT
public:
    MasterDataEdit(const MasterDataConfig& config, Table& table, QWidget* parent = nullptr);

    // The boxes in the order of the configuration (line edits and check boxes), each named after
    // its field; the labels above the line edits are Label1, Label2...
    QList<QWidget*> boxes;
    QPushButton* okButton;     // Button1 "OK"
    QPushButton* cancelButton; // Button2 "Mégsem"

protected:
    void changeEvent(QEvent* event) override;

private:
    void store();
    void placeLabels();

    const MasterDataConfig& m_config;
    Table& m_tbl;
    QList<std::pair<QLabel*, QRect>> m_labels; // each label with the place of its box
};

} // namespace zv
