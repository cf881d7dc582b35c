// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/sqltranslate.h"

#include "store/schema.h"

#include <QStringList>

#include <vector>

namespace zv {

namespace {

// Holds a piece of statement text exactly as written, so joining all the texts in order gives back
// the input. Blank stands for whitespace and comments alike.
struct Token {
    enum class Kind { Word, Quoted, String, Number, Punct, Blank };
    Kind kind;
    QString text;
    bool significant() const { return kind != Kind::Blank; }
    bool is(const char* word) const
    {
        // Only a word can match, without regard to case; a quoted name never does.
        return kind == Kind::Word && text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }
    bool isPunct(char c) const { return kind == Kind::Punct && text == QChar::fromLatin1(c); }
};

// Cuts the text into tokens that together cover every character exactly once. Operators of more
// than one character, such as "<=" or "::", come out as one Punct per character. Any character
// that does not start another kind of token is a Punct of its own.
std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> out;
    qsizetype i = 0;
    // Returns the index past the closing quote, stepping over doubled quotes except for "]". An
    // unclosed quote runs to the end of the text.
    const auto until = [&](qsizetype start, QChar close) {
        qsizetype j = start + 1;
        while (j < s.size()) {
            if (s[j] == close) {
                if (close != u']' && j + 1 < s.size() && s[j + 1] == close) {
                    j += 2;
                    continue;
                }
                return j + 1;
            }
            ++j;
        }
        return j;
    };
    while (i < s.size()) {
        const QChar c = s[i];
        qsizetype j = i + 1;
        Token::Kind kind = Token::Kind::Punct;
        if (c.isSpace()) {
            while (j < s.size() && s[j].isSpace())
                ++j;
            kind = Token::Kind::Blank;
        } else if (c == u'-' && j < s.size() && s[j] == u'-') {
            // The newline that ends a line comment is left to the next Blank token.
            while (j < s.size() && s[j] != u'\n')
                ++j;
            kind = Token::Kind::Blank;
        } else if (c == u'/' && j < s.size() && s[j] == u'*') {
            const qsizetype end = s.indexOf(QStringLiteral("*/"), j + 1);
            j = end < 0 ? s.size() : end + 2;
            kind = Token::Kind::Blank;
        } else if (c == u'\'') {
            j = until(i, u'\'');
            kind = Token::Kind::String;
        } else if (c == u'"' || c == u'`' || c == u'[') {
            j = until(i, c == u'[' ? QChar(u']') : c);
            kind = Token::Kind::Quoted;
        } else if (c.isDigit()) {
            // A number also takes in letters and dots, so "1.5", "1e5" and "0x1F" are single
            // tokens.
            while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == u'.'))
                ++j;
            kind = Token::Kind::Number;
        } else if (c.isLetter() || c == u'_') {
            // A dot is never part of a word here, so "t.name" is a Word, a "." and a Word.
            while (j < s.size() && (s[j].isLetterOrNumber() || s[j] == u'_' || s[j] == u'$'))
                ++j;
            kind = Token::Kind::Word;
        }
        out.push_back({kind, s.mid(i, j - i)});
        i = j;
    }
    return out;
}

// Words that end a column's type name in a column definition.
bool endsTypeName(const Token& t)
{
    static const char* words[] = {"PRIMARY", "NOT",        "NULL",       "UNIQUE",    "CHECK", "DEFAULT",
                                  "COLLATE", "REFERENCES", "CONSTRAINT", "GENERATED", "AS"};
    for (const char* w : words) {
        if (t.is(w))
            return true;
    }
    return false;
}

// The store's type for a classic type name, or the empty text to leave it.
QString storeType(const QString& name, const QStringList& args)
{
    // The name arrives with its words joined by single spaces and is upper-cased here, so "double
    // precision" matches "DOUBLE PRECISION". CHAR(20) gives VARCHAR(20), and CHAR alone gives
    // VARCHAR(1). A BLOB whose second argument is 1 becomes TEXT, and any name not listed gives
    // the empty text, so it stays as written.
    const QString n = name.toUpper();
    if (n == u"AUTOINC")
        return QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT");
    if (n == u"CHAR" || n == u"CHARACTER" || n == u"VARCHAR")
        return QStringLiteral("VARCHAR(%1)").arg(args.isEmpty() ? QStringLiteral("1") : args[0]);
    if (n == u"INT" || n == u"INTEGER" || n == u"SMALLINT" || n == u"SHORT" || n == u"LONG")
        return QStringLiteral("INTEGER");
    if (n == u"FLOAT" || n == u"DOUBLE" || n == u"DOUBLE PRECISION" || n == u"NUMERIC" || n == u"DECIMAL"
        || n == u"MONEY" || n == u"NUMBER")
        return QStringLiteral("REAL");
    if (n == u"TIMESTAMP")
        return QStringLiteral("DATETIME");
    if (n == u"BLOB" && args.size() == 2 && args[1] == u"1")
        return QStringLiteral("TEXT");
    return QString();
}

