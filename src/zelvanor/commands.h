#pragma once
// Connects every built command of the program to the main window's actions.
namespace zv {

class Tfrm_Main;

void InstallCommands(Tfrm_Main& main);

} // namespace zv
