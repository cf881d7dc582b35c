#pragma once
// The main window's data exchange commands: "Excelbe" (delimited text or worksheet of the member
// list).
namespace zv {

class CommandHost;

void InstallExchangeCommands(CommandHost& host);

} // namespace zv
