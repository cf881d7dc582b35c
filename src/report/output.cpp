// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/output.h"

#include "base/error.h"
#include "report/paginator.h"
#include "report/pdfwriter.h"
#include "report/reportfonts.h"
#include "report/textcache.h"

#include <QFontMetricsF>
#include <QGlyphRun>
#include <QTextLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QSaveFile>

#include <libdeflate.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>

namespace zv {

namespace {

constexpr double kMmPerInch = 25.4;

// Paints page after page on a printer.
class PagedPainter {
public:
    // Pages go on the device with their top-left corner at the device origin, which matches the
    // full-page printer that SetUpPrinter sets up. The pixels per millimetre come from the
    // printer's resolution. For example, a 1200 dpi printer gives 1200 / 25.4 ≈ 47.2 pixels per
    // mm.
    PagedPainter(QPagedPaintDevice& device, double pixelsPerMm) : m_device(device), m_pixelsPerMm(pixelsPerMm) {}
    // Must succeed before paint is called. On a QPrinter this also opens the first page, so paint
    // skips newPage for that page.
    bool begin() { return m_painter.begin(&m_device); }
    // Every page after the first starts with newPage. All pages share m_shaped, so a text that
    // repeats across the run is shaped only once on this device.
    void paint(const Page& page, const PageFonts& fonts)
    {
        if (!m_first)
            m_device.newPage();
        m_first = false;
        PaintPage(m_painter, page, fonts, m_pixelsPerMm, {}, &m_shaped);
    }
    // A false result means the job did not complete, and printOn reports it as refused.
    bool end() { return m_painter.end(); }

private:
    QPagedPaintDevice& m_device;
    double m_pixelsPerMm;
    QPainter m_painter;
    ShapedTexts m_shaped;
    bool m_first = true;
};

// Hands every page of a document (laying out what is not laid out yet) or of a fresh run.
using PageFeed = std::function<void(const std::function<void(const Page&, const PageFonts&)>&)>;

// Lays pages out only as far as they are asked for. ensurePage stops the loop at the first index
// past the report's end, so the callback sees each page once, in order. The document is captured
// by reference and must outlive the returned feed.
PageFeed feedOf(ReportDocument& document)
{
    return [&document](const auto& paint) {
        for (int i = 0; document.ensurePage(i); ++i)
            paint(document.page(i), document.fonts());
    };
}

// Each call of the returned feed runs a new Paginator from the first row. Each page goes to the
// callback and is then dropped, so nothing accumulates. The definition is held by reference and
// must outlive the feed.
PageFeed feedOf(const ReportDefinition& definition, const DataSet* data)
{
    return [&definition, data](const auto& paint) {
        Paginator paginator(definition, data);
        paginator.run([&](Page&& page) { paint(page, paginator.fonts()); });
    };
}

// QSaveFile writes to a temporary file and replaces the target only on commit. If anything throws
// before that, including an error from inside the feed, the temporary file is discarded and no
// partial PDF is left at the target. The result is the number of pages the feed delivered.
int writePdf(const ReportDefinition& definition, const PageFeed& feed, const QString& fileName)
{
    const QString failed = QStringLiteral("A PDF file nem írható: %1").arg(fileName);
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        throw Error(failed + QStringLiteral("\n") + file.errorString());
    PdfWriter writer(file, definition.paper, definition.title);
    int pages = 0;
    feed([&](const Page& page, const PageFonts& fonts) {
        // This throw leaves the feed and the paginator's run as well, so layout stops at the
        // failing page.
        if (!writer.addPage(page, fonts)) // a full disk: stop at once
            throw Error(failed + QStringLiteral("\n") + file.errorString());
        ++pages;
    });
    // The writer must finish, writing its closing data into the temporary file, before commit puts
    // that file in the target's place.
    if (!writer.finish() || !file.commit())
        throw Error(failed + QStringLiteral("\n") + file.errorString());
    return pages;
}

void printOn(const PageFeed& feed, QPrinter& printer)
{
    // Any failure to start, finish or report success is turned into this one message, which names
    // the printer.
    const QString refused = QStringLiteral("A(z) „%1” nyomtató nem fogadta a nyomtatást.").arg(printer.printerName());
    PagedPainter painter(printer, printer.resolution() / kMmPerInch);
    if (!painter.begin())
        throw Error(refused);
    feed([&](const Page& page, const PageFonts& fonts) { painter.paint(page, fonts); });
    // Besides end() failing, the printer can report an error state for the job after painting.
    // That case is treated as a refusal too.
    if (!painter.end() || printer.printerState() == QPrinter::Error)
        throw Error(refused);
}

void printOn(const ReportDefinition& definition, const PageFeed& feed, const QString& printerName)
{
    // An unknown printer name is rejected here, before any QPrinter is set up. QPrinterInfo
    // returns a null entry for such a name.
    if (QPrinterInfo::printerInfo(printerName).isNull())
        throw Error(QStringLiteral("A(z) „%1” nyomtató nem érhető el.").arg(printerName));
    QPrinter printer(QPrinter::HighResolution);
    SetUpPrinter(printer, definition, printerName);
    printOn(feed, printer);
}

} // namespace

namespace {

template <typename T>
void put(QByteArray& out, const T& value)
{
    // Stores the value's raw in-memory bytes. This works only because the same process reads them
    // back with take, in the same order and with the same types.
    out.append(reinterpret_cast<const char*>(&value), qsizetype(sizeof value));
}

template <typename T>
T take(const char*& p)
{
    // take does not check bounds. It trusts that the bytes were written by layoutMore with
    // matching types and counts. memcpy avoids a misaligned read from the byte buffer.
    T value;
    std::memcpy(&value, p, sizeof value);
    p += sizeof value;
    return value;
}

// The argument order here must match the order in which takeRect (x, y, w, h) and takeLine (x1,
// y1, x2, y2) read the values back.
void putFour(QByteArray& out, double a, double b, double c, double d)
{
    for (double v : {a, b, c, d})
        put(out, v);
}

QRectF takeRect(const char*& p)
{
    // Init-declarators in one declaration are initialised in order, so the four reads come back in
    // the order putFour wrote them. Passing take calls directly as constructor arguments would
    // leave their order unspecified.
    const double x = take<double>(p), y = take<double>(p), w = take<double>(p), h = take<double>(p);
    return {x, y, w, h};
}

QLineF takeLine(const char*& p)
{
    const double x1 = take<double>(p), y1 = take<double>(p), x2 = take<double>(p), y2 = take<double>(p);
    return {x1, y1, x2, y2};
}

// Owns one libdeflate compressor at level 1, the fastest. layoutMore makes one per call and reuses
// it for every page that call packs.
struct Deflater {
    Deflater() : compressor(libdeflate_alloc_compressor(1)) {}
    ~Deflater() { libdeflate_free_compressor(compressor); }
    libdeflate_compressor* compressor;
};

} // namespace

ReportDocument::ReportDocument(ReportDefinition definition, const DataSet* data)
    : m_def(std::move(definition)), m_paginator(std::make_unique<Paginator>(m_def, data))
{
}

ReportDocument::~ReportDocument() = default;

Page ReportDocument::page(int index) const
{
    // The index must be below pageCount(); it is not checked here.
    const PackedPage& packed = m_pages[std::size_t(index)];
    QByteArray raw(qsizetype(packed.size), Qt::Uninitialized);
    libdeflate_decompressor* inflater = libdeflate_alloc_decompressor();
    // With a null actual-size pointer, libdeflate succeeds only if the output is exactly
    // packed.size bytes long. A size mismatch therefore counts as a failure too.
    const libdeflate_result result = libdeflate_deflate_decompress(
        inflater, packed.bytes.constData(), std::size_t(packed.bytes.size()), raw.data(), packed.size, nullptr);
    libdeflate_free_decompressor(inflater);
    if (result != LIBDEFLATE_SUCCESS)
        throw Error(QStringLiteral("A nyomtatási kép egy oldala nem olvasható vissza (kevés a memória?)."));
    const char* p = raw.constData();
    Page page;
    // Fields are read in exactly the order layoutMore wrote them: a count, then each item's
    // fields, for texts, then lines, then pictures.
    page.texts.resize(take<quint32>(p));
    for (PageText& t : page.texts) {
        t.box = takeRect(p);
        t.font = take<quint16>(p);
        t.align = take<quint8>(p);
        const auto length = take<quint32>(p);
        t.text = QString(qsizetype(length), Qt::Uninitialized);
        // length counts QChar (UTF-16) units, so the bytes copied are twice the length.
        std::memcpy(t.text.data(), p, length * sizeof(QChar));
        p += length * sizeof(QChar);
    }
    page.lines.resize(take<quint32>(p));
    for (PageLine& l : page.lines) {
        l.line = takeLine(p);
        l.width = take<double>(p);
        l.color = take<QRgb>(p);
    }
    page.pictures.resize(take<quint32>(p));
    for (PagePicture& picture : page.pictures) {
        picture.box = takeRect(p);
        // Each picture is stored as an index into m_pictures. The QImage assignment shares the
        // stored image instead of keeping a separate copy per page.
        picture.image = m_pictures[take<quint32>(p)];
    }
    return page;
}

bool ReportDocument::ensurePage(int index)
{
    // Lays out one page at a time. For example, with 2 pages laid out, ensurePage(4) lays out
    // pages 2, 3 and 4, unless the report ends sooner.
    while (pageCount() <= index && !m_paginator->finished())
        layoutMore(1);
    return index < pageCount();
}

bool ReportDocument::layoutMore(int count)
{
    Deflater deflater;
    QByteArray raw;
    // The return value is Paginator::run's own, meaning whether the whole report has been laid
    // out.
    return m_paginator->run(
        [&](Page&& page) {
            // raw is reused for every page, so it is cleared before each one is packed.
            raw.clear();
            put(raw, quint32(page.texts.size()));
            for (const PageText& t : page.texts) {
                putFour(raw, t.box.x(), t.box.y(), t.box.width(), t.box.height());
                put(raw, t.font);
                put(raw, t.align);
                put(raw, quint32(t.text.size()));
                raw.append(reinterpret_cast<const char*>(t.text.constData()), t.text.size() * qsizetype(sizeof(QChar)));
            }
            put(raw, quint32(page.lines.size()));
            for (const PageLine& l : page.lines) {
                putFour(raw, l.line.x1(), l.line.y1(), l.line.x2(), l.line.y2());
                put(raw, l.width);
                put(raw, l.color);
            }
            put(raw, quint32(page.pictures.size()));
            for (const PagePicture& picture : page.pictures) {
                putFour(raw, picture.box.x(), picture.box.y(), picture.box.width(), picture.box.height());
                // Pictures are de-duplicated by QImage::cacheKey, which is the same for copies
                // that share data. A logo in every page header is therefore stored once, and each
                // page packs only its 4-byte index.
                auto known = std::find_if(m_pictures.begin(), m_pictures.end(), [&](const QImage& image) {
                    return image.cacheKey() == picture.image.cacheKey();
                });
                if (known == m_pictures.end())
                    known = m_pictures.insert(m_pictures.end(), picture.image);
                put(raw, quint32(known - m_pictures.begin()));
            }
            PackedPage packed;
            packed.size = std::size_t(raw.size());
            // The buffer is first sized to the worst case for this input. Then it is shrunk to the
            // length actually compressed.
            packed.bytes.resize(qsizetype(libdeflate_deflate_compress_bound(deflater.compressor, packed.size)));
            packed.bytes.resize(
                qsizetype(libdeflate_deflate_compress(deflater.compressor, raw.constData(), packed.size,
                                                      packed.bytes.data(), std::size_t(packed.bytes.size()))));
            // squeeze releases the spare capacity, so each kept page holds only its compressed
            // bytes.
            packed.bytes.squeeze();
            m_pages.push_back(std::move(packed));
        },
        count);
}

void ReportDocument::layoutAll()
{
    // INT_MAX here means "every page". Paginator::run guards m_emitted + maxPages against
    // overflow.
    layoutMore(INT_MAX);
}

bool ReportDocument::complete() const
{
    return m_paginator->finished();
}

const PageFonts& ReportDocument::fonts() const
{
    // The font indices in PageText refer to this list.
    return m_paginator->fonts();
}

struct ShapedTexts::Line {
    // Because runs are positioned from the line's top-left corner, PaintPage draws them at the
    // baseline minus the ascent.
    QList<QGlyphRun> runs; // positioned from the line's top-left corner
    double ascent = 0;
    // -1 means "not measured yet". line() fills the width only when a caller asks for it, and the
    // cached entry keeps it.
    double width = -1; // measured when first needed (aligned right or centred)
};

// One entry per font and device pair, because shaping and metrics depend on the device's
// resolution. Each entry caches its shaped lines by text, up to 20000 entries.
struct ShapedTexts::Face {
    QFont font;
    QPaintDevice* device;
    QFontMetricsF metrics;
    TextCache<Line> lines{20000};
};

ShapedTexts::ShapedTexts() = default;
ShapedTexts::~ShapedTexts() = default;

// Finds the entry by linear search on device and font equality. Entries are held through
// unique_ptr, so their addresses stay the same as m_faces grows, and returned references remain
// usable.
ShapedTexts::Face& ShapedTexts::face(const QFont& font, QPaintDevice* device)
{
    for (const auto& f : m_faces) {
        if (f->device == device && f->font == font)
            return *f;
    }
    m_faces.push_back(std::make_unique<Face>(Face{font, device, QFontMetricsF(font, device)}));
    return *m_faces.back();
}

const ShapedTexts::Line& ShapedTexts::line(const QFont& font, QPaintDevice* device, const QString& text, bool withWidth)
{
    Face& f = face(font, device);
    // Shapes a text only on a cache miss. It is laid out as a single line with no wrapping. If the
    // line is not valid, the result has no runs and an ascent of 0.
    Line& shaped = f.lines.get(text, [&] {
        QTextLayout layout(text, font, device);
        QTextOption option;
        option.setWrapMode(QTextOption::NoWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        QTextLine textLine = layout.createLine();
        layout.endLayout();
        Line made;
        if (textLine.isValid()) {
            made.runs = layout.glyphRuns();
            made.ascent = textLine.ascent();
        }
        return made;
    });
    if (withWidth && shaped.width < 0)
        shaped.width = f.metrics.horizontalAdvance(text);
    return shaped;
}

void PaintPage(QPainter& painter, const Page& page, const PageFonts& fonts, double pixelsPerMm, QPointF origin,
               ShapedTexts* shaped)
{
    ShapedTexts pageOnly;
    // Without a cache from the caller, a temporary one serves this page only. Repeated texts on
    // the page are still shaped once.
    ShapedTexts& shapes = shaped ? *shaped : pageOnly;
    // Converts millimetres on the paper to device pixels. For example, at 4 px/mm with origin (10,
    // 20), the point (5 mm, 5 mm) maps to (30, 40).
    const auto at = [&](QPointF mm) { return origin + mm * pixelsPerMm; };
    // Saving and restoring around the painting leaves the caller's painter state unchanged.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // Pictures are drawn first and texts last, so texts appear over lines and pictures.
    for (const PagePicture& p : page.pictures)
        painter.drawImage(QRectF(at(p.box.topLeft()), p.box.size() * pixelsPerMm), p.image);

    for (const PageLine& l : page.lines) {
        QPen pen(QColor::fromRgba(l.color));
        pen.setWidthF(l.width * pixelsPerMm);
        pen.setCapStyle(Qt::FlatCap);
        painter.setPen(pen);
        painter.drawLine(QLineF(at(l.line.p1()), at(l.line.p2())));
    }

    // Fonts in points grow with the device's resolution; scale them to the wanted zoom. Lines sit
    // and are underlined where the layout measured them, as in the PDF; the font system draws
    // the glyphs only (its own underline follows each glyph run, not the line).
    const double fontScale = pixelsPerMm * kMmPerInch / painter.device()->logicalDpiY();
    struct Scaled {
        QFont font;
        LinePlaces places; // mm
        bool underline;
    };
    // Each font's scaled form and line places are built once per page, and only for fonts this
    // page actually uses.
    std::vector<std::optional<Scaled>> scaled(fonts.fonts.size());
    for (const PageText& t : page.texts) {
        auto& s = scaled[t.font];
        if (!s) {
            const QFont& original = fonts.fonts[t.font];
            QFont f = original;
            f.setPointSizeF(f.pointSizeF() * fontScale);
            f.setUnderline(false);
            // The line places come from the unscaled font and are in millimetres. They are
            // multiplied by pixelsPerMm below, the same way as the layout.
            s.emplace(Scaled{f, LinePlacesOf(original), original.underline()});
        }
        const double lineHeight = fonts.lineHeights[t.font] * pixelsPerMm;
        const QPointF topLeft = at(t.box.topLeft());
        const double width = t.box.width() * pixelsPerMm;
        // The first line's baseline sits one ascent below the top of the box.
        double baseline = topLeft.y() + s->places.ascent * pixelsPerMm;
        qsizetype start = 0;
        // The loop walks the '\n'-separated lines. Using <= makes an empty text, or one ending in
        // '\n', still produce one empty line. For "a\nb": start 0 gives "a", start 2 gives "b",
        // and start 4 ends the loop.
        while (start <= t.text.size()) {
            qsizetype end = t.text.indexOf(QLatin1Char('\n'), start);
            if (end < 0)
                end = t.text.size();
            const bool aligned = t.align & (Qt::AlignRight | Qt::AlignHCenter);
            const ShapedTexts::Line& line = shapes.line(s->font, painter.device(), t.text.mid(start, end - start),
                                                        aligned || s->underline);
            double x = topLeft.x();
            if (aligned) {
                // A text wider than its box gives negative free space, so right- or centre-aligned
                // text then starts left of the box.
                const double free = width - line.width;
                x += (t.align & Qt::AlignRight) ? free : free / 2;
            }
            painter.setPen(Qt::black);
            for (const QGlyphRun& run : line.runs)
                painter.drawGlyphRun(QPointF(x, baseline - line.ascent), run);
            // An underline is drawn only for lines with a measured width above zero, so empty
            // lines get none. The width was requested above whenever the font is underlined.
            if (s->underline && line.width > 0) {
                QPen pen(Qt::black);
                pen.setWidthF(s->places.underlineThickness * pixelsPerMm);
                pen.setCapStyle(Qt::FlatCap);
                painter.setPen(pen);
                const double y = baseline + s->places.underlineOffset * pixelsPerMm;
                painter.drawLine(QLineF(x, y, x + line.width, y));
            }
            // Lines advance by the font's line height from PageFonts, the same height the layout
            // used when it broke and cut the text.
            baseline += lineHeight;
            start = end + 1;
        }
    }
    painter.restore();
}

QPageLayout PaperLayout(const ReportDefinition& definition)
{
    const QSizeF paper = definition.paper;
    // Paper is given as width by height in millimetres, and wider than tall means landscape. For
    // example, 297 × 210 becomes a 210 × 297 page size with Landscape orientation, so fuzzy
    // matching can find the standard A4 size.
    const bool landscape = paper.width() > paper.height();
    const QPageSize size(landscape ? paper.transposed() : paper, QPageSize::Millimeter, QString(),
                         QPageSize::FuzzyMatch);
    return QPageLayout(size, landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF(),
                       QPageLayout::Millimeter);
}

void SetUpPrinter(QPrinter& printer, const ReportDefinition& definition, const QString& printerName)
{
    // The printer must be named first, because choosing a printer brings in its own paper. The
    // report's layout set afterwards then takes precedence.
    if (!printerName.isEmpty())
        printer.setPrinterName(printerName);
    // Full page puts the origin at the paper's corner, which is where the pages' millimetre
    // coordinates start.
    printer.setFullPage(true);
    printer.setPageLayout(PaperLayout(definition));
    printer.setDocName(definition.title);
}

int WritePdf(ReportDocument& document, const QString& fileName)
{
    return writePdf(document.definition(), feedOf(document), fileName);
}

int WritePdf(const ReportDefinition& definition, const DataSet* data, const QString& fileName)
{
    // This uses a new paginator run and keeps no pages after they are written.
    return writePdf(definition, feedOf(definition, data), fileName);
}

void PrintOnPrinter(ReportDocument& document, const QString& printerName)
{
    printOn(document.definition(), feedOf(document), printerName);
}

void PrintOnPrinter(ReportDocument& document, QPrinter& printer)
{
    // No name check or setup happens here; the caller's printer is used as it is.
    printOn(feedOf(document), printer);
}

void PrintOnPrinter(const ReportDefinition& definition, const DataSet* data, const QString& printerName)
{
    printOn(definition, feedOf(definition, data), printerName);
}

QStringList SystemPrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

QString DefaultPrinter()
{
    return QPrinterInfo::defaultPrinterName();
}

} // namespace zv
