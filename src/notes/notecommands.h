// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The main window's notes and documents commands: "Megjegyzések", "Új megjegyzés" and
// "Csatolt...". With an empty member list they do nothing, so no note or entry is ever stored
// without a member.
namespace zv {

class CommandHost;

void InstallNoteCommands(CommandHost& host);

} // namespace zv
