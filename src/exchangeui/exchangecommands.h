// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's data exchange commands: "Excelbe" (delimited text or worksheet of the member
// list), "Html export" (the member list as a page, to open or to mail), the CSV member import and
// the newsletter address table.
class QWidget;

namespace zv {

class CommandHost;
class Database;

void InstallExchangeCommands(CommandHost& host);

// "Hírlevél adatbázis generálás": asks first, refills the address table, then offers to start
// the newsletter program.
void GenerateNewsletterTable(Database& db, QWidget* owner);

} // namespace zv
