// SPDX-License-Identifier: GPL-3.0-or-later
// Grid printing, the output dialog, the preview and the PDF back end.
#include "report/gridprint.h"
#include "report/paginator.h"
#include "report/reportfonts.h"
#include "report/preview.h"
#include "report/printkind.h"
#include "report/reportparts.h"
#include "support/datatest.h"
#include "support/reporttest.h"
#include "store/query.h"
#include "support/appfixture.h"
#include "support/modal.h"
#include "support/testutil.h"
#include "ui/datagrid.h"
#include "ui/filedialogs.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace zv {

using test::FindText;
using test::LayOut;

// Each case gives screen widths in pixels, the grid's width and the printable width in grid units,
// and expects each column's x and w; every next x is the previous x plus its w plus a gap of 4,
// e.g. 0 + 144 + 4 = 148 and 148 + 288 + 4 = 440 in portrait, or 148 + (−1) + 4 = 151 past the
// hidden column.
TEST(GridPrint, WidthsFollowTheScreenWidthsRoundedHalfToEven)
{
    const struct {
        std::vector<int> widths;
        int grid;
        int usable;
        // x is each column's left edge and w its printed width, both in grid units; a w of -1
        // marks a hidden column, matching its screen width of -1.
        std::vector<int> x, w;
    } cases[] = {
        {{100, 200, 100}, 400, kGridPortraitUnits, {0, 148, 440}, {144, 288, 144}},
        {{100, 200, 100}, 400, kGridLandscapeUnits, {0, 214, 637}, {210, 419, 210}},
        // A hidden column prints nothing and still moves on by its width and the gap.
        {{100, -1, 100}, 400, kGridPortraitUnits, {0, 148, 151}, {144, -1, 144}},
        // A grid of width 0 gives equal shares.
        {{100, 200, 100}, 0, kGridPortraitUnits, {0, 196, 392}, {192, 192, 192}},
    };
    for (const auto& c : cases) {
        const std::vector<GridColumnPlace> places = GridColumnPlaces(c.widths, c.grid, c.usable);
        ASSERT_EQ(places.size(), c.widths.size());
        for (std::size_t i = 0; i < places.size(); ++i) {
            // The message names the column and the grid width so the failing case of the table can
            // be told apart.
            EXPECT_EQ(places[i].x, c.x[i]) << "column " << i << " of a " << c.grid << " grid";
            EXPECT_EQ(places[i].w, c.w[i]) << "column " << i << " of a " << c.grid << " grid";
        }
    }
}

class OutputTest : public test::AppFixture {
protected:
    // Builds a file store in the fixture's folder and fills table t with two rows whose names,
    // towns and fees carry Hungarian accents; the query orders by rowid, so 'Őri Ödön' is always
    // the first row and 'Ábel Anna' with 'Pécs' the second.
    void SetUp() override
    {
        AppFixture::SetUp();
        MessageBoxSeam::install();
        Database::createStore(dir.filePath(QStringLiteral("db")));
        db.open(Database::connectionParams(dir.filePath(QStringLiteral("db"))));
        db.exec(QStringLiteral("CREATE TABLE t (nev TEXT, varos TEXT, dij REAL);"
                               "INSERT INTO t VALUES ('Őri Ödön','Győr',1500),('Ábel Anna','Pécs',2500);"));
        // The query is opened on db, which is why TearDown drops it before closing the database.
        q = std::make_unique<Query>(db);
        q->setSql(QStringLiteral("SELECT * FROM t ORDER BY rowid"));
        q->open();
        FileDialogSeam::install();
    }
    void TearDown() override
    {
        // Any modal handler queued with onNextModal that no dialog used is counted here, so a
        // dialog the test expected but the code never showed fails the test.
        EXPECT_EQ(test::discardModalActions(), 0);
        FileDialogSeam::uninstall();
        // Every error box the code showed during the test is listed; the list must be empty, so
        // tests that expect an error catch it with errorOf.
        EXPECT_EQ(test::shownErrors(), QStringList());
        MessageBoxSeam::uninstall();
        q.reset();
        db.close();
        AppFixture::TearDown();
    }
    // A grid of 100, 200 and 100 pixels on a 400-pixel wide grid.
    std::unique_ptr<DataGrid> grid()
    {
        // Each column gives the field, its printed heading and its screen width in pixels; with
        // the 400-pixel window the print test expects the same 148 and 288 as the first portrait
        // case of the GridPrint table.
        auto g = std::make_unique<DataGrid>();
        g->setDataSet(q.get(), {{QStringLiteral("nev"), QStringLiteral("név"), 100},
                                {QStringLiteral("varos"), QStringLiteral("város"), 200},
                                {QStringLiteral("dij"), QStringLiteral("díj"), 100}});
        g->resize(400, 300);
        return g;
    }
    Database db;
    std::unique_ptr<Query> q;
};

