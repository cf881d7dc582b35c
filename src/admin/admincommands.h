// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The administration's commands on the main window: users, the free SQL window, the database
// catalogue and archives, the settings, help and about; and the rights that refuse them.
namespace zv {

class CommandHost;

void InstallAdminCommands(CommandHost& host);

// Refuses the administration's commands to a user without the right (disabled, with the reason
// as hint); called again whenever the users or the login switch may have changed.
void ApplyAdminRights(CommandHost& host);

} // namespace zv
