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

SqlStatements SplitSqlStatements(const QString& text)
{
    SqlStatements statements;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] != QLatin1Char(';'))
            continue;
        const QString piece = text.mid(start, i + 1 - start);
        if (!sqlite3_complete(piece.toUtf8().constData()))
            continue; // inside a quoted text, a comment or a trigger body
        if (!SkipLeadingComments(piece.chopped(1)).trimmed().isEmpty())
            statements.ended << piece;
        start = i + 1;
    }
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
            const QChar close = c == u'[' ? QChar(u']') : c;
            qsizetype j = i + 1;
            while (j < n) {
                if (sql[j] == close) {
                    if (close != u']' && j + 1 < n && sql[j + 1] == close) {
                        j += 2; // a doubled quote inside
                        continue;
                    }
                    break;
                }
                ++j;
            }
            list.append({i, qMin(j + 1, n), depth, QString(c)});
            i = j + 1;
        } else if (c.isLetterOrNumber() || c == u'_') {
            qsizetype j = i;
            while (j < n && (sql[j].isLetterOrNumber() || sql[j] == u'_' || sql[j] == u'.' || sql[j] == u'$'))
                ++j;
            list.append({i, j, depth, sql.mid(i, j - i).toUpper()});
            i = j;
        } else {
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

bool endsOrderBy(const QString& word)
{
    static const QStringList words = {QStringLiteral("LIMIT"),     QStringLiteral("OFFSET"), QStringLiteral("FETCH"),
                                      QStringLiteral("FOR"),       QStringLiteral("ROWS"),   QStringLiteral("RANGE"),
                                      QStringLiteral("GROUPS"),    QStringLiteral("UNION"),  QStringLiteral("EXCEPT"),
                                      QStringLiteral("INTERSECT"), QStringLiteral(";")};
    return words.contains(word);
}

bool endsExpression(const QString& word)
{
    return word == u"ASC" || word == u"DESC" || word == u"NULLS";
}

bool endsSelectList(const QString& word)
{
    static const QStringList words = {QStringLiteral("FROM"),      QStringLiteral("WHERE"),  QStringLiteral("GROUP"),
                                      QStringLiteral("HAVING"),    QStringLiteral("WINDOW"), QStringLiteral("ORDER"),
                                      QStringLiteral("LIMIT"),     QStringLiteral("UNION"),  QStringLiteral("EXCEPT"),
                                      QStringLiteral("INTERSECT"), QStringLiteral(";")};
    return words.contains(word);
}

// Where the expression of result column `number` (from 1) of the SELECT before the ORDER BY at
// `orderBy` ends, before its alias; -1 when it cannot be told or must not be collated.
qsizetype selectItemEnd(const QList<SqlToken>& list, qsizetype orderBy, qsizetype number)
{
    const int depth = list[orderBy].depth;
    qsizetype select = -1;
    for (qsizetype k = orderBy - 1; k >= 0 && list[k].depth >= depth; --k) {
        if (list[k].depth != depth)
            continue;
        const QString& w = list[k].word;
        if (w == u"GROUP" || w == u"UNION" || w == u"EXCEPT" || w == u"INTERSECT")
            return -1; // grouping or merging by a collation without regard to case would join rows
        if (w == u"SELECT") {
            select = k;
            break;
        }
    }
    if (select < 0 || select + 1 >= list.size() || list[select + 1].word == u"DISTINCT")
        return -1;
    for (qsizetype k = select - 1; k >= 0 && list[k].depth >= depth; --k) {
        const QString& w = list[k].word;
        if (list[k].depth == depth && (w == u"UNION" || w == u"EXCEPT" || w == u"INTERSECT"))
            return -1;
    }
    qsizetype item = 1;
    qsizetype first = select + 1;
    if (list[first].word == u"ALL")
        ++first;
    for (qsizetype t = first; t <= list.size(); ++t) {
        const bool end = t == list.size()
                         || (list[t].depth <= depth
                             && (list[t].depth < depth || list[t].word == u"," || endsSelectList(list[t].word)));
        if (!end)
            continue;
        if (item == number) {
            if (t == first || list[first].word == u"*")
                return -1;
            qsizetype last = t - 1;
            for (qsizetype a = first; a < t; ++a) {
                if (list[a].depth == depth && list[a].word == u"AS")
                    return a > first ? list[a - 1].end : -1;
            }
            // "expression alias": a name after a name, a closing parenthesis or a quoted name
            const QString& lastWord = list[last].word;
            const bool name = (lastWord.at(0).isLetter() || lastWord.at(0) == u'_' || lastWord == u"\"")
                              && lastWord != u"END";
            if (last > first && name && list[last].depth == depth) {
                const QString& before = list[last - 1].word;
                if (before.at(0).isLetterOrNumber() || before == u")" || before == u"\"" || before == u"'")
                    return list[last - 1].end;
            }
            return list[last].end;
        }
        if (t == list.size() || list[t].word != u",")
            return -1;
        ++item;
        first = t + 1;
    }
    return -1;
}

} // namespace

