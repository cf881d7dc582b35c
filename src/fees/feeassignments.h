// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fee kinds assigned to one member (ugyfel_fiztip): the window that lists, adds and deletes
// them, and the one step that adds an assignment.
#include "fees/feewindow.h"

#include <QVariant>

class QAction;

namespace zv {

// Inserts and stores an assignment of a fee kind to a member: the kind's interval and amount are
// copied, the due month is stored as typed (cut to six characters, not checked). A refused store
// is thrown as zv::Error and leaves the table as it was.
void AddFeeAssignment(Table& assignments, int member, int feeKind, int months, int amount, const QString& dueMonth);

// The member's assignments, their columns sharing the grid's width.
class Tfrm_Tagdijak : public FeeWindow {
    Q_OBJECT
public:
    Tfrm_Tagdijak(Database& db, int memberKey, QWidget* parent = nullptr);

    QAction* aUj;
    QAction* aTorol;
    QAction* aBezar;

private:
    void addAssignment();
    void deleteAssignment();
    // The current row and its calculated and lookup fields as shown.
    QVariantList shownValues() const;

    Database& m_db;
};

// Opens the assignments window for the member with key `memberKey` and returns when it closes.
void ShowMemberFees(Database& db, int memberKey);

} // namespace zv
