// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/gridprint.h"

#include "base/error.h"
#include "report/output.h"
#include "report/preview.h"
#include "report/reportparts.h"
#include "store/dataset.h"
#include "ui/datagrid.h"
#include "ui/datasetmodel.h"

#include <cmath>

namespace zv {

namespace {

// Turns a data grid shown on screen into a report definition, then previews or prints it.
// GridColumnPlaces scales the grid's column widths to the usable page width in grid units.
// GridPrintReport then puts one value box per visible column in the detail band and its heading in
// the page header, converting units to millimetres, and adds an optional group and summary.
// PrintGrid builds the definition and either sends it to the default printer or opens a preview
// over the grid's data set.
constexpr int kColumnGap = 4;

double mm(double units)
{
    return units * kGridUnitMm;
}

} // namespace

std::vector<GridColumnPlace> GridColumnPlaces(const std::vector<int>& widths, int gridWidth, int usableUnits)
{
    std::vector<GridColumnPlace> places;
    int visible = 0;
    // Hidden columns arrive as -1 and are not counted; this count is used only when the grid
    // reports no width.
    for (int w : widths)
        visible += w >= 0 ? 1 : 0;
    int x = 0;
    for (int width : widths) {
        int w;
        // With a grid width, each column keeps its share of that width: a 200-unit column in a
        // 1000-unit grid gets a fifth of usableUnits. A hidden column's -1 scales to 0 or less,
        // and the caller skips such places.
        if (gridWidth > 0)
            w = int(std::nearbyint(double(usableUnits) * width / gridWidth));
        else
            w = width < 0 ? 0 : int(std::nearbyint(double(usableUnits) / qMax(1, visible)));
        places.push_back({x, w});
        // Every column, hidden ones included, moves x on by its width plus the gap: widths of 100
        // and 50 put the columns at 0 and 104.
        x += w + kColumnGap;
    }
    return places;
}

ReportDefinition GridPrintReport(const DataGrid& grid, const QString& title, const GridPrintOptions& options)
{
    ReportDefinition def;
    def.title = title;
    def.identifier = QStringLiteral("qrGridPrint");
    // Landscape swaps the two sides of the default paper.
    if (!options.portrait)
        def.paper = def.paper.transposed();
    const int usable = options.portrait ? kGridPortraitUnits : kGridLandscapeUnits;

    ReportBand& header = def.pageHeader;
    header.height = 30.1;
    header.bottomRule = kHeavyLine;
    header.add(HLine(0, 75.7, 0));
    header.add(HLine(0, 75.7, 20.2));
    header.add(Label(0, 1.3, title, Font(16, QStringLiteral("b"), QStringLiteral("Arial"))));
    if (!options.subtitle.isEmpty()) {
        ReportBox subtitle = Label(0, 9.3, options.subtitle, Font(9, QStringLiteral("b")), 74.4);
        subtitle.h = 9.6;
        header.add(subtitle);
    }

    def.detail.height = 6.0;
    SilverBottomLine(def.detail);
    if (!options.groupExpression.isEmpty()) {
        ReportGroup group;
        group.expression = options.groupExpression;
        group.header.height = 6.0;
        SilverBottomLine(group.header);
        group.header.add(
            Value(6.6, 1.3, 0, QStringLiteral("[%1]").arg(options.groupField), Font(9, QStringLiteral("b"))));
        def.groups.push_back(std::move(group));
    }
    const ReportFont valueFont = Font(options.fontSize);
    const ReportFont headingFont = Font(options.fontSize, QStringLiteral("i"));
    if (!options.sumField.isEmpty()) {
        def.summary.height = 6.6;
        SilverBottomLine(def.summary);
        def.summary.add(Label(5.3, 1.3, QStringLiteral("Összesen"), Font(9)));
        // The row count is added only when a sum field is set, next to that field's SUM box, which
        // is added in the column loop below.
        def.summary.add(Value(22.5, 1.3, 0, QStringLiteral("'sorok száma: ' + COUNT()"), Font(9, QStringLiteral("b"))));
    }

    const DataSetModel* model = grid.dataSetModel();
    const int columns = model ? model->columnCount() : 0;
    std::vector<int> widths;
    for (int c = 0; c < columns; ++c)
        widths.push_back(grid.isColumnHidden(c) ? -1 : grid.columnWidth(c));
    const std::vector<GridColumnPlace> places = GridColumnPlaces(widths, grid.width(), usable);
    for (int c = 0; c < columns; ++c) {
        const GridColumnPlace place = places[std::size_t(c)];
        if (place.w <= 0)
            continue;
        const QString field = model->columnField(c);
        const Field* f = model->dataSet().findField(field);
        // Only the horizontal part of the field's alignment is kept; a field that is not found
        // aligns left.
        const Qt::Alignment align = (f ? f->alignment() : Qt::AlignLeft) & Qt::AlignHorizontal_Mask;
        ReportBox value = Value(mm(place.x), mm(2), mm(place.w), QStringLiteral("[%1]").arg(field), valueFont, align);
        value.h = mm(13);
        def.detail.add(value);
        ReportBox heading = Label(mm(place.x), mm(72), model->headerData(c, Qt::Horizontal).toString(), headingFont,
                                  mm(place.w), align);
        heading.h = mm(13);
        header.add(heading);
        // The sum field is matched regardless of case, so its SUM box sits under whichever column
        // holds that field, in that column's width.
        if (!options.sumField.isEmpty() && field.compare(options.sumField, Qt::CaseInsensitive) == 0)
            def.summary.add(Value(mm(place.x), 1.3, mm(place.w), QStringLiteral("SUM([%1])").arg(field),
                                  Font(options.fontSize, QStringLiteral("b")), Qt::AlignRight));
    }
    AddStandardFooter(def, FooterStyle{6, {1.3, 4.0, 6.6}});
    return def;
}

void PrintGrid(DataGrid& grid, bool print, const QString& title, const GridPrintOptions& options)
{
    const ReportDefinition def = GridPrintReport(grid, title, options);
    const DataSet* rows = grid.dataSet();
    if (print) {
        const QString printer = DefaultPrinter();
        // An empty default printer name stops with an error before any output is made.
        if (printer.isEmpty())
            throw Error(QStringLiteral("Nincs telepített nyomtató, a lista nem nyomtatható. "
                                       "A nyomtatási képből PDF-be mentheti."));
        PrintOnPrinter(def, rows, printer);
        return;
    }
    ReportDocument document(def, rows);
    ShowPreview(document);
}

} // namespace zv
