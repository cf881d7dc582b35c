// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Worksheets: the rows of a data set as one sheet, the header of display labels in bold Arial 10
// on row 1, then one row per data row in bold-less Arial 10. Number fields give numeric cells,
// logical fields boolean cells, the rest text cells (raw bytes "BLOB"); null leaves the cell
// empty. Every cell, the header too, takes its field's alignment.
//
// A name ending in ".xls" (any case) gives an Excel 2.1 (BIFF2) sheet in code page 1250: texts
// are cut to 255 characters and a sheet holds at most 16,384 rows and 256 columns. ".xlsx"
// gives an Office Open XML workbook (up to 1,048,576 rows). An empty data set and a sheet that
// would not fit are refused before any file is made; the file appears only when complete.
#include "exchange/exportfile.h"

namespace zv {

enum class WorksheetKind { None, Biff2, Xlsx };
// What a file name asks for: ".xls" BIFF2, ".xlsx" a workbook, anything else no worksheet.
WorksheetKind WorksheetKindOf(const QString& path);

inline constexpr int kBiff2MaxRows = 16384;
inline constexpr int kBiff2MaxColumns = 256;
inline constexpr int kBiff2MaxText = 255;

// A sheet is written whole or not at all: a report that asks to stop leaves no file.
ExportResult WriteWorksheet(const DataSet& dataSet, const QList<int>& fields, const QString& path,
                            const Progress& progress = {});

} // namespace zv
