// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Lays a report definition out over the rows of a data set, page by page.
//
// Bands: the page header at the top and the page footer at the bottom of every page; group
// headers before the first row and whenever a group's value changes (a change of an outer group
// closes and reopens every inner one), the detail once per row, group footers after the last row
// of their group, the summary once at the end. A band that does not fit the rest of a column
// starts the next column or page; one taller than a whole page is split across pages between the
// lines of its texts. Rows are read by position, so the data set's cursor never moves.
#include "report/definition.h"
#include "report/expression.h"
#include "report/pagemodel.h"
#include "report/reportfonts.h"

#include <QStringList>
#include <QVariant>

#include <climits>
#include <functional>
#include <optional>
#include <vector>

namespace zv {

class DataSet;

class Paginator {
public:
    using PageSink = std::function<void(Page&&)>;

    // `data` may be null: a report without rows. Both must outlive the paginator. Throws on an
    // expression that cannot be read or names a field the data set lacks.
    Paginator(const ReportDefinition& definition, const DataSet* data);
    ~Paginator();

    // Lays out until `maxPages` more pages are handed to the sink or the report ends; returns
    // whether it has ended. The first page is number 1.
    bool run(const PageSink& sink, int maxPages = INT_MAX);
    bool finished() const { return m_phase == Phase::Done; }

    const PageFonts& fonts() const { return m_fonts; }

private:
    struct Box {
        const ReportBox* source = nullptr;
        std::optional<ReportExpression> expression;
        quint16 font = 0;
        double lineHeight = 0;
        QStringList fixedLines; // a fixed text, broken once
        double fixedWidth = 0;
    };
    struct Band {
        const ReportBand* source = nullptr;
        std::vector<Box> boxes;
        bool isEmpty() const { return !source || source->isEmpty(); }
    };
    struct Laid {
        double height = 0;
        Page items; // relative to the band's top-left corner
    };
    enum class Phase { Rows, End, Done };

    Band compile(const ReportBand& band);
    quint16 fontIndex(const ReportFont& font);
    Laid layout(Band& band, int row);
    // Puts a band at the current place; `keptAbove` is the height of the bands just placed that
    // it must not be parted from (its group headers).
    void place(Laid band, double keptAbove);
    void splitAt(Laid& band, double available, Laid& head, Laid& rest) const;
    double columnHeight() const;
    double firstPieceHeight(const Laid& band) const;
    void printBand(Band& band, int row);
    // The group headers from `firstHeader` on and the detail of a row, kept together.
    void printHeadersWithDetail(std::size_t firstHeader, int row);
    void openPage(int row);
    void finishPage();
    void nextColumn(int row);
    void step();
    QVariant groupValue(std::size_t group, int row);

    const ReportDefinition& m_def;
    const DataSet* m_data;
    int m_rowCount = 0;
    TextMeasure m_measure;
    PageFonts m_fonts;
    std::vector<ReportFont> m_fontKeys;

    Band m_pageHeader, m_detail, m_summary, m_pageFooter;
    std::vector<Band> m_groupHeaders, m_groupFooters;
    std::vector<ReportExpression> m_groupExpressions;
    std::vector<ReportExpression*> m_allSums;

    // Where the layout stands.
    Phase m_phase = Phase::Rows;
    int m_row = 0;
    std::vector<QVariant> m_groupValues;
    bool m_pageOpen = false;
    int m_pageNumber = 0;
    Page m_page;
    int m_column = 0;
    double m_y = 0; // from the paper's top
    double m_bodyTop = 0;
    double m_bodyBottom = 0;
    bool m_columnUsed = false;
    const PageSink* m_sink = nullptr;
    int m_emitted = 0;
};

} // namespace zv
