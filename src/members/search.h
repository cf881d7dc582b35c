// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The member search: a text looked for in ten member fields at once (name, birth place, phone,
// mobile, postal code, town, street, type name, section name, mother's name) without regard to
// letter case; the member chosen from the hits becomes the member list's current row.
#include "ui/dialog.h"

#include <QVariant>

#include <memory>

class QLineEdit;
class QPushButton;
class QTabWidget;

namespace zv {

class Database;
class DataGrid;
class Query;
class Table;

// The search query; its one parameter :minta is the pattern of MemberSearchPattern.
QString MemberSearchSql();
// "%" + the text in capitals + "%", the capitals made by the same rule as the query's UPPER,
// so "árpád" finds "Árpád" and "ÁRPÁD".
QString MemberSearchPattern(const QString& text);

class Tfrm_Keres : public Dialog {
    Q_OBJECT
public:
    // Placed at the lower right of `parent` (the main window).
    explicit Tfrm_Keres(Database& db, QWidget* parent = nullptr);
    ~Tfrm_Keres() override;

    QTabWidget* pages; // PageControl1
    // TabSheet1 "Keresés"
    QLineEdit* searchBox;           // Edit1, under Label1 "Keresendő szöveg"
    QPushButton* searchButton;      // Button1 "Keres", the default button
    QPushButton* closeSearchButton; // Button2 "Bezár"
    // TabSheet2 "Eredmény"
    DataGrid* grid;                 // DBGrid1
    QPushButton* printButton;       // Button5 "Nyomtat": the hits' preview, enabled with "Megvan"
    QPushButton* foundButton;       // Button3 "Megvan", enabled once a search has found something
    QPushButton* closeResultButton; // Button4 "Bezár"

    Query& Qry() const { return *m_qry; }
    // "Keres": runs the query; with hits it shows them, without them it says so and stays.
    void search();
    // The member key of the hit under the cursor; null when there is none.
    QVariant chosenKey() const;

    void setVisible(bool visible) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void found();

    std::unique_ptr<Query> m_qry;
};

// "Keresés": the search dialog; a chosen hit moves `members` to that member (exactly by key),
// unless the member is not in the list (filtered out). Returns whether it moved.
bool SearchMember(Table& members);

} // namespace zv