// Holds the tokens of one statement. translated rewrites column types in place, clearing the texts
// of replaced tokens, and then joins all the texts. Only CREATE [TEMP] TABLE and ALTER TABLE ...
// ADD [COLUMN] are rewritten; any other statement comes back unchanged.
class Statement {
public:
    explicit Statement(std::vector<Token> tokens) : m_t(std::move(tokens)) {}

    QString translated()
    {
        // Indices of the significant tokens, so that keywords are found by their position
        // regardless of blanks and comments.
        std::vector<size_t> sig;
        for (size_t i = 0; i < m_t.size(); ++i) {
            if (m_t[i].significant())
                sig.push_back(i);
        }
        const auto at = [&](size_t k) -> const Token* { return k < sig.size() ? &m_t[sig[k]] : nullptr; };
        if (at(0) && at(0)->is("CREATE")) {
            size_t k = 1;
            if (at(k) && (at(k)->is("TEMP") || at(k)->is("TEMPORARY")))
                ++k;
            if (at(k) && at(k)->is("TABLE")) {
                // The first "(" after TABLE opens the column list.
                for (size_t m = k + 1; m < sig.size(); ++m) {
                    if (m_t[sig[m]].isPunct('(')) {
                        translateColumnList(sig[m]);
                        break;
                    }
                }
            }
        } else if (at(0) && at(0)->is("ALTER") && at(1) && at(1)->is("TABLE")) {
            // Index 3 is past ALTER, TABLE and the table name.
            for (size_t m = 3; m < sig.size(); ++m) {
                if (m_t[sig[m]].is("ADD")) {
                    size_t start = m + 1;
                    if (at(start) && at(start)->is("COLUMN"))
                        ++start;
                    // The column definition runs to the end of the statement; the type scan stops
                    // at the first token that is not a type word.
                    if (start < sig.size())
                        translateColumn(sig[start], m_t.size());
                    break;
                }
            }
        }
        QString out;
        for (const Token& t : m_t)
            out += t.text;
        return out;
    }

private:
    // Returns end when only blanks remain.
    size_t nextSig(size_t i, size_t end) const
    {
        while (i < end && !m_t[i].significant())
            ++i;
        return i;
    }

    // Rewrites the type of the column definition starting at token `first` (its name) and
    // ending before `end`. Returns the column name when its type became AUTOINC's.
    QString translateColumn(size_t first, size_t end)
    {
        // The type is the run of words after the column name up to a constraint word, with an
        // optional list of arguments in parentheses split at commas. For "name CHAR(20) NOT NULL"
        // the words are [CHAR] and the args ["20"]. The CHAR token becomes "VARCHAR(20)" and the
        // tokens after it through ")" are cleared, leaving " NOT NULL".
        const QString column = m_t[first].text;
        size_t typeStart = nextSig(first + 1, end);
        // A name followed by nothing, by a constraint word or by a non-word such as "(" has no
        // type to translate.
        if (typeStart >= end || m_t[typeStart].kind != Token::Kind::Word || endsTypeName(m_t[typeStart]))
            return QString();
        QStringList words;
        QStringList args;
        size_t typeEnd = typeStart;
        size_t i = typeStart;
        while (i < end && m_t[i].kind == Token::Kind::Word && !endsTypeName(m_t[i])) {
            words << m_t[i].text;
            typeEnd = i + 1;
            i = nextSig(i + 1, end);
        }
        if (i < end && m_t[i].isPunct('(')) {
            size_t j = i + 1;
            QString current;
            for (; j < end && !m_t[j].isPunct(')'); ++j) {
                if (m_t[j].isPunct(',')) {
                    args << current.trimmed();
                    current.clear();
                } else {
                    current += m_t[j].text;
                }
            }
            args << current.trimmed();
            // Without a ")" the type runs up to end.
            typeEnd = j < end ? j + 1 : j;
        }
        const QString type = storeType(words.join(QLatin1Char(' ')), args);
        if (type.isEmpty())
            return QString();
        m_t[typeStart].text = type;
        for (size_t k = typeStart + 1; k < typeEnd; ++k)
            m_t[k].text.clear();
        // Only an AUTOINC column reports its name, since it alone has become the key.
        return type.startsWith(QLatin1String("INTEGER PRIMARY KEY")) ? column : QString();
    }

