// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Storing what the user accepted of a statement: the chosen fee items are paid the way the
// payments window pays them (the item as shown, still unpaid, then StorePaid: paid date = the
// booking date, receipt number = the bank's entry reference), the entry is kept with the items it
// paid, and the payer's account is remembered for the member. One transaction for the statement:
// an entry stored before (by this or another copy), or an item paid or deleted meanwhile, refuses
// the whole statement with the entry named, and nothing is stored.
#include "exchange/bankstatement.h"

#include <QList>

namespace zv {

class Database;

struct AcceptedEntry {
    BankEntry entry;
    int member = 0;
    QList<int> items; // may be empty: the entry is kept as the member's, nothing is paid
};

// The receipt number an entry's payments get: its reference, cut to the receipt's 25 characters.
QString ReceiptOfEntry(const BankEntry& entry);

// Stores the accepted entries of one statement; returns how many fee items were paid.
int AcceptStatementPayments(Database& db, const QString& statementId, const QList<AcceptedEntry>& accepted);

} // namespace zv
