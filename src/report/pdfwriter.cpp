// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/pdfwriter.h"

#include "report/fontface.h"
#include "report/reportfonts.h"
#include "report/textcache.h"

#include <QDateTime>
#include <QHash>
#include <QIODevice>
#include <QImage>

#include <hb-ot.h>
#include <hb-subset.h>
#include <hb.h>
#include <libdeflate.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <optional>
#include <utility>
#include <vector>

namespace zv {

namespace {

// Papers are measured in millimetres, while PDF user space is in points at 72 to the inch, so 1 mm
// is 72/25.4, about 2.835 pt; an A4 width of 210 mm becomes about 595.28 pt.
constexpr double kPtPerMm = 72.0 / 25.4;
// The output buffer is handed to the device once it holds 1 MiB (1 << 20 bytes), so the file is
// streamed out instead of being held in memory whole.
constexpr qsizetype kFlushAt = 1 << 20;
// Passed to each FontUse's TextCache of shaped lines.
constexpr std::size_t kLinesPerGeneration = 20000;
constexpr double kObliqueShear = 0.21; // as the font rasteriser slants a face that has no italic
constexpr const char* kHex = "0123456789ABCDEF";

// Numbers in content streams: two decimals of a point are far finer than any printer.
void appendNumber(QByteArray& out, double value)
{
    // Rounding once to hundredths gives the sign, the whole part and the fraction from one
    // integer. For example, 12.345 becomes 1235 and is written "12.35", 3.1 becomes "3.1", 2.0
    // becomes "2" and -0.004 becomes "0".
    long long scaled = std::llround(value * 100);
    char buf[32];
    char* p = buf;
    // The sign is written on its own so that the division and remainder below work on a
    // non-negative value. For -0.5 the value becomes 50 and is written "-0.5"; with -50, the
    // division would give 0 and the minus would be lost.
    if (scaled < 0) {
        *p++ = '-';
        scaled = -scaled;
    }
    p = std::to_chars(p, buf + sizeof buf, scaled / 100).ptr;
    // A zero fraction writes no point. A fraction of 50 writes ".5" and a fraction of 5 writes
    // ".05", so trailing zeros are dropped but leading ones are kept.
    if (const int fraction = int(scaled % 100)) {
        *p++ = '.';
        *p++ = char('0' + fraction / 10);
        if (fraction % 10)
            *p++ = char('0' + fraction % 10);
    }
    out.append(buf, p - buf);
}

void appendInt(QByteArray& out, long long value)
{
    char buf[24];
    // Twenty-four characters hold any long long, so to_chars always succeeds here.
    out.append(buf, std::to_chars(buf, buf + sizeof buf, value).ptr - buf);
}

// A glyph number as two bytes of a literal string.
void appendGlyph(QByteArray& out, unsigned glyph)
{
    // Only the low 16 bits of the glyph number are written, high byte first, matching the two-byte
    // codes of the Identity-H encoding that writeFont gives every Type0 font.
    for (const char byte : {char(glyph >> 8), char(glyph)}) {
        // Parentheses and the backslash are the delimiters and the escape of a literal string, so
        // they are escaped. Every other byte, zero included, goes in raw.
        if (byte == '(' || byte == ')' || byte == '\\') {
            out += '\\';
            out += byte;
        } else if (byte == '\r') { // a bare carriage return would be read as a line end
            out += "\\r";
        } else {
            out += byte;
        }
    }
}

void appendHex4(QByteArray& out, unsigned value)
{
    // Writes the low 16 bits as four uppercase hex digits; for example, 0xE9 is written "00E9".
    const char digits[4] = {kHex[(value >> 12) & 15], kHex[(value >> 8) & 15], kHex[(value >> 4) & 15],
                            kHex[value & 15]};
    out.append(digits, 4);
}

// A text string of the document's information: UTF-16 with its byte-order mark, in hex.
QByteArray textString(const QString& text)
{
    // Each UTF-16 code unit becomes four hex digits, so "Ab" gives <FEFF00410062>. A character
    // outside the basic plane goes out as its two surrogate units.
    QByteArray out("<FEFF");
    for (QChar c : text)
        appendHex4(out, c.unicode());
    return out + '>';
}

// A face as the document uses it: the glyphs used, their widths and texts.
struct Face {
    // Keeps a reference, so the FontFace must outlive this Face.
    explicit Face(const FontFace& f) : font(f) {}

