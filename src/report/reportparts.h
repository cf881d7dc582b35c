// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The parts most reports share: the club letterhead block, the title rules and the standard page
// footer.
#include "report/definition.h"

#include <QString>

namespace zv {

class Database;

// The first row of the club data table; empty texts when it has none.
struct ClubData {
    QString name;       // tulajdonos
    QString postalCode; // irsz
    QString city;       // varos
    QString address;    // cim
    QString phone;      // telefon
};
ClubData ReadClubData(Database& db);

// The footer's fixed web address line.
inline const QString kWebAddressLine = QStringLiteral("www.zelvanor.hu");

// The date and time of printing: the date as every date field prints ("2024.04.29."), the time
// without a zone ("9:17:46").
QString PrintedAtText();

// The four letterhead lines (name 10 pt bold; postal code, city; address; telephone) at 1.3,
// 6.6, 10.6 and 14.6 mm: against the right edge right-aligned, or at the left left-aligned.
enum class LetterheadSide { Left, Right };
void AddLetterhead(const ReportDefinition& definition, ReportBand& band, const ClubData& club, LetterheadSide side);

// The two pairs of thin rules of a list report's page header, at 0 and 20.2 mm: over the title
// from 0 to `titleWidth`, and over the letterhead from 131 mm to the right edge.
inline constexpr double kDefaultTitleRulesWidth = 67.8;
void AddTitleRules(const ReportDefinition& definition, ReportBand& header, double titleWidth = kDefaultTitleRulesWidth);

// The standard page footer (14.6 mm, a thin line along its top): "Zelvanor" at the left and the
// time of printing at the right on the first row, the title at the right on the second, "oldal: "
// with the page number at the left, the web address centred and the identifier at the right on
// the third. `rows` are the three rows' tops in millimetres.
struct FooterStyle {
    double points = 8;
    double rows[3] = {1.3, 5.3, 9.3};
};
void AddStandardFooter(ReportDefinition& definition, FooterStyle style = {});

} // namespace zv
