// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The interface language file applied to reports (base/language.h holds the file and the mode).
//
// A report's section is named by its identifier ("qrUgyfel"): "ReportTitle", then for each named
// fixed text not tagged kKeepTextTag, in band order, its caption, font name, size and character
// set, colour, and top, left, width and height in layout units (kLayoutUnitMm).
#include "report/definition.h"

namespace zv {

class IniDocument;

// Called right after a participating report is built: in export mode writes its texts, while a
// language file is in use reads them; otherwise does nothing. A file that cannot be written is
// reported and the report keeps its texts.
void ApplyReportLanguage(ReportDefinition& report);
// Writes the report's section into the file named by NyelviFile; raises zv::Error when it cannot
// be written.
void ExportReportLanguage(const ReportDefinition& report);

// The two halves on a file in memory.
void ReadReportSection(const IniDocument& file, ReportDefinition& report);
void WriteReportSection(IniDocument& file, const ReportDefinition& report);

} // namespace zv