    // Remembers a glyph as used, with its width in thousandths of the em and its text.
    double use(unsigned glyph, QStringView text)
    {
        // Both vectors grow together, so texts stays indexed by glyph like widths. New width slots
        // are -1, which marks them as unused.
        if (glyph >= widths.size()) {
            widths.resize(glyph + 1, -1);
            texts.resize(glyph + 1);
        }
        // Only the first use of a glyph records its width and text. A later use with another text
        // keeps the first one, and that is the text the ToUnicode map will carry.
        if (widths[glyph] < 0) {
            // The advance is turned into thousandths of the em, kept to a hundredth. An advance of
            // 1229 in a 2048-unit em gives 60009.77, which rounds to 60010 and yields 600.1.
            widths[glyph] = std::round(hb_font_get_glyph_h_advance(font.font(), glyph) * 100000.0 / font.unitsPerEm())
                            / 100;
            texts[glyph] = text.toString();
        }
        return widths[glyph];
    }

    const FontFace& font;
    // Stays 0 until finish() reserves it just before writeFont.
    int object = 0;             // the Type0 font, reserved when first used
    std::vector<double> widths; // by glyph: -1 while unused
    std::vector<QString> texts; // by glyph: the text it stands for
};

// A line shaped once: the operators that show it and its width in points.
struct ShapedLine {
    // The text-showing operators for the line (Tj, or TJ when kerned), ending in a newline, ready
    // to follow a positioning operator.
    QByteArray show;
    // The line's width in points at the font use's size, taken from the shaping's advances.
    double width = 0;
};

// One of the document's fonts (a face at a size, with what the face lacks drawn by hand).
struct FontUse {
    // An index into State::faces.
    std::size_t face = 0;
    double size = 0;
    // Millimetres from LinePlacesOf, converted to points.
    double ascent = 0; // points
    // When set, the outline is both filled and stroked (render mode 2) to stand in for a bold face
    // the file lacks.
    bool fakeBold = false;
    // When set, the line is set with a sheared text matrix to stand in for an italic face.
    bool fakeItalic = false;
    bool underline = false;
    double underlineOffset = 0; // points below the baseline
    double underlineWidth = 0;
    // Caches shaped lines by their text, so a text repeated on every page is shaped once per font
    // use.
    TextCache<ShapedLine> lines{kLinesPerGeneration};
};

} // namespace

struct PdfWriter::State {
    QIODevice& out;
    double pageWidth; // points
    double pageHeight;
    QString title;
    QByteArray buffer;
    // The bytes already handed to the device. written plus buffer.size() is the current file
    // offset, which beginObject records.
    qint64 written = 0;
    // After a short write, later flushes stop writing but keep counting. Offsets therefore stay
    // consistent, and addPage and finish report false.
    bool failed = false;
    // Indexed by object number. Entry 0 stands for the free entry of the cross-reference table,
    // and 1-4 are written by finish.
    std::vector<qint64> offsets{0, 0, 0, 0, 0}; // by object number; 1-4 are reserved
    static constexpr int kCatalog = 1, kPages = 2, kResources = 3, kInfo = 4;
    std::vector<int> pages;
    std::vector<std::unique_ptr<Face>> faces;
    // Each slot is filled on the first text in that font index, so fonts that no text uses cost
    // nothing.
    std::vector<std::optional<FontUse>> fontUses; // by the document's font index
    // Identifies the PageFonts that fontUses was built from.
    const PageFonts* fontsSeen = nullptr;
    // Keyed by QImage::cacheKey, so an image shown on many pages is written once.
    QHash<qint64, int> images; // image cache key -> object
    hb_buffer_t* shaping = hb_buffer_create();
    // Compression level 1.
    libdeflate_compressor* deflater = libdeflate_alloc_compressor(1); // fast: most pages are alike

    State(QIODevice& device, QSizeF paper, const QString& t)
        : out(device), pageWidth(paper.width() * kPtPerMm), pageHeight(paper.height() * kPtPerMm), title(t)
    {
        // Reserves a quarter beyond the flush threshold, so an object that crosses 1 MiB before
        // endObject flushes seldom forces a reallocation.
        buffer.reserve(kFlushAt + (kFlushAt >> 2));
        // written is still 0, so every offset recorded later counts from the start of this header.
        buffer += "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n";
    }
    ~State()
    {
        libdeflate_free_compressor(deflater);
        hb_buffer_destroy(shaping);
    }

