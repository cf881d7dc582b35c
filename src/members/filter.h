// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The member filter: one section, one membership type and/or the active members. While it is
// on, the member table shows only the members that pass, so the grid, the counter, the exports
// and the list printing see only them.
#include "ui/dialog.h"

class QAction;
class QCheckBox;
class QLineEdit;
class QPushButton;

namespace zv {

class Database;
class Table;

// The filter expression of the ticked boxes: "(szakosztaly=3) and (tipus=2) and (aktiv='I')",
// each part only when its box is ticked; the empty text when none is.
QString BuildFilterText(bool bySection, int sectionKey, bool byType, int typeKey, bool activeOnly);

class Tfrm_Szur : public Dialog {
    Q_OBJECT
public:
    explicit Tfrm_Szur(Database& db, QWidget* parent = nullptr);

    QCheckBox* bySectionCheck;  // CheckBox1 "Szakosztály"
    QLineEdit* sectionName;     // Edit1: the chosen section's name
    QPushButton* sectionPicker; // BitBtn1
    QCheckBox* byTypeCheck;     // CheckBox2 "Tagság típus"
    QLineEdit* typeName;        // Edit2: the chosen type's name
    QPushButton* typePicker;    // BitBtn2
    QCheckBox* activeOnlyCheck; // CheckBox3 "Csak aktív tagok", ticked at first
    QPushButton* filterButton;  // Button1 "Szűrés"
    QPushButton* cancelButton;  // Button2 "Mégsem"

    // The keys picked so far; 0 until one is picked.
    int sectionKey() const { return m_sectionKey; }
    int typeKey() const { return m_typeKey; }
    QString filterText() const;

private:
    void pickSection();
    void pickType();

    Database& m_db;
    int m_sectionKey = 0;
    int m_typeKey = 0;
};

// The filter dialog. Confirmed: the expression and the two picked keys (0 when not picked) are
// returned and true; cancelled: false, the outputs untouched.
bool AskMemberFilter(Database& db, QString& filterText, int& sectionKey, int& typeKey);

// "Szűrés": switches the member filter off when it is on (FilterSection -1, all members show,
// no dialog); otherwise asks for a filter and switches it on when confirmed (FilterSection and
// FilterType get the picked keys). `mark` is checked exactly while the filter is on.
void SwitchMemberFilter(Table& members, QAction& mark);

} // namespace zv
