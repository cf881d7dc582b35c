// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/definition.h"

#include "base/error.h"

#include <algorithm>
#include <cmath>

namespace zv {

// Builds report boxes, walks a definition's bands in page order, and keeps the title and geometry
// of a definition consistent. Label, Value and HLine fill a default ReportBox with a position and
// a style; Value is a Label with no fixed text and an expression. Both ForEachBand overloads share
// one template, so the const and mutable walks visit bands in the same order. SetReportTitle and
// CheckReportGeometry use that walk to reach every box, and CheckReportGeometry throws on the
// first value it finds out of range.
ReportBox Label(double x, double y, const QString& text, const ReportFont& font, double w, Qt::Alignment align)
{
    ReportBox b;
    b.x = x;
    b.y = y;
    b.w = w;
    b.text = text;
    b.font = font;
    b.align = align;
    return b;
}

ReportBox Value(double x, double y, double w, const QString& expression, const ReportFont& font, Qt::Alignment align)
{
    ReportBox b = Label(x, y, QString(), font, w, align);
    b.expression = expression;
    return b;
}

ReportBox HLine(double x1, double x2, double y, double width, const QColor& color)
{
    ReportBox b;
    b.kind = ReportBox::Kind::Line;
    b.x = x1;
    b.y = y;
    // The box's width holds the line's length, so a line from 20 to 70 gets w 50, and x2 below x1
    // gives a negative width.
    b.w = x2 - x1;
    b.lineWidth = width;
    b.color = color;
    return b;
}

namespace {

template <class Definition, class Visit>
void visitBands(Definition& d, const Visit& visit)
{
    visit(d.pageHeader);
    for (auto& g : d.groups)
        visit(g.header);
    visit(d.detail);
    // Footers are visited in reverse, innermost first, so they close the groups in the opposite
    // order to the one in which their headers opened them.
    for (auto g = d.groups.rbegin(); g != d.groups.rend(); ++g)
        visit(g->footer);
    visit(d.summary);
    visit(d.pageFooter);
}

} // namespace

void ForEachBand(ReportDefinition& definition, const std::function<void(ReportBand&)>& visit)
{
    visitBands(definition, visit);
}

void ForEachBand(const ReportDefinition& definition, const std::function<void(const ReportBand&)>& visit)
{
    visitBands(definition, visit);
}

void SetReportTitle(ReportDefinition& definition, const QString& title)
{
    definition.title = title;
    ForEachBand(definition, [&](ReportBand& band) {
        for (ReportBox& box : band.boxes)
            if (box.showsTitle)
                box.text = title;
    });
}

void CheckReportGeometry(const ReportDefinition& definition)
{
    constexpr double kLargestPaper = 5000; // mm: far beyond any printer's roll
    // a place may lie off the paper (a grid wider than the page is cut), but not a kilometre away
    constexpr double kFarthest = 1e6;
    // The offending value goes into the message with at most 6 significant digits, so even a huge
    // number prints briefly.
    const auto refuse = [](double value) {
        throw Error(QStringLiteral("A nyomtatvány mérete vagy egy elemének helye nem lehetséges (%1 mm).")
                        .arg(value, 0, 'g', 6));
    };
    const auto within = [&](double value, double low, double high) {
        // The isfinite test rejects NaN, which both range comparisons would otherwise let through.
        if (!std::isfinite(value) || value < low || value > high)
            refuse(value);
    };
    within(definition.paper.width(), 1, kLargestPaper);
    within(definition.paper.height(), 1, kLargestPaper);
    // Margins and rule widths are bounded by the longer side of the paper; on default A4 paper
    // that bound is 297 mm.
    const double reach = std::max(definition.paper.width(), definition.paper.height());
    for (double margin :
         {definition.margins.left(), definition.margins.top(), definition.margins.right(), definition.margins.bottom()})
        within(margin, 0, reach);
    ForEachBand(definition, [&](const ReportBand& band) {
        within(band.height, 0, kFarthest);
        within(band.topRule, 0, reach);
        within(band.bottomRule, 0, reach);
        for (const ReportBox& box : band.boxes) {
            within(box.x, -kFarthest, kFarthest);
            within(box.y, -kFarthest, kFarthest);
            within(box.w, -kFarthest, kFarthest);
            within(box.h, -kFarthest, kFarthest);
            within(box.lineWidth, 0, reach);
            // Font size is checked only for text boxes, since line and picture boxes keep the
            // default font and never draw with it.
            if (box.kind == ReportBox::Kind::Text)
                within(box.font.size, 0.5, 1000);
        }
    });
}

void SilverBottomLine(ReportBand& band)
{
    band.bottomRule = kThinLine;
    band.bottomRuleColor = kSilver;
}

} // namespace zv
