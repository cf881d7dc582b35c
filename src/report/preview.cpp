// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/preview.h"

#include "base/paths.h"
#include "report/output.h"
#include "ui/filedialogs.h"
#include "ui/windowactions.h"
#include "ui/windowparts.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>

namespace zv {

namespace {

// Each zoom step multiplies or divides the zoom by 1.25, and setZoom clamps the result to 0.2..6:
// starting from 1, eight zoom-ins reach about 5.96 and the ninth is held at 6.
constexpr double kZoomStep = 1.25;
constexpr double kMinZoom = 0.2;
constexpr double kMaxZoom = 6;
// This is the number of pages layoutInBackground lays out per timer tick; the event loop runs
// between slices, so the dialog stays usable while a long report is laid out.
constexpr int kPagesPerSlice = 25;
// This is the margin in pixels on every side of the sheet. setZoom adds it twice to the widget
// size, and paintEvent and the fit-to-page action subtract or offset by it.
constexpr int kPaperGap = 12;

// The destructor restores the cursor even when an exception leaves the scope. Qt stacks override
// cursors, so each restore undoes only this object's set.
struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

// Paints the one page in view at the zoom.
class PageView : public QWidget {
public:
    PageView(ReportDocument& document, QWidget* parent) : QWidget(parent), m_document(document) {}

    // Only stores the index and schedules a repaint; the caller clamps the index and lays the page
    // out. An index at or past pageCount paints an empty background.
    void setPage(int index)
    {
        m_page = index;
        update();
    }
    double zoom() const { return m_zoom; }
    // Clamps the zoom, then fixes the widget size to the paper at that zoom plus the gaps, so the
    // scroll area's bars follow. For example, A4 width 210 mm at zoom 1 and 96 dpi is 3.78 px/mm,
    // giving 793 px, so the widget is 817 px wide.
    void setZoom(double zoom)
    {
        m_zoom = qBound(kMinZoom, zoom, kMaxZoom);
        const QSizeF paper = m_document.definition().paper * pixelsPerMm();
        setFixedSize(int(paper.width()) + 2 * kPaperGap, int(paper.height()) + 2 * kPaperGap);
        update();
    }
    // 25.4 mm per inch; the horizontal logical DPI is used for both axes.
    double pixelsPerMm() const { return m_zoom * logicalDpiX() / 25.4; }

protected:
    // The dark fill comes first so the gap around the sheet shows. The early return leaves only
    // that fill when the page does not exist, such as with a document of zero pages. The shadow
    // offset by 3 px is drawn before the white sheet so that the sheet covers all but its edge.
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), palette().dark());
        if (m_page >= m_document.pageCount())
            return;
        const QSizeF paper = m_document.definition().paper * pixelsPerMm();
        const QRectF sheet(kPaperGap, kPaperGap, paper.width(), paper.height());
        painter.fillRect(sheet.translated(3, 3), Qt::darkGray);
        painter.fillRect(sheet, Qt::white);
        // PaintPage gets pixels per millimetre and the sheet's corner as origin, so page
        // coordinates in millimetres land on the sheet.
        PaintPage(painter, m_document.page(m_page), m_document.fonts(), pixelsPerMm(), sheet.topLeft());
    }

private:
    ReportDocument& m_document;
    int m_page = 0;
    double m_zoom = 1;
};