    // Splits the list at commas outside inner parentheses, up to the ")" that closes `open`,
    // translates each column definition and remembers the last table-level PRIMARY KEY. When a
    // column became INTEGER PRIMARY KEY AUTOINCREMENT and the table's key clause names only that
    // column, the clause is removed, because a table may have only one primary key. "(id AUTOINC,
    // name CHAR, PRIMARY KEY (id))" ends as "(id INTEGER PRIMARY KEY AUTOINCREMENT, name
    // VARCHAR(1))".
    void translateColumnList(size_t open)
    {
        // Items of the list, split at commas outside inner parentheses.
        std::vector<std::pair<size_t, size_t>> items;
        int depth = 0;
        size_t itemStart = open + 1;
        // Without a closing ")", the last item runs to the end of the statement.
        size_t close = m_t.size();
        for (size_t i = open + 1; i < m_t.size(); ++i) {
            if (m_t[i].isPunct('(')) {
                ++depth;
            } else if (m_t[i].isPunct(')')) {
                if (depth == 0) {
                    close = i;
                    break;
                }
                --depth;
            } else if (m_t[i].isPunct(',') && depth == 0) {
                items.push_back({itemStart, i});
                itemStart = i + 1;
            }
        }
        items.push_back({itemStart, close});

        QString autoIncColumn;
        std::pair<size_t, size_t> primaryKey{0, 0};
        for (const auto& [from, to] : items) {
            const size_t first = nextSig(from, to);
            if (first >= to)
                continue;
            const Token& t = m_t[first];
            // Table constraints are not column definitions and are left untranslated.
            if (t.is("PRIMARY")) {
                primaryKey = {from, to};
            } else if (!(t.is("CONSTRAINT") || t.is("UNIQUE") || t.is("CHECK") || t.is("FOREIGN"))) {
                const QString c = translateColumn(first, to);
                if (!c.isEmpty())
                    autoIncColumn = c;
            }
        }
        // primaryKey.second stays 0 only while no PRIMARY KEY item has been seen, since every item
        // ends past `open`.
        if (autoIncColumn.isEmpty() || primaryKey.second == 0)
            return;
        // The key clause may only repeat the AUTOINC column, which now is the key itself.
        QStringList keyColumns;
        for (size_t i = primaryKey.first; i < primaryKey.second; ++i) {
            // The key's columns are its words and quoted names other than PRIMARY and KEY.
            if (m_t[i].kind == Token::Kind::Word || m_t[i].kind == Token::Kind::Quoted) {
                if (!m_t[i].is("PRIMARY") && !m_t[i].is("KEY"))
                    keyColumns << m_t[i].text;
            }
        }
        if (keyColumns.size() != 1 || keyColumns[0].compare(autoIncColumn, Qt::CaseInsensitive) != 0)
            return;
        // Drop the clause with the comma before it.
        size_t from = primaryKey.first;
        // The clause starts right after its comma, so from - 1 is normally that comma, and it is
        // cleared along with the clause.
        while (from > open + 1 && !m_t[from - 1].isPunct(','))
            --from;
        for (size_t i = from > open + 1 ? from - 1 : from; i < primaryKey.second; ++i)
            m_t[i].text.clear();
    }

    std::vector<Token> m_t;
};

} // namespace

// Cuts the tokens after each ";" and translates each statement on its own, with the ";" going to
// the statement before it. A ";" inside a quoted text is part of a String token and cuts nothing.
// The remainder after the last ";" is translated too, and the output joins the pieces unchanged
// except for rewritten types.
QString translateSql(const QString& sql)
{
    const std::vector<Token> tokens = tokenize(sql);
    QString out;
    std::vector<Token> current;
    for (const Token& t : tokens) {
        current.push_back(t);
        if (t.isPunct(';')) {
            out += Statement(std::move(current)).translated();
            current.clear();
        }
    }
    out += Statement(std::move(current)).translated();
    return out;
}

