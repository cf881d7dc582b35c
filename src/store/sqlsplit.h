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

// An ORDER BY term of free SQL that names no collation of its own.
struct OrderTerm {
    qsizetype end;         // where a COLLATE clause would go: after the expression, before ASC/DESC
    bool columnNumber;     // "ORDER BY 2": the result column by its number
};
// Those terms of every ORDER BY of the text (of subqueries and window definitions too).
QList<OrderTerm> UncollatedOrderTerms(const QString& sql);
// The text with COLLATE HUNGARIAN, the program's order of texts, after the given terms.
QString WithHungarianOrder(const QString& sql, const QList<OrderTerm>& terms);

} // namespace zv
