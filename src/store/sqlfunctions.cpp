// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/sqlfunctions.h"

#include "store/collation.h"

#include <sqlite3.h>

#include <cstring>

namespace zv {

namespace {

QString textArg(sqlite3_value* v)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(v));
    return QString::fromUtf8(text, sqlite3_value_bytes(v));
}

void resultText(sqlite3_context* ctx, const QString& text)
{
    const QByteArray utf8 = text.toUtf8();
    sqlite3_result_text(ctx, utf8.constData(), int(utf8.size()), SQLITE_TRANSIENT);
}

void upperFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, textArg(argv[0]).toUpper());
}

void lowerFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, textArg(argv[0]).toLower());
}

void foldFunction(sqlite3_context* ctx, int, sqlite3_value** argv)
{
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    resultText(ctx, foldCase(textArg(argv[0])));
}

// like(pattern, text [, escape]): "text LIKE pattern" in SQL.
void likeFunction(sqlite3_context* ctx, int argc, sqlite3_value** argv)
{
    for (int i = 0; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL) {
            sqlite3_result_null(ctx);
            return;
        }
    }
    QChar escape;
    if (argc == 3) {
        const QString e = textArg(argv[2]);
        if (e.size() != 1) {
            sqlite3_result_error(ctx, "Az ESCAPE után egyetlen karakter állhat.", -1);
            return;
        }
        escape = e[0];
    }
    // The pattern is folded once per statement, not for every row and field: a bound or written
    // pattern is the same for the whole run, and SQLite keeps the folded copy with it.
    auto* folded = static_cast<QString*>(sqlite3_get_auxdata(ctx, 0));
    if (!folded) {
        folded = new QString(foldCase(textArg(argv[0])));
        sqlite3_set_auxdata(ctx, 0, folded, [](void* p) { delete static_cast<QString*>(p); });
        // SQLite may drop it at once (a pattern that changes from row to row)
        folded = static_cast<QString*>(sqlite3_get_auxdata(ctx, 0));
    }
    const bool matches = folded ? likeMatchesFolded(*folded, foldCase(textArg(argv[1])), escape)
                                : likeMatches(textArg(argv[0]), textArg(argv[1]), escape);
    sqlite3_result_int(ctx, matches ? 1 : 0);
}

} // namespace

bool likeMatches(const QString& pattern, const QString& text, QChar escape)
{
    return likeMatchesFolded(foldCase(pattern), foldCase(text), escape);
}

bool likeMatchesFolded(const QString& p, const QString& t, QChar escape)
{
    // Greedy matching with one backtrack point for the last "%", as in SQLite's own LIKE.
    qsizetype pi = 0, ti = 0, starP = -1, starT = 0;
    while (ti < t.size()) {
        if (pi < p.size()) {
            const QChar pc = p[pi];
            if (!escape.isNull() && pc == escape && pi + 1 < p.size()) {
                if (p[pi + 1] == t[ti]) {
                    pi += 2;
                    ++ti;
                    continue;
                }
            } else if (pc == u'%') {
                starP = ++pi;
                starT = ti;
                continue;
            } else if (pc == u'_' || pc == t[ti]) {
                ++pi;
                ++ti;
                continue;
            }
        }
        if (starP < 0)
            return false;
        pi = starP;
        ti = ++starT;
    }
    while (pi < p.size() && p[pi] == u'%')
        ++pi;
    return pi == p.size();
}

static int hungarianCollation(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    return compareHungarian(QString::fromUtf8(static_cast<const char*>(a), lengthA),
                            QString::fromUtf8(static_cast<const char*>(b), lengthB));
}

// Hungarian order that merges no two different texts: for MIN and MAX, whose answer must not
// depend on which of "Kiss" and "KISS" comes first. Ties of the collation go by the bytes, as
// on a server's deterministic collation.
static int hungarianExactCollation(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    const int c = compareHungarianCased(QString::fromUtf8(static_cast<const char*>(a), lengthA),
                                        QString::fromUtf8(static_cast<const char*>(b), lengthB));
    if (c != 0)
        return c;
    const int bytes = memcmp(a, b, size_t(qMin(lengthA, lengthB)));
    return bytes != 0 ? bytes : lengthA - lengthB;
}

void registerSqlFunctions(sqlite3* db)
{
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    sqlite3_create_function_v2(db, "upper", 1, flags, nullptr, upperFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "lower", 1, flags, nullptr, lowerFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 2, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "like", 3, flags, nullptr, likeFunction, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "zv_fold", 1, flags, nullptr, foldFunction, nullptr, nullptr, nullptr);
    sqlite3_create_collation_v2(db, "HUNGARIAN", SQLITE_UTF8, nullptr, hungarianCollation, nullptr);
    sqlite3_create_collation_v2(db, "HUNGARIAN_EXACT", SQLITE_UTF8, nullptr, hungarianExactCollation, nullptr);
}

} // namespace zv
