// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The fee commands of the main window: "Díjak" (aTagsagidij), "Tagdíjak generálása" (aGeneral)
// and "Tagdíj fizetések" (aTagdijFizet).
namespace zv {

class CommandHost;

// The member the commands work on, the member list's current row; false (told to the user)
// when the list has none.
bool CurrentMember(CommandHost& host, int& key);

// Connects and enables the three commands.
void InstallFeeCommands(CommandHost& host);

// "Tagdíjak generálása": asks for the month, generates it showing the progress on the main
// window's progress bar, and tells about rows left without an item or a run broken off.
void RunFeeGeneration(CommandHost& host);

} // namespace zv
