// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/reportparts.h"

#include "base/appcontext.h"
#include "base/textutil.h"
#include "store/query.h"

namespace zv {

namespace {

// The left edge of the right-hand letterhead and also where the second title rule of each pair
// starts, so the two line up.
constexpr double kLetterheadLeft = 131;
constexpr double kRulesSecond = 20.2;

} // namespace

// Reads only the first row of the table, each column as text; a table with no rows gives a
// ClubData of empty strings.
ClubData ReadClubData(Database& db)
{
    Query q(db);
    q.setSql(QStringLiteral("SELECT * FROM tulajdonos"));
    q.open();
    ClubData club;
    if (!q.isEmpty()) {
        club.name = q.fieldByName(QStringLiteral("tulajdonos")).asString();
        club.postalCode = q.fieldByName(QStringLiteral("irsz")).asString();
        club.city = q.fieldByName(QStringLiteral("varos")).asString();
        club.address = q.fieldByName(QStringLiteral("cim")).asString();
        club.phone = q.fieldByName(QStringLiteral("telefon")).asString();
    }
    q.close();
    return club;
}

QString PrintedAtText()
{
    const QDateTime t = now();
    // The hour has no leading zero while minutes and seconds keep theirs.
    return t.date().toString(kShortDateFormat) + QLatin1Char(' ') + t.time().toString(QStringLiteral("H:mm:ss"));
}

void AddLetterhead(const ReportDefinition& definition, ReportBand& band, const ClubData& club, LetterheadSide side)
{
    const bool right = side == LetterheadSide::Right;
    // On the right the block runs from 131 mm to the printable right edge, e.g. 190 mm printable
    // gives a 59 mm wide box at x = 131; on the left it is 69 mm wide at x = 0.
    const double w = right ? definition.printableWidth() - kLetterheadLeft : 69;
    const double x = right ? kLetterheadLeft : 0;
    const Qt::Alignment align = right ? Qt::AlignRight : Qt::AlignLeft;
    band.add(Label(x, 1.3, club.name, Font(10, QStringLiteral("b")), w, align));
    band.add(Label(x, 6.6, club.postalCode + QStringLiteral(", ") + club.city, Font(10), w, align));
    band.add(Label(x, 10.6, club.address, Font(10), w, align));
    band.add(Label(x, 14.6, club.phone, Font(10), w, align));
}

void AddTitleRules(const ReportDefinition& definition, ReportBand& header, double titleWidth)
{
    // Each of the two heights gets both rules, giving four lines in all.
    for (double y : {0.0, kRulesSecond}) {
        header.add(HLine(0, titleWidth, y));
        header.add(HLine(kLetterheadLeft, definition.printableWidth(), y));
    }
}

void AddStandardFooter(ReportDefinition& definition, FooterStyle style)
{
    const double w = definition.printableWidth();
    const ReportFont font = Font(style.points, {}, QStringLiteral("Courier New"));
    ReportBand& footer = definition.pageFooter;
    // The footer is replaced whole, so calling this again leaves no earlier footer boxes behind.
    footer = ReportBand();
    footer.height = 14.6;
    footer.topRule = kThinLine;
    footer.add(Label(0, style.rows[0], QStringLiteral("Zelvanor"), font));
    // The printing time is taken once, when the footer is built.
    footer.add(Label(0, style.rows[0], PrintedAtText(), font, w, Qt::AlignRight));
    ReportBox title = Label(0, style.rows[1], definition.title, font, w, Qt::AlignRight);
    title.showsTitle = true;
    footer.add(title);
    // The page number is an expression box a third of the width wide at the left; the web address
    // and identifier on the same row span the full width, centred and right-aligned.
    footer.add(Value(0, style.rows[2], w / 3, QStringLiteral("'oldal: ' + PAGENUMBER"), font));
    footer.add(Label(0, style.rows[2], kWebAddressLine, font, w, Qt::AlignHCenter));
    footer.add(Label(0, style.rows[2], definition.identifier, font, w, Qt::AlignRight));
}

} // namespace zv
