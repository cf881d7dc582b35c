// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/reportfonts.h"

#include "base/winefonts.h"
#include "report/fontface.h"
#include "report/textcache.h"

#include <QFontDatabase>
#include <QFontMetricsF>
#include <QHash>

#include <hb.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <vector>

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

LinePlaces LinePlacesOf(const QFont& font)
{
    static const QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        const int dotsPerMeter = int(std::lround(kMeasureDpi / kMmPerInch * 1000));
        image.setDotsPerMeterX(dotsPerMeter);
        image.setDotsPerMeterY(dotsPerMeter);
        return image;
    }();
    const QFontMetricsF metrics(font, &device);
    const double mmPerDot = kMmPerInch / kMeasureDpi;
    return {metrics.ascent() * mmPerDot, metrics.underlinePos() * mmPerDot, metrics.lineWidth() * mmPerDot};
}

// One font's metrics and the widths (in device units) of the texts measured with it, shaped on
// the face the PDF writer embeds.
struct TextMeasure::Face {
    Face(const QFont& f, const QPaintDevice* device)
        : font(f), metrics(f, device), face(FontFace::of(f)),
          unitsToDevice(f.pointSizeF() / 72 * kMeasureDpi / face.unitsPerEm())
    {
    }
    ~Face() { hb_buffer_destroy(buffer); }
    Face(const Face&) = delete;
    Face& operator=(const Face&) = delete;
    double advance(const QString& text)
    {
        return widths.get(text, [&] {
            shapedText = text;
            return face.advance(buffer, text) * unitsToDevice;
        });
    }
    // The text's width from its characters' own advances, before shaping (kerning); -1 when a
    // character is not a plain one of the face. Cheap, and close enough to tell a text that
    // plainly fits.
    double unshapedAdvance(const QString& text)
    {
        double sum = 0;
        for (const QChar c : text) {
            float& known = charAdvances[c.unicode()];
            if (known == 0) {
                hb_codepoint_t glyph = 0;
                known = c.isSurrogate() || !hb_font_get_nominal_glyph(face.font(), c.unicode(), &glyph)
                            ? -1.f
                            : float(hb_font_get_glyph_h_advance(face.font(), glyph) * unitsToDevice) + 1e-6f;
            }
            if (known < 0)
                return -1;
            sum += known;
        }
        return sum;
    }
    // How many letters of a text fit into `limit`, from the text shaped whole (usually still
    // in the buffer from measuring it).
    qsizetype fittingLetters(const QString& text, double limit)
    {
        if (shapedText != text) {
            face.shape(buffer, text);
            shapedText = text;
        }
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(buffer, &count);
        const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, nullptr);
        double width = 0;
        for (unsigned i = 0; i < count; ++i) {
            width += position[i].x_advance * unitsToDevice;
            if (width > limit)
                return qsizetype(info[i].cluster);
        }
        return text.size();
    }
    QFont font;
    QFontMetricsF metrics;
    const FontFace& face;
    double unitsToDevice;
    hb_buffer_t* buffer = hb_buffer_create();
    QString shapedText;                                                 // what the buffer holds
    TextCache<double> widths{50000};                                    // a long report's names are not all kept
    std::vector<float> charAdvances = std::vector<float>(0x10000, 0.f); // 0: not looked up yet
};

TextMeasure::TextMeasure() : m_device(1, 1, QImage::Format_Mono)
{
    const int dotsPerMeter = int(std::lround(kMeasureDpi / kMmPerInch * 1000));
    m_device.setDotsPerMeterX(dotsPerMeter);
    m_device.setDotsPerMeterY(dotsPerMeter);
}

TextMeasure::~TextMeasure() = default;

TextMeasure::Face& TextMeasure::face(const QFont& font) const
{
    // Copies of the report's own fonts are found without comparing their descriptions.
    for (const auto& f : m_faces) {
        if (f->font.isCopyOf(font))
            return *f;
    }
    for (const auto& f : m_faces) {
        if (f->font == font)
            return *f;
    }
    m_faces.push_back(std::make_unique<Face>(font, &m_device));
    return *m_faces.back();
}

double TextMeasure::lineHeight(const QFont& font) const
{
    return face(font).metrics.height() * kMmPerInch / kMeasureDpi;
}

double TextMeasure::width(const QFont& font, const QString& text) const
{
    return face(font).advance(text) * kMmPerInch / kMeasureDpi;
}

QStringList TextMeasure::wrap(const QFont& font, const QString& text, double width) const
{
    Face& measured = face(font);
    const double limit = width * kMeasureDpi / kMmPerInch + 0.01;
    // Kerning never widens a text by a tenth, so a text that fits by that much before shaping
    // is not shaped at all.
    // Breaking a word asks about the same text more than once; the last answer is at hand.
    std::optional<QString> lastAsked;
    bool lastFits = false;
    const auto fits = [&](const QString& s) {
        if (lastAsked && s.size() == lastAsked->size() && s == *lastAsked)
            return lastFits;
        const double unshaped = measured.unshapedAdvance(s);
        lastFits = (unshaped >= 0 && unshaped * 1.1 <= limit) || measured.advance(s) <= limit;
        lastAsked = s;
        return lastFits;
    };

    // the usual case: one line that fits
    const bool oneParagraph = !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r'));
    if (oneParagraph && fits(text))
        return {text};
    QStringList paragraphs{text};
    if (!oneParagraph) {
        QString normalized = text;
        normalized.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
        paragraphs = normalized.split(QLatin1Char('\n'));
    }
    QStringList lines;
    for (const QString& paragraph : paragraphs) {
        if (!oneParagraph && fits(paragraph)) {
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
            // A word wider than the line is broken between its letters, as many as fit by the
            // word's own shaping.
            while (!fits(line) && line.size() > 1) {
                const qsizetype n = std::clamp(measured.fittingLetters(line, limit), qsizetype(1), line.size() - 1);
                lines << line.left(n);
                line = line.mid(n);
            }
        }
        lines << line;
    }
    return lines;
}

} // namespace zv
