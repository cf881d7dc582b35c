// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Tahoma and Wingdings, the faces the reports and the menus' check dot are designed with, come
// from the Wine fonts; they are registered with the application when fontconfig lacks them (bold
// Tahoma is drawn by emboldening the regular face).
namespace zv {

void RegisterWineFonts();

} // namespace zv