QList<CollationPlace> UncollatedOrderTerms(const QString& sql)
{
    const QList<SqlToken> list = tokens(sql);
    QList<CollationPlace> terms;
    for (qsizetype k = 0; k + 1 < list.size(); ++k) {
        if (list[k].word != u"ORDER" || list[k + 1].word != u"BY" || list[k + 1].depth != list[k].depth)
            continue;
        const int depth = list[k].depth;
        qsizetype t = k + 2;
        bool more = true;
        while (more && t < list.size()) {
            // one term: from t to the comma, the closing parenthesis or the clause after it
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
                    if (expressionEnd < 0 && endsExpression(tok.word))
                        expressionEnd = list[t - 1].end;
                }
                ++t;
            }
            if (t > first) {
                if (expressionEnd < 0)
                    expressionEnd = list[t - 1].end;
                bool number = false;
                const bool single = t == first + 1 || (expressionEnd == list[first].end);
                qsizetype column = 0;
                if (single)
                    column = list[first].word.toLongLong(&number);
                if (!collated)
                    terms.append({expressionEnd, number, number ? selectItemEnd(list, k, column) : -1});
            }
            more = t < list.size() && list[t].depth == depth && list[t].word == u",";
            ++t;
        }
    }
    return terms;
}

QList<CollationPlace> UncollatedTextComparisons(const QString& sql)
{
    const QList<SqlToken> list = tokens(sql);
    // "<" or ">" of its own or before "=", never "<>"; the characters of one operator touch
    const auto adjacent = [&list](qsizetype a, qsizetype b) { return list[a].end == list[b].start; };
    const auto isOrderOperatorEndingAt = [&](qsizetype k) {
        if (k < 0)
            return false;
        const QString& w = list[k].word;
        if (w == u"<" || w == u">")
            return !(w == u">" && k > 0 && list[k - 1].word == u"<" && adjacent(k - 1, k));
        return w == u"=" && k > 0 && (list[k - 1].word == u"<" || list[k - 1].word == u">") && adjacent(k - 1, k);
    };
    const auto isOrderOperatorStartingAt = [&](qsizetype k) {
        if (k >= list.size() || (list[k].word != u"<" && list[k].word != u">"))
            return false;
        return !(list[k].word == u"<" && k + 1 < list.size() && list[k + 1].word == u">" && adjacent(k, k + 1));
    };
    // the AND of "x BETWEEN a AND b" at each BETWEEN's depth
    QList<qsizetype> betweenAnds;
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
        if (list[k].word != u"'" || (k + 1 < list.size() && list[k + 1].word == u"COLLATE"))
            continue;
        const bool compared = isOrderOperatorEndingAt(k - 1) || isOrderOperatorStartingAt(k + 1)
                              || (k > 0 && (list[k - 1].word == u"BETWEEN" || betweenAnds.contains(k - 1)));
        if (compared)
            places.append({list[k].end, false});
    }
    return places;
}

QString WithHungarianCollation(const QString& sql, const QList<CollationPlace>& places)
{
    QList<qsizetype> ends;
    for (const CollationPlace& place : places)
        ends << place.end;
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    QString out = sql;
    // from the last, so that the earlier positions stay
    for (qsizetype i = ends.size() - 1; i >= 0; --i)
        out.insert(ends[i], QStringLiteral(" COLLATE HUNGARIAN"));
    return out;
}

} // namespace zv
