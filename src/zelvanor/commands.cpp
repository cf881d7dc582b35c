#include "commands.h"

#include "admin/admincommands.h"
#include "fees/feecommands.h"
#include "masterdata/masterdatacommands.h"
#include "members/mainwindow.h"
#include "members/membercommands.h"

namespace zv {

// The one place where every feature's commands come in.
void InstallCommands(Tfrm_Main& main)
{
    InstallMemberCommands(main);
    InstallMasterDataCommands(main);
    InstallFeeCommands(main);
    InstallAdminCommands(main);
}

} // namespace zv
