// SPDX-License-Identifier: GPL-3.0-or-later
#include "sqlsplit.h"

#include <sqlite3.h>

#include <algorithm>

namespace zv {

QString SkipLeadingComments(const QString& text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (i < n) {
        if (text[i].isSpace()) {
            ++i;
        } else if (text.mid(i, 2) == u"--") {
            // Without a newline the line comment runs to the end of the text.
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
        } else if (text.mid(i, 2) == u"/*") {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return text.mid(i);
}

// Each ";" is a candidate end, and sqlite3_complete on the text since the last accepted end
// decides. When it says no, the piece keeps growing to the next ";". For "SELECT 'a;b'; ;" the
// first ";" lies inside the quoted text and is passed over, and the second ends "SELECT 'a;b';".
// The third closes " ;", which holds nothing and is dropped, while the start still moves past it.
SqlStatements SplitSqlStatements(const QString& text)
{
    SqlStatements statements;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char(';'))
            continue;
        // The length i + 1 - start keeps the ";" itself in the piece, which sqlite3_complete needs
        // in order to report an end.
        const QString piece = text.mid(start, i + 1 - start);
        if (!sqlite3_complete(piece.toUtf8().constData()))
            continue; // inside a quoted text, a comment or a trigger body
        // chopped(1) removes the ";" so that a piece made only of ";", blanks and comments counts
        // as empty.
        if (!SkipLeadingComments(piece.chopped(1)).trimmed().isEmpty())
            statements.ended << piece;
        start = i + 1;
    }
    // Whatever follows the last accepted ";" becomes the unfinished statement unless it is only
    // blanks and comments. That includes an unclosed quote or a trigger body that holds ";".
    const QString rest = text.mid(start);
    if (!SkipLeadingComments(rest).trimmed().isEmpty())
        statements.unfinished = rest;
    return statements;
}

namespace {

// One word, number or character of SQL text at depth `depth` of parentheses; quoted texts,
// quoted names and comments are skipped whole.
struct SqlToken {
    qsizetype start;
    qsizetype end;
    int depth;
    QString word; // upper-cased for a word or number; the character otherwise
};

// Walks the text once, giving each word, number, quoted item or other character one token and
// skipping blanks and comments. "(" is recorded at the depth outside it and ")" after
// decrementing, so both of a pair share one depth: for "f(a)" the tokens F, "(", A and ")" have
// depths 0, 0, 1 and 0. An unbalanced ")" can drive the depth below zero.
QList<SqlToken> tokens(const QString& sql)
{
    QList<SqlToken> list;
    int depth = 0;
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c.isSpace()) {
            ++i;
        } else if (sql.mid(i, 2) == u"--") {
            const qsizetype end = sql.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
        } else if (sql.mid(i, 2) == u"/*") {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else if (c == u'\'' || c == u'"' || c == u'`' || c == u'[') {
            // A "[" name closes at "]"; each other quote closes at itself.
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == close) {
                    // Doubling is honoured for every quote but "]", so 'it''s' is one token.
                    if (close != u']' && j + 1 < n && sql[j + 1] == close) {
                        j += 2; // a doubled quote inside
                        continue;
                    }
                    break;
                }
                ++j;
            }
            // The word holds only the opening character, so every quoted text is "'" and every
            // double-quoted name is "\"". An unclosed quote runs to the text's end, and qMin keeps
            // end within the text.
            list.append({i, qMin(j + 1, n), depth, QString(c)});
            i = j + 1;
        } else if (c.isLetterOrNumber() || c == u'_') {
            qsizetype j = i;
            // Dots and "$" stay inside a word, so "t.name" and "1.5" are single tokens, and "t.*"
            // gives "T." and then "*".
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'.' || sql[j] == u'$'))
                ++j;
            list.append({i, j, depth, sql.mid(i, j - i).toUpper()});
            i = j;
        } else {
            // Decrementing before the append gives ")" the depth of its "(".
            if (c == u')')
                --depth;
            list.append({i, i + 1, depth, QString(c)});
            if (c == u'(')
                ++depth;
            ++i;
        }
    }
    return list;
}

