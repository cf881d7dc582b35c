// SPDX-License-Identifier: GPL-3.0-or-later
// The filter parser: any text either parses or is refused with zv::Error; nothing else.
#include "base/error.h"
#include "store/filter.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    try {
        const zv::FilterExpression expression = zv::FilterExpression::parse(text);
        (void)expression.isEmpty();
    } catch (const zv::Error&) {
    }
    return 0;
}
