// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The frame the two fee windows of one member share: the member's rows of a fee table with the
// fee kind's name looked up, shown in a list window (tool bar, header panel, grid with its
// context menu, status bar with the record counter).
#include "ui/listwindow.h"

#include <QSize>

#include <memory>

class QLabel;

namespace zv {

class Database;
class Table;

class FeeWindow : public ListWindow {
    Q_OBJECT
public:
    ~FeeWindow() override;

    // Opens the member's rows.
    void openTable();
    Table& table() const { return *m_tbl; }
    int memberKey() const { return m_member; }

    QLabel* header; // Panel1; the grid's data set and columns are the window's own

protected:
    // The window `name` with `caption` and design `size` over `table` (ordered by its key index,
    // which bears the table's name), limited by `filter` to the member's rows.
    FeeWindow(const QString& name, const QString& caption, QSize size, Database& db, const QString& table,
              int memberKey, const QString& filter, QWidget* parent);

    void showEvent(QShowEvent* event) override;

    const int m_member;
    std::unique_ptr<Table> m_feeKinds;
    std::unique_ptr<Table> m_tbl;
};

} // namespace zv
