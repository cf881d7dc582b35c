#pragma once
// The faces of the reports and the measuring of text in millimetres.
//
// Tahoma and Wingdings come from the Wine fonts (base/winefonts.h); Arial, Times New Roman and
// Courier New (and Arial Rounded MT Bold) are drawn with the metric-compatible Liberation faces.
#include "report/definition.h"

#include <QFont>
#include <QImage>
#include <QStringList>

namespace zv {

// The face a report font is drawn with.
QFont QtFontOf(const ReportFont& font);
// The family a report's family name is drawn with ("Arial" -> "Liberation Sans").
QString DrawingFamily(const QString& family);

// Measures text as it prints, independent of any screen: millimetres at a fixed fine resolution.
class TextMeasure {
public:
    TextMeasure();
    double lineHeight(const QFont& font) const;
    double width(const QFont& font, const QString& text) const;
    // The text broken into lines no wider than `width` (at blanks; a word longer than a line is
    // broken between letters); line breaks in the text start new lines.
    QStringList wrap(const QFont& font, const QString& text, double width) const;

private:
    QImage m_device;
};

} // namespace zv