Tfrm_Preview::Tfrm_Preview(ReportDocument& document, QWidget* parent)
    : Dialog(QStringLiteral("frm_Preview"), Place::Bounds, parent), m_document(document)
{
    setWindowTitle(document.title());
    setTakesFontSize(false);
    resize(1100, 1000);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    toolBar = NewCaptionToolBar(*this);
    layout->addWidget(toolBar);
    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("ScrollBox1"));
    m_scroll->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_scroll->setBackgroundRole(QPalette::Dark);
    // The view is parented to the scroll area, then handed to it with setWidget.
    m_view = new PageView(document, m_scroll);
    m_scroll->setWidget(m_view);
    layout->addWidget(m_scroll, 1);

    MakeWindowActions(
        *this, {
                   {&aElso,
                    "aElso",
                    QStringLiteral("Első oldal"),
                    QStringLiteral("Első oldal"),
                    {QKeySequence(Qt::CTRL | Qt::Key_Home)},
                    "go-first",
                    QStyle::SP_MediaSkipBackward,
                    [this] { showPage(0); }},
                   {&aElozo,
                    "aElozo",
                    QStringLiteral("Előző oldal"),
                    QStringLiteral("Előző oldal"),
                    {QKeySequence(Qt::Key_PageUp)},
                    "go-previous",
                    QStyle::SP_MediaSeekBackward,
                    [this] { showPage(m_page - 1); }},
                   {&aKovetkezo,
                    "aKovetkezo",
                    QStringLiteral("Következő oldal"),
                    QStringLiteral("Következő oldal"),
                    {QKeySequence(Qt::Key_PageDown)},
                    "go-next",
                    QStyle::SP_MediaSeekForward,
                    [this] { showPage(m_page + 1); }},
                   {&aUtolso,
                    "aUtolso",
                    QStringLiteral("Utolsó oldal"),
                    QStringLiteral("Utolsó oldal"),
                    {QKeySequence(Qt::CTRL | Qt::Key_End)},
                    "go-last",
                    QStyle::SP_MediaSkipForward,
                    [this] {
                        {
                            // The inner braces end the wait cursor before showPage. Every
                            // remaining page is laid out first, because pageCount counts only the
                            // pages laid out so far.
                            const WaitCursor wait;
                            m_document.layoutAll();
                        }
                        showPage(m_document.pageCount() - 1);
                    }},
                   {&aNagyit,
                    "aNagyit",
                    QStringLiteral("Nagyítás"),
                    QStringLiteral("Nagyítás"),
                    {QKeySequence::ZoomIn},
                    "zoom-in",
                    QStyle::SP_ArrowUp,
                    [this] { m_view->setZoom(m_view->zoom() * kZoomStep); }},
                   {&aKicsinyit,
                    "aKicsinyit",
                    QStringLiteral("Kicsinyítés"),
                    QStringLiteral("Kicsinyítés"),
                    {QKeySequence::ZoomOut},
                    "zoom-out",
                    QStyle::SP_ArrowDown,
                    [this] { m_view->setZoom(m_view->zoom() / kZoomStep); }},
                   {&aTeljesOldal,
                    "aTeljesOldal",
                    QStringLiteral("Teljes oldal"),
                    QStringLiteral("Teljes oldal"),
                    {},
                    "zoom-fit-best",
                    QStyle::SP_TitleBarMaxButton,
                    [this] {
                        // Dividing out the current zoom gives the paper in pixels at zoom 1. The
                        // smaller ratio is taken so the whole sheet fits: with a room of 1000×900
                        // and a paper of 794×1123 it is min(1.26, 0.80) = 0.80.
                        const QSizeF paper = m_document.definition().paper * (m_view->pixelsPerMm() / m_view->zoom());
                        const QSize room = m_scroll->viewport()->size() - QSize(2 * kPaperGap, 2 * kPaperGap);
                        m_view->setZoom(qMin(room.width() / paper.width(), room.height() / paper.height()));
                    }},
                   {&aNyomtat,
                    "aNyomtat",
                    QStringLiteral("Nyomtatás"),
                    QStringLiteral("Nyomtatás"),
                    {QKeySequence(Qt::CTRL | Qt::Key_P)},
                    "document-print",
                    QStyle::SP_FileIcon,
                    [this] { printWithDialog(); }},
                   {&aPdf,
                    "aPdf",
                    QStringLiteral("PDF mentés"),
                    QStringLiteral("PDF mentés"),
                    {QKeySequence(Qt::CTRL | Qt::Key_S)},
                    "document-save-as",
                    QStyle::SP_DialogSaveButton,
                    [this] { savePdf(); }},
                   CloseAction(aBezar, [this] { reject(); }, QStringLiteral("Bezárás"), {}),
               });
    pageLabel = new QLabel(toolBar);
    pageLabel->setObjectName(QStringLiteral("PageLabel"));
    pageLabel->setMinimumWidth(90);
    pageLabel->setAlignment(Qt::AlignCenter);
    AddActionGroups(
        *toolBar,
        {{aElso, aElozo}, {}, {aKovetkezo, aUtolso}, {aNagyit, aKicsinyit, aTeljesOldal}, {aNyomtat, aPdf}, {aBezar}});
    toolBar->insertWidget(aKovetkezo, pageLabel);

    m_layoutTimer = new QTimer(this);
    // A 0 ms interval fires whenever the event loop is idle, so layout advances one slice at a
    // time between user events.
    m_layoutTimer->setInterval(0);
    connect(m_layoutTimer, &QTimer::timeout, this, &Tfrm_Preview::layoutInBackground);

    // Page 0 is laid out before the first paint. The background timer starts only when the
    // document still has pages to lay out.
    m_document.ensurePage(0);
    m_view->setZoom(1);
    showPage(0);
    if (!m_document.complete())
        m_layoutTimer->start();
}

