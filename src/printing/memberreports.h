// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The member reports: the member list, the member data sheets and the notes of one member.
// Each entry builds its report, outputs it through the output dialog (preview, print or export)
// and closes what it opened; the member list's data set stays as it was.
#include "report/definition.h"

#include <QString>

namespace zv {

class Database;
class DataSet;

// TqrUgyfel "Egyesületi tagok listája" over the member list. With a section key above 0 the
// section's name (looked up by the key) stands under "névsorban"; otherwise there is no line.
ReportDefinition MemberListReport(Database& db, int sectionKey);
// TqrUgyfel_reszl "Egyesületi tag adatlap": one data sheet per member.
ReportDefinition MemberSheetReport(Database& db);
// TqrMegjegyzes "Megjegyzések": the notes, grouped by member, newest first.
ReportDefinition NotesReport(Database& db);
// The notes query of TqrMegjegyzes (note columns first, then the member's).
QString NotesSql();

// `members` is the member list's data set in its current filter and order.
void PrintMemberList(DataSet& members, Database& db, int sectionKey);
void PrintMemberSheets(DataSet& members, Database& db);
// The notes of one member (0: none).
void PrintNotes(Database& db, int memberKey);

} // namespace zv
