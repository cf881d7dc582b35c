// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Fee items (dijfizet) of one member and their payment: what the payments window does to the
// current item, apart from the window.
#include <QDate>
#include <QString>
#include <QVariant>

#include <utility>

namespace zv {

class DataSet;

// "ugyfel=17", or "(ugyfel=17) and (fizetve='N')" for the unpaid items only.
QString FeeItemFilter(int memberKey, bool unpaidOnly);

// Only "N" is unpaid; anything else, the empty value too, counts as paid.
bool IsUnpaidMark(const QVariant& fizetve);

// Puts the current row into edit state, starting from the row as stored now, but only while it
// still holds what the data set shows: a row another copy changed since it was read is refused
// with zv::Error (and left in browse state), so nobody acts on values they did not see.
void EditShownRow(DataSet& items);

// The current item, in edit state: paid on `date` with the receipt number as typed (the empty
// text is kept as empty), or unpaid again with no date and no receipt; then stored. A refused
// store throws zv::Error and leaves the edit open.
void StorePaid(DataSet& items, const QDate& date, const QString& receipt);
void StoreUnpaid(DataSet& items);

// The period the payment list proposes: today moved back one calendar month (the last day of
// that month when it is shorter) to today.
std::pair<QDate, QDate> PaymentListPeriod(const QDate& today);

} // namespace zv
