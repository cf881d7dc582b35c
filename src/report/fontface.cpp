// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/fontface.h"

#include <QMutex>
#include <QRawFont>

#include <hb-ot.h>
#include <hb.h>

#include <algorithm>
#include <map>
#include <memory>
#include <vector>

namespace zv {

namespace {

// Turns the face Qt draws a QFont with into a HarfBuzz face and font, together with the facts a
// PDF writer needs. fontFileOf copies the face's tables out of QRawFont and writes them as one
// sfnt font file. The FontFace constructor opens that file with HarfBuzz and reads the bounding
// box, italic angle, bold and italic flags and PostScript name from its head, post, OS/2 and name
// tables. FontFace::of keeps one face per family and style behind a mutex, and shape and advance
// work in the caller's HarfBuzz buffer.
quint16 be16(const QByteArray& table, int offset)
{
    // A table too short for the read gives 0, so a missing table reads as all zeros instead of
    // failing.
    if (table.size() < offset + 2)
        return 0;
    return quint16((quint8(table[offset]) << 8) | quint8(table[offset + 1]));
}

QByteArray tableOf(hb_face_t* face, const char* tag)
{
    hb_blob_t* blob = hb_face_reference_table(face, hb_tag_from_string(tag, 4));
    unsigned length = 0;
    const char* data = hb_blob_get_data(blob, &length);
    // The data is copied out of the blob before the blob is released, so the returned array does
    // not depend on HarfBuzz's memory.
    QByteArray table(data, qsizetype(length));
    hb_blob_destroy(blob);
    return table;
}

// The tables of the face Qt draws with, put together as one font file: the glyph numbers are
// then the ones Qt uses, whichever file (or collection member) the font system chose.
QByteArray fontFileOf(const QRawFont& raw)
{
    static const char* const tags[] = {"CFF ", "GDEF", "GPOS", "GSUB", "OS/2", "cmap", "cvt ",
                                       "fpgm", "gasp", "glyf", "head", "hhea", "hmtx", "kern",
                                       "loca", "maxp", "name", "post", "prep", "vhea", "vmtx"};
    std::vector<std::pair<const char*, QByteArray>> tables;
    for (const char* tag : tags) {
        QByteArray data = raw.fontTable(tag);
        // Tables the face lacks are left out of the table directory entirely.
        if (!data.isEmpty())
            tables.emplace_back(tag, std::move(data));
    }
    const auto put32 = [](QByteArray& out, quint32 v) {
        const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
        out.append(b, 4);
    };
    const auto put16 = [](QByteArray& out, quint16 v) {
        const char b[2] = {char(v >> 8), char(v)};
        out.append(b, 2);
    };
    const bool cff = std::any_of(tables.begin(), tables.end(),
                                 [](const auto& t) { return qstrcmp(t.first, "CFF ") == 0; });
    QByteArray file;
    // The sfnt version value written here depends only on whether a CFF table is present.
    put32(file, cff ? 0x4F54544F : 0x00010000);
    const auto count = quint16(tables.size());
    quint16 power = 1, log2 = 0;
    // `power` becomes the largest power of two not above the table count, and `log2` its exponent.
    // With 13 tables these are 8 and 3, so the header gets 128, 3 and 13*16-128 = 80.
    while (power * 2 <= count) {
        power *= 2;
        ++log2;
    }
    put16(file, count);
    put16(file, quint16(power * 16));
    put16(file, log2);
    put16(file, quint16(count * 16 - power * 16));
    // Table data starts after the 12-byte header and one 16-byte directory entry for each table.
    quint32 offset = quint32(12 + 16 * tables.size());
    for (const auto& [tag, data] : tables) {
        quint32 sum = 0;
        // The checksum adds the table as big-endian 32-bit words, pads the last word with zeros,
        // and lets the unsigned sum wrap.
        for (qsizetype i = 0; i < data.size(); i += 4) {
            quint32 word = 0;
            for (int k = 0; k < 4; ++k)
                word = (word << 8) | (i + k < data.size() ? quint8(data[i + k]) : 0);
            sum += word;
        }
        file.append(tag, 4);
        put32(file, sum);
        put32(file, offset);
        put32(file, quint32(data.size()));
        // Each table starts on a 4-byte boundary, so a 13-byte table moves the offset on by 16.
        offset += quint32((data.size() + 3) & ~3);
    }
    for (const auto& [tag, data] : tables) {
        file += data;
        // Appends 0 to 3 zero bytes, matching the rounding of the offsets in the directory.
        file.append((4 - data.size() % 4) % 4, '\0');
    }
    return file;
}

// A PDF-safe name made of the letters, digits and dashes of a font's name.
QByteArray plainName(const QByteArray& name)
{
    QByteArray out;
    for (char c : name) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-')
            out += c;
    }
    // A name with no usable character gets the fixed fallback, so the name is never empty.
    return out.isEmpty() ? QByteArray("Font") : out;
}

} // namespace

