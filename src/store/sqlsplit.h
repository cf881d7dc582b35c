// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Free SQL text cut into statements where SQLite itself says one ends: a ";" inside a quoted
// text or a comment does not end a statement.
#include <QString>
#include <QStringList>

#include <optional>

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
    // HUNGARIAN_EXACT, where texts that differ only in case must stay apart; HUNGARIAN otherwise.
    bool exact = false;
};
// Every ORDER BY term of the text that names no collation of its own (of subqueries and window
// definitions too).
QList<CollationPlace> UncollatedOrderTerms(const QString& sql);
// Every quoted text compared by order ("<", "<=", ">", ">=", BETWEEN) that names no collation:
// "nev < 'B'" takes in the names that sort before B.
QList<CollationPlace> UncollatedTextComparisons(const QString& sql);
// The argument of each MIN and MAX of one argument that names no collation: the smallest and the
// largest text in Hungarian order, "KISS" and "Kiss" told apart.
QList<CollationPlace> UncollatedMinMaxArguments(const QString& sql);
// The text with COLLATE HUNGARIAN, the program's order of texts, at the given places
// (HUNGARIAN_EXACT at the exact ones).
QString WithHungarianCollation(const QString& sql, const QList<CollationPlace>& places);

// The ORDER BY of the statement itself, not of a subquery or a window.
struct OrderClause {
    struct Term {
        qsizetype nameEnd = -1; // after what names the column: its collation, ASC or DESC follow
        qsizetype end = -1;
        qsizetype columnNumber = 0; // "ORDER BY 2"; 0 when it is no number
        QString columnName;         // a name alone, unquoted; empty when it is none
        // The select-list item (from 1) whose expression the term repeats word for word; 0 when
        // none does, or after a set operation.
        qsizetype selectItem = 0;
        bool collated = false;
    };
    qsizetype start = -1; // "ORDER"; -1 when there is none
    qsizetype end = -1;   // after the last term: LIMIT, OFFSET, ";" or the end follow
    QList<Term> terms;
    // DISTINCT ON keeps the first row of each group in this order: the order chooses rows.
    bool choosesRows = false;
};
OrderClause OutermostOrderBy(const QString& sql);

// The query ordered from outside, by its result columns:
//   SELECT zv_q.* FROM (<the query up to its ORDER BY>) AS zv_q ORDER BY zv_q."<column>" ... LIMIT ...
// For where a server takes only result columns (after UNION, EXCEPT, INTERSECT or DISTINCT), or
// reads a collated column number as a constant: there the order of a result column can be given
// without touching how the query itself merges or groups rows. `columns` are the result columns'
// names; each term must name one of them by its number, as the only one of its name, or by
// repeating its expression in the select list; otherwise there is no such query. `places` are
// where each uncollated term's collation goes.
struct ResultColumnOrder {
    QString sql;
    QList<CollationPlace> places;
};
std::optional<ResultColumnOrder> OrderedByResultColumns(const QString& sql, const OrderClause& order,
                                                        const QStringList& columns);

} // namespace zv
