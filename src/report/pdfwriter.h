// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Writes laid-out pages straight into a PDF file.
//
// Each page's objects are written as soon as the page is handed over and only what the end
// needs is kept: the fonts' used glyphs, the pictures already written, the page numbers. Texts
// are shaped once per distinct line and font with HarfBuzz on the very face Qt draws with, and
// written as one string per line; the faces are embedded at the end as subsets of the glyphs
// used, with their widths and a map back to the text, so the text can be searched and copied.
#include "report/pagemodel.h"

#include <QByteArray>
#include <QSizeF>
#include <QString>

#include <memory>

class QIODevice;

namespace zv {

class PdfWriter {
public:
    // `paper` is in millimetres; the device must stay open until finish().
    PdfWriter(QIODevice& out, QSizeF paper, const QString& title);
    ~PdfWriter();
    PdfWriter(const PdfWriter&) = delete;
    PdfWriter& operator=(const PdfWriter&) = delete;

    // Both return false when the device refuses the bytes (a full disk); the file is then useless.
    bool addPage(const Page& page, const PageFonts& fonts);
    bool finish();

private:
    struct State;
    std::unique_ptr<State> d;
};

} // namespace zv
