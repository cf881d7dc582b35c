// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The message of a zv::Error, for tests of every layer.
#include "base/error.h"

#include <QString>

#include <functional>

namespace zv::test {

// The message of the zv::Error that f throws; empty when it throws none.
inline QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

} // namespace zv::test