    int reserve()
    {
        // Object numbers are handed out in order. The offset stays 0 until beginObject writes the
        // object.
        offsets.push_back(0);
        return int(offsets.size() - 1);
    }
    void beginObject(int number)
    {
        // The offset is taken before any of the object is appended: the bytes already flushed plus
        // the bytes still waiting.
        offsets[std::size_t(number)] = written + buffer.size();
        appendInt(buffer, number);
        buffer += " 0 obj\n";
    }
    void endObject()
    {
        buffer += "\nendobj\n";
        // Flushes happen only between objects, after a whole object has been appended.
        if (buffer.size() >= kFlushAt)
            flush();
    }
    void flush()
    {
        // A short write only sets failed. written still advances, so later offsets match the bytes
        // the file should hold.
        if (!failed && out.write(buffer) != buffer.size())
            failed = true;
        written += buffer.size();
        buffer.clear();
    }
    // A stream object; `dictionary` holds the entries besides the length and the filter.
    void writeStream(int number, const QByteArray& data, const QByteArray& dictionary, bool deflated = true)
    {
        beginObject(number);
        buffer += "<<";
        buffer += dictionary;
        buffer += " /Length ";
        if (deflated) {
            // The compressed bytes land in packedData, and only the returned count of them is
            // used.
            const std::size_t packed = deflate(data);
            appendInt(buffer, qsizetype(packed));
            buffer += " /Filter /FlateDecode >>\nstream\n";
            // Appends just the packed size, not all of packedData, which may be larger from an
            // earlier stream.
            buffer.append(packedData.constData(), qsizetype(packed));
        } else {
            appendInt(buffer, data.size());
            buffer += " >>\nstream\n";
            buffer += data;
        }
        buffer += "\nendstream";
        endObject();
    }
    // Packs into packedData (kept from stream to stream) and returns the packed size.
    std::size_t deflate(const QByteArray& data)
    {
        // The bound is the most the compressor can produce for this input, so compression always
        // has room. packedData only ever grows.
        const std::size_t bound = libdeflate_zlib_compress_bound(deflater, std::size_t(data.size()));
        if (std::size_t(packedData.size()) < bound)
            packedData.resize(qsizetype(bound));
        return libdeflate_zlib_compress(deflater, data.constData(), std::size_t(data.size()), packedData.data(), bound);
    }
    QByteArray packedData;

    FontUse& fontUse(const PageFonts& fonts, quint16 index)
    {
        // Another PageFonts means the indices name other fonts, so the uses are rebuilt. Faces and
        // the glyphs they have used are kept.
        if (&fonts != fontsSeen) { // another run's font table
            fontUses.clear();
            fontsSeen = &fonts;
        }
        // Grows to index + 1; the new slots start empty.
        if (fontUses.size() <= index)
            fontUses.resize(std::size_t(index) + 1);
        auto& slot = fontUses[index];
        if (!slot) {
            const QFont& font = fonts.fonts[index];
            FontUse use;
            // faceOf matches faces by address, so every font that resolves to the same FontFace
            // shares one embedded font.
            use.face = faceOf(FontFace::of(font));
            use.size = font.pointSizeF();
            const LinePlaces places = LinePlacesOf(font);
            use.ascent = places.ascent * kPtPerMm;
            use.underline = font.underline();
            use.underlineOffset = places.underlineOffset * kPtPerMm;
            use.underlineWidth = places.underlineThickness * kPtPerMm;
            const Face& face = *faces[use.face];
            // Bold is faked from DemiBold upward, and only when the face itself is not bold.
            use.fakeBold = font.weight() >= QFont::DemiBold && !face.font.isBold;
            use.fakeItalic = font.italic() && !face.font.isItalic;
            slot = std::move(use);
        }
        return *slot;
    }
    std::size_t faceOf(const FontFace& font)
    {
        // A linear search by address; the number of faces is the number of distinct FontFaces
        // used.
        for (std::size_t i = 0; i < faces.size(); ++i) {
            if (&faces[i]->font == &font)
                return i;
        }
        faces.push_back(std::make_unique<Face>(font));
        return faces.size() - 1;
    }

    const ShapedLine& shaped(FontUse& use, const QString& text)
    {
        // Shapes the text only when the cache does not already hold it.
        return use.lines.get(text, [&] { return shape(use, text); });
    }

