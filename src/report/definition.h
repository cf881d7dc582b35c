// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A report definition: the page, the bands and the boxes on them, all lengths in millimetres.
// Definitions are plain values built by the reports (src/printing); the paginator lays them out
// over a data set into pages (paginator.h) and the back ends paint those pages (output.h).
//
// Positions are from the left edge of the printable width (page less margins) and from the top
// of the band. A text box shows a fixed text or an expression (expression.h): a bare field name
// prints the field's display text, SUM/FORMATNUMERIC/COPY compute.
#include <QColor>
#include <QImage>
#include <QMarginsF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <vector>

namespace zv {

struct ReportFont {
    QString family = QStringLiteral("Tahoma");
    double size = 8; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;

    ReportFont withSize(double points) const
    {
        ReportFont f = *this;
        f.size = points;
        return f;
    }
    bool operator==(const ReportFont&) const = default;
};

// The faces the reports use, by the names they are known by.
ReportFont Font(double points, const QString& style = {}, const QString& family = QStringLiteral("Tahoma"));

inline constexpr double kThinLine = 0.2;   // mm
inline constexpr double kHeavyLine = 0.53; // two screen pixels
inline const QColor kSilver{192, 192, 192};

struct ReportBox {
    enum class Kind { Text, Line, Picture };
    Kind kind = Kind::Text;
    double x = 0, y = 0;
    double w = 0;       // text: 0 sizes the box to its text (no wrapping); line: length across
    double h = 0;       // text: 0 is one line of its font; line: length down
    QString text;       // fixed text
    QString expression; // when set, the text is the expression's value
    ReportFont font;
    Qt::Alignment align = Qt::AlignLeft;
    bool stretch = false;         // grows down to as many lines as its text needs
    double lineWidth = kThinLine; // lines
    QColor color = Qt::black;
    QImage picture;

    // The language file keys a fixed text by its name; an unnamed text or one tagged
    // kKeepTextTag (a text the program sets) takes no part.
    QString name;
    int tag = 0;
    bool showsTitle = false; // shows the report's title and follows it (SetReportTitle)
    qint32 systemColor = 0;  // the system colour number the colour came from (negative), or 0

    ReportBox named(const QString& boxName, int boxTag = 0) const
    {
        ReportBox b = *this;
        b.name = boxName;
        b.tag = boxTag;
        return b;
    }
};

inline constexpr int kKeepTextTag = 999;

// A fixed text.
ReportBox Label(double x, double y, const QString& text, const ReportFont& font, double w = 0,
                Qt::Alignment align = Qt::AlignLeft);
// The value of an expression (a field name, SUM(...), ...) in a box `w` wide.
ReportBox Value(double x, double y, double w, const QString& expression, const ReportFont& font,
                Qt::Alignment align = Qt::AlignLeft);
// A horizontal line from x1 to x2 at y.
ReportBox HLine(double x1, double x2, double y, double width = kThinLine, const QColor& color = Qt::black);

struct ReportBand {
    double height = 0;
    std::vector<ReportBox> boxes;
    // A line along the band's bottom (or top) edge when the width is above 0; the bottom one
    // follows the band when it stretches.
    double bottomRule = 0;
    QColor bottomRuleColor = Qt::black;
    double topRule = 0;
    QColor topRuleColor = Qt::black;

    ReportBand& add(ReportBox box)
    {
        boxes.push_back(std::move(box));
        return *this;
    }
    bool isEmpty() const { return height <= 0 && boxes.empty(); }
};

// The thin silver line that ends detail bands, group headers and group footers.
void SilverBottomLine(ReportBand& band);

struct ReportGroup {
    QString expression; // a header is printed before the first row and whenever it changes
    ReportBand header;
    ReportBand footer; // after the last row of the group; none when empty
    // Sums in this footer restart after it is printed; off: they run on over the whole report.
    bool footerSumsReset = true;
};

struct ReportDefinition {
    QString title;          // the preview's caption, the PDF's proposed name, the footer's title
    QString identifier;     // "qrUgyfel"
    QSizeF paper{210, 297}; // as printed, portrait or landscape
    QMarginsF margins{10, 10, 10, 10};
    int columns = 1; // detail bands fill column after column, then the next page

    ReportBand pageHeader;
    std::vector<ReportGroup> groups; // outermost first
    ReportBand detail;
    ReportBand summary;
    ReportBand pageFooter;

    double printableWidth() const { return paper.width() - margins.left() - margins.right(); }
    double printableHeight() const { return paper.height() - margins.top() - margins.bottom(); }
    // A box placed so that it ends at the right edge of the printable width.
    double againstRight(double w) const { return printableWidth() - w; }
};

// Every band in the order a page shows them: page header, group headers (outermost first),
// detail, group footers (innermost first), summary, page footer.
void ForEachBand(ReportDefinition& definition, const std::function<void(ReportBand&)>& visit);
void ForEachBand(const ReportDefinition& definition, const std::function<void(const ReportBand&)>& visit);

// Throws zv::Error when the paper, the margins or a band or box lies outside what any page can
// be: not a number, or metres away (a damaged layout file). Laying out checks it first, so no
// back end meets such a place.
void CheckReportGeometry(const ReportDefinition& definition);

// Sets the title and every box that shows it.
void SetReportTitle(ReportDefinition& definition, const QString& title);

} // namespace zv
