// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The bank statement commands of the main window's "Díjak" menu: "Banki kivonat betöltése"
// (aBankKivonat, also in the payments window), "Tagi folyószámla" (aFolyoszamla) and
// "Folyószámla kivonatok" (aFolyoszamlaKivonatok).
namespace zv {

class CommandHost;

void InstallBankCommands(CommandHost& host);

} // namespace zv
