// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Connects the main window's report commands: the member list (F7), the data sheets (Shift+F7),
// the current member's notes, the payment lists of a period (by member, one member, one or all
// fee kinds), the data sheet with fees (Ctrl+F7: unpaid only; all), the arrears, the label sheet,
// the envelope, the label-printer label, and the payments window's "Nyomtat".
namespace zv {

class CommandHost;

void InstallPrintingCommands(CommandHost& host);

} // namespace zv
