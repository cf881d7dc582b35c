// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The payment and arrears reports over the fee items: payments of a period by section and member
// or by fee kind, one member's data sheet with his fee items, and the arrears of all members.
//
// The queries keep their column names and aliases (they are the export's header); each adds the
// keys it groups by at the end of its columns, so two sections or members of the same name stay
// two groups with their own totals. Their rows are put in order once read (Query::setRowOrder):
// sections and names in Hungarian alphabetical order, as the member list shows them.
#include "report/definition.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace zv {

class Database;

QString PaymentsSql();        // query A: by section and member
QString PaymentsByTitleSql(); // query B: by fee kind
QString MemberSheetFeesSql();
QString ArrearsSql();
QStringList PaymentsOrder();
QStringList PaymentsByTitleOrder();
QStringList ArrearsOrder();

// "2024.04.10 - 2024.05.10"
QString PeriodText(const QDate& from, const QDate& to);

ReportDefinition PaymentsReport(Database& db, bool oneMember, const QDate& from, const QDate& to); // TqrFizLista
ReportDefinition PaymentsByTitleReport(Database& db, const QDate& from, const QDate& to);          // TqrFizLista2
ReportDefinition MemberSheetWithFeesReport(Database& db);                                          // TqrUgyfel_reszlFiz
ReportDefinition ArrearsReport(Database& db);                                                      // TqrFizHiany

// The filters the entries put on their queries.
QString PaymentsFilter(int memberKey);                             // -1: none
QString PaymentsByTitleFilter(int feeKindKey);                     // -1: none
QString MemberSheetFeesFilter(int memberKey, const QString& mode); // "N" unpaid, "I" paid, else all

// The entries: each opens its query, outputs the report through the output dialog, closes it.
void PrintPayments(Database& db, int memberKey, const QDate& from, const QDate& to);
void PrintPaymentsByTitle(Database& db, int feeKindKey, const QDate& from, const QDate& to);
void PrintMemberSheetWithFees(Database& db, int memberKey, const QString& mode);
void PrintArrears(Database& db);

} // namespace zv
