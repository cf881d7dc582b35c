#pragma once
// Free SQL text cut into statements where SQLite itself says one ends: a ";" inside a quoted
// text or a comment does not end a statement.
#include <QString>
#include <QStringList>

namespace zv {

// The statements of the text in order, each with its ";" and the blanks before it. Text after
// the last ";" is a statement too when it holds more than blanks and comments; pieces holding
// nothing else are left out.
QStringList SplitSqlStatements(const QString& text);

// The text without the blanks and comments it begins with.
QString SkipLeadingComments(const QString& text);

} // namespace zv
