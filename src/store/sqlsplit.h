// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Free SQL text cut into statements where SQLite itself says one ends: a ";" inside a quoted
// text or a comment does not end a statement.
#include <QString>
#include <QStringList>

namespace zv {

struct SqlStatements {
    QStringList ended;  // each with its ";" and the blanks before it
    QString unfinished; // the text after the last ";" when it holds more than blanks and comments
};

// The statements of the text in order; pieces holding only blanks and comments are left out.
SqlStatements SplitSqlStatements(const QString& text);

// The text without the blanks and comments it begins with.
QString SkipLeadingComments(const QString& text);

// A place in free SQL where a COLLATE clause would give a text the program's order.
struct CollationPlace {
    qsizetype end;     // after the expression, before ASC/DESC
    bool columnNumber; // "ORDER BY 2": the result column by its number
    // For a column number: where that result column's expression ends in the select list, so
    // the column itself can carry the collation; -1 where it cannot (no such plain column, or
    // DISTINCT, GROUP BY or a set operation would then merge rows that differ in case).
    qsizetype selectItemEnd = -1;
};
// Every ORDER BY term of the text that names no collation of its own (of subqueries and window
// definitions too).
QList<CollationPlace> UncollatedOrderTerms(const QString& sql);
// Every quoted text compared by order ("<", "<=", ">", ">=", BETWEEN) that names no collation:
// "nev < 'B'" takes in the names that sort before B.
QList<CollationPlace> UncollatedTextComparisons(const QString& sql);
// The text with COLLATE HUNGARIAN, the program's order of texts, at the given places.
QString WithHungarianCollation(const QString& sql, const QList<CollationPlace>& places);

} // namespace zv