    // Glyphs are placed where HarfBuzz puts them; a string carries the font's own widths, so a
    // correction is written only where the shaping moved a glyph (kerning).
    ShapedLine shape(const FontUse& use, const QString& text)
    {
        Face& face = *faces[use.face];
        face.font.shape(shaping, text);
        unsigned count = 0;
        const hb_glyph_info_t* info = hb_buffer_get_glyph_infos(shaping, &count);
        const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(shaping, nullptr);

        // Each glyph stands for the characters from its cluster to the next one.
        std::vector<unsigned> starts(count);
        for (unsigned i = 0; i < count; ++i)
            starts[i] = info[i].cluster;
        // Sorted, deduplicated cluster starts. For a ligature glyph at cluster 0 followed by a
        // glyph at cluster 2, starts is {0, 2}, so the ligature stands for text[0, 2).
        std::sort(starts.begin(), starts.end());
        starts.erase(std::unique(starts.begin(), starts.end()), starts.end());

        ShapedLine line;
        QByteArray& show = line.show;
        bool adjusted = false;
        const double toThousandths = 1000.0 / face.font.unitsPerEm();
        double pen = 0;     // where the shaping puts the next glyph, in font units
        double written = 0; // where the string has got to, in thousandths of the em
        show += "[(";
        for (unsigned i = 0; i < count; ++i) {
            const unsigned cluster = info[i].cluster;
            // The next start after this cluster ends its text; the last cluster runs to the end of
            // the line.
            const auto next = std::upper_bound(starts.begin(), starts.end(), cluster);
            const unsigned end = next == starts.end() ? unsigned(text.size()) : *next;
            const double width = face.use(info[i].codepoint, QStringView(text).mid(cluster, end - cluster));
            // Less than a thousandth of the em is left as it is: the widths are exact to a
            // hundredth, so only the shaping's own moves (kerning) are written.
            const double off = written - (pen + position[i].x_offset) * toThousandths;
            if (std::abs(off) >= 1) {
                // A positive number in TJ moves the next glyph left by that many thousandths of
                // the em. Subtracting it from written keeps written in step with pen.
                const long correction = std::lround(off);
                show += ')';
                appendInt(show, correction);
                show += '(';
                written -= double(correction);
                adjusted = true;
            }
            appendGlyph(show, info[i].codepoint);
            written += width;
            pen += position[i].x_advance;
        }
        show += ")]TJ\n";
        // With no correction, removing '[' and chopping ")]TJ\n" back to "(...)" gives the single
        // string shown with Tj.
        if (!adjusted) { // the plain form
            show.remove(0, 1);
            show.chop(4);
            show += "Tj\n";
        }
        // The width follows the shaping's advances rather than the rounded string widths, so
        // alignment matches where the glyphs really fall.
        line.width = pen * use.size / face.font.unitsPerEm();
        return line;
    }

    int imageObject(const QImage& image)
    {
        // The same cacheKey returns the object written before, without writing the image again.
        if (const auto it = images.constFind(image.cacheKey()); it != images.cend())
            return *it;
        // The image number is reserved before the mask's, so the mask gets the next number.
        const int number = reserve();
        QByteArray dictionary = " /Type /XObject /Subtype /Image /Width ";
        appendInt(dictionary, image.width());
        dictionary += " /Height ";
        appendInt(dictionary, image.height());
        dictionary += " /BitsPerComponent 8";
        QByteArray mask;
        if (image.hasAlphaChannel()) {
            // Alpha is copied one scan line at a time, width bytes each, so any padding at the end
            // of a row is left out.
            const QImage alpha = image.convertToFormat(QImage::Format_Alpha8);
            mask.reserve(qsizetype(alpha.width()) * alpha.height());
            for (int y = 0; y < alpha.height(); ++y)
                mask.append(reinterpret_cast<const char*>(alpha.constScanLine(y)), alpha.width());
            // An alpha channel where every pixel is 255 needs no soft mask.
            if (std::all_of(mask.cbegin(), mask.cend(), [](char a) { return quint8(a) == 255; }))
                mask.clear(); // opaque after all
        }
        if (!mask.isEmpty()) {
            const int maskNumber = reserve();
            // The mask reuses the image's width, height and bits per component, with one gray
            // channel.
            QByteArray maskDictionary = dictionary + " /ColorSpace /DeviceGray";
            writeStream(maskNumber, mask, maskDictionary);
            dictionary += " /SMask ";
            appendInt(dictionary, maskNumber);
            dictionary += " 0 R";
        }
        // Rows of 3 bytes per pixel are copied without their padding.
        const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
        QByteArray pixels;
        pixels.reserve(qsizetype(rgb.width()) * rgb.height() * 3);
        for (int y = 0; y < rgb.height(); ++y)
            pixels.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), qsizetype(rgb.width()) * 3);
        writeStream(number, pixels, dictionary + " /ColorSpace /DeviceRGB");
        images.insert(image.cacheKey(), number);
        return number;
    }

    QByteArray pageContent;
    QByteArray& content(const Page& page, const PageFonts& fonts);
    void writeFont(Face& face);
    void writePage(const QByteArray& content);
};

