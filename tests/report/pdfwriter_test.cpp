// SPDX-License-Identifier: GPL-3.0-or-later
// The PDF writer, read back with the poppler and qpdf tools: text, places, pictures, fonts,
// and what happens when the bytes cannot be written.
#include "report/pdfwriter.h"
#include "report/reportfonts.h"
#include "support/errorof.h"
#include "support/reporttest.h"

#include <QBuffer>
#include <QColor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace zv {

namespace {

constexpr double kPtPerMm = 72.0 / 25.4;

PageFonts fontsOf(const std::vector<ReportFont>& faces)
{
    PageFonts fonts;
    TextMeasure measure;
    for (const ReportFont& f : faces) {
        fonts.fonts.push_back(QtFontOf(f));
        fonts.lineHeights.push_back(measure.lineHeight(fonts.fonts.back()));
    }
    return fonts;
}

QByteArray pdfOf(const std::vector<Page>& pages, const PageFonts& fonts, QSizeF paper = {210, 297})
{
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    PdfWriter writer(out, paper, QStringLiteral("Próba"));
    for (const Page& page : pages)
        EXPECT_TRUE(writer.addPage(page, fonts));
    EXPECT_TRUE(writer.finish());
    return out.data();
}

// The words pdftotext finds with their boxes (points from the top-left corner).
struct Word {
    QString text;
    double xMin, yMin, xMax, yMax;
};

std::vector<Word> wordsOf(const QString& pdf)
{
    const QString html = test::RunTool(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    static const QRegularExpression word(QStringLiteral(
        "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    std::vector<Word> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        words.push_back({m.captured(5), m.captured(1).toDouble(), m.captured(2).toDouble(), m.captured(3).toDouble(),
                         m.captured(4).toDouble()});
    }
    return words;
}

class PdfWriterTest : public ::testing::Test {
protected:
    QString save(const QByteArray& pdf, const QString& name = QStringLiteral("proba.pdf"))
    {
        QString path = dir.filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(pdf);
        return path;
    }
    QTemporaryDir dir;
};

} // namespace

// Hungarian text in every report face comes back exactly, the faces are embedded as subsets
// with their text map, and the file is sound.
TEST_F(PdfWriterTest, HungarianTextComesBackFromEveryFaceWhichIsEmbeddedAsASubset)
{
    const PageFonts fonts = fontsOf(
        {Font(10), Font(12, QStringLiteral("b")), Font(9, QStringLiteral("i"), QStringLiteral("Arial")),
         Font(8, {}, QStringLiteral("Courier New")), Font(11, {}, QStringLiteral("Times New Roman"))});
    const QString sample = QStringLiteral("Árvíztűrő tükörfúrógép ŐŰ őű");
    Page page;
    for (size_t f = 0; f < fonts.fonts.size(); ++f)
        page.texts.push_back({QRectF(10, 10 + 10 * double(f), 150, 8), QStringLiteral("%1 %2").arg(f).arg(sample),
                              quint16(f), Qt::AlignLeft});
    page.texts.push_back({QRectF(10, 70, 150, 20), QStringLiteral("első sor\nmásodik sor"), 0, Qt::AlignLeft});
    const QString pdf = save(pdfOf({page}, fonts));

    const QString text = test::RunTool(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (int f = 0; f < int(fonts.fonts.size()); ++f)
        EXPECT_TRUE(text.contains(QStringLiteral("%1 %2").arg(f).arg(sample))) << f << "\n" << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("első sor\nmásodik sor"))) << text.toStdString();

    const QStringList fontLines =
        test::RunTool(QStringLiteral("pdffonts"), {pdf}).split('\n', Qt::SkipEmptyParts).mid(2);
    // bold Tahoma is the regular face emboldened, not a face of its own
    EXPECT_EQ(fontLines.size(), 4) << fontLines.join('\n').toStdString();
    for (const QString& line : fontLines) {
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("^[A-Z]{6}\\+")))) << line.toStdString();
        EXPECT_TRUE(line.contains(QRegularExpression(QStringLiteral("CID TrueType +Identity-H +yes yes yes"))))
            << line.toStdString();
    }
    const QString check = test::RunTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), pdf});
    EXPECT_TRUE(check.contains(QStringLiteral("No syntax or stream encoding errors"))) << check.toStdString();
    const QString info = test::RunTool(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QStringLiteral("Próba"))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("595.28 x 841.89 pts"))) << info.toStdString();
}