TEST_F(OutputTest, GridPrintPlacesHeadingsAndValuesInUnitsWithTheTitleInHeaderAndFooter)
{
    const auto g = grid();
    const ReportDefinition def = GridPrintReport(*g, QStringLiteral("Tagsági típusok"));
    const std::vector<Page> pages = LayOut(def, q.get());
    ASSERT_EQ(pages.size(), 1u);
    const Page& p = pages[0];
    const PageText* heading = FindText(p, QStringLiteral("város"));
    ASSERT_TRUE(heading);
    // The heading's left edge is the 10 mm offset from the paper plus the column's x of 148 grid
    // units, turned into millimetres by kGridUnitMm; its width is the 288-unit w.
    EXPECT_NEAR(heading->box.left(), 10 + 148 * kGridUnitMm, 0.001);
    EXPECT_NEAR(heading->box.top(), 10 + 72 * kGridUnitMm, 0.001);
    EXPECT_NEAR(heading->box.width(), 288 * kGridUnitMm, 0.001);
    // Pécs is the town of the second row, so this checks a value below the headings in the same
    // column.
    const PageText* value = FindText(p, QStringLiteral("Pécs"));
    ASSERT_TRUE(value);
    EXPECT_NEAR(value->box.left(), 10 + 148 * kGridUnitMm, 0.001);
    EXPECT_NEAR(value->box.top(), 10 + 30.1 + 6.0 + 2 * kGridUnitMm, 0.001);
    // The amount keeps the number column's right alignment.
    EXPECT_EQ(FindText(p, QStringLiteral("2500"))->align, Qt::AlignRight);
    EXPECT_TRUE(FindText(p, QStringLiteral("Tagsági típusok"))); // the title line
    // The title appears twice, in the title line and right-aligned in the footer; the loop keeps
    // the right-aligned one to check its height.
    const PageText* footerTitle = nullptr;
    for (const PageText& t : p.texts) {
        if (t.text == u"Tagsági típusok" && t.align == Qt::AlignRight)
            footerTitle = &t;
    }
    ASSERT_TRUE(footerTitle);
    // The footer title is measured up from the 297 mm bottom edge of the portrait A4 page.
    EXPECT_NEAR(footerTitle->box.top(), 297 - 10 - 14.6 + 4.0, 0.001);
    EXPECT_TRUE(FindText(p, QStringLiteral("qrGridPrint")));

    // Landscape, and the optional summary with its count and sum under the column.
    GridPrintOptions options;
    options.portrait = false;
    options.sumField = QStringLiteral("dij");
    // Only the first page is taken; the two rows fit on it.
    const Page wide = LayOut(GridPrintReport(*g, QStringLiteral("Lista"), options), q.get())[0];
    EXPECT_NEAR(FindText(wide, QStringLiteral("város"))->box.width(), 419 * kGridUnitMm, 0.001);
    // The summary counts both rows of t.
    EXPECT_TRUE(FindText(wide, QStringLiteral("sorok száma: 2")));
    // 4000 is the sum of the two fees, 1500 + 2500, placed under the dij column at the landscape x
    // of 637 from the GridPrint table.
    const PageText* sum = FindText(wide, QStringLiteral("4000"));
    ASSERT_TRUE(sum);
    EXPECT_NEAR(sum->box.left(), 10 + 637 * kGridUnitMm, 0.001);
    // In landscape A4 the identifier ends at 287 mm, 10 mm inside the 297 mm wide paper.
    EXPECT_NEAR(FindText(wide, QStringLiteral("qrGridPrint"))->box.right(), 287, 0.001);
}