// At the ORDER BY's own depth, these words close its list of terms: row limits, window frame
// kinds, a following set operation or the end of the statement.
bool endsOrderBy(const QString& word)
{
    static const QStringList words = {QStringLiteral("LIMIT"),     QStringLiteral("OFFSET"), QStringLiteral("FETCH"),
                                      QStringLiteral("FOR"),       QStringLiteral("ROWS"),   QStringLiteral("RANGE"),
                                      QStringLiteral("GROUPS"),    QStringLiteral("UNION"),  QStringLiteral("EXCEPT"),
                                      QStringLiteral("INTERSECT"), QStringLiteral(";")};
    return words.contains(word);
}

// The first of these at the term's depth marks where its expression ends.
bool endsExpression(const QString& word)
{
    return word == u"ASC" || word == u"DESC" || word == u"NULLS";
}

// At the select's depth, these words close its list of result columns.
bool endsSelectList(const QString& word)
{
    static const QStringList words = {QStringLiteral("FROM"),      QStringLiteral("WHERE"),  QStringLiteral("GROUP"),
                                      QStringLiteral("HAVING"),    QStringLiteral("WINDOW"), QStringLiteral("ORDER"),
                                      QStringLiteral("LIMIT"),     QStringLiteral("UNION"),  QStringLiteral("EXCEPT"),
                                      QStringLiteral("INTERSECT"), QStringLiteral(";")};
    return words.contains(word);
}

// The SELECT whose ORDER BY begins at token `orderBy`, and what it does with its rows.
struct OwningSelect {
    qsizetype select = -1; // the token SELECT; -1 when there is none
    bool grouped = false;
    bool distinct = false;
    bool setOperation = false; // UNION, EXCEPT or INTERSECT
};

// Walks back from the token before ORDER over tokens at its depth, skipping deeper ones and
// stopping at the first shallower one, which is the "(" around it. The nearest SELECT found is the
// owner, and UNION, EXCEPT, INTERSECT and GROUP anywhere on the way set their flags. For "SELECT a
// FROM t UNION SELECT b FROM u ORDER BY 1" the owner is the second SELECT, with setOperation true.
// For "OVER (ORDER BY x)" the "(" ends the walk at once, and select stays -1.
OwningSelect owningSelect(const QList<SqlToken>& list, qsizetype orderBy)
{
    OwningSelect owner;
    const int depth = list[orderBy].depth;
    for (qsizetype k = orderBy - 1; k >= 0 && list[k].depth >= depth; --k) {
        if (list[k].depth != depth)
            continue;
        const QString& w = list[k].word;
        if (w == u"UNION" || w == u"EXCEPT" || w == u"INTERSECT")
            owner.setOperation = true;
        else if (w == u"GROUP")
            owner.grouped = true;
        else if (w == u"SELECT" && owner.select < 0)
            owner.select = k;
    }
    // Only a DISTINCT right after SELECT counts.
    owner.distinct = owner.select >= 0 && owner.select + 1 < list.size() && list[owner.select + 1].word == u"DISTINCT";
    return owner;
}

// One item of a select list: its expression is the tokens from `first` to `last`, without its
// alias; `last` is -1 for "*" or an item that cannot be told.
struct SelectItem {
    qsizetype first;
    qsizetype last;
};

// "expression alias": a name after a name, a closing parenthesis or a quoted name
bool endsInAlias(const QList<SqlToken>& list, qsizetype first, qsizetype last, int depth)
{
    // The last token is taken as an alias only when the item has at least two tokens and that
    // token lies at the item's depth. It must be a name or a double-quoted name, but not the END
    // of a CASE, and the token before it must be able to end an expression, as in "a b", "f(x) y"
    // or "'t' \"y\"".
    const QString& name = list[last].word;
    if (last <= first || list[last].depth != depth || name == u"END"
        || !(name.at(0).isLetter() || name.at(0) == u'_' || name == u"\""))
        return false;
    const QString& before = list[last - 1].word;
    return before.at(0).isLetterOrNumber() || before == u")" || before == u"\"" || before == u"'";
}

