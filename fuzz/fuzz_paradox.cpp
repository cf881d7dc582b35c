// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of the earlier generation's tables: any record file and memo file either read to the
// last record, every field of every record, or are refused with zv::Error; never a read past the
// bytes. The first two bytes give the memo file's share of the rest (0: no memo file).
#include "base/error.h"
#include "paradox/paradoxtable.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const size_t rest = size - 2;
    const size_t memoSize = rest * ((size_t(data[0]) << 8 | data[1]) % 257) / 256;
    // copies of their own, so a read past either end is caught by the sanitizer
    const QByteArray records(reinterpret_cast<const char*>(data) + 2, qsizetype(rest - memoSize));
    const QByteArray memo(reinterpret_cast<const char*>(data) + 2 + (rest - memoSize), qsizetype(memoSize));
    try {
        zv::ParadoxTable table(records, memo, QStringLiteral("ugyfel.DB"),
                               memoSize ? QStringLiteral("ugyfel.MB") : QString());
        (void)table.countRecords();
        const int fields = int(table.fields().size());
        zv::ParadoxCursor cursor(table);
        while (cursor.next()) {
            for (int f = 0; f < fields; ++f) {
                (void)cursor.isNull(f);
                (void)cursor.value(f);
                if (table.fields()[f].isBlob()) {
                    (void)cursor.blob(f);
                    (void)cursor.inMissingMemoFile(f);
                }
            }
        }
        if (cursor.position() > table.recordBytes().size())
            __builtin_trap(); // more records than the bytes can hold
    } catch (const zv::Error&) {
    }
    return 0;
}