QByteArray& PdfWriter::State::content(const Page& page, const PageFonts& fonts)
{
    // resize(0) keeps the capacity, so later pages reuse the same memory.
    QByteArray& c = pageContent; // one buffer for every page: no allocation per page
    c.resize(0);
    const auto x = [](double mm) { return mm * kPtPerMm; };
    // PDF y grows upward from the paper's bottom, while the page is measured from its top. 10 mm
    // down on a 297 mm page (841.89 pt) is at 841.89 - 28.35 = 813.54.
    const auto y = [this](double mm) { return pageHeight - mm * kPtPerMm; };
    const auto point = [&c](double px, double py) {
        appendNumber(c, px);
        c += ' ';
        appendNumber(c, py);
        c += ' ';
    };

    // Pictures are drawn first, so lines and text paint over them.
    for (const PagePicture& p : page.pictures) {
        if (p.image.isNull())
            continue;
        const int number = imageObject(p.image);
        // The matrix scales the image's unit square to the box size and moves its corner to the
        // box's lower-left; the bottom edge is used because y flips.
        c += "q ";
        appendNumber(c, p.box.width() * kPtPerMm);
        c += " 0 0 ";
        appendNumber(c, p.box.height() * kPtPerMm);
        c += ' ';
        point(x(p.box.left()), y(p.box.bottom()));
        // The resource name is "Im" followed by the object number, matching the XObject dictionary
        // that finish writes.
        c += "cm /Im";
        appendInt(c, number);
        c += " Do Q\n";
    }

    // Butt caps: a line ends exactly at its end point.
    c += "0 J\n";
    // Width -1 and color 0 mean nothing has been set yet, so the first stroke writes both.
    double lineWidth = -1;
    QRgb strokeColor = 0;
    const auto stroke = [&](QPointF from, QPointF to, double width, QRgb color) {
        if (width != lineWidth) {
            appendNumber(c, width);
            c += " w\n";
            lineWidth = width;
        }
        // Colors reach here with alpha forced to 0xff, so a real color is never 0. A 0 therefore
        // only means unset, either at the start or after fake bold changed the stroke state.
        if (color != strokeColor || strokeColor == 0) {
            for (int part : {qRed(color), qGreen(color), qBlue(color)}) {
                appendNumber(c, part / 255.0);
                c += ' ';
            }
            c += "RG\n";
            strokeColor = color;
        }
        point(from.x(), from.y());
        c += "m ";
        point(to.x(), to.y());
        c += "l S\n";
    };
    for (const PageLine& l : page.lines) {
        // Alpha is forced to 0xff so a line color never reads as unset.
        stroke({x(l.line.x1()), y(l.line.y1())}, {x(l.line.x2()), y(l.line.y2())}, l.width * kPtPerMm,
               l.color | 0xff000000u);
    }

    struct Underline {
        double x, y, width, thickness;
    };
    std::vector<Underline> underlines;
    if (!page.texts.empty())
        c += "BT\n0 g\n";
    int currentFont = -1;
    bool fakeBold = false;
    // where the last upright line starts, in hundredths of a point (none after a slanted one); a
    // flag, not an optional: gcc 12 takes an optional pair for uninitialised when read
    bool lineStartKnown = false;
    long long lineStartX = 0;
    long long lineStartY = 0;
    for (const PageText& t : page.texts) {
        FontUse& use = fontUse(fonts, t.font);
        if (int(t.font) != currentFont) {
            c += "/F";
            // Faces are named /F1, /F2 and so on by index plus one, as finish writes them into the
            // shared resources.
            appendInt(c, qsizetype(use.face) + 1);
            c += ' ';
            appendNumber(c, use.size);
            c += " Tf\n";
            currentFont = t.font;
            if (use.fakeBold != fakeBold) {
                if (use.fakeBold) {
                    // Fake bold fills and strokes the outline in black, with a stroke width of
                    // size/30; at 12 pt that is 0.4 pt. Resetting the tracked width and color
                    // makes the next stroke() write its own.
                    c += "2 Tr 0 G ";
                    appendNumber(c, use.size / 30);
                    c += " w\n";
                    lineWidth = -1;
                    strokeColor = 0;
                } else {
                    c += "0 Tr\n";
                }
                fakeBold = use.fakeBold;
            }
        }
        const double left = x(t.box.left());
        const double boxWidth = t.box.width() * kPtPerMm;
        const double lineHeight = fonts.lineHeights[t.font] * kPtPerMm;
        // The first baseline lies one ascent below the box's top.
        double baseline = y(t.box.top()) - use.ascent;
        qsizetype start = 0;
        // Using <= means a text ending in '\n' yields a last empty line, which only moves the
        // baseline down. An empty text runs once and draws nothing.
        while (start <= t.text.size()) {
            qsizetype end = t.text.indexOf(QLatin1Char('\n'), start);
            if (end < 0)
                end = t.text.size();
            // A text with no line break is used as it is, without copying.
            const QString text = start == 0 && end == t.text.size() ? t.text : t.text.mid(start, end - start);
            start = end + 1;
            if (!text.isEmpty()) {
                const ShapedLine& line = shaped(use, text);
                double at = left;
                // In a 100 pt box, a 60 pt line starts 40 pt in when right-aligned and 20 pt in
                // when centred.
                if (t.align & Qt::AlignRight)
                    at += boxWidth - line.width;
                else if (t.align & Qt::AlignHCenter)
                    at += (boxWidth - line.width) / 2;
                // An upright line moves from the last one's start (Td), which is far shorter
                // than a whole matrix; the move is taken between the rounded places written, so
                // rounding never adds up down the page.
                const long long atX = std::llround(at * 100);
                const long long atY = std::llround(baseline * 100);
                // A slanted line, or one with no upright line before it, sets a whole matrix; the
                // shear in it is the same 0.21 as kObliqueShear.
                if (use.fakeItalic || !lineStartKnown) {
                    c += use.fakeItalic ? "1 0 0.21 1 " : "1 0 0 1 ";
                    point(double(atX) / 100, double(atY) / 100);
                    c += "Tm ";
                } else {
                    // Td moves from the start of the previous line, because Tm and Td both set the
                    // line matrix that Td counts from.
                    point(double(atX - lineStartX) / 100, double(atY - lineStartY) / 100);
                    c += "Td ";
                }
                // After a slanted line, a Td would carry the shear, so the next line sets a whole
                // matrix again.
                lineStartKnown = !use.fakeItalic;
                lineStartX = atX;
                lineStartY = atY;
                c += line.show;
                if (use.underline)
                    underlines.push_back({at, baseline - use.underlineOffset, line.width, use.underlineWidth});
            }
            // The baseline advances even for an empty line, so blank lines keep their height.
            baseline -= lineHeight;
        }
    }
    // Render mode is set back to fill before the text object ends, if fake bold left it stroking.
    if (!page.texts.empty())
        c += fakeBold ? "0 Tr ET\n" : "ET\n";
    // Underlines are stroked after ET, outside the text object, using the same stroke state as the
    // page's lines.
    for (const Underline& u : underlines)
        stroke({u.x, u.y}, {u.x + u.width, u.y}, u.thickness, 0xff000000u);
    return c;
}

