// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Connects the main window's "Törzsadatok" actions: each opens its master-data window in browse mode.
namespace zv {

class CommandHost;

void InstallMasterDataCommands(CommandHost& host);

} // namespace zv
