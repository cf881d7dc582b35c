// SPDX-License-Identifier: GPL-3.0-or-later
#include "numberformat.h"

#include <clocale>

namespace zv {

void KeepCNumberFormat()
{
    std::setlocale(LC_NUMERIC, "C");
}

} // namespace zv
