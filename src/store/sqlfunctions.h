// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// SQL functions every connection of the program gets. SQLite's own UPPER, LOWER and LIKE fold
// only ASCII letters; these fold every letter, so UPPER(ugyfel_nev) LIKE '%ÁRPÁD%' finds "Árpád".
// zv_fold(x) gives the case-folded text the data sets use for case-insensitive locates.
// The collation HUNGARIAN orders texts alphabetically in Hungarian, without regard to case; the
// program's own queries use it (ORDER BY ugyfel_nev COLLATE HUNGARIAN), the stored schema does not.
#include <QChar>
#include <QString>

struct sqlite3;

namespace zv {

void registerSqlFunctions(sqlite3* db);

// LIKE without regard to letter case: "%" any run of characters, "_" one character; `escape`
// (when not null) makes the next pattern character literal.
bool likeMatches(const QString& pattern, const QString& text, QChar escape);
// The same on a pattern and a text already folded with foldCase.
bool likeMatchesFolded(const QString& pattern, const QString& text, QChar escape);

} // namespace zv
