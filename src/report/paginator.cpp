// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/paginator.h"

#include "store/dataset.h"

#include <limits>
#include <cmath>

namespace zv {

namespace {

// The tolerance in millimetres for height comparisons, so rounding does not push a band that
// exactly fits into the next column. For example, a 10.0004 mm band still fits a 10 mm gap.
constexpr double kEpsilon = 0.001;

// Moves a laid-out band's items from the band's own coordinates, where its top-left is (0, 0), to
// their place on the page.
void shift(Page& page, double dx, double dy)
{
    for (PageText& t : page.texts)
        t.box.translate(dx, dy);
    for (PageLine& l : page.lines)
        l.line.translate(dx, dy);
    for (PagePicture& p : page.pictures)
        p.box.translate(dx, dy);
}

void append(Page& to, Page&& from)
{
    // Texts are moved across. Lines and pictures are copied.
    to.texts.insert(to.texts.end(), std::make_move_iterator(from.texts.begin()),
                    std::make_move_iterator(from.texts.end()));
    to.lines.insert(to.lines.end(), from.lines.begin(), from.lines.end());
    to.pictures.insert(to.pictures.end(), from.pictures.begin(), from.pictures.end());
}

} // namespace

Paginator::Paginator(const ReportDefinition& definition, const DataSet* data)
    : m_def(definition), m_data(data), m_rowCount(data ? data->recordCount() : 0)
{
    CheckReportGeometry(definition);
    // compile keeps pointers to the definition's bands and boxes, so the definition must outlive
    // the Paginator.
    m_pageHeader = compile(definition.pageHeader);
    m_pageFooter = compile(definition.pageFooter);
    m_detail = compile(definition.detail);
    m_summary = compile(definition.summary);
    // The group expressions, headers and footers share one index per group. m_groupValues uses the
    // same index.
    for (const ReportGroup& g : definition.groups) {
        m_groupExpressions.emplace_back(g.expression);
        m_groupHeaders.push_back(compile(g.header));
        m_groupFooters.push_back(compile(g.footer));
    }
    m_groupValues.resize(definition.groups.size());
    // Collects every expression that keeps sums, from every band, after all bands are compiled.
    // printHeadersWithDetail adds each row to all of them.
    for (Band* band : {&m_pageHeader, &m_pageFooter, &m_detail, &m_summary}) {
        for (Box& b : band->boxes) {
            if (b.expression && b.expression->hasSums())
                m_allSums.push_back(&*b.expression);
        }
    }
    for (std::vector<Band>* bands : {&m_groupHeaders, &m_groupFooters}) {
        for (Band& band : *bands) {
            for (Box& b : band.boxes) {
                if (b.expression && b.expression->hasSums())
                    m_allSums.push_back(&*b.expression);
            }
        }
    }
}

Paginator::~Paginator() = default;

// Fonts are found by linear search and stored as a quint16 index in each text. A new font appends
// its QFont and its measured line height together, which keeps fonts and lineHeights in step.
quint16 Paginator::fontIndex(const ReportFont& font)
{
    for (std::size_t i = 0; i < m_fontKeys.size(); ++i) {
        if (m_fontKeys[i] == font)
            return quint16(i);
    }
    const QFont f = QtFontOf(font);
    m_fontKeys.push_back(font);
    m_fonts.fonts.push_back(f);
    m_fonts.lineHeights.push_back(m_measure.lineHeight(f));
    return quint16(m_fontKeys.size() - 1);
}

Paginator::Band Paginator::compile(const ReportBand& band)
{
    Band b;
    b.source = &band;
    for (const ReportBox& box : band.boxes) {
        Box c;
        c.source = &box;
        if (box.kind == ReportBox::Kind::Text) {
            c.font = fontIndex(box.font);
            c.lineHeight = m_fonts.lineHeights[c.font];
            if (!box.expression.isEmpty()) {
                c.expression.emplace(box.expression);
            } else {
                const QFont& f = m_fonts.fonts[c.font];
                // Fixed texts never change, so they are wrapped and measured once here. A box
                // width of 0 or less means no wrapping, and the box then takes the text's measured
                // width.
                c.fixedLines = box.w > 0 ? m_measure.wrap(f, box.text, box.w) : QStringList{box.text};
                c.fixedWidth = box.w > 0 ? box.w : m_measure.width(f, box.text);
            }
        }
        b.boxes.push_back(std::move(c));
    }
    return b;
}

Paginator::Laid Paginator::layout(Band& band, int row)
{
    const ReportBand& src = *band.source;
    // The band starts at its design height and may grow only through stretching boxes.
    Laid laid;
    laid.height = src.height;
    // The context includes the current page number, so expressions can show it.
    const ReportExpression::Context context{m_data, row, m_pageNumber};
    for (Box& box : band.boxes) {
        const ReportBox& b = *box.source;
        switch (b.kind) {
        case ReportBox::Kind::Line:
            laid.items.lines.push_back({QLineF(b.x, b.y, b.x + b.w, b.y + b.h), b.lineWidth, b.color.rgba()});
            break;
        case ReportBox::Kind::Picture:
            laid.items.pictures.push_back({QRectF(b.x, b.y, b.w, b.h), b.picture});
            break;
        case ReportBox::Kind::Text: {
            QStringList lines;
            double width;
            if (box.expression) {
                const QString text = box.expression->text(context);
                // An empty result puts nothing on the page for this box.
                if (text.isEmpty())
                    break;
                const QFont& f = m_fonts.fonts[box.font];
                lines = b.w > 0 ? m_measure.wrap(f, text, b.w) : QStringList{text};
                width = b.w > 0 ? b.w : m_measure.width(f, text);
            } else {
                lines = box.fixedLines;
                width = box.fixedWidth;
            }
            const double designHeight = b.h > 0 ? b.h : box.lineHeight;
            if (!b.stretch) {
                // A non-stretching box keeps only the lines that fit, and always at least one. For
                // example, a 10 mm box with 4.2 mm lines keeps floor(10.001 / 4.2) = 2 lines.
                const qsizetype fit = qMax<qsizetype>(
                    1, qsizetype(std::floor((designHeight + kEpsilon) / box.lineHeight)));
                if (lines.size() > fit)
                    lines = lines.mid(0, fit);
            }
            const double height = b.stretch ? qMax(designHeight, lines.size() * box.lineHeight) : designHeight;
            if (b.stretch)
                laid.height = qMax(laid.height, b.y + height + (src.height - b.y - designHeight));
            laid.items.texts.push_back({QRectF(b.x, b.y, width, height),
                                        lines.size() == 1 ? lines.front() : lines.join(QLatin1Char('\n')), box.font,
                                        quint8(b.align & Qt::AlignHorizontal_Mask)});
            break;
        }
        }
    }
    // Rules span one column. For example, a 180 mm printable width with 2 columns gives 90 mm.
    // qMax protects against 0 columns.
    const double w = m_def.printableWidth() / qMax(1, m_def.columns);
    if (src.topRule > 0)
        laid.items.lines.push_back({QLineF(0, 0, w, 0), src.topRule, src.topRuleColor.rgba()});
    if (src.bottomRule > 0)
        laid.items.lines.push_back(
            {QLineF(0, laid.height, w, laid.height), src.bottomRule, src.bottomRuleColor.rgba()});
    return laid;
}

void Paginator::openPage(int row)
{
    m_page = Page();
    m_pageOpen = true;
    // The page number is incremented before the header is laid out, so the header shows the new
    // number.
    ++m_pageNumber;
    m_column = 0;
    m_columnUsed = false;
    double top = m_def.margins.top();
    if (!m_pageHeader.isEmpty()) {
        Laid header = layout(m_pageHeader, row);
        shift(header.items, m_def.margins.left(), top);
        append(m_page, std::move(header.items));
        top += header.height;
    }
    m_bodyTop = top;
    m_y = top;
    // The body ends where the footer's space begins. For example, 297 mm paper with a 10 mm bottom
    // margin and a 15 mm footer ends the body at 272 mm.
    m_bodyBottom = m_def.paper.height() - m_def.margins.bottom() - m_def.pageFooter.height;
}

void Paginator::finishPage()
{
    if (!m_pageFooter.isEmpty()) {
        // The footer uses the current row, clamped to the last row, or -1 when there are no rows.
        // This keeps past-the-end rows out of its expressions.
        const int row = m_rowCount == 0 ? -1 : qMin(m_row, m_rowCount - 1);
        Laid footer = layout(m_pageFooter, row);
        shift(footer.items, m_def.margins.left(), m_bodyBottom);
        append(m_page, std::move(footer.items));
    }
    m_pageOpen = false;
    // m_emitted counts delivered pages, and run's page limit is checked against it.
    ++m_emitted;
    (*m_sink)(std::move(m_page));
    m_page = Page();
}

void Paginator::nextColumn(int row)
{
    // Moves to the next column on the same page and returns to the body top. After the last
    // column, the page is closed and a new one opened.
    if (m_column + 1 < qMax(1, m_def.columns)) {
        ++m_column;
        m_y = m_bodyTop;
        m_columnUsed = false;
        return;
    }
    finishPage();
    openPage(row);
}

void Paginator::place(Laid band, double keptAbove)
{
    const auto put = [this](Laid& part, double x) {
        shift(part.items, x, m_y);
        append(m_page, std::move(part.items));
        m_y += part.height;
        m_columnUsed = true;
    };
    while (true) {
        // For example, a 15 mm left margin, 180 mm printable width and 2 columns put column 1 at x
        // = 105 mm.
        const double x = m_def.margins.left() + m_column * m_def.printableWidth() / qMax(1, m_def.columns);
        const double available = m_bodyBottom - m_y;
        if (band.height <= available + kEpsilon) {
            put(band, x);
            return;
        }
        // A band that fits a fresh column (with what it keeps with above) moves on whole; one
        // that never fits is split here, so that it starts right under what it belongs to.
        const bool splitsAnyway = keptAbove + band.height > columnHeight() + kEpsilon;
        if (m_columnUsed && !splitsAnyway) {
            // The row is passed for the new page's header; -1 is used once all rows have been
            // used.
            nextColumn(m_row < m_rowCount ? m_row : -1);
            continue;
        }
        // No room remains. A used column moves on, while an empty one means the header and footer
        // leave no body at all.
        if (available <= kEpsilon) {
            if (m_columnUsed) {
                nextColumn(m_row < m_rowCount ? m_row : -1);
                keptAbove = 0;
                continue;
            }
            // No room at all between header and footer: printed over the bottom, never looping.
            put(band, x);
            return;
        }
        // What fits goes here, the rest onto the next column or page, split between the lines
        // of its texts.
        Laid head, rest;
        head.height = available;
        rest.height = band.height - available;
        splitAt(band, available, head, rest);
        // An empty head means not even the first line fits in the space left.
        if (head.items.isEmpty()) {
            if (m_columnUsed) {
                nextColumn(m_row < m_rowCount ? m_row : -1);
                keptAbove = 0;
                continue;
            }
            // Its first line alone is taller than the page: printed cut rather than never.
            put(band, x);
            return;
        }
        put(head, x);
        // The remainder goes on in the next column with nothing kept above it, and the loop places
        // it there.
        band = std::move(rest);
        keptAbove = 0;
        nextColumn(m_row < m_rowCount ? m_row : -1);
    }
}

void Paginator::splitAt(Laid& band, double available, Laid& head, Laid& rest) const
{
    // Items wholly above the cut go to head. Items starting at or below it move up by the cut into
    // rest. Texts that straddle the cut are split between lines. For example, with top 2, line
    // height 4 and 11 mm available, floor(9.001 / 4) = 2 lines stay with a height of 8, and the
    // rest start at 0.
    for (PageText& t : band.items.texts) {
        if (t.box.bottom() <= available + kEpsilon) {
            head.items.texts.push_back(std::move(t));
            continue;
        }
        if (t.box.top() >= available - kEpsilon) {
            t.box.translate(0, -available);
            rest.items.texts.push_back(std::move(t));
            continue;
        }
        const double lh = m_fonts.lineHeights[t.font];
        QStringList lines = t.text.split(QLatin1Char('\n'));
        const qsizetype fit = qMin(lines.size(), qsizetype(std::floor((available - t.box.top() + kEpsilon) / lh)));
        if (fit > 0) {
            PageText first = t;
            first.text = lines.mid(0, fit).join(QLatin1Char('\n'));
            first.box.setHeight(fit * lh);
            head.items.texts.push_back(std::move(first));
        }
        if (fit < lines.size()) {
            t.text = lines.mid(fit).join(QLatin1Char('\n'));
            t.box = QRectF(t.box.left(), 0, t.box.width(), (lines.size() - fit) * lh);
            rest.items.texts.push_back(std::move(t));
        }
    }
    for (PageLine& l : band.items.lines) {
        if (qMax(l.line.y1(), l.line.y2()) <= available + kEpsilon) {
            head.items.lines.push_back(l);
        } else {
            // A line crossing the cut moves whole into rest, starting at its top. For example, a
            // line from 8 to 14 with 10 available becomes 0 to 6. Pictures are handled the same
            // way below.
            l.line.translate(0, -qMin(available, qMin(l.line.y1(), l.line.y2())));
            rest.items.lines.push_back(l);
        }
    }
    for (PagePicture& p : band.items.pictures) {
        if (p.box.bottom() <= available + kEpsilon) {
            head.items.pictures.push_back(p);
        } else {
            p.box.translate(0, -qMin(available, p.box.top()));
            rest.items.pictures.push_back(p);
        }
    }
}

double Paginator::columnHeight() const
{
    // This is the body height of a fresh column, between the page header and the footer.
    return m_bodyBottom - m_bodyTop;
}

double Paginator::firstPieceHeight(const Laid& band) const
{
    // the least a split leaves at the top: the first line of a text, or whatever else ends first
    double least = band.height;
    for (const PageText& t : band.items.texts)
        least = qMin(least, t.box.top() + m_fonts.lineHeights[t.font]);
    for (const PageLine& l : band.items.lines)
        least = qMin(least, qMax(l.line.y1(), l.line.y2()));
    for (const PagePicture& p : band.items.pictures)
        least = qMin(least, p.box.bottom());
    return least;
}

void Paginator::printBand(Band& band, int row)
{
    // A band that is empty prints nothing and takes no space.
    if (band.isEmpty())
        return;
    place(layout(band, row), 0);
}

void Paginator::printHeadersWithDetail(std::size_t firstHeader, int row)
{
    // headers show the sums before the row, the detail with it
    const auto layOutHeaders = [&](std::vector<Laid>& headers) {
        headers.clear();
        // Headers are laid out from the first changed group down to the innermost group.
        for (std::size_t g = firstHeader; g < m_groupHeaders.size(); ++g) {
            if (!m_groupHeaders[g].isEmpty())
                headers.push_back(layout(m_groupHeaders[g], row));
        }
    };
    std::vector<Laid> headers;
    layOutHeaders(headers);
    // This runs only for rows below m_rowCount, which is 0 when there is no data set, so m_data is
    // not null here.
    for (ReportExpression* sum : m_allSums)
        sum->addRow(*m_data, row);
    std::optional<Laid> detail;
    if (!m_detail.isEmpty())
        detail = layout(m_detail, row);
    if (!headers.empty() && detail) {
        // A group header never stands alone at the foot of a column: with it goes the first
        // detail row, or the first line of a detail too tall to go anywhere whole.
        double above = 0;
        for (const Laid& h : headers)
            above += h.height;
        const bool detailSplits = above + detail->height > columnHeight() + kEpsilon;
        const double needed = above + (detailSplits ? firstPieceHeight(*detail) : detail->height);
        // For example, with 12 mm of headers, an 8 mm detail and 15 mm left in a used column,
        // needed is 20 > 15, so the headers and detail move on together.
        if (m_columnUsed && needed > m_bodyBottom - m_y + kEpsilon) {
            const int page = m_pageNumber;
            nextColumn(row);
            if (page != m_pageNumber) { // what shows the page number shows the new one
                layOutHeaders(headers);
                detail = layout(m_detail, row);
            }
        }
    }
    double above = 0;
    for (Laid& h : headers) {
        above += h.height;
        // Each header is placed on its own. The detail then receives the headers' total height as
        // keptAbove, so place can tell whether it would split regardless.
        place(std::move(h), 0);
    }
    if (detail)
        place(std::move(*detail), above);
}

QVariant Paginator::groupValue(std::size_t group, int row)
{
    return m_groupExpressions[group].value({m_data, row, m_pageNumber});
}

// Each call handles one row, or the end phase, and may fill several pages along the way.
void Paginator::step()
{
    if (m_phase == Phase::Rows) {
        if (m_row >= m_rowCount) {
            m_phase = Phase::End;
            return;
        }
        const int row = m_row;
        const std::size_t groups = m_groupExpressions.size();
        std::vector<QVariant> values(groups);
        for (std::size_t g = 0; g < groups; ++g)
            values[g] = groupValue(g, row);
        // Finds the outermost group whose value changed. Every group counts as changed on row 0,
        // and `groups` means none changed. For example, with 3 groups where group 1 changes,
        // footers 2 and 1 print, then headers 1 and 2.
        std::size_t changed = groups;
        for (std::size_t g = 0; g < groups; ++g) {
            if (row == 0 || values[g] != m_groupValues[g]) {
                changed = g;
                break;
            }
        }
        if (row > 0) {
            // Footers are printed innermost first, with the previous row, because they close the
            // groups that row belonged to.
            for (std::size_t g = groups; g-- > changed;) {
                printBand(m_groupFooters[g], row - 1);
                if (m_def.groups[g].footerSumsReset) {
                    for (Box& b : m_groupFooters[g].boxes) {
                        if (b.expression)
                            b.expression->resetSums();
                    }
                }
            }
        }
        m_groupValues = std::move(values);
        printHeadersWithDetail(changed, row);
        ++m_row;
        return;
    }
    if (m_phase == Phase::End) {
        // After the last row, all group footers print innermost first, then the summary, both with
        // the last row. With no rows, only the open page is finished.
        if (m_rowCount > 0) {
            const int last = m_rowCount - 1;
            for (std::size_t g = m_groupFooters.size(); g-- > 0;)
                printBand(m_groupFooters[g], last);
            printBand(m_summary, last);
        }
        finishPage();
        m_phase = Phase::Done;
    }
}

bool Paginator::run(const PageSink& sink, int maxPages)
{
    m_sink = &sink;
    // maxPages may be INT_MAX ("all of them"): no overflow
    const int target = maxPages > std::numeric_limits<int>::max() - m_emitted ? std::numeric_limits<int>::max()
                                                                              : m_emitted + maxPages;
    // The limit is checked only between steps. A step that fills several pages can therefore
    // deliver more pages than maxPages.
    while (m_phase != Phase::Done && m_emitted < target) {
        if (!m_pageOpen)
            openPage(m_row < m_rowCount ? m_row : -1);
        step();
    }
    m_sink = nullptr;
    return finished();
}

} // namespace zv
