// SPDX-License-Identifier: GPL-3.0-or-later
#include "commands.h"

#include "admin/admincommands.h"
#include "bank/bankcommands.h"
#include "exchangeui/delimitedexport.h"
#include "exchangeui/exchangecommands.h"
#include "fees/feecommands.h"
#include "masterdata/masterdatacommands.h"
#include "members/mainwindow.h"
#include "members/membercommands.h"
#include "printing/printingcommands.h"
#include "report/printkind.h"
#include "notes/notecommands.h"

namespace zv {

// The one place where every feature's commands come in.
void InstallCommands(Tfrm_Main& main)
{
    // Each feature's installer receives the same main window.
    InstallMemberCommands(main);
    InstallMasterDataCommands(main);
    InstallFeeCommands(main);
    InstallNoteCommands(main);
    InstallAdminCommands(main);
    InstallExchangeCommands(main);
    InstallPrintingCommands(main);
    InstallBankCommands(main);
    // Needs no window: it only sets the report rows export hook.
    InstallReportRowsExport();
}

void InstallReportRowsExport()
{
    // The rows are passed on by reference, with an empty second argument.
    SetReportRowsExport([](DataSet& rows) { ShowDelimitedExport(rows, QString()); });
}

} // namespace zv