TEST_F(OutputTest, EmptyGridPrintsOnePageWithHeadingsAndFooter)
{
    const auto g = grid();
    // No row is named 'senki', so the filtered query is empty, yet the one page still holds the
    // column headings and the page number.
    q->setFilter(QStringLiteral("nev='senki'"));
    q->setFiltered(true);
    const std::vector<Page> pages = LayOut(GridPrintReport(*g, QStringLiteral("Lista")), q.get());
    ASSERT_EQ(pages.size(), 1u);
    EXPECT_TRUE(FindText(pages[0], QStringLiteral("név")));
    EXPECT_TRUE(FindText(pages[0], QStringLiteral("oldal: 1")));
}

TEST_F(OutputTest, PreviewPagesLazilyShowsPageNumberAndSavesPdf)
{
    ReportDefinition def;
    def.title = QStringLiteral("Próba lista");
    def.identifier = QStringLiteral("qrProba");
    // With a detail band 150 high per row, the two rows of t fall on separate pages, which is why
    // the preview shows "1 / 2" and the PDF has "oldal: 2".
    def.detail.height = 150;
    def.detail.add(Value(0, 0, 100, QStringLiteral("nev"), Font(10)));
    AddStandardFooter(def);
    ReportDocument document(def, q.get());
    // Pages are laid out when asked for, not all at once.
    ASSERT_TRUE(document.ensurePage(0));
    EXPECT_EQ(document.pageCount(), 1);
    EXPECT_FALSE(document.complete());
    const QString pdf = dir.filePath(QStringLiteral("proba.pdf"));
    // The file dialog seam answers the next save dialog with this path, so triggering aPdf writes
    // there with no user input.
    FileDialogSeam::queueAnswer(pdf);
    // The handler runs once ShowPreview shows the preview window modally; its "1 / 2" shows the
    // preview laid out the second page as well.
    test::onNextModal<Tfrm_Preview>([&](Tfrm_Preview& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Próba lista"));
        EXPECT_EQ(w.pageLabel->text(), QStringLiteral("1 / 2"));
        w.aKovetkezo->trigger();
        EXPECT_EQ(w.currentPage(), 1);
        EXPECT_EQ(w.pageLabel->text(), QStringLiteral("2 / 2"));
        // On the last page the next-page action is disabled.
        EXPECT_FALSE(w.aKovetkezo->isEnabled());
        w.aElso->trigger();
        EXPECT_EQ(w.pageLabel->text(), QStringLiteral("1 / 2"));
        const double zoom = w.zoom();
        // Each zoom-in step must raise the zoom above the value read before it.
        w.aNagyit->trigger();
        EXPECT_GT(w.zoom(), zoom);
        w.aPdf->trigger();
        w.aBezar->trigger();
    });
    ShowPreview(document);
    ASSERT_EQ(FileDialogSeam::shown().size(), 1u);
    // The suggested file name is the report title with ".pdf" added.
    EXPECT_EQ(FileDialogSeam::shown()[0].request.fileName, QStringLiteral("Próba lista.pdf"));
    // pdftotext reads the saved file back to text; the first row's name and the second page's
    // footer must both be in it.
    const QString text = test::RunTool(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Őri Ödön"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("oldal: 2"))) << text.toStdString();
}

TEST_F(OutputTest, PdfCarriesTheFacesAndRendersToAPicture)
{
    const auto g = grid();
    const QString pdf = dir.filePath(QStringLiteral("grid.pdf"));
    WritePdf(GridPrintReport(*g, QStringLiteral("Lista")), q.get(), pdf);
    const QString fonts = test::RunTool(QStringLiteral("pdffonts"), {pdf});
    // pdffonts must list Tahoma and both Liberation faces as used in the written file.
    EXPECT_TRUE(fonts.contains(QStringLiteral("Tahoma"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationSans"))) << fonts.toStdString();
    EXPECT_TRUE(fonts.contains(QStringLiteral("LiberationMono"))) << fonts.toStdString();
    // pdftoppm at 50 dpi names the first page's picture grid-1.png.
    test::RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("50"), pdf,
                                               dir.filePath(QStringLiteral("grid"))});
    const QImage page(dir.filePath(QStringLiteral("grid-1.png")));
    ASSERT_FALSE(page.isNull());
    // The picture's width over height must match A4 portrait, 210 by 297 mm, within 0.01.
    EXPECT_NEAR(double(page.width()) / page.height(), 210.0 / 297, 0.01);
    // Ink on the page: the header rule and the texts are drawn.
    int dark = 0;
    // Pixels with grey below 128 count as ink; more than 100 means the page is not blank.
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            dark += qGray(page.pixel(x, y)) < 128 ? 1 : 0;
    EXPECT_GT(dark, 100);
}

namespace {

// How much black there is in a band of rows of a picture (a fully black pixel counts 1).
double InkIn(const QImage& image, int top, int bottom)
{
    // Each pixel adds its darkness from 0 for white to 1 for black, e.g. grey 128 adds (255 − 128)
    // / 255 ≈ 0.5; rows outside the image are clipped away, so a band past the bottom adds
    // nothing.
    double ink = 0;
    for (int y = qMax(0, top); y < qMin(bottom, image.height()); ++y) {
        for (int x = 0; x < image.width(); ++x)
            ink += (255 - qGray(image.pixel(x, y))) / 255.0;
    }
    return ink;
}

QImage PaintedPage(const Page& page, const PageFonts& fonts, double pixelsPerMm, QSizeF paper = {210, 297})
{
    // The image is the paper in millimetres times pixels per millimetre, e.g. 210 × 297 mm at
    // 200/25.4 gives 1654 × 2339 pixels; filling it white makes all later ink come from PaintPage.
    QImage image((paper * pixelsPerMm).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PaintPage(painter, page, fonts, pixelsPerMm);
    // The painter is ended so that all painting on the image is finished before it is returned.
    painter.end();
    return image;
}

} // namespace

TEST_F(OutputTest, BoldPrintsBoldInThePreviewPainterAndInThePdf)
{
    // the same letters regular at 10 mm and bold at 30 mm from the paper's top
    ReportDefinition def;
    def.pageHeader.height = 40;
    for (const char* family : {"Tahoma", "Arial"}) {
        // The boxes are cleared on each pass so only the current family's two labels are drawn.
        def.pageHeader.boxes.clear();
        def.pageHeader.add(Label(0, 0, QStringLiteral("Hgl"), Font(20, {}, QString::fromLatin1(family))));
        def.pageHeader.add(
            Label(0, 20, QStringLiteral("Hgl"), Font(20, QStringLiteral("b"), QString::fromLatin1(family))));
        // 200/25.4 pixels per millimetre is 200 dpi, the same resolution pdftoppm is given below,
        // so the painted and the printed pictures are compared on one scale.
        const double pixelsPerMm = 200 / 25.4;
        const auto ratio = [&](const QImage& page) {
            // At 200 dpi the regular band is rows 79 to 236 and the bold band rows 236 to 394;
            // bold ink over regular ink must fall between 1.2 and 1.7.
            const int mm10 = qRound(10 * pixelsPerMm), mm30 = qRound(30 * pixelsPerMm), mm50 = qRound(50 * pixelsPerMm);
            return InkIn(page, mm30, mm50) / InkIn(page, mm10, mm30);
        };
        // With no data set the paginator lays out the header-only page; each page it hands over is
        // painted and measured.
        Paginator paginator(def, nullptr);
        paginator.run([&](Page&& page) {
            const double painted = ratio(PaintedPage(page, paginator.fonts(), pixelsPerMm));
            EXPECT_GT(painted, 1.2) << family;
            EXPECT_LT(painted, 1.7) << family;
        });
        const QString pdf = dir.filePath(QStringLiteral("bold.pdf"));
        // The same definition written to PDF and rasterised, with -singlefile naming the picture
        // bold.png, must give a ratio in the same range.
        WritePdf(def, nullptr, pdf);
        test::RunTool(QStringLiteral("pdftoppm"),
                      {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("200"),
                       QStringLiteral("-singlefile"), pdf, dir.filePath(QStringLiteral("bold"))});
        const QImage rendered(dir.filePath(QStringLiteral("bold.png")));
        ASSERT_FALSE(rendered.isNull());
        const double printed = ratio(rendered);
        EXPECT_GT(printed, 1.2) << family;
        EXPECT_LT(printed, 1.7) << family;
    }
}

TEST_F(OutputTest, AnUnderlineIsDrawnUnderItsTextAndNowhereElseAtEveryZoom)
{
    const struct {
        const char* what;
        Qt::Alignment align;
    } boxes[] = {{"left", Qt::AlignLeft}, {"right", Qt::AlignRight}, {"centred", Qt::AlignHCenter}};
    for (const auto& b : boxes) {
        ReportDefinition def;
        def.paper = QSizeF(160, 113);
        def.pageHeader.height = 40;
        // The label sits at 20, 10 in an 80-wide box, with the style "bu" and the case's
        // alignment.
        def.pageHeader.add(Label(20, 10, QStringLiteral("Kék Tó SE"), Font(12, QStringLiteral("bu")), 80, b.align));
        Paginator paginator(def, nullptr);
        Page page;
        paginator.run([&](Page&& p) { page = std::move(p); });
        ASSERT_EQ(page.texts.size(), 1u);
        const QRectF box = page.texts[0].box;
        TextMeasure measure;
        // The text's width comes from the same TextMeasure the layout uses, giving where the
        // letters start: the box's left, its right minus the width, or half the spare width in
        // from the left.
        const double textWidth = measure.width(paginator.fonts().fonts[0], QStringLiteral("Kék Tó SE"));
        const double textLeft = b.align == Qt::AlignLeft    ? box.left()
                                : b.align == Qt::AlignRight ? box.right() - textWidth
                                                            : box.left() + (box.width() - textWidth) / 2;
        for (const double zoom : {1.0, 2.0}) {
            // 96/25.4 pixels per millimetre is 96 dpi, doubled at zoom 2.
            const double ppm = zoom * 96 / 25.4;
            const QImage image = PaintedPage(page, paginator.fonts(), ppm, def.paper);
            // Ink only in the box (accents may reach a pixel or two over its top).
            const QRect inBox = QRectF(box.topLeft() * ppm, box.size() * ppm).toAlignedRect().adjusted(-2, -2, 2, 2);
            int outside = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x)
                    outside += !inBox.contains(x, y) && qGray(image.pixel(x, y)) < 160 ? 1 : 0;
            }
            EXPECT_EQ(outside, 0) << b.what << " zoom " << zoom;
            // The underline: the lowest row dark along nearly the whole text, under its letters.
            int underlineRow = -1;
            int runLeft = 0, runRight = 0;
            // Rows are scanned downwards; a row counts as the underline when its dark pixels
            // exceed 90% of the text's pixel width and form one unbroken run, and the lowest such
            // row wins.
            for (int y = inBox.top(); y <= inBox.bottom(); ++y) {
                int first = -1, last = -1, count = 0;
                for (int x = inBox.left(); x <= inBox.right(); ++x) {
                    if (qGray(image.pixel(x, y)) < 160) {
                        first = first < 0 ? x : first;
                        last = x;
                        ++count;
                    }
                }
                if (count > 0.9 * textWidth * ppm && last - first + 1 == count) {
                    underlineRow = y;
                    runLeft = first;
                    runRight = last;
                }
            }
            ASSERT_GE(underlineRow, 0) << b.what << " zoom " << zoom;
            // The underline must lie below 60% of the box's height, so a line through the middle
            // of the letters fails.
            EXPECT_GT(underlineRow, (box.top() + box.height() * 0.6) * ppm) << b.what << " zoom " << zoom;
            // The run must start at the text's left within 2 pixels and end at its right within
            // 2.5, so it follows the text, not the whole box.
            EXPECT_NEAR(runLeft, textLeft * ppm, 2) << b.what << " zoom " << zoom;
            EXPECT_NEAR(runRight, (textLeft + textWidth) * ppm, 2.5) << b.what << " zoom " << zoom;
        }
    }
}

TEST_F(OutputTest, GeometryNoPageCanHoldIsRefusedBeforeLayout)
{
    const struct {
        const char* what;
        std::function<void(ReportDefinition&)> spoil;
    } cases[] = {
        {"a box 9e16 points to the right", [](ReportDefinition& d) { d.pageHeader.boxes[0].x = 9e16 / (72 / 25.4); }},
        {"a box width that is no number", [](ReportDefinition& d) { d.pageHeader.boxes[0].w = std::nan(""); }},
        {"endless paper", [](ReportDefinition& d) { d.paper.setHeight(std::numeric_limits<double>::infinity()); }},
        {"paper metres wide", [](ReportDefinition& d) { d.paper.setWidth(3e7); }},
        {"a band kilometres tall", [](ReportDefinition& d) { d.pageHeader.height = 1e9; }},
        {"a negative margin", [](ReportDefinition& d) { d.margins.setLeft(-1e12); }},
    };
    // Each case spoils one value of an otherwise valid definition with a place, size or margin no
    // page can hold; the first turns 9e16 points into millimetres by dividing by 72/25.4 points
    // per millimetre.
    for (const auto& c : cases) {
        ReportDefinition def;
        def.pageHeader.height = 20;
        def.pageHeader.add(Label(0, 0, QStringLiteral("Kiss Anna"), Font(10), 50));
        // The spoil runs after the label was added, so boxes[0] exists.
        c.spoil(def);
        const QString pdf = dir.filePath(QStringLiteral("rossz.pdf"));
        // errorOf returns the message WritePdf shows; it must say "nem lehetséges", and no PDF may
        // be left behind.
        const QString message = test::errorOf([&] { WritePdf(def, nullptr, pdf); });
        EXPECT_TRUE(message.contains(QStringLiteral("nem lehetséges"))) << c.what << ": " << message.toStdString();
        EXPECT_FALSE(QFile::exists(pdf)) << c.what;
        // Building a ReportDocument for the preview must report an error as well, so both paths
        // refuse the geometry.
        EXPECT_FALSE(test::errorOf([&] { ReportDocument document(def, nullptr); }).isEmpty()) << c.what;
    }
}

TEST_F(OutputTest, ThePrintDialogKeepsTheReportsOwnPaperAndOrientation)
{
    const struct {
        const char* what;
        QSizeF paper;
        QPageLayout::Orientation orientation;
    } reports[] = {{"envelope", {160, 113}, QPageLayout::Landscape}, {"list", {210, 297}, QPageLayout::Portrait}};
    for (const auto& r : reports) {
        ReportDefinition def;
        def.paper = r.paper;
        QPrinter printer(QPrinter::HighResolution);
        bool shown = false;
        // The handler reads the printer's layout as the dialog opens, so AskPrinter must have set
        // the report's paper and orientation before showing it.
        test::onNextModal<QPrintDialog>([&](QPrintDialog& dialog) {
            shown = true;
            const QPageLayout start = printer.pageLayout();
            EXPECT_EQ(start.orientation(), r.orientation) << r.what;
            EXPECT_NEAR(start.fullRect(QPageLayout::Millimeter).width(), r.paper.width(), 0.5) << r.what;
            dialog.accept(); // as the user takes what the dialog starts with
        });
        // After acceptance AskPrinter returns true and the printer keeps the report's size within
        // 0.5 mm both ways.
        ASSERT_TRUE(AskPrinter(printer, def));
        EXPECT_TRUE(shown);
        const QPageLayout layout = printer.pageLayout();
        EXPECT_EQ(layout.orientation(), r.orientation) << r.what;
        const QSizeF printed = layout.fullRect(QPageLayout::Millimeter).size();
        EXPECT_NEAR(printed.width(), r.paper.width(), 0.5) << r.what;
        EXPECT_NEAR(printed.height(), r.paper.height(), 0.5) << r.what;
    }
}

TEST_F(OutputTest, PdfToAFolderThatCannotBeWrittenIsRefused)
{
    ReportDefinition def;
    // The folder does not exist, so WritePdf must refuse with a message starting "A PDF file nem
    // írható".
    const QString message = test::errorOf([&] { WritePdf(def, nullptr, QStringLiteral("/nincs/ilyen/mappa/x.pdf")); });
    EXPECT_TRUE(message.startsWith(QStringLiteral("A PDF file nem írható"))) << message.toStdString();
}

TEST_F(OutputTest, PrintKindDialogOffersPreviewAndDisablesPrintingWithoutPrinters)
{
    // By default preview is chosen and the printer list is disabled; rejecting the dialog makes
    // AskPrintKind return false.
    test::onNextModal<Tfrm_NyomValaszt>([](Tfrm_NyomValaszt& w) {
        EXPECT_EQ(w.windowTitle(), QStringLiteral("Nyomtatás típusa"));
        EXPECT_TRUE(w.previewRadio->isChecked());
        EXPECT_FALSE(w.printerBox->isEnabled());
        w.reject();
    });
    EXPECT_FALSE(AskPrintKind(-1));

    // With an empty printer list the print choice is disabled and the no-printer label is shown.
    Tfrm_NyomValaszt none({});
    EXPECT_FALSE(none.printRadio->isEnabled());
    EXPECT_FALSE(none.noPrinterLabel->isHidden());

    Tfrm_NyomValaszt two({QStringLiteral("Iroda"), QStringLiteral("Titkárság")});
    // An index of -1 selects the first printer, "Iroda".
    two.setPrinterIndex(-1);
    EXPECT_EQ(two.printerBox->currentText(), QStringLiteral("Iroda"));
    EXPECT_TRUE(two.noPrinterLabel->isHidden());
    // Checking print enables the printer list; choice() then reports the print kind with the index
    // set after it.
    two.printRadio->setChecked(true);
    EXPECT_TRUE(two.printerBox->isEnabled());
    two.setPrinterIndex(1);
    EXPECT_EQ(two.choice().kind, PrintKind::Print);
    EXPECT_EQ(two.choice().printerIndex, 1);
}

} // namespace zv