// Splits the list after SELECT at commas at the select's depth. The list ends at a closing
// parenthesis of the enclosing level, a clause word at that depth or the end of the tokens. Each
// item's expression stops before its first AS at that depth, or before an alias found by
// endsInAlias.
QList<SelectItem> selectList(const QList<SqlToken>& list, qsizetype select)
{
    QList<SelectItem> items;
    const int depth = list[select].depth;
    qsizetype first = select + 1;
    // ALL and DISTINCT belong to the SELECT, not to the first item.
    if (first < list.size() && (list[first].word == u"ALL" || list[first].word == u"DISTINCT"))
        ++first;
    // t runs one past the last token so that a list reaching the end of the text still closes its
    // last item.
    for (qsizetype t = first; t <= list.size(); ++t) {
        const bool end = t == list.size()
                         || (list[t].depth <= depth
                             && (list[t].depth < depth || list[t].word == u"," || endsSelectList(list[t].word)));
        if (!end)
            continue;
        qsizetype last = t - 1;
        // An empty item, a "*" or a "t.*" (whose last token is "*") has no expression of its own.
        if (t == first || list[first].word == u"*" || list[last].word == u"*") {
            last = -1;
        } else {
            qsizetype as = first;
            while (as < t && !(list[as].depth == depth && list[as].word == u"AS"))
                ++as;
            // When "AS x" is the whole item there is no expression, so last becomes -1.
            if (as < t)
                last = as > first ? as - 1 : -1;
            else if (endsInAlias(list, first, last, depth))
                --last;
        }
        items.append({first, last});
        // Only a comma leads on to another item; any other end closes the list.
        if (t == list.size() || list[t].word != u",")
            break;
        first = t + 1;
    }
    return items;
}

// Where the expression of result column `number` (from 1) of the SELECT before the ORDER BY at
// `orderBy` ends, before its alias; -1 when it cannot be told or must not be collated (grouping
// or merging by a collation without regard to case would join rows).
qsizetype selectItemEnd(const QList<SqlToken>& list, qsizetype orderBy, qsizetype number)
{
    // Gives -1 when there is no owner, or when grouping, DISTINCT or a set operation would merge
    // rows by the column's value. For "SELECT name, age AS a FROM p ORDER BY 2", item 2 is AGE
    // with the alias a, so the result is the character offset just after "age".
    const OwningSelect owner = owningSelect(list, orderBy);
    if (owner.select < 0 || owner.grouped || owner.distinct || owner.setOperation)
        return -1;
    const QList<SelectItem> items = selectList(list, owner.select);
    if (number < 1 || number > items.size())
        return -1;
    // after a "*" the items are no longer the result columns of their numbers
    for (qsizetype i = 0; i < number; ++i) {
        if (items[i].last < 0)
            return -1;
    }
    return list[items[number - 1].last].end;
}

// One term of an ORDER BY, by its tokens.
struct TermTokens {
    qsizetype first;
    qsizetype after;         // the token after the term
    qsizetype expressionEnd; // before ASC, DESC or NULLS
    bool collated;
};

// The terms of the ORDER BY whose "ORDER" is token `order`: up to the comma, the closing
// parenthesis or the clause after each.
QList<TermTokens> orderByTerms(const QList<SqlToken>& list, qsizetype order)
{
    // Starts two tokens after ORDER, past BY. Each term collects tokens at the clause's depth or
    // deeper until a comma, an endsOrderBy word at that depth, or a shallower token such as the
    // ")" that closes a window definition. A COLLATE anywhere at that depth marks the term as
    // collated.
    QList<TermTokens> terms;
    const int depth = list[order].depth;
    qsizetype t = order + 2;
    bool more = true;
    while (more && t < list.size()) {
        const qsizetype first = t;
        qsizetype expressionEnd = -1;
        bool collated = false;
        while (t < list.size() && list[t].depth >= depth) {
            const SqlToken& tok = list[t];
            if (tok.depth == depth) {
                if (tok.word == u"," || endsOrderBy(tok.word))
                    break;
                if (tok.word == u"COLLATE")
                    collated = true;
                // expressionEnd becomes the character offset after the token before ASC, DESC or
                // NULLS, so for "x DESC" it is the end of "x".
                if (expressionEnd < 0 && endsExpression(tok.word))
                    expressionEnd = list[t - 1].end;
            }
            ++t;
        }
        // A term with no tokens, as between two commas, is not recorded.
        if (t > first)
            terms.append({first, t, expressionEnd < 0 ? list[t - 1].end : expressionEnd, collated});
        more = t < list.size() && list[t].depth == depth && list[t].word == u",";
        // Steps over the comma, or past the token that ended the list when more is false.
        ++t;
    }
    return terms;
}

