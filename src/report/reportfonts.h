// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The faces of the reports and the measuring of text in millimetres.
//
// Tahoma and Wingdings come from the Wine fonts (base/winefonts.h); Arial, Times New Roman and
// Courier New (and Arial Rounded MT Bold) are drawn with the metric-compatible Liberation faces.
#include "report/definition.h"

#include <QFont>
#include <QImage>
#include <QStringList>

#include <memory>
#include <vector>

namespace zv {

// The face a report font is drawn with.
QFont QtFontOf(const ReportFont& font);
// The family a report's family name is drawn with ("Arial" -> "Liberation Sans").
QString DrawingFamily(const QString& family);

// Where a line of text and its underline sit, in millimetres, measured like the layout: the
// baseline below the line's top, the underline below the baseline and its thickness. The
// preview, the printers and the PDF all place text and underlines by these.
struct LinePlaces {
    double ascent = 0;
    double underlineOffset = 0;
    double underlineThickness = 0;
};
LinePlaces LinePlacesOf(const QFont& font);

// Measures text as it prints, independent of any screen: millimetres at a fixed fine resolution.
// Widths are remembered per font: a report measures the same dates, amounts and names again and
// again, and shaping a text costs far more than looking it up.
class TextMeasure {
public:
    TextMeasure();
    ~TextMeasure();
    double lineHeight(const QFont& font) const;
    double width(const QFont& font, const QString& text) const;
    // The text broken into lines no wider than `width` (at blanks; a word longer than a line is
    // broken between letters); line breaks in the text start new lines.
    QStringList wrap(const QFont& font, const QString& text, double width) const;

private:
    struct Face;
    Face& face(const QFont& font) const;
    QImage m_device;
    mutable std::vector<std::unique_ptr<Face>> m_faces;
};

} // namespace zv
