// SPDX-License-Identifier: GPL-3.0-or-later
// The SQL translators: any text is translated for either back end without a crash, and the
// server's translation walks a text statement by statement, each tail the unread end of the text.
// The SQL window's collation places lie within the text, and the text takes them.
#include "store/sqlsplit.h"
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
    const QList<zv::CollationPlace> places = zv::UncollatedOrderTerms(text) + zv::UncollatedTextComparisons(text)
                                             + zv::UncollatedMinMaxArguments(text);
    for (const zv::CollationPlace& p : places) {
        if (p.end < 0 || p.end > text.size() || p.selectItemEnd > text.size())
            __builtin_trap();
    }
    (void)zv::WithHungarianCollation(text, places);
    const std::optional<zv::ResultColumnOrder> ordered = zv::OrderedByResultColumns(
        text, zv::OutermostOrderBy(text), {QStringLiteral("a"), QStringLiteral("b")});
    if (ordered)
        (void)zv::WithHungarianCollation(ordered->sql, ordered->places);
    return 0;
}