bool isOrderBy(const QList<SqlToken>& list, qsizetype k)
{
    // ORDER and BY must lie at one depth.
    return k + 1 < list.size() && list[k].word == u"ORDER" && list[k + 1].word == u"BY"
           && list[k + 1].depth == list[k].depth;
}

} // namespace

// Looks at every ORDER BY in the text, at any depth, and gives each term without COLLATE one
// place, right after its expression. In "SELECT name, age FROM p ORDER BY 2 DESC" the term "2" is
// one token that reads as a number. Its place is therefore marked as a column number and carries
// the end of "age", taken from selectItemEnd.
QList<CollationPlace> UncollatedOrderTerms(const QString& sql)
{
    const QList<SqlToken> list = tokens(sql);
    QList<CollationPlace> places;
    for (qsizetype k = 0; k + 1 < list.size(); ++k) {
        if (!isOrderBy(list, k))
            continue;
        for (const TermTokens& term : orderByTerms(list, k)) {
            if (term.collated)
                continue;
            bool number = false;
            qsizetype column = 0;
            // Only a term whose expression is its first token alone can be a column number.
            // toLongLong fails on words, so a term such as "name" stays a plain term.
            if (term.expressionEnd == list[term.first].end)
                column = list[term.first].word.toLongLong(&number);
            // A column of 0, or one past the end of the list, also gives -1 through the range
            // check in selectItemEnd.
            places.append({term.expressionEnd, number, number ? selectItemEnd(list, k, column) : -1});
        }
    }
    return places;
}

// Takes the ORDER BY at depth 0 and works out for each term whether it names a result column by
// number, by a bare or double-quoted name, or by repeating an expression from the select list.
// start is the offset of the ORDER token, and end moves past each term in turn, so the caller can
// cut out the whole clause.
OrderClause OutermostOrderBy(const QString& sql)
{
    const QList<SqlToken> list = tokens(sql);
    // a token as written: quoted texts and names whole, words upper-cased
    const auto written = [&](qsizetype k) {
        const QString& w = list[k].word;
        // Every other token compares by its upper-cased word, so "Lower(n)" matches "LOWER(n)".
        return w == u"'" || w == u"\"" ? sql.mid(list[k].start, list[k].end - list[k].start) : w;
    };
    OrderClause clause;
    for (qsizetype k = 0; k + 1 < list.size(); ++k) {
        if (list[k].depth != 0 || !isOrderBy(list, k))
            continue;
        clause.start = list[k].start;
        clause.end = list[k + 1].end;
        const OwningSelect owner = owningSelect(list, k);
        // DISTINCT ON is read from the token two places after SELECT.
        clause.choosesRows = owner.distinct && owner.select + 2 < list.size() && list[owner.select + 2].word == u"ON";
        // after a set operation only result columns' names and numbers are taken
        const QList<SelectItem> items = owner.select >= 0 && !owner.setOperation ? selectList(list, owner.select)
                                                                                 : QList<SelectItem>();
        for (const TermTokens& term : orderByTerms(list, k)) {
            const SqlToken& first = list[term.first];
            OrderClause::Term t;
            // For a one-token term, the text from nameEnd to end holds only its COLLATE, ASC, DESC
            // or NULLS.
            t.nameEnd = first.end;
            t.end = list[term.after - 1].end;
            t.collated = term.collated;
            // a result column by its number or its name alone, with at most a collation after it
            const bool alone = term.expressionEnd == first.end
                               || (term.after > term.first + 1 && list[term.first + 1].word == u"COLLATE");
            const QChar c = first.word.at(0);
            // The three cases are a number, a double-quoted name and a bare name without a dot.
            // The double-quoted name loses its quotes, and doubled quotes inside are undone, so
            // "a""b" gives a"b; a bare name keeps the case it is written in. toLongLong gives 0 on
            // a token such as "1.5", which then counts as no number.
            if (alone && c.isDigit())
                t.columnNumber = first.word.toLongLong();
            else if (alone && c == u'"')
                t.columnName = sql.mid(first.start + 1, first.end - first.start - 2)
                                   .replace(QStringLiteral("\"\""), QStringLiteral("\""));
            else if (alone && (c.isLetter() || c == u'_') && !first.word.contains(u'.'))
                t.columnName = sql.mid(first.start, first.end - first.start);
            // an expression written as in the select list names that item's column
            qsizetype last = term.first;
            // last becomes the final token that ends at or before expressionEnd.
            while (last + 1 < term.after && list[last + 1].end <= term.expressionEnd)
                ++last;
            // Stops at the first "*" or unknown item, since the items after it no longer match
            // result column numbers. For "SELECT lower(n), id FROM t ORDER BY lower(n) DESC" the
            // four tokens LOWER, "(", N and ")" match item 1. selectItem therefore becomes 1, and
            // nameEnd moves to the end of the expression.
            for (qsizetype i = 0; t.columnNumber == 0 && i < items.size() && items[i].last >= 0; ++i) {
                const SelectItem& item = items[i];
                // The item and the expression must have the same number of tokens before they are
                // compared one by one.
                bool same = item.last - item.first == last - term.first;
                for (qsizetype j = 0; same && j <= last - term.first; ++j)
                    same = written(item.first + j) == written(term.first + j);
                if (same) {
                    t.selectItem = i + 1;
                    if (t.columnName.isEmpty())
                        t.nameEnd = term.expressionEnd;
                    break;
                }
            }
            clause.terms.append(t);
            clause.end = t.end;
        }
    }
    return clause;
}

