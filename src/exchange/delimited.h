// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Delimited text: the rows of a data set as code page 1250 lines, every line (the last one too)
// ended by CR LF. Each exported field gives marker, text, marker, delimiter, so every line that
// has a field ends with the delimiter. Line 1 is the header (display labels, or field names),
// written empty when no header is wanted.
//
// A value's text: text as stored, integers in decimal, other numbers with a decimal comma,
// dates "yyyy.MM.dd.", null empty; a memo "BLOB", or with joinMultiLine its lines joined by "|"
// with the delimiter replaced by a comma; raw bytes "BLOB".
//
// A value holding the marker, the delimiter or a line break would shift every reader's columns:
// with a marker the marker is doubled inside the value; without one such a value, and one holding
// a double quote, is put between double quotes (inner double quotes doubled). Other values are
// written as they are.
#include "exchange/exportfile.h"

#include <QChar>

namespace zv {

struct DelimitedOptions {
    QChar delimiter = QLatin1Char(';');
    QChar marker; // a null QChar: no marker
    bool joinMultiLine = false;
    bool useFieldNames = false;
    bool noHeader = false;
};

// Writes the header and the rows from the first in the data set's order, without moving its
// cursor; a stopped run keeps the rows written so far. The file appears only when complete.
ExportResult WriteDelimited(const DataSet& dataSet, const QList<int>& fields, const DelimitedOptions& options,
                            const QString& path, const Progress& progress = {});

} // namespace zv
