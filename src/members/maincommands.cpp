/*
 * Runs the member, master-data and fee command installers, in that order, on the main window.
 */
#include "maincommands.h"

#include "membercommands.h"

#include "fees/feecommands.h"
#include "masterdata/masterdatacommands.h"

namespace zv {

void InstallCommands(Tfrm_Main& main)
{
    InstallMemberCommands(main);
    InstallMasterDataCommands(main);
    InstallFeeCommands(main);
}

} // namespace zv
