// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Connects the member commands of the main window: new, edit (also a double-click on the
// grid), delete, search and the filter switch, whose action gets a check mark; the grid's print
// ("Lista", at once on the default printer) and its preview.
namespace zv {

class Tfrm_Main;

void InstallMemberCommands(Tfrm_Main& main);

} // namespace zv
