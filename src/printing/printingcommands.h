#pragma once
// Connects the main window's report commands: the member list (F7), the data sheets (Shift+F7)
// and the current member's notes.
namespace zv {

class CommandHost;

void InstallPrintingCommands(CommandHost& host);

} // namespace zv
