// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Printing of any grid as a plain list: one printed column per grid column, in the grid's order,
// with its title as heading and a width in proportion to its width on screen.
#include "report/definition.h"

#include <QString>

#include <vector>

namespace zv {

class DataGrid;

// The grid print's length unit in millimetres (a screen pixel at 80 %).
inline constexpr double kGridUnitMm = 25.4 / 96 / 0.8;
inline constexpr int kGridPortraitUnits = 575;
inline constexpr int kGridLandscapeUnits = 838;

struct GridColumnPlace {
    int x; // units from the left of the printable width
    int w; // units; 0 or -1 for a column the grid does not show
};

// Where the columns go: W = usable × width / grid width, rounded to the nearest unit (a half to
// the even one), 4 units between columns. A hidden column has the width -1. A grid of width 0
// gives every column an equal share.
std::vector<GridColumnPlace> GridColumnPlaces(const std::vector<int>& widths, int gridWidth, int usableUnits);

struct GridPrintOptions {
    bool portrait = true;
    int fontSize = 9;
    QString sumField; // a column to total in a summary band; empty: none
    QString subtitle;
    QString groupExpression; // empty: no grouping
    QString groupField;      // shown in the group header
};

// The report TqrGridPrint for a grid, its title and the options.
ReportDefinition GridPrintReport(const DataGrid& grid, const QString& title, const GridPrintOptions& options = {});

// Prints the grid's rows (its data set, in its order and filter) at once on the default printer
// (`print`), or shows the preview. Throws zv::Error when printing with no printer installed.
void PrintGrid(DataGrid& grid, bool print, const QString& title, const GridPrintOptions& options = {});

} // namespace zv