void PdfWriter::State::writePage(const QByteArray& content)
{
    // The page and its content stream take two consecutive numbers.
    const int number = reserve();
    const int contentNumber = reserve();
    pages.push_back(number);
    beginObject(number);
    // Every page names object 2 (the page tree) as its parent and shares resources object 3.
    buffer += "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 ";
    appendNumber(buffer, pageWidth);
    buffer += ' ';
    appendNumber(buffer, pageHeight);
    buffer += "] /Resources 3 0 R /Contents ";
    appendInt(buffer, contentNumber);
    buffer += " 0 R >>";
    endObject();
    // Content streams are deflated.
    writeStream(contentNumber, content, {});
}

void PdfWriter::State::writeFont(Face& face)
{
    // The glyphs used, in ascending order, which the /W runs and the hash below rely on.
    std::vector<unsigned> glyphs;
    for (std::size_t g = 0; g < face.widths.size(); ++g) {
        if (face.widths[g] >= 0)
            glyphs.push_back(unsigned(g));
    }
    // The subset's tag names the glyphs it holds, as readers expect of a subset's name.
    QByteArray tag(6, 'A');
    {
        // Hashes the glyph list and turns it into six letters A-Z, so the same set of glyphs
        // always yields the same tag.
        quint64 h = 1469598103934665603ull;
        for (unsigned g : glyphs)
            h = (h ^ g) * 1099511628211ull;
        for (char& letter : tag) {
            letter = char('A' + h % 26);
            h /= 26;
        }
    }
    const QByteArray baseName = tag + '+' + face.font.postScriptName;

    // Glyph numbers stay as they are, so the font maps character codes to glyphs one to one.
    QByteArray subset;
    if (hb_subset_input_t* input = hb_subset_input_create_or_fail()) {
        hb_set_t* keep = hb_subset_input_glyph_set(input);
        // Glyph 0 is always kept in the subset.
        hb_set_add(keep, 0);
        for (unsigned g : glyphs)
            hb_set_add(keep, g);
        // Kept glyph numbers match the codes in the content streams, which show glyph numbers
        // directly through Identity-H.
        hb_subset_input_set_flags(input, HB_SUBSET_FLAGS_RETAIN_GIDS);
        if (hb_face_t* cut = hb_subset_or_fail(face.font.face(), input)) {
            hb_blob_t* blob = hb_face_reference_blob(cut);
            unsigned length = 0;
            const char* data = hb_blob_get_data(blob, &length);
            subset = QByteArray(data, qsizetype(length));
            hb_blob_destroy(blob);
            hb_face_destroy(cut);
        }
        hb_subset_input_destroy(input);
    }
    // If subsetting fails, the whole font file is embedded.
    if (subset.isEmpty())
        subset = face.font.file();

    // The four objects are reserved now, so their numbers follow the Type0 font's own number.
    const int descendant = reserve(), descriptor = reserve(), fontFile = reserve(), toUnicode = reserve();
    const auto ref = [](QByteArray& out, int number) {
        appendInt(out, number);
        out += " 0 R";
    };
    beginObject(face.object);
    buffer += "<< /Type /Font /Subtype /Type0 /BaseFont /" + baseName + " /Encoding /Identity-H /DescendantFonts [";
    ref(buffer, descendant);
    buffer += "] /ToUnicode ";
    ref(buffer, toUnicode);
    buffer += " >>";
    endObject();

    beginObject(descendant);
    // CFF outlines make a CIDFontType0. TrueType outlines make a CIDFontType2, which alone takes
    // the identity CIDToGIDMap below.
    buffer += face.font.outlinesInCff ? "<< /Type /Font /Subtype /CIDFontType0"
                                      : "<< /Type /Font /Subtype /CIDFontType2";
    buffer += " /BaseFont /" + baseName
              + " /CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> /FontDescriptor ";
    ref(buffer, descriptor);
    if (!face.font.outlinesInCff)
        buffer += " /CIDToGIDMap /Identity";
    buffer += " /W [";
    // Glyphs 3, 4, 5 and 9 give "3 [w3 w4 w5] 9 [w9]": each run of consecutive numbers shares one
    // start.
    for (std::size_t i = 0; i < glyphs.size();) { // runs of consecutive glyphs
        buffer += ' ';
        appendInt(buffer, glyphs[i]);
        buffer += " [";
        std::size_t j = i;
        do {
            buffer += ' ';
            appendNumber(buffer, face.widths[glyphs[j]]);
            ++j;
        } while (j < glyphs.size() && glyphs[j] == glyphs[j - 1] + 1);
        buffer += " ]";
        i = j;
    }
    buffer += " ] >>";
    endObject();

    // Font units to thousandths of the em; in a 2048-unit em, 1638 becomes 800.
    const auto scaled = [&face](double units) { return std::lround(units * 1000.0 / face.font.unitsPerEm()); };
    hb_font_extents_t extents{};
    hb_font_get_h_extents(face.font.font(), &extents);
    hb_position_t capHeight = 0;
    // A missing or zero cap height falls back to the ascender.
    if (!hb_ot_metrics_get_position(face.font.font(), HB_OT_METRICS_TAG_CAP_HEIGHT, &capHeight) || capHeight == 0)
        capHeight = extents.ascender;
    beginObject(descriptor);
    buffer += "<< /Type /FontDescriptor /FontName /" + baseName + " /Flags ";
    // Flag 4 marks the font symbolic; 64 is added for an italic face.
    appendInt(buffer, face.font.isItalic ? 4 + 64 : 4);
    buffer += " /FontBBox [";
    for (int v : face.font.boundingBox) {
        buffer += ' ';
        appendInt(buffer, scaled(v));
    }
    buffer += " ] /ItalicAngle ";
    appendNumber(buffer, face.font.italicAngle);
    buffer += " /Ascent ";
    appendInt(buffer, scaled(extents.ascender));
    buffer += " /Descent ";
    appendInt(buffer, scaled(extents.descender));
    buffer += " /CapHeight ";
    appendInt(buffer, scaled(capHeight));
    buffer += face.font.isBold ? " /StemV 140 " : " /StemV 80 ";
    buffer += face.font.outlinesInCff ? "/FontFile3 " : "/FontFile2 ";
    ref(buffer, fontFile);
    buffer += " >>";
    endObject();

    // A TrueType file carries its unpacked length as /Length1, while a CFF face is embedded as an
    // OpenType file.
    QByteArray fileDictionary = face.font.outlinesInCff ? QByteArray(" /Subtype /OpenType") : QByteArray(" /Length1 ");
    if (!face.font.outlinesInCff)
        appendInt(fileDictionary, subset.size());
    writeStream(fontFile, subset, fileDictionary);

    QByteArray cmap = "/CIDInit /ProcSet findresource begin\n12 dict begin\nbegincmap\n"
                      "/CIDSystemInfo << /Registry (Adobe) /Ordering (UCS) /Supplement 0 >> def\n"
                      "/CMapName /Adobe-Identity-UCS def\n/CMapType 2 def\n"
                      "1 begincodespacerange\n<0000> <FFFF>\nendcodespacerange\n";
    // Glyphs with no text get no ToUnicode entry.
    std::vector<unsigned> mapped;
    for (unsigned g : glyphs) {
        if (!face.texts[g].isEmpty())
            mapped.push_back(g);
    }
    // Entries are written in blocks of 100: 250 mapped glyphs give blocks of 100, 100 and 50.
    for (std::size_t i = 0; i < mapped.size(); i += 100) { // at most 100 entries a block
        const std::size_t n = std::min<std::size_t>(100, mapped.size() - i);
        appendInt(cmap, qsizetype(n));
        cmap += " beginbfchar\n";
        for (std::size_t k = i; k < i + n; ++k) {
            cmap += '<';
            appendHex4(cmap, mapped[k]);
            cmap += "> <";
            // The text is written as UTF-16 units, so a glyph standing for "fi" maps to two units.
            for (QChar ch : face.texts[mapped[k]])
                appendHex4(cmap, ch.unicode());
            cmap += ">\n";
        }
        cmap += "endbfchar\n";
    }
    cmap += "endcmap\nCMapName currentdict /CMap defineresource pop\nend\nend\n";
    writeStream(toUnicode, cmap, {});
}