Tfrm_Preview::~Tfrm_Preview() = default;

double Tfrm_Preview::zoom() const
{
    return m_view->zoom();
}

// ensurePage runs before the clamp so that an index not yet laid out can still be reached. Past
// the end, the index is held at the last page; with zero pages, qMax keeps the range 0..0. The
// view scrolls back to the top of the new page.
void Tfrm_Preview::showPage(int index)
{
    m_document.ensurePage(index);
    m_page = qBound(0, index, qMax(0, m_document.pageCount() - 1));
    m_view->setPage(m_page);
    m_scroll->verticalScrollBar()->setValue(0);
    updateControls();
}

QString Tfrm_Preview::pageText() const
{
    // For example, index 2 with 10 pages laid out and layout still running gives "3 / 10+".
    return QStringLiteral("%1 / %2%3")
        .arg(m_page + 1)
        .arg(m_document.pageCount())
        .arg(m_document.complete() ? QString() : QStringLiteral("+"));
}

void Tfrm_Preview::updateControls()
{
    pageLabel->setText(pageText());
    // While the document is incomplete, next and last stay enabled even on the last known page,
    // because more pages may follow.
    const bool last = m_document.complete() && m_page + 1 >= m_document.pageCount();
    aElso->setEnabled(m_page > 0);
    aElozo->setEnabled(m_page > 0);
    aKovetkezo->setEnabled(!last);
    aUtolso->setEnabled(!last);
}

void Tfrm_Preview::layoutInBackground()
{
    // The timer stops once layoutMore returns true. The label is refreshed after every slice so
    // that the count and "+" keep up.
    if (m_document.layoutMore(kPagesPerSlice))
        m_layoutTimer->stop();
    updateControls();
}

void Tfrm_Preview::printWithDialog()
{
    QPrinter printer(QPrinter::HighResolution);
    if (AskPrinter(printer, m_document.definition(), this))
        PrintOnPrinter(m_document, printer);
}

void Tfrm_Preview::savePdf()
{
    FileDialogRequest request;
    request.title = QStringLiteral("PDF mentés");
    request.filters = QStringList{QStringLiteral("PDF file (*.pdf)")};
    request.defaultSuffix = QStringLiteral("pdf");
    request.folder = DocumentsFolder();
    request.fileName = m_document.title() + QStringLiteral(".pdf");
    const QString file = AskSaveFile(request, this);
    if (file.isEmpty())
        return;
    {
        const WaitCursor wait;
        // The wait cursor ends with the inner braces; the label and actions are refreshed after
        // the write.
        WritePdf(m_document, file);
    }
    updateControls();
}

bool AskPrinter(QPrinter& printer, const ReportDefinition& definition, QWidget* parent)
{
    // The printer is set up for the report's paper before the dialog, so the dialog opens with it.
    SetUpPrinter(printer, definition, DefaultPrinter()); // the printer the dialog opens on
    QPrintDialog dialog(&printer, parent);
    if (dialog.exec() != QDialog::Accepted)
        return false;
    // The dialog's page set-up cannot show a size of its own (it hands back US Letter for the
    // envelope): the pages are laid out for the report's paper, so they print on it.
    printer.setFullPage(true);
    // setFullPage makes page coordinates start at the paper's corner instead of the printable
    // area, and the report's own layout replaces whatever the dialog chose.
    printer.setPageLayout(PaperLayout(definition));
    return true;
}

void ShowPreview(ReportDocument& document)
{
    // Neither callback does anything; the document is only referenced, so it must outlive the
    // modal run.
    RunModal<Tfrm_Preview>([](Tfrm_Preview&) {}, [](Tfrm_Preview&) {}, document);
}

} // namespace zv
