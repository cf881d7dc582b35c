// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/filter.h"

#include "base/error.h"
#include "store/field.h"

namespace zv {

namespace {

struct Token {
    enum class Kind { Name, Integer, Text, Open, Close, Equals, End };
    Kind kind;
    QString text;
    qint64 number = 0;
    int position; // 1-based character position, for messages
};

// Throws zv::Error carrying the filter text (cut to 200 characters plus an ellipsis), the reason
// and the 1-based position. It never returns, so callers need no value after calling it.
[[noreturn]] void syntaxError(const QString& filter, int position, const QString& what)
{
    constexpr int kShown = 200;
    const QString shown = filter.size() > kShown ? filter.left(kShown) + QStringLiteral("…") : filter;
    throw Error(QStringLiteral("Hibás szűrőfeltétel: „%1”\n%2 (a(z) %3. karakternél).").arg(shown, what).arg(position));
}

// Scans the text one character at a time, and whitespace only separates tokens. Inside quotes a
// doubled quote stands for one quote, so 'O''Brien' gives the text O'Brien. Any character that
// starts no token is an error at its own position.
std::vector<Token> tokenize(const QString& s)
{
    std::vector<Token> tokens;
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        const int pos = int(i) + 1;
        if (c.isSpace()) {
            ++i;
        } else if (c == u'(') {
            tokens.push_back({Token::Kind::Open, QStringLiteral("("), 0, pos});
            ++i;
        } else if (c == u')') {
            tokens.push_back({Token::Kind::Close, QStringLiteral(")"), 0, pos});
            ++i;
        } else if (c == u'=') {
            tokens.push_back({Token::Kind::Equals, QStringLiteral("="), 0, pos});
            ++i;
        } else if (c == u'\'') {
            QString text;
            ++i;
            for (;;) {
                if (i >= s.size())
                    syntaxError(s, pos, QStringLiteral("A szöveg nincs lezárva"));
                if (s[i] == u'\'') {
                    if (i + 1 < s.size() && s[i + 1] == u'\'') {
                        text += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                text += s[i++];
            }
            tokens.push_back({Token::Kind::Text, text, 0, pos});
        } else if (c.isDigit() || (c == u'-' && i + 1 < s.size() && s[i + 1].isDigit())) {
            const qsizetype start = i++;
            while (i < s.size() && s[i].isDigit())
                ++i;
            bool ok = false;
            // toLongLong fails outside the 64-bit range, for example on 9223372036854775808. The
            // narrower 32-bit limit of integer fields is checked later, by convertForField during
            // compiling.
            const qint64 n = s.mid(start, i - start).toLongLong(&ok);
            if (!ok)
                syntaxError(s, pos, QStringLiteral("Túl nagy szám"));
            // Digits followed by a letter, an underscore or a dot are rejected, so "12abc" or
            // "1.5" do not silently split into two tokens.
            if (i < s.size() && (s[i].isLetter() || s[i] == u'_' || s[i] == u'.'))
                syntaxError(s, pos, QStringLiteral("Csak egész szám állhat itt"));
            tokens.push_back({Token::Kind::Integer, s.mid(start, i - start), n, pos});
        } else if (c.isLetter() || c == u'_') {
            const qsizetype start = i++;
            while (i < s.size() && (s[i].isLetterOrNumber() || s[i] == u'_'))
                ++i;
            tokens.push_back({Token::Kind::Name, s.mid(start, i - start), 0, pos});
        } else {
            syntaxError(s, pos, QStringLiteral("Nem várt jel: %1").arg(c));
        }
    }
    // The End token sits one past the last character, so an error at the end of the input points
    // just after the text. The parser can always peek without running off the vector.
    tokens.push_back({Token::Kind::End, QString(), 0, int(s.size()) + 1});
    return tokens;
}

// Deeper nesting or more conditions than any filter a person writes would only exhaust the
// stack (the tree is walked recursively) or the store's own expression limit.
constexpr int kMaxDepth = 100;
constexpr int kMaxConditions = 200;

// A recursive-descent parser whose precedence, from loosest to tightest, is or, and, not, then a
// parenthesis or a single comparison. m_pos only moves past tokens that have been checked, and End
// is never a valid primary, so m_pos never passes End.
class Parser {
public:
    Parser(const QString& text) : m_text(text), m_tokens(tokenize(text)) {}

    // Any token left after a complete or-expression is an error. A leftover ")" gets its own
    // message.
    std::unique_ptr<FilterNode> parseAll()
    {
        auto node = parseOr();
        if (peek().kind != Token::Kind::End)
            syntaxError(m_text, peek().position,
                        peek().kind == Token::Kind::Close ? QStringLiteral("Fölösleges bezáró zárójel")
                                                          : QStringLiteral("„and” vagy „or” kell ide"));
        return node;
    }

private:
    const Token& peek() const { return m_tokens[m_pos]; }
    // Keywords match case-insensitively, so AND and And work too. For the same reason a field
    // named and, or or not cannot be used in a comparison.
    bool isKeyword(const Token& t, const char* word) const
    {
        return t.kind == Token::Kind::Name && t.text.compare(QLatin1String(word), Qt::CaseInsensitive) == 0;
    }

    // Combining operands this way in a loop builds a left-deep tree: "a=1 or b=2 or c=3" becomes
    // Or(Or(a=1, b=2), c=3).
    std::unique_ptr<FilterNode> binary(FilterNode::Kind kind, std::unique_ptr<FilterNode> left,
                                       std::unique_ptr<FilterNode> right)
    {
        auto node = std::make_unique<FilterNode>();
        node->kind = kind;
        node->operands.push_back(std::move(left));
        node->operands.push_back(std::move(right));
        return node;
    }

    std::unique_ptr<FilterNode> parseOr()
    {
        auto left = parseAnd();
        while (isKeyword(peek(), "or")) {
            ++m_pos;
            left = binary(FilterNode::Kind::Or, std::move(left), parseAnd());
        }
        return left;
    }

    // And binds tighter than or, so "a=1 or b=2 and c=3" parses as Or(a=1, And(b=2, c=3)).
    std::unique_ptr<FilterNode> parseAnd()
    {
        auto left = parseNot();
        while (isKeyword(peek(), "and")) {
            ++m_pos;
            left = binary(FilterNode::Kind::And, std::move(left), parseNot());
        }
        return left;
    }

    // Counts one level of nesting while a "not" or a parenthesis is being read.
    struct Nesting {
        Parser& p;
        // The depth rises on each nested "not" or parenthesis and falls when that level has been
        // read. Long and/or chains at one level add no depth; the comparison limit covers them
        // instead. The 101st nested level fails.
        explicit Nesting(Parser& parser, int position) : p(parser)
        {
            if (++p.m_depth > kMaxDepth)
                syntaxError(
                    p.m_text, position,
                    QStringLiteral("Túl mélyen egymásba ágyazott feltétel (legfeljebb %1 szint)").arg(kMaxDepth));
        }
        ~Nesting() { --p.m_depth; }
    };

    // A "not" applies to the next "not" or primary only. So "not not a=1" is Not(Not(a=1)), and
    // "not a=1 and b=2" is And(Not(a=1), b=2).
    std::unique_ptr<FilterNode> parseNot()
    {
        if (isKeyword(peek(), "not")) {
            const Nesting nesting(*this, peek().position);
            ++m_pos;
            auto node = std::make_unique<FilterNode>();
            node->kind = FilterNode::Kind::Not;
            node->operands.push_back(parseNot());
            return node;
        }
        return parsePrimary();
    }

    // A primary is either a parenthesized expression or one comparison of the form name = literal.
    // The literal must be an integer or a quoted text.
    std::unique_ptr<FilterNode> parsePrimary()
    {
        const Token& t = peek();
        if (t.kind == Token::Kind::Open) {
            const Nesting nesting(*this, t.position);
            ++m_pos;
            auto node = parseOr();
            if (peek().kind != Token::Kind::Close)
                syntaxError(m_text, peek().position, QStringLiteral("Hiányzik a bezáró zárójel"));
            ++m_pos;
            return node;
        }
        if (t.kind != Token::Kind::Name || isKeyword(t, "and") || isKeyword(t, "or"))
            syntaxError(m_text, t.position, QStringLiteral("Mezőnév kell ide"));
        // Counted once per comparison across the whole filter, so the 201st comparison fails.
        if (++m_conditions > kMaxConditions)
            syntaxError(m_text, t.position,
                        QStringLiteral("Túl hosszú feltétel (legfeljebb %1 összehasonlítás)").arg(kMaxConditions));
        auto node = std::make_unique<FilterNode>();
        // The name is kept as written; it is resolved to a field only when CompiledFilter is
        // built.
        node->field = t.text;
        ++m_pos;
        if (peek().kind != Token::Kind::Equals)
            syntaxError(m_text, peek().position, QStringLiteral("Egyenlőségjel kell ide"));
        ++m_pos;
        const Token& lit = peek();
        if (lit.kind == Token::Kind::Integer)
            node->literal = QVariant(lit.number);
        else if (lit.kind == Token::Kind::Text)
            node->literal = QVariant(lit.text);
        else
            syntaxError(m_text, lit.position, QStringLiteral("Egész szám vagy aposztrófok közötti szöveg kell ide"));
        ++m_pos;
        return node;
    }

    QString m_text;
    std::vector<Token> m_tokens;
    size_t m_pos = 0;
    int m_depth = 0;
    int m_conditions = 0;
};

} // namespace

// Blank or whitespace-only text yields an expression with no root, which CompiledFilter treats as
// matching every row.
FilterExpression FilterExpression::parse(const QString& text)
{
    FilterExpression expr;
    if (!text.trimmed().isEmpty())
        expr.m_root = Parser(text).parseAll();
    return expr;
}

// A comparison here points at its resolved Field and holds the literal already converted to that
// field's type.
struct CompiledFilter::Node {
    FilterNode::Kind kind;
    const Field* field = nullptr;
    QVariant value; // typed
    std::vector<std::shared_ptr<const Node>> operands;
};

// Resolves every comparison's field and converts its literal through convertForField, so an
// unreadable literal throws here, before any row is filtered. For example, the text '12' against
// an Integer field becomes the int 12.
CompiledFilter::CompiledFilter(const FilterExpression& filter, const FilterFieldResolver& resolve)
{
    struct Compiler {
        const FilterFieldResolver& resolve;
        std::shared_ptr<const Node> operator()(const FilterNode& node) const
        {
            auto out = std::make_shared<Node>();
            out->kind = node.kind;
            if (node.kind == FilterNode::Kind::Equals) {
                const Field& f = resolve(node.field);
                out->field = &f;
                out->value = convertForField(f.type(), f.size(), node.literal, f.name());
            }
            for (const auto& op : node.operands)
                out->operands.push_back((*this)(*op));
            return out;
        }
    };
    if (filter.root())
        m_root = Compiler{resolve}(*filter.root());
}

// Builds a WHERE condition with "?" marks and appends the matching bind values to binds in the
// same order. An empty filter gives "1".
QString CompiledFilter::toSql(QVariantList& binds) const
{
    // Under a "not" a comparison with a null field must be false, not unknown, as in matches():
    // "not (tipus=2)" keeps the rows without a type.
    std::function<QString(const Node&, bool)> sql = [&](const Node& n, bool negated) -> QString {
        switch (n.kind) {
        case FilterNode::Kind::Equals: {
            const QVariant stored = storedFromTyped(n.field->type(), n.value);
            QString condition = equalsCondition(n.field->name(), stored, binds);
            // Without negation, SQL's unknown result for a null field already drops the row. Under
            // a "not" the extra IS NOT NULL makes the inner test false, so the NOT turns it true.
            // For example, "not (tipus=2)" becomes (NOT ("tipus" = ? AND "tipus" IS NOT NULL)). An
            // IS NULL test is never unknown, so it needs no guard.
            if (!negated || stored.isNull())
                return condition;
            return QStringLiteral("(%1 AND %2 IS NOT NULL)").arg(condition, quoteIdentifier(n.field->name()));
        }
        case FilterNode::Kind::And:
        case FilterNode::Kind::Or: {
            // One after the other: the binds must follow the order of the "?" marks.
            const QString left = sql(*n.operands[0], negated);
            const QString right = sql(*n.operands[1], negated);
            return QStringLiteral("(%1 %2 %3)")
                .arg(left, n.kind == FilterNode::Kind::And ? QStringLiteral("AND") : QStringLiteral("OR"), right);
        }
        case FilterNode::Kind::Not:
            // The flag flips at each "not", so under "not not" the comparisons are written plain
            // again.
            return QStringLiteral("(NOT %1)").arg(sql(*n.operands[0], !negated));
        }
        return QString();
    };
    return m_root ? sql(*m_root, false) : QStringLiteral("1");
}

// Evaluates the tree in memory, asking valueOf for each field's value in the row being tested. A
// null compared with a non-null value is plainly false, so "not" makes it true, just as toSql
// arranges.
bool CompiledFilter::matches(const std::function<QVariant(const Field&)>& valueOf) const
{
    std::function<bool(const Node&)> eval = [&](const Node& n) -> bool {
        switch (n.kind) {
        case FilterNode::Kind::Equals:
            return typedValuesEqual(valueOf(*n.field), n.value);
        case FilterNode::Kind::And:
            return eval(*n.operands[0]) && eval(*n.operands[1]);
        case FilterNode::Kind::Or:
            return eval(*n.operands[0]) || eval(*n.operands[1]);
        case FilterNode::Kind::Not:
            return !eval(*n.operands[0]);
        }
        return false;
    };
    return !m_root || eval(*m_root);
}

// Null and invalid values equal only each other. Int, LongLong and Double values are compared as
// doubles, so an int 2 equals a qint64 2. Anything else is compared by the text storedFromTyped
// gives for Memo.
bool typedValuesEqual(const QVariant& a, const QVariant& b)
{
    const bool aNull = !a.isValid() || a.isNull();
    const bool bNull = !b.isValid() || b.isNull();
    if (aNull || bNull)
        return aNull && bNull;
    const auto numeric = [](const QVariant& v) {
        const int t = v.typeId();
        return t == QMetaType::Int || t == QMetaType::LongLong || t == QMetaType::Double;
    };
    if (numeric(a) && numeric(b))
        return a.toDouble() == b.toDouble();
    return storedFromTyped(FieldType::Memo, a).toString() == storedFromTyped(FieldType::Memo, b).toString();
}

// A null value becomes IS NULL and adds no bind, so binds always holds exactly one value per "?".
QString equalsCondition(const QString& fieldName, const QVariant& value, QVariantList& binds)
{
    if (value.isNull() || !value.isValid())
        return quoteIdentifier(fieldName) + QStringLiteral(" IS NULL");
    binds << value;
    return quoteIdentifier(fieldName) + QStringLiteral(" = ?");
}

// Embedded double quotes are doubled, so a"b becomes "a""b".
QString quoteIdentifier(const QString& name)
{
    QString q = name;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

} // namespace zv