FontFace::FontFace(QByteArray file) : m_file(std::move(file))
{
    // The blob points into m_file without copying it; m_file is a member, so it is destroyed only
    // after the destructor has freed the HarfBuzz objects.
    m_blob = hb_blob_create(m_file.constData(), unsigned(m_file.size()), HB_MEMORY_MODE_READONLY, nullptr, nullptr);
    m_face = hb_face_create(m_blob, 0);
    m_font = hb_font_create(m_face);
    // A face reporting 0 units per em is taken as 1, so the scale set next is never zero.
    m_upem = std::max(1u, hb_face_get_upem(m_face));
    // With the scale equal to units per em, HarfBuzz reports positions in font units.
    hb_font_set_scale(m_font, int(m_upem), int(m_upem));
    const QByteArray head = tableOf(m_face, "head");
    const QByteArray post = tableOf(m_face, "post");
    const QByteArray os2 = tableOf(m_face, "OS/2");
    for (int i = 0; i < 4; ++i)
        boundingBox[i] = qint16(be16(head, 36 + 2 * i));
    // The italic angle is a signed whole part plus a 16-bit fraction; 0xFFF4 and 0x8000 would give
    // -12 + 0.5 = -11.5.
    italicAngle = post.size() >= 8 ? qint16(be16(post, 4)) + be16(post, 6) / 65536.0 : 0;
    const quint16 macStyle = be16(head, 44);
    isBold = (macStyle & 1) || be16(os2, 4) >= 600;
    isItalic = (macStyle & 2) || italicAngle != 0;
    outlinesInCff = !tableOf(m_face, "CFF ").isEmpty();
    char name[128];
    unsigned length = sizeof name;
    // HarfBuzz sets `length` on return; it is clamped below the buffer size before the copy, and
    // an absent name ends up as plainName's fallback.
    hb_ot_name_get_utf8(m_face, HB_OT_NAME_ID_POSTSCRIPT_NAME, HB_LANGUAGE_INVALID, &length, name);
    postScriptName = plainName(QByteArray(name, int(std::min<unsigned>(length, sizeof name - 1))));
}

FontFace::~FontFace()
{
    hb_font_destroy(m_font);
    hb_face_destroy(m_face);
    hb_blob_destroy(m_blob);
}

const FontFace& FontFace::of(const QFont& font)
{
    static QMutex mutex;
    static std::map<std::pair<QString, QString>, std::unique_ptr<FontFace>> faces;
    // The raw font is built outside the lock; only the cache map is guarded.
    const QRawFont raw = QRawFont::fromFont(font);
    const QMutexLocker lock(&mutex);
    // The key is family and style, so two QFonts that differ only in size share one face.
    auto& face = faces[{raw.familyName(), raw.styleName()}];
    if (!face)
        face.reset(new FontFace(fontFileOf(raw)));
    return *face;
}

void FontFace::shape(hb_buffer_t* buffer, const QString& text) const
{
    hb_buffer_clear_contents(buffer);
    // The whole text is passed as both the item and its context: start 0, length size.
    hb_buffer_add_utf16(buffer, reinterpret_cast<const uint16_t*>(text.utf16()), int(text.size()), 0, int(text.size()));
    // Direction, script and language are guessed from the text, since the caller sets none.
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(m_font, buffer, nullptr, 0);
}

double FontFace::advance(hb_buffer_t* buffer, const QString& text) const
{
    shape(buffer, text);
    unsigned count = 0;
    const hb_glyph_position_t* position = hb_buffer_get_glyph_positions(buffer, &count);
    double sum = 0;
    // Only horizontal advances are added, in font units because of the scale set in the
    // constructor, and after shaping, so any kerning the font applies is included.
    for (unsigned i = 0; i < count; ++i)
        sum += position[i].x_advance;
    return sum;
}

} // namespace zv
