// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The address prints: a sheet of labels for every member of the member list, laid out from a
// label layout, and an envelope for one member.
#include "report/definition.h"

namespace zv {

class Database;
class DataSet;

// A label layout in millimetres: C columns, label height H, side margin S, top margin T.
struct LabelLayout {
    int columns = 0;
    double labelHeight = 0;
    double sideMargin = 0;
    double topMargin = 0;
};

// TqrCimke "Címke nyomtatás": one label per row, filling column after column. A layout that
// cannot be laid out (no column, no height, margins as wide or as tall as the page, a label taller
// than the page) is refused with zv::Error before anything is output.
ReportDefinition LabelSheetReport(const LabelLayout& layout);
// TqrBoritek "Boríték nyomtatás": 160 x 113 mm, the club as sender, the row's member as addressee.
ReportDefinition EnvelopeReport(Database& db);

void PrintLabelSheet(DataSet& members, const LabelLayout& layout);
void PrintEnvelope(Database& db, int memberKey);

} // namespace zv
