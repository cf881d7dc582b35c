// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A laid-out report and the back ends that paint it: the preview (preview.h), a printer, PDF.
//
// ReportDocument lays pages out on demand, so the first page of a long report is ready at once
// and the rest follows when asked for. It keeps the pages packed and compressed (a few kilobytes
// each) and unpacks the one asked for, so a preview of tens of thousands of pages stays small.
#include "report/definition.h"
#include "report/pagemodel.h"

#include <QByteArray>
#include <QImage>
#include <QPageLayout>
#include <QString>

#include <memory>
#include <vector>

class QPaintDevice;
class QPainter;
class QPagedPaintDevice;
class QPrinter;

namespace zv {

class DataSet;
class Paginator;

class ReportDocument {
public:
    // `data` (may be null: no rows) must outlive the document; the definition is copied.
    ReportDocument(ReportDefinition definition, const DataSet* data);
    ~ReportDocument();

    const ReportDefinition& definition() const { return m_def; }
    const QString& title() const { return m_def.title; }

    // Lays out up to page `index` (0-based); false when the report has fewer pages.
    bool ensurePage(int index);
    // Lays out up to `count` further pages; returns whether the report is complete.
    bool layoutMore(int count);
    void layoutAll();
    bool complete() const;
    int pageCount() const { return int(m_pages.size()); } // laid out so far
    Page page(int index) const;
    const PageFonts& fonts() const;

private:
    // A page as bytes (its texts, lines and pictures' places), deflated.
    struct PackedPage {
        QByteArray bytes;
        std::size_t size = 0; // before deflating
    };
    ReportDefinition m_def;
    std::unique_ptr<Paginator> m_paginator;
    std::vector<PackedPage> m_pages;
    std::vector<QImage> m_pictures; // the pictures the pages show, each once
};

// Texts shaped once for painting: a long report paints the same dates, amounts and names page
// after page, and shaping a text costs more than painting it. Kept over a run of pages painted
// on one device; bounded in size.
class ShapedTexts {
public:
    ShapedTexts();
    ~ShapedTexts();
    ShapedTexts(const ShapedTexts&) = delete;
    ShapedTexts& operator=(const ShapedTexts&) = delete;
    struct Line;
    // The line shaped with the font on the device; its width too when asked for.
    const Line& line(const QFont& font, QPaintDevice* device, const QString& text, bool withWidth);

private:
    struct Face;
    Face& face(const QFont& font, QPaintDevice* device);
    std::vector<std::unique_ptr<Face>> m_faces;
};

// Paints one page; `origin` is where the paper's top-left corner goes, in device pixels. Texts
// are shaped through `shaped` when given (a run of pages), otherwise for this page alone.
void PaintPage(QPainter& painter, const Page& page, const PageFonts& fonts, double pixelsPerMm, QPointF origin = {},
               ShapedTexts* shaped = nullptr);

// The paper of a definition as a page layout without margins (the pages carry their own).
QPageLayout PaperLayout(const ReportDefinition& definition);
// Sets a printer up for a report: the printer first (naming one sets the printer's own paper),
// then the report's paper and orientation on the full page, and the title.
void SetUpPrinter(QPrinter& printer, const ReportDefinition& definition, const QString& printerName);

// Writes the whole report as a PDF file and returns its number of pages; throws zv::Error when
// the file cannot be written (nothing is left behind then).
int WritePdf(ReportDocument& document, const QString& fileName);
// The same without keeping the pages: each page is painted and dropped.
int WritePdf(const ReportDefinition& definition, const DataSet* data, const QString& fileName);

// Prints on the named printer at once, without a dialog; throws zv::Error when the printer
// refuses the job.
void PrintOnPrinter(ReportDocument& document, const QString& printerName);
// On a printer set up by the caller (the printer dialog), with its full page.
void PrintOnPrinter(ReportDocument& document, QPrinter& printer);
void PrintOnPrinter(const ReportDefinition& definition, const DataSet* data, const QString& printerName);

// The system's printers (CUPS), and the default one (the empty text when there is none).
QStringList SystemPrinters();
QString DefaultPrinter();

} // namespace zv