// Translates the first statement into the server's dialect in one pass over its tokens. Changes go
// into token texts, or into per-token before and after texts that are joined at the end. The pass
// numbers parameters as $1, $2 and so on, and it sets refusal to the first construct the server
// lacks. It also marks read-only statements and any use of rowid. The text after the first ";"
// goes unchanged into tail, and the ";" itself lands in neither text nor tail.
ServerStatement translateForServer(const QString& sql)
{
    std::vector<Token> t = tokenize(sql);
    ServerStatement out;
    size_t end = t.size();
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i].isPunct(';')) {
            end = i;
            break;
        }
    }
    for (size_t i = end + 1; i < t.size(); ++i)
        out.tail += t[i].text;

    std::vector<size_t> sig;
    for (size_t i = 0; i < end; ++i) {
        if (t[i].significant())
            sig.push_back(i);
    }
    // A statement of only blanks gives an empty result that is not read-only.
    if (sig.empty())
        return out;
    const auto at = [&](size_t k) -> Token* { return k < sig.size() ? &t[sig[k]] : nullptr; };
    const Token& first = *at(0);
    out.readOnly = first.is("SELECT") || first.is("WITH") || first.is("VALUES") || first.is("SHOW")
                   || first.is("EXPLAIN");
    // Only the mode word is removed; the blank before it stays.
    if (first.is("BEGIN") && at(1) && (at(1)->is("DEFERRED") || at(1)->is("IMMEDIATE") || at(1)->is("EXCLUSIVE")))
        at(1)->text.clear();

    // Indexed by token, not by significant position; several changes to one token add up in order.
    std::vector<QString> before(t.size()); // text to add before a token
    std::vector<QString> after(t.size());  // and after it
    // A named parameter reuses the number of its first use, while an unnamed one always takes a
    // new number. "a = :x OR b = :x AND c = ?" becomes "$1", "$1" and "$2", with parameters [":x",
    // ""].
    const auto parameter = [&](const QString& name) {
        if (!name.isEmpty()) {
            const qsizetype known = out.parameters.indexOf(name);
            if (known >= 0)
                return QStringLiteral("$%1").arg(known + 1);
        }
        out.parameters << name;
        return QStringLiteral("$%1").arg(out.parameters.size());
    };
    // Whether significant token k starts a parameter (the first of its tokens).
    const auto isParameter = [&](size_t k) {
        const Token* a = at(k);
        if (!a)
            return false;
        if (a->isPunct('?'))
            return true;
        // The name must touch the ":". A ":" right after another ":" belongs to a "::" cast, as in
        // "x::int".
        return a->isPunct(':') && at(k + 1) && at(k + 1)->kind == Token::Kind::Word && sig[k + 1] == sig[k] + 1
               && !(k > 0 && at(k - 1)->isPunct(':') && sig[k - 1] + 1 == sig[k]);
    };
    // what "x IS ..." compares with: a value (parameter, column, number, text, expression),
    // never IS NULL, IS TRUE and the like
    const auto isComparedValue = [&](size_t k) {
        // A value after IS makes it a comparison to rewrite. IS NULL, IS NOT NULL, IS TRUE, IS
        // DISTINCT FROM and the like stay as they are.
        const Token* a = at(k);
        return a && !a->isPunct(';') && !a->is("NULL") && !a->is("NOT") && !a->is("TRUE") && !a->is("FALSE")
               && !a->is("UNKNOWN") && !a->is("DISTINCT");
    };
    // The parenthesis that closes the one at `open` (or the last token).
    const auto closing = [&](size_t open) {
        // Returns the significant index of the matching ")", counting nested pairs; unbalanced
        // input gives the last index.
        int depth = 0;
        for (size_t m = open; m < sig.size(); ++m) {
            if (at(m)->isPunct('('))
                ++depth;
            else if (at(m)->isPunct(')') && --depth == 0)
                return m;
        }
        return sig.size() - 1;
    };
    // The operands of "a LIKE b": the tokens that bind tighter than LIKE on either side of it.
    static const char* const endsOperand[] = {
        "AND",    "OR",    "NOT",     "WHERE",     "ON",     "WHEN",  "THEN",      "ELSE",
        "END",    "CASE",  "SELECT",  "HAVING",    "SET",    "BY",    "DISTINCT",  "ALL",
        "IS",     "IN",    "BETWEEN", "LIKE",      "ESCAPE", "ORDER", "GROUP",     "LIMIT",
        "OFFSET", "UNION", "EXCEPT",  "INTERSECT", "AS",     "FROM",  "RETURNING", "VALUES"};
    const auto endsAnOperand = [&](const Token& a) {
        // "|" does not end an operand, so "'%' || ? || '%'" stays one operand.
        if (a.kind == Token::Kind::Punct)
            return a.isPunct(',') || a.isPunct(';') || a.isPunct('=') || a.isPunct('<') || a.isPunct('>')
                   || a.isPunct('!') || a.isPunct('(') || a.isPunct(')');
        for (const char* w : endsOperand) {
            if (a.is(w))
                return true;
        }
        return false;
    };
    // Walks back from the operator, and a ")" jumps back to its "(" so that a call such as
    // "lower(x)" is taken whole. The walk stops before the first token that ends an operand. The
    // inner loop counts down an unsigned index, so running out below 0 wraps past sig.size() and
    // ends the walk.
    const auto leftOperandStart = [&](size_t op) {
        size_t first = op;
        for (size_t m = op; m-- > 0;) {
            if (at(m)->isPunct(')')) {
                int depth = 0;
                for (; m < sig.size(); --m) {
                    depth += at(m)->isPunct(')') ? 1 : at(m)->isPunct('(') ? -1 : 0;
                    if (depth == 0)
                        break;
                }
                if (m >= sig.size())
                    break;
            } else if (endsAnOperand(*at(m))) {
                break;
            }
            first = m;
        }
        return first;
    };
    // Walks forward, skipping each group in parentheses through closing, and stops before the
    // first token that ends an operand.
    const auto rightOperandEnd = [&](size_t op) {
        size_t last = op;
        for (size_t m = op + 1; m < sig.size(); ++m) {
            if (at(m)->isPunct('('))
                m = closing(m);
            else if (endsAnOperand(*at(m)))
                break;
            last = m;
        }
        return last;
    };
    // Constructs of the embedded store's dialect the server has nothing like; a statement using
    // one is refused before it is sent.
    const auto unsupported = [&](size_t k) -> QString {
        const Token& a = *at(k);
        if (a.kind != Token::Kind::Word)
            return QString();
        const bool call = at(k + 1) && at(k + 1)->isPunct('(');
        static const char* const functions[] = {"strftime",   "julianday",     "unixepoch",
                                                "typeof",     "printf",        "total",
                                                "randomblob", "zeroblob",      "last_insert_rowid",
                                                "changes",    "total_changes", "sqlite_version",
                                                "iif",        "likelihood",    "likely",
                                                "unlikely",   "glob",          "quote",
                                                "hex",        "char",          "unicode"};
        for (const char* f : functions) {
            if (call && a.is(f))
                return a.text + QStringLiteral("()");
        }
        if (call && a.is("datetime")) {
            int commas = 0;
            const size_t close = closing(k + 1);
            int depth = 0;
            for (size_t m = k + 1; m < close; ++m) {
                depth += at(m)->isPunct('(') ? 1 : at(m)->isPunct(')') ? -1 : 0;
                commas += depth == 1 && at(m)->isPunct(',') ? 1 : 0;
            }
            return commas > 0 ? a.text + QStringLiteral("() módosítókkal") : QString();
        }
        if (k == 0 && (a.is("PRAGMA") || a.is("ATTACH") || a.is("DETACH") || a.is("REPLACE")))
            return a.text.toUpper();
        // These are the operator forms; glob() as a call is in the function list.
        if ((a.is("GLOB") || a.is("REGEXP") || a.is("MATCH")) && !call)
            return a.text.toUpper();
        if (a.is("INSERT") && at(k + 1) && at(k + 1)->is("OR"))
            return QStringLiteral("INSERT OR ") + (at(k + 2) ? at(k + 2)->text.toUpper() : QString());
        if (a.is("WITHOUT") && at(k + 1) && at(k + 1)->is("ROWID"))
            return QStringLiteral("WITHOUT ROWID");
        if (a.is("INDEXED") && at(k + 1) && at(k + 1)->is("BY"))
            return QStringLiteral("INDEXED BY");
        if (a.is("VIRTUAL") && k > 0 && at(k - 1)->is("CREATE"))
            return QStringLiteral("CREATE VIRTUAL TABLE");
        if (a.is("sqlite_master") || a.is("sqlite_schema") || a.is("sqlite_sequence") || a.is("sqlite_temp_master"))
            return a.text;
        return QString();
    };

    // The key of the one table a statement reads from, when it has a key of one field: it is
    // never null, so ordering by it needs no word on nulls, and the server reads it in its
    // index's order instead of sorting.
    const QString singleTableKey = [&] {
        // Finds the first FROM outside parentheses. The table must be a plain word, optionally
        // followed by one word taken as its alias, and then by nothing or by WHERE, ORDER, LIMIT
        // or GROUP. A join, a comma or a dotted name leaves the result empty. The definition comes
        // from findTableDef, and only a key of exactly one field is returned.
        int depth = 0;
        for (size_t m = 0; m < sig.size(); ++m) {
            const Token& a = *at(m);
            depth += a.isPunct('(') ? 1 : a.isPunct(')') ? -1 : 0;
            if (depth != 0 || !a.is("FROM"))
                continue;
            const Token* table = at(m + 1);
            if (!table || table->kind != Token::Kind::Word)
                return QString();
            size_t next = m + 2;
            if (at(next) && at(next)->kind == Token::Kind::Word && !at(next)->is("WHERE") && !at(next)->is("ORDER")
                && !at(next)->is("LIMIT") && !at(next)->is("GROUP"))
                ++next; // an alias
            const Token* after = at(next);
            const bool alone = !after || after->is("WHERE") || after->is("ORDER") || after->is("LIMIT")
                               || after->is("GROUP");
            const TableDef* def = alone ? findTableDef(table->text) : nullptr;
            return def && def->primaryKey.size() == 1 ? def->primaryKey.first() : QString();
        }
        return QString();
    }();

    // Nulls come first in ascending order, as in the embedded store: each item of the ORDER BY
    // list from significant token `from` says so.
    const auto orderBy = [&](size_t from) {
        // Walks the ORDER BY list at its own depth and ends each item at a comma. The list stops
        // at LIMIT, OFFSET, a set operation, FOR, FETCH or the ")" that closes a window or
        // subquery. An item without NULLS gets " NULLS FIRST", or " NULLS LAST" after DESC,
        // appended after its last token, ASC or DESC included. With the key id, "ORDER BY name
        // DESC, id" becomes "ORDER BY name DESC NULLS LAST, id".
        int depth = 0;
        size_t last = from; // the item's last token
        size_t tokens = 0;  // the item's tokens but ASC and DESC
        size_t valueToken = from;
        bool hasNulls = false, descending = false;
        const auto endItem = [&] {
            // The item is the key when it is one token apart from ASC and DESC, and that token
            // equals the key once its quotes are removed.
            const Token* only = tokens == 1 ? at(valueToken) : nullptr;
            const bool key =
                only && !singleTableKey.isEmpty()
                && QString(only->text).remove(QLatin1Char('"')).compare(singleTableKey, Qt::CaseInsensitive) == 0;
            // an empty item (nothing after ORDER BY, or two commas) is the server's to refuse
            if (!hasNulls && tokens > 0 && !key)
                after[sig[last]] += descending ? QStringLiteral(" NULLS LAST") : QStringLiteral(" NULLS FIRST");
            hasNulls = descending = false;
            tokens = 0;
        };
        for (size_t m = from; m < sig.size(); ++m) {
            const Token& a = *at(m);
            if (a.isPunct('(')) {
                ++depth;
            } else if (a.isPunct(')')) {
                // A ")" at depth 0 closes the parenthesis that holds the list.
                if (depth-- == 0)
                    break;
            } else if (depth == 0 && a.isPunct(',')) {
                endItem();
                continue;
            } else if (depth == 0
                       && (a.is("LIMIT") || a.is("OFFSET") || a.is("UNION") || a.is("EXCEPT") || a.is("INTERSECT")
                           || a.is("FOR") || a.is("FETCH"))) {
                break;
            }
            if (depth == 0 && a.is("NULLS"))
                hasNulls = true;
            if (depth == 0 && a.is("DESC"))
                descending = true;
            if (!a.is("ASC") && !a.is("DESC")) {
                ++tokens;
                valueToken = m;
            }
            last = m;
        }
        endItem();
    };

    // Every token is checked, but only the first construct found is kept.
    for (size_t k = 0; k < sig.size(); ++k) {
        if (out.refusal.isEmpty())
            out.refusal = unsupported(k);
    }
    for (size_t k = 0; k < sig.size(); ++k) {
        Token& tok = t[sig[k]];
        // Square-bracket names are left exactly as written.
        if (tok.kind == Token::Kind::Quoted && tok.text.startsWith(QLatin1Char('['))) {
            // an array subscript on the server
        } else if (tok.kind == Token::Kind::Quoted) {
            // The quotes are undone and the name is lower-cased, then quoted again with double
            // quotes: `Name` and "Name" both become "name".
            tok.text = QLatin1Char('"')
                       + tok.text.mid(1, tok.text.size() - 2)
                             .replace(QLatin1String("\"\""), QLatin1String("\""))
                             .toLower()
                             .replace(QLatin1Char('"'), QLatin1String("\"\""))
                       + QLatin1Char('"');
            if (tok.text.compare(QLatin1String("\"rowid\""), Qt::CaseInsensitive) == 0)
                out.namesRowid = true;
        } else if (tok.isPunct('?')) {
            // The number must touch the "?", and its token is cleared, so "?3" becomes one "$n".
            if (at(k + 1) && at(k + 1)->kind == Token::Kind::Number && sig[k + 1] == sig[k] + 1) {
                // ?NNN: the number names it
                tok.text = parameter(QStringLiteral("?") + at(k + 1)->text);
                at(k + 1)->text.clear();
                // The list records this parameter with an empty name, as it does for a plain "?".
                out.parameters.last().clear();
            } else {
                tok.text = parameter(QString());
            }
        } else if (isParameter(k) && tok.isPunct(':')) {
            tok.text = parameter(QLatin1Char(':') + at(k + 1)->text);
            at(k + 1)->text.clear();
            // Skips the name, whose text is now part of "$n".
            ++k;
        } else if (tok.kind == Token::Kind::Word) {
            if (tok.is("rowid")) {
                out.namesRowid = true;
            } else if (tok.is("IS") && !first.is("COMMENT")
                       && (isComparedValue(k + 1) || (at(k + 1) && at(k + 1)->is("NOT") && isComparedValue(k + 2)))) {
                // COMMENT statements keep their IS, as in COMMENT ON ... IS 'text'. Elsewhere "x
                // IS y" becomes IS NOT DISTINCT FROM and "x IS NOT y" becomes IS DISTINCT FROM.
                const bool negated = at(k + 1)->is("NOT");
                tok.text = negated ? QStringLiteral("IS DISTINCT FROM") : QStringLiteral("IS NOT DISTINCT FROM");
                if (negated) {
                    at(k + 1)->text.clear();
                    // The blank after NOT goes too, so "IS NOT x" becomes "IS DISTINCT FROM x"
                    // with a single blank. A significant token always follows NOT here, so this
                    // index lies within the tokens.
                    if (!t[sig[k + 1] + 1].significant())
                        t[sig[k + 1] + 1].text.clear();
                }
            } else if (tok.is("COLLATE") && at(k + 1)) {
                if (at(k + 1)->is("HUNGARIAN")) {
                    at(k + 1)->text = QString::fromLatin1(kServerCollation);
                } else if (at(k + 1)->is("HUNGARIAN_EXACT")) {
                    at(k + 1)->text = QString::fromLatin1(kServerExactCollation);
                } else if (at(k + 1)->is("NOCASE") || at(k + 1)->is("BINARY") || at(k + 1)->is("RTRIM")) {
                    // These collations of the embedded store are dropped along with their COLLATE;
                    // the blank before them stays.
                    tok.text.clear();
                    at(k + 1)->text.clear();
                }
            } else if (tok.is("LIKE") && k > 0 && k + 1 < sig.size()) {
                // Both sides folded as the embedded store's LIKE folds them, the pattern whole
                // ("'%' || ? || '%'"); without ESCAPE the server would take "\\" as one.
                const size_t leftEnd = at(k - 1)->is("NOT") && k > 1 ? k - 2 : k - 1;
                // A NOT before LIKE belongs to the operator, so the left operand ends before it.
                // "name LIKE '%' || ? || '%'" becomes "zv_fold(name) LIKE zv_fold('%' || $1 ||
                // '%') ESCAPE ''".
                const size_t leftStart = leftOperandStart(leftEnd + 1);
                const size_t patternEnd = rightOperandEnd(k);
                before[sig[leftStart]] += QStringLiteral("zv_fold(");
                after[sig[leftEnd]] += QStringLiteral(")");
                before[sig[k + 1]] += QStringLiteral("zv_fold(");
                after[sig[patternEnd]] += QStringLiteral(")");
                if (!(at(patternEnd + 1) && at(patternEnd + 1)->is("ESCAPE")))
                    after[sig[patternEnd]] += QStringLiteral(" ESCAPE ''");
            } else if ((tok.is("upper") || tok.is("lower")) && at(k + 1) && at(k + 1)->isPunct('(')) {
                // every letter's case as the embedded store's UPPER and LOWER give it (ß is SS
                // there), whatever the database's own locale: under "C" only ASCII letters change
                after[sig[k + 1]] += QStringLiteral("(");
                // "upper(x)" becomes upper((x) COLLATE "und-x-icu").
                before[sig[closing(k + 1)]] += QStringLiteral(") COLLATE \"und-x-icu\"");
            } else if (at(k + 1) && at(k + 1)->isPunct('(') && (tok.is("instr") || tok.is("ifnull"))) {
                tok.text = tok.is("instr") ? QStringLiteral("strpos") : QStringLiteral("coalesce");
            } else if (tok.is("datetime") && at(k + 1) && at(k + 1)->isPunct('(')) {
                // the embedded store's text form of a moment; 'now' is in UTC there
                const size_t close = closing(k + 1);
                const QString form = QStringLiteral("'YYYY-MM-DD HH24:MI:SS')");
                // close == k + 3 means exactly one argument token between the parentheses.
                // datetime('now') becomes to_char(now() AT TIME ZONE 'UTC', 'YYYY-MM-DD
                // HH24:MI:SS'), and the original parentheses and argument are cleared.
                if (close == k + 3 && at(k + 2)->kind == Token::Kind::String
                    && at(k + 2)->text.compare(QLatin1String("'now'"), Qt::CaseInsensitive) == 0) {
                    tok.text = QStringLiteral("to_char(now() AT TIME ZONE 'UTC', ") + form;
                    for (size_t i = sig[k + 1]; i <= sig[close]; ++i)
                        t[i].text.clear();
                } else {
                    // datetime(x) becomes to_char(CAST((x) AS TIMESTAMP(0)), 'YYYY-MM-DD
                    // HH24:MI:SS'); calls with modifiers have already been refused.
                    tok.text = QStringLiteral("to_char(CAST");
                    at(k + 1)->text = QStringLiteral("((");
                    at(close)->text = QStringLiteral(") AS TIMESTAMP(0)), ") + form;
                }
            } else if (tok.is("group_concat") && at(k + 1) && at(k + 1)->isPunct('(')) {
                // string_agg takes texts only, and always a separator
                tok.text = QStringLiteral("string_agg");
                int depth = 0;
                bool separator = false;
                // "group_concat(x)" becomes "string_agg((x)::text, ',')", and "group_concat(x, ';
                // ')" becomes "string_agg((x)::text, '; ')". Only the first comma at the top level
                // counts as the separator.
                for (size_t m = k + 1; m < sig.size(); ++m) {
                    Token& a = *at(m);
                    if (a.isPunct('(') && depth++ == 0) {
                        a.text = QStringLiteral("((");
                        if (at(m + 1) && at(m + 1)->is("DISTINCT")) {
                            a.text = QStringLiteral("(DISTINCT (");
                            // Clears DISTINCT and the blanks after it, since it now stands inside
                            // the opening text.
                            for (size_t i = sig[m + 1]; i < sig[m + 2]; ++i)
                                t[i].text.clear();
                        }
                    } else if (a.isPunct(')') && --depth == 0) {
                        a.text = separator ? QStringLiteral(")") : QStringLiteral(")::text, ',')");
                        break;
                    } else if (a.isPunct(',') && depth == 1 && !separator) {
                        a.text = QStringLiteral(")::text,");
                        separator = true;
                    }
                }
            } else if ((tok.is("FROM") || tok.is("JOIN")) && at(k + 1) && at(k + 1)->isPunct('(') && at(k + 2)
                       && (at(k + 2)->is("SELECT") || at(k + 2)->is("WITH") || at(k + 2)->is("VALUES"))) {
                // the server wants a name for every subquery in FROM
                int depth = 0;
                for (size_t m = k + 1; m < sig.size(); ++m) {
                    if (at(m)->isPunct('(')) {
                        ++depth;
                    } else if (at(m)->isPunct(')') && --depth == 0) {
                        static const char* const notAlias[] = {
                            "WHERE",     "GROUP",   "ORDER", "LIMIT",  "OFFSET", "UNION", "EXCEPT",
                            "INTERSECT", "JOIN",    "LEFT",  "RIGHT",  "INNER",  "OUTER", "CROSS",
                            "FULL",      "NATURAL", "ON",    "HAVING", "WINDOW", "FOR",   "USING"};
                        const Token* next = at(m + 1);
                        // A word or quoted name after the ")" names the subquery, AS included,
                        // unless it is one of the keywords that may follow a subquery.
                        bool named = next && (next->kind == Token::Kind::Word || next->kind == Token::Kind::Quoted);
                        for (const char* w : notAlias)
                            named = named && !next->is(w);
                        // The significant index of the ")" keeps each added name unique within the
                        // statement.
                        if (!named)
                            after[sig[m]] += QStringLiteral(" AS zv_sub%1").arg(m);
                        break;
                    }
                }
            } else if (tok.is("ORDER") && at(k + 1) && at(k + 1)->is("BY")) {
                orderBy(k + 2);
            } else if (tok.is("REAL")) {
                tok.text = QStringLiteral("DOUBLE PRECISION");
            } else if (tok.is("BOOLEAN")) {
                tok.text = QString::fromLatin1(kServerLogical);
            } else if (tok.is("DATETIME")) {
                // A datetime(...) call was caught earlier, since is ignores case, so only the bare
                // type name reaches this point.
                tok.text = QStringLiteral("TIMESTAMP(0)");
            } else if (tok.is("AUTOINCREMENT")) {
                tok.text.clear();
                // Walks back to the nearest PRIMARY, so "INTEGER PRIMARY KEY AUTOINCREMENT"
                // becomes "INTEGER GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY".
                for (size_t b = k; b-- > 0;) {
                    if (at(b)->is("PRIMARY")) {
                        at(b)->text = QStringLiteral("GENERATED BY DEFAULT AS IDENTITY PRIMARY");
                        break;
                    }
                }
            }
        }
    }
    // Only the tokens before the first ";" make up the text, each placed between its added before
    // and after texts.
    for (size_t i = 0; i < end; ++i)
        out.text += before[i] + t[i].text + after[i];
    return out;
}

} // namespace zv
