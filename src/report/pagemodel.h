// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The laid-out pages: per page a light list of positioned texts, lines and pictures, in
// millimetres from the paper's top-left corner. Texts are already broken into lines and cut to
// their boxes, so painting never lays text out again.
#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <functional>
#include <memory>
#include <vector>

namespace zv {

struct PageText {
    QRectF box;
    QString text;     // its lines joined by '\n'
    quint16 font = 0; // index into the document's fonts
    quint8 align = 0; // Qt::AlignLeft, AlignRight or AlignHCenter
};

struct PageLine {
    QLineF line;
    double width = 0;
    QRgb color = 0xff000000;
};

struct PagePicture {
    QRectF box;
    QImage image;
};

struct Page {
    std::vector<PageText> texts;
    std::vector<PageLine> lines;
    std::vector<PagePicture> pictures;
    bool isEmpty() const { return texts.empty() && lines.empty() && pictures.empty(); }
};

// The fonts a document's texts refer to, each with its line height in millimetres.
struct PageFonts {
    std::vector<QFont> fonts;
    std::vector<double> lineHeights;
};

} // namespace zv