// Right-aligned and centred texts end where the box says, with kerned pairs ("AV", "Te") in them.
TEST_F(PdfWriterTest, AlignedTextsMeetTheirBoxEdges)
{
    const PageFonts fonts = fontsOf({Font(10), Font(14, {}, QStringLiteral("Arial"))});
    Page page;
    const struct {
        QString text;
        quint16 font;
        quint8 align;
    } cases[] = {
        {QStringLiteral("AVATÁR"), 0, Qt::AlignRight},    {QStringLiteral("Tehén"), 1, Qt::AlignRight},
        {QStringLiteral("középen"), 0, Qt::AlignHCenter}, {QStringLiteral("Vízóra"), 1, Qt::AlignHCenter},
        {QStringLiteral("balra"), 1, Qt::AlignLeft},
    };
    const QRectF box(40, 0, 100, 8);
    double top = 20;
    for (const auto& c : cases) {
        page.texts.push_back({box.translated(0, top), c.text, c.font, c.align});
        top += 12;
    }
    const std::vector<Word> words = wordsOf(save(pdfOf({page}, fonts)));
    ASSERT_EQ(words.size(), std::size(cases));
    for (std::size_t i = 0; i < words.size(); ++i) {
        const auto& c = cases[i];
        const Word& w = words[i];
        EXPECT_EQ(w.text, c.text);
        const double left = box.left() * kPtPerMm, right = box.right() * kPtPerMm;
        // pdftotext's box is the glyphs' advances: it ends where the text's width ends.
        if (c.align == Qt::AlignRight)
            EXPECT_NEAR(w.xMax, right, 0.05) << c.text.toStdString();
        else if (c.align == Qt::AlignHCenter)
            EXPECT_NEAR((w.xMin + w.xMax) / 2, (left + right) / 2, 0.05) << c.text.toStdString();
        else
            EXPECT_NEAR(w.xMin, left, 0.05) << c.text.toStdString();
        // and the width is the one the layout measured
        EXPECT_NEAR(w.xMax - w.xMin, TextMeasure().width(fonts.fonts[c.font], c.text) * kPtPerMm, 0.05)
            << c.text.toStdString();
    }
}

// A picture lands in its box, and one used on every page is stored once.
TEST_F(PdfWriterTest, PicturesAreDrawnInTheirBoxesAndStoredOnce)
{
    QImage logo(40, 20, QImage::Format_ARGB32);
    logo.fill(QColor(200, 0, 0));
    const PageFonts fonts = fontsOf({Font(10)});
    Page page;
    page.pictures.push_back({QRectF(50, 100, 40, 20), logo});
    page.lines.push_back({QLineF(10, 200, 200, 200), 1.0, QColor(0, 0, 255).rgba()});
    const QString pdf = save(pdfOf({page, page}, fonts));

    const QStringList images = test::RunTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf})
                                   .split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(images.size(), 4) << images.join('\n').toStdString(); // two headings, one per page, no mask
    const QStringList first = images[2].split(' ', Qt::SkipEmptyParts),
                      second = images[3].split(' ', Qt::SkipEmptyParts);
    EXPECT_EQ(first.mid(2, 4), (QStringList{QStringLiteral("image"), QStringLiteral("40"), QStringLiteral("20"),
                                            QStringLiteral("rgb")}));
    EXPECT_EQ(first[10], second[10]); // one object

    test::RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                                               QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                                               QStringLiteral("1"), pdf, dir.filePath(QStringLiteral("p"))});
    QImage rendered(dir.filePath(QStringLiteral("p-1.png")));
    if (rendered.isNull())
        rendered.load(dir.filePath(QStringLiteral("p-01.png")));
    ASSERT_FALSE(rendered.isNull());
    const auto at = [&](double xMm, double yMm) {
        return rendered.pixelColor(int(xMm * kPtPerMm), int(yMm * kPtPerMm));
    };
    EXPECT_EQ(at(70, 110), QColor(200, 0, 0)); // inside the picture
    EXPECT_EQ(at(45, 110), QColor(Qt::white)); // beside it
    EXPECT_EQ(at(100, 200).blue(), 255);       // the line, in its colour
    EXPECT_LT(at(100, 200).red(), 100);
}

// A device that stops taking bytes (a full disk) is noticed; WritePdf then leaves nothing.
TEST_F(PdfWriterTest, ADeviceThatRefusesBytesIsNoticed)
{
    class FullDisk : public QIODevice {
    protected:
        qint64 readData(char*, qint64) override { return -1; }
        qint64 writeData(const char*, qint64) override { return -1; }
    } full;
    full.open(QIODevice::WriteOnly);
    const PageFonts fonts = fontsOf({Font(10)});
    Page page;
    page.texts.push_back({QRectF(10, 10, 100, 5), QStringLiteral("szöveg"), 0, Qt::AlignLeft});
    PdfWriter writer(full, {210, 297}, QStringLiteral("Próba"));
    bool written = true;
    for (int i = 0; i < 300 && written; ++i) // the first pages may still be in the writer's buffer
        written = writer.addPage(page, fonts);
    EXPECT_FALSE(written && writer.finish());

    ReportDefinition def;
    def.pageHeader.height = 10;
    def.pageHeader.add(Label(0, 0, QStringLiteral("fejléc"), Font(10)));
    // a target that cannot be made, even by root: its folder is a file
    const QString blocking = dir.filePath(QStringLiteral("mappa"));
    QFile(blocking).open(QIODevice::WriteOnly);
    const QString message = test::errorOf([&] { WritePdf(def, nullptr, blocking + QStringLiteral("/x.pdf")); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("A PDF file nem írható"))) << message.toStdString();
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::Hidden),
              QStringList{QStringLiteral("mappa")});
}

} // namespace zv
