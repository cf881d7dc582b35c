// SPDX-License-Identifier: GPL-3.0-or-later
// The SQL translators: any text is translated for either back end without a crash, and the
// server's translation walks a text statement by statement, each tail the unread end of the text.
#include "store/sqltranslate.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
    (void)zv::translateSql(text);
    QString rest = text;
    while (!rest.isEmpty()) {
        const zv::ServerStatement statement = zv::translateForServer(rest);
        if (statement.tail.size() >= rest.size() || !rest.endsWith(statement.tail))
            __builtin_trap(); // the tail must be what follows the first statement, and shorter
        rest = statement.tail;
    }
    return 0;
}
