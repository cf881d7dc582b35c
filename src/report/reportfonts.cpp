#include "report/reportfonts.h"

#include "base/winefonts.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>

namespace zv {

namespace {

constexpr double kMeasureDpi = 720;
constexpr double kMmPerInch = 25.4;

} // namespace

ReportFont Font(double points, const QString& style, const QString& family)
{
    ReportFont f;
    f.family = family;
    f.size = points;
    f.bold = style.contains(QLatin1Char('b'));
    f.italic = style.contains(QLatin1Char('i'));
    f.underline = style.contains(QLatin1Char('u'));
    return f;
}

QString DrawingFamily(const QString& family)
{
    static const QHash<QString, QString> map{
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("arial rounded mt bold"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
    };
    return map.value(family.toLower(), family);
}

QFont QtFontOf(const ReportFont& font)
{
    RegisterWineFonts();
    QFont f(DrawingFamily(font.family));
    f.setPointSizeF(font.size);
    // Arial Rounded MT Bold is a bold face of its own.
    f.setBold(font.bold || font.family.compare(QLatin1String("Arial Rounded MT Bold"), Qt::CaseInsensitive) == 0);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    // The same widths at every resolution: the layout is made once and painted anywhere.
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferOutline);
    return f;
}

TextMeasure::TextMeasure() : m_device(1, 1, QImage::Format_Mono)
{
    const int dotsPerMeter = int(kMeasureDpi / kMmPerInch * 1000 + 0.5);
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

double TextMeasure::lineHeight(const QFont& font) const
{
    return QFontMetricsF(font, &m_device).height() * kMmPerInch / kMeasureDpi;
}

double TextMeasure::width(const QFont& font, const QString& text) const
{
    return QFontMetricsF(font, &m_device).horizontalAdvance(text) * kMmPerInch / kMeasureDpi;
}

QStringList TextMeasure::wrap(const QFont& font, const QString& text, double width) const
{
    const QFontMetricsF metrics(font, &m_device);
    const double limit = width * kMeasureDpi / kMmPerInch + 0.01;
    const auto fits = [&](const QString& s) { return metrics.horizontalAdvance(s) <= limit; };

    QStringList lines;
    QString normalized = text;
    normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    for (const QString& paragraph : normalized.split(QLatin1Char('\n'))) {
        if (fits(paragraph)) {
            lines << paragraph;
            continue;
        }
        QString line;
        for (const QString& word : paragraph.split(QLatin1Char(' '))) {
            const QString candidate = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (fits(candidate)) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            line = word;
            // A word wider than the line is broken between its letters.
            while (!fits(line) && line.size() > 1) {
                qsizetype n = line.size() - 1;
                while (n > 1 && !fits(line.left(n)))
                    --n;
                lines << line.left(n);
                line = line.mid(n);
            }
        }
        lines << line;
    }
    return lines;
}

} // namespace zv
