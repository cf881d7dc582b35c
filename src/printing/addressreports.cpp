// SPDX-License-Identifier: GPL-3.0-or-later
#include "printing/addressreports.h"

#include "base/error.h"
#include "printing/reportpages.h"
#include "report/printkind.h"
#include "report/reportparts.h"

namespace zv {

namespace {

// Sizes of an A4 sheet in millimetres, used to check that margins and label height fit on the
// page.
constexpr double kA4Width = 210;
constexpr double kA4Height = 297;

struct LabelLines {
    double tops[4];
    double sizes[4];
};

// Tops and sizes of name, city, street and postal code by the label's height.
LabelLines labelLines(double height)
{
    // Each smaller height overrides the set before it, so the last threshold the height falls
    // under wins. Example: a height of 35 passes the 50 and 40 tests, not the 32 test, and gets
    // tops 1.32, 13.23, 18.52 and 23.81 with font sizes 9, 8, 8 and 10.
    LabelLines l{{2.65, 19.84, 26.46, 42.33}, {11, 10, 10, 14}};
    if (height < 50)
        l = {{2.65, 17.20, 23.81, 33.07}, {11, 10, 10, 12}};
    if (height < 40)
        l = {{1.32, 13.23, 18.52, 23.81}, {9, 8, 8, 10}};
    if (height < 32)
        l = {{0, 7.94, 13.23, 18.52}, {9, 8, 8, 9}};
    if (height < 24)
        l = {{0, 6.61, 10.58, 15.88}, {8, 8, 8, 8}};
    return l;
}

void checkLayout(const LabelLayout& l)
{
    // These checks throw before any report is built, so a zero column count cannot reach the width
    // division and a zero-height label cannot reach the band.
    if (l.columns < 1)
        throw Error(QStringLiteral("A címke elrendezésben legalább egy oszlopnak kell lennie."));
    if (l.labelHeight <= 0)
        throw Error(QStringLiteral("A címke magassága nem lehet nulla."));
    if (l.sideMargin < 0 || l.topMargin < 0)
        throw Error(QStringLiteral("A címke elrendezés margói nem lehetnek negatívak."));
    if (2 * l.sideMargin >= kA4Width)
        throw Error(QStringLiteral("A szélső margók szélesebbek a lapnál, a címkék nem férnek el."));
    // The label must fit between the top margin and an equal bottom margin.
    if (l.labelHeight > kA4Height - 2 * l.topMargin)
        throw Error(QStringLiteral("A címke magasabb, mint a lap a felső és alsó margó között."));
}

ReportBox box(double y, double w, double h, const QString& expression, const ReportFont& font)
{
    // Every line starts 2.65 in from the label's left edge; only its top, width and height differ.
    ReportBox b = Value(2.65, y, w, expression, font);
    b.h = h;
    return b;
}

} // namespace

ReportDefinition LabelSheetReport(const LabelLayout& layout)
{
    checkLayout(layout);
    ReportDefinition def;
    def.title = QStringLiteral("Címke nyomtatás");
    // The margins are symmetric: side margins left and right, top margins top and bottom.
    def.margins = QMarginsF(layout.sideMargin, layout.topMargin, layout.sideMargin, layout.topMargin);
    def.columns = layout.columns;
    // Each column gets an equal share of the printable width, less 4 as a gap. Example: 190 over 2
    // columns gives 91.
    const double width = def.printableWidth() / layout.columns - 4;
    const LabelLines l = labelLines(layout.labelHeight);
    // One detail band is one label, so the label height sets the vertical step between labels.
    def.detail.height = layout.labelHeight;
    def.detail.add(box(l.tops[0], width, 16.2, QStringLiteral("Ugyfel_nev"), Font(l.sizes[0], QStringLiteral("b"))));
    def.detail.add(box(l.tops[1], width, 5.6, QStringLiteral("Cim_varos"), Font(l.sizes[1], QStringLiteral("u"))));
    def.detail.add(box(l.tops[2], width, 5.6, QStringLiteral("Cim_cim"), Font(l.sizes[2])));
    def.detail.add(box(l.tops[3], width, 6.3, QStringLiteral("Cim_irsz"), Font(l.sizes[3], QStringLiteral("b"))));
    return def;
}

ReportDefinition EnvelopeReport(Database& db)
{
    ReportDefinition def;
    def.title = QStringLiteral("Boríték nyomtatás");
    // A paper size of its own (160 by 113) replaces the default sheet.
    def.paper = QSizeF(160, 113);
    const ClubData club = ReadClubData(db);
    ReportBand& d = def.detail;
    d.height = 92.3;
    const QString arial = QStringLiteral("Arial");
    const QString courier = QStringLiteral("Courier New");
    // The sender block at the top left comes from the club's data, read once when the report is
    // built, so it is printed as fixed text.
    d.add(Label(1.3, 1.3, club.name, Font(9, QStringLiteral("bu"), arial), 74.4));
    d.add(Label(1.3, 9.3, club.city + QStringLiteral(", ") + club.address, Font(9, {}, courier), 74.4));
    d.add(Label(1.3, 14.6, club.postalCode, Font(9, QStringLiteral("b"), courier), 74.4));
    // The addressee block sits on the right, its lines centred over the same 74.4-wide span.
    const double x = 60.9;
    const double w = 135.3 - 60.9;
    d.add(Value(x, 43.7, w, QStringLiteral("Ugyfel_nev"), Font(11, QStringLiteral("b"), arial), Qt::AlignHCenter));
    d.add(Label(x, 54.2, QStringLiteral("részére"), Font(9, {}, arial), w, Qt::AlignHCenter));
    d.add(Value(x, 62.2, w, QStringLiteral("Cim_varos"), Font(10, QStringLiteral("u"), arial), Qt::AlignHCenter));
    d.add(Value(x, 68.8, w, QStringLiteral("Cim_cim"), Font(10, {}, arial), Qt::AlignHCenter));
    d.add(Value(x, 79.4, w, QStringLiteral("Cim_irsz"), Font(16, {}, QStringLiteral("Arial Rounded MT Bold")),
                Qt::AlignHCenter));
    return def;
}

void PrintLabelSheet(DataSet& members, const LabelLayout& layout)
{
    OutputReport(LabelSheetReport(layout), &members, &members);
}

void PrintEnvelope(Database& db, int memberKey)
{
    // The query reads every member row, and the second argument narrows it to the one member by
    // key.
    OutputQueryReport(db, EnvelopeReport(db), QStringLiteral("SELECT * FROM ugyfel;"),
                      QStringLiteral("ugyfel=%1").arg(memberKey));
}

} // namespace zv
