// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The page parts the register's reports share beyond the engine's standard ones.
#include "report/definition.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace zv {

class Database;

// A list report's page: the title (16 pt bold) at the left, the letterhead at the right, a heavy
// line under the header, the standard footer, and the title rules when `rulesWidth` is above 0.
ReportDefinition ListReportPage(Database& db, const QString& title, const QString& identifier, double headerHeight,
                                double rulesWidth);
// A data sheet's page: the letterhead at the left and "Adatlap" centred between its rules.
ReportDefinition DataSheetPage(Database& db, const QString& identifier);
// A heading centred across the full width between thin silver lines ("Egyesületi adatok"),
// named for the language file.
void AddSectionHeading(const ReportDefinition& definition, ReportBand& band, double y, const QString& text,
                       const QString& name);
// Asks the output kind, then opens the query (with the period as "d1" and "d2" when given, the
// filter when not empty and the rows put in `rowOrder` when given) showing its progress with
// "Megállít", outputs the report over its rows and closes it.
void OutputQueryReport(Database& db, const ReportDefinition& definition, const QString& sql, const QString& filter,
                       const QDate& from = {}, const QDate& to = {}, const QStringList& rowOrder = {});
// A band of the height; detail bands, group headers and footers end with a thin silver line.
ReportBand Band(double height, bool silverLine = true);

} // namespace zv
