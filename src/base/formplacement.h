// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Window places kept in the settings file under the window's object name.
#include <QString>

namespace zv {

void LoadFormPos(const QString& section, int& left, int& top);
// left/top default to 10; width/height passed in are the defaults; the result is clamped to WorkArea.
void LoadFormBounds(const QString& section, int& left, int& top, int& width, int& height);
void SaveFormPos(const QString& section, int left, int top);
void SaveFormBounds(const QString& section, int left, int top, int width, int height);

} // namespace zv