PdfWriter::PdfWriter(QIODevice& out, QSizeF paper, const QString& title) : d(std::make_unique<State>(out, paper, title))
{
}

PdfWriter::~PdfWriter() = default;

bool PdfWriter::addPage(const Page& page, const PageFonts& fonts)
{
    // Building the content also writes any new images and records the glyphs used; fonts are
    // written only at finish.
    d->writePage(d->content(page, fonts));
    return !d->failed;
}

bool PdfWriter::finish()
{
    State& s = *d;
    // A report with no pages still yields one blank page.
    if (s.pages.empty()) // a document has at least one page, if an empty one
        s.writePage({});
    // Fonts go last because only now is every used glyph known; each face's Type0 number is
    // reserved just before it is written.
    for (const auto& face : s.faces) {
        face->object = s.reserve();
        s.writeFont(*face);
    }

    s.beginObject(State::kResources);
    s.buffer += "<< /ProcSet [/PDF /Text /ImageB /ImageC] /Font <<";
    for (std::size_t i = 0; i < s.faces.size(); ++i) {
        s.buffer += " /F";
        appendInt(s.buffer, qsizetype(i) + 1);
        s.buffer += ' ';
        appendInt(s.buffer, s.faces[i]->object);
        s.buffer += " 0 R";
    }
    s.buffer += " >> /XObject <<";
    // Each image is named /Im plus its object number, as the content streams refer to it.
    for (auto it = s.images.cbegin(); it != s.images.cend(); ++it) {
        s.buffer += " /Im";
        appendInt(s.buffer, it.value());
        s.buffer += ' ';
        appendInt(s.buffer, it.value());
        s.buffer += " 0 R";
    }
    s.buffer += " >> >>";
    s.endObject();

    s.beginObject(State::kPages);
    s.buffer += "<< /Type /Pages /Count ";
    appendInt(s.buffer, qsizetype(s.pages.size()));
    s.buffer += " /Kids [";
    for (int page : s.pages) {
        s.buffer += ' ';
        appendInt(s.buffer, page);
        s.buffer += " 0 R";
        // Flushes while listing pages, since a long page list can outgrow the buffer inside this
        // one object.
        if (s.buffer.size() >= kFlushAt)
            s.flush();
    }
    s.buffer += " ] >>";
    s.endObject();

    s.beginObject(State::kCatalog);
    s.buffer += "<< /Type /Catalog /Pages 2 0 R >>";
    s.endObject();

    s.beginObject(State::kInfo);
    // The creation date is the current UTC time, marked with Z.
    s.buffer += "<< /Title " + textString(s.title) + " /Creator (Zelvanor) /Producer (Zelvanor) /CreationDate (D:"
                + QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmss")).toLatin1() + "Z) >>";
    s.endObject();

    // The cross-reference table's file offset, which startxref gives below.
    const qint64 xref = s.written + s.buffer.size();
    s.buffer += "xref\n0 ";
    appendInt(s.buffer, qsizetype(s.offsets.size()));
    // Object 0 is the head of the free list, as every cross-reference table needs.
    s.buffer += "\n0000000000 65535 f \n";
    char entry[21];
    for (std::size_t i = 1; i < s.offsets.size(); ++i) {
        // Each entry is exactly 20 bytes, including its space and newline; the 21st byte of entry
        // only takes snprintf's terminating zero, which is not appended.
        std::snprintf(entry, sizeof entry, "%010lld 00000 n \n", static_cast<long long>(s.offsets[i]));
        s.buffer.append(entry, 20);
    }
    s.buffer += "trailer\n<< /Size ";
    appendInt(s.buffer, qsizetype(s.offsets.size()));
    s.buffer += " /Root 1 0 R /Info 4 0 R >>\nstartxref\n";
    // Points readers to the cross-reference table.
    appendInt(s.buffer, xref);
    s.buffer += "\n%%EOF\n";
    s.flush();
    return !s.failed;
}

} // namespace zv
