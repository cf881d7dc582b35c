// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/reportpages.h"

#include "report/printkind.h"
#include "report/reportparts.h"
#include "store/query.h"

namespace zv {

// Builds the shared page layouts for list and data-sheet reports, adds a centred heading block to
// a band, and runs a query into a chosen report output. Both page builders fill a fresh
// definition's page header, read the club data from the database for the letterhead, and finish
// with the standard footer; callers then add their own bands, typically made with Band.
// OutputQueryReport asks for the output kind before it opens the query, binds the period and
// filter only when they are given, and closes the query once the report has been output.
ReportDefinition ListReportPage(Database& db, const QString& title, const QString& identifier, double headerHeight,
                                double rulesWidth)
{
    ReportDefinition def;
    def.title = title;
    def.identifier = identifier;
    def.pageHeader.height = headerHeight;
    def.pageHeader.bottomRule = kHeavyLine;
    ReportBox titleBox = Label(0, 1.3, title, Font(16, QStringLiteral("b")));
    // Marked so that a later SetReportTitle rewrites this label's text along with the definition's
    // title.
    titleBox.showsTitle = true;
    def.pageHeader.add(titleBox);
    AddLetterhead(def, def.pageHeader, ReadClubData(db), LetterheadSide::Right);
    if (rulesWidth > 0)
        AddTitleRules(def, def.pageHeader, rulesWidth);
    AddStandardFooter(def);
    return def;
}

ReportDefinition DataSheetPage(Database& db, const QString& identifier)
{
    ReportDefinition def;
    def.title = QStringLiteral("Egyesületi tag adatlap");
    def.identifier = identifier;
    ReportBand& header = def.pageHeader;
    header.height = 24.8;
    header.bottomRule = kHeavyLine;
    AddLetterhead(def, header, ReadClubData(db), LetterheadSide::Left);
    header.add(HLine(70.1, 119.4, 0));
    header.add(HLine(70.1, 119.4, 9.6));
    header.add(
        Label(0, 1.3, QStringLiteral("Adatlap"), Font(16, QStringLiteral("b")), def.printableWidth(), Qt::AlignHCenter)
            .named(QStringLiteral("QRLabel1")));
    AddStandardFooter(def);
    return def;
}

void AddSectionHeading(const ReportDefinition& definition, ReportBand& band, double y, const QString& text,
                       const QString& name)
{
    band.add(HLine(0, definition.printableWidth(), y, kThinLine, kSilver));
    band.add(Label(0, y + 0.6, text, Font(9, QStringLiteral("b")), definition.printableWidth(), Qt::AlignHCenter)
                 .named(name));
    band.add(HLine(0, definition.printableWidth(), y + 5.3, kThinLine, kSilver));
}

void OutputQueryReport(Database& db, const ReportDefinition& definition, const QString& sql, const QString& filter,
                       const QDate& from, const QDate& to, const QStringList& rowOrder)
{
    // the kind first: a long query is not run for nothing
    const std::optional<PrintKindChoice> choice = AskPrintKind(-1);
    if (!choice)
        return;
    Query q(db);
    q.setSql(sql);
    q.setRowOrder(rowOrder);
    // Only `from` decides whether the period is bound; `to` is then bound as it is, without a
    // check of its own.
    if (from.isValid()) {
        q.setParam(QStringLiteral("d1"), from);
        q.setParam(QStringLiteral("d2"), to);
    }
    if (!filter.isEmpty()) {
        q.setFilter(filter);
        q.setFiltered(true);
    }
    if (!OpenWithProgress(q, definition.title))
        return;
    OutputReportAs(*choice, definition, &q, &q);
    q.close();
}

ReportBand Band(double height, bool silverLine)
{
    ReportBand b;
    b.height = height;
    if (silverLine)
        SilverBottomLine(b);
    return b;
}

} // namespace zv
