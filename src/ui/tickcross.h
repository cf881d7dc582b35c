// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The yes-or-no picture of a list cell (a right granted, an item paid): a green tick or a red
// cross, 16 by 16 pixels.
#include <QPixmap>

namespace zv {

QPixmap TickOrCross(bool tick);

} // namespace zv
