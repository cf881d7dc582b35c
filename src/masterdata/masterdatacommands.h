#pragma once
// Connects the main window's "Törzsadatok" actions: each opens its master-data window in browse mode.
namespace zv {

class Tfrm_Main;

void InstallMasterDataCommands(Tfrm_Main& main);

} // namespace zv
