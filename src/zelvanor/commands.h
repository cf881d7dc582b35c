// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Connects every built command of the program to the main window's actions.
namespace zv {

class Tfrm_Main;

void InstallCommands(Tfrm_Main& main);
// A report's "Excelbe (CSV)" output opens the export dialog on its rows.
void InstallReportRowsExport();

} // namespace zv
