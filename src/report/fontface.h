// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The face Qt draws a report font with, opened with HarfBuzz. The layout measures texts on it
// and the PDF writer shapes and embeds it, so both see the same glyphs and widths.
#include <QByteArray>
#include <QFont>
#include <QString>

struct hb_blob_t;
struct hb_face_t;
struct hb_font_t;
struct hb_buffer_t;

namespace zv {

class FontFace {
public:
    // The face of a font; faces are kept for the program's life, as the font system keeps them.
    static const FontFace& of(const QFont& font);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    hb_face_t* face() const { return m_face; }
    hb_font_t* font() const { return m_font; } // scaled to font units
    unsigned unitsPerEm() const { return m_upem; }
    // The face as one font file, made of the tables the font system reads.
    const QByteArray& file() const { return m_file; }

    // Shapes a text into `buffer` (emptied first), positions in font units.
    void shape(hb_buffer_t* buffer, const QString& text) const;
    // The shaped width of a text in font units.
    double advance(hb_buffer_t* buffer, const QString& text) const;

    bool isBold = false;
    bool isItalic = false;
    bool outlinesInCff = false;
    double italicAngle = 0;
    int boundingBox[4] = {}; // font units
    QByteArray postScriptName;

private:
    explicit FontFace(QByteArray file);
    QByteArray m_file;
    hb_blob_t* m_blob = nullptr;
    hb_face_t* m_face = nullptr;
    hb_font_t* m_font = nullptr;
    unsigned m_upem = 1000;
};

} // namespace zv