namespace zv {

// "Excelbe (CSV)" hands the rows to export, not the printed ones, to the export the shell set;
// with none set, or the dialog cancelled, nothing is exported.
TEST_F(OutputTest, ExportChoiceHandsTheExportRowsToTheSetExport)
{
    // exportRows selects only the names and is a different data set from q, so the test can tell
    // which one the export received.
    Query exportRows(db);
    exportRows.setSql(QStringLiteral("SELECT nev FROM t"));
    exportRows.open();
    QList<const DataSet*> exported;
    // The scope guard clears the export hook even when an ASSERT below ends the test early, so
    // later tests do not find it set.
    const auto resetExport = qScopeGuard([] { SetReportRowsExport({}); });
    const struct {
        bool exportSet;
        bool accepted;
        int exports;
    } cases[] = {{true, true, 1}, {true, false, 0}, {false, true, 0}};
    for (const auto& c : cases) {
        exported.clear();
        // The set export records the address of each data set it is handed.
        SetReportRowsExport(c.exportSet ? ReportRowsExport([&](DataSet& rows) { exported << &rows; })
                                        : ReportRowsExport());
        test::onNextModal<Tfrm_NyomValaszt>([&](Tfrm_NyomValaszt& w) {
            // The export choice is enabled in every case, also when no export is set.
            EXPECT_TRUE(w.exportRadio->isEnabled());
            w.exportRadio->setChecked(true);
            c.accepted ? w.accept() : w.reject();
        });
        // q is the data that would be printed and exportRows the data to export; the export must
        // receive &exportRows.
        OutputReport(ReportDefinition{}, q.get(), &exportRows);
        ASSERT_EQ(exported.size(), c.exports) << "set " << c.exportSet << ", accepted " << c.accepted;
        if (c.exports) {
            EXPECT_EQ(exported.front(), &exportRows);
        }
    }
}

} // namespace zv
