// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The HTML page of a list: a table of the chosen columns (title, width in percent of the list,
// the field's alignment), one row per data row with the field's display text, then the row
// count, the time it was made and the program. Code page 1250 (declared windows-1250), one
// element per line, CR LF after every line.
//
// Every text that goes into the page is escaped ("&", "<", ">", '"'), and a character that code
// page 1250 cannot hold becomes a numeric character reference, so a name holding markup stays
// text in a page that is mailed out.
#include "exchange/exportfile.h"

namespace zv {

struct HtmlColumn {
    int field = -1; // index into the data set
    QString title;
    int width = 0; // pixels, as the list shows it
};

struct HtmlPage {
    QString title;
    QString subtitle;
    int listWidth = 1; // pixels: a column's percentage is its width in this
    QList<HtmlColumn> columns;
};

// The text for an HTML page in code page 1250.
QString HtmlText(const QString& text);
// A column's width in percent of the list: rounded to the nearest, an exact half to the even.
int HtmlWidthPercent(int width, int listWidth);

// Writes the page, the rows from the first in the data set's order, without moving its cursor.
ExportResult WriteHtmlPage(const DataSet& dataSet, const HtmlPage& page, const QString& path,
                           const Progress& progress = {});

} // namespace zv