std::optional<ResultColumnOrder> OrderedByResultColumns(const QString& sql, const OrderClause& order,
                                                        const QStringList& columns)
{
    // If the order came from outside, DISTINCT ON could keep different rows, so such a clause gets
    // no query.
    if (order.start < 0 || order.terms.isEmpty() || order.choosesRows)
        return std::nullopt;
    ResultColumnOrder ordered;
    // The query is cut at its ORDER token, and what followed the last term is appended at the end.
    // For "SELECT name FROM p ORDER BY 1 DESC LIMIT 5" with columns ["name"], the result is SELECT
    // zv_q.* FROM (SELECT name FROM p) AS zv_q ORDER BY zv_q."name" DESC LIMIT 5, with the inner
    // query on its own line.
    ordered.sql = QStringLiteral("SELECT zv_q.* FROM (\n%1\n) AS zv_q ORDER BY ").arg(sql.left(order.start));
    for (const OrderClause::Term& term : order.terms) {
        // A columnNumber of 0 gives -1, which means no column has been found yet.
        qsizetype column = term.columnNumber - 1;
        // Names compare without regard to case. A second match returns nothing, since the name is
        // then ambiguous.
        if (!term.columnName.isEmpty()) {
            for (qsizetype c = 0; c < columns.size(); ++c) {
                if (columns[c].compare(term.columnName, Qt::CaseInsensitive) != 0)
                    continue;
                if (column >= 0)
                    return std::nullopt; // more result columns of that name
                column = c;
            }
        }
        // Falls back on the select-list item that the term repeats.
        if (column < 0)
            column = term.selectItem - 1;
        // This check also catches a number beyond the count of result columns.
        if (column < 0 || column >= columns.size())
            return std::nullopt;
        if (&term != &order.terms.first())
            ordered.sql += QStringLiteral(", ");
        QString name = columns[column];
        // Double quotes inside the name are doubled so that they stay within the quoted name.
        ordered.sql += QStringLiteral("zv_q.\"%1\"").arg(name.replace(u'"', QStringLiteral("\"\"")));
        // The place is the current end of the text being built, right after the quoted column
        // name.
        if (!term.collated)
            ordered.places.append({ordered.sql.size(), false});
        ordered.sql += sql.mid(term.nameEnd, term.end - term.nameEnd); // COLLATE, ASC/DESC, NULLS
    }
    // LIMIT, OFFSET or anything else after the last term follows unchanged.
    ordered.sql += sql.mid(order.end);
    return ordered;
}

// Gives the end of each quoted text that is not followed by COLLATE and that stands on one side of
// "<", ">", "<=" or ">=", or follows BETWEEN or that BETWEEN's AND. Each operator character is its
// own token here, so two-character operators are recognised by their tokens touching. A "<"
// directly followed by "=" is "<="; with a gap between them, the "=" alone does not count.
QList<CollationPlace> UncollatedTextComparisons(const QString& sql)
{
    const QList<SqlToken> list = tokens(sql);
    // "<" or ">" of its own or before "=", never "<>"; the characters of one operator touch
    const auto adjacent = [&list](qsizetype a, qsizetype b) { return list[a].end == list[b].start; };
    const auto isOrderOperatorEndingAt = [&](qsizetype k) {
        if (k < 0)
            return false;
        const QString& w = list[k].word;
        // A ">" directly after a "<" is part of "<>", which asks for no order.
        if (w == u"<" || w == u">")
            return !(w == u">" && k > 0 && list[k - 1].word == u"<" && adjacent(k - 1, k));
        // "=" counts only as the end of "<=" or ">="; a lone "=" or the end of "!=" does not.
        return w == u"=" && k > 0 && (list[k - 1].word == u"<" || list[k - 1].word == u">") && adjacent(k - 1, k);
    };
    const auto isOrderOperatorStartingAt = [&](qsizetype k) {
        if (k >= list.size() || (list[k].word != u"<" && list[k].word != u">"))
            return false;
        return !(list[k].word == u"<" && k + 1 < list.size() && list[k + 1].word == u">" && adjacent(k, k + 1));
    };
    // the AND of "x BETWEEN a AND b" at each BETWEEN's depth
    QList<qsizetype> betweenAnds;
    // Records the first AND at each BETWEEN's depth, so that in "n BETWEEN 'A' AND 'C'" both texts
    // are found.
    for (qsizetype k = 0; k < list.size(); ++k) {
        if (list[k].word != u"BETWEEN")
            continue;
        for (qsizetype j = k + 1; j < list.size() && list[j].depth >= list[k].depth; ++j) {
            if (list[j].depth == list[k].depth && list[j].word == u"AND") {
                betweenAnds << j;
                break;
            }
        }
    }
    QList<CollationPlace> places;
    for (qsizetype k = 0; k < list.size(); ++k) {
        // A text followed by COLLATE already names its own order.
        if (list[k].word != u"'" || (k + 1 < list.size() && list[k + 1].word == u"COLLATE"))
            continue;
        const bool compared = isOrderOperatorEndingAt(k - 1) || isOrderOperatorStartingAt(k + 1)
                              || (k > 0 && (list[k - 1].word == u"BETWEEN" || betweenAnds.contains(k - 1)));
        if (compared)
            places.append({list[k].end, false});
    }
    return places;
}

// For each MIN or MAX followed by "(", scans the argument, whose tokens sit one level deeper than
// the name. The ")" is back at the name's depth and ends the scan. A comma, COLLATE, ORDER or "*"
// at the argument's own depth rules the call out. "MAX(nev)" gets " COLLATE HUNGARIAN_EXACT" just
// before its ")".
QList<CollationPlace> UncollatedMinMaxArguments(const QString& sql)
{
    const QList<SqlToken> list = tokens(sql);
    QList<CollationPlace> places;
    for (qsizetype k = 0; k + 1 < list.size(); ++k) {
        if ((list[k].word != u"MIN" && list[k].word != u"MAX") || list[k + 1].word != u"(")
            continue;
        const int inside = list[k].depth + 1;
        bool single = true;
        qsizetype close = k + 2;
        for (; close < list.size() && list[close].depth >= inside; ++close) {
            const QString& w = list[close].word;
            if (list[close].depth == inside && (w == u"," || w == u"COLLATE" || w == u"ORDER" || w == u"*"))
                single = false;
        }
        // close must have reached the ")", and the parentheses must hold at least one token.
        if (single && close < list.size() && close > k + 2)
            places.append({list[close - 1].end, false, -1, true});
    }
    return places;
}

// Sorts the places by offset, keeping equal ones in their given order, and inserts from the last
// one back. Each earlier offset therefore still points into text that is not yet changed; places
// at 4 and 10 insert at 10 first, then at 4. Of several places at one offset, only the first given
// is used, so its exact flag decides.
QString WithHungarianCollation(const QString& sql, const QList<CollationPlace>& places)
{
    QList<CollationPlace> sorted = places;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const CollationPlace& a, const CollationPlace& b) { return a.end < b.end; });
    QString out = sql;
    // from the last, so that the earlier positions stay; one collation at a place
    for (qsizetype i = sorted.size() - 1; i >= 0; --i) {
        if (i > 0 && sorted[i - 1].end == sorted[i].end)
            continue;
        out.insert(sorted[i].end,
                   sorted[i].exact ? QStringLiteral(" COLLATE HUNGARIAN_EXACT") : QStringLiteral(" COLLATE HUNGARIAN"));
    }
    return out;
}

} // namespace zv
