// SPDX-License-Identifier: GPL-3.0-or-later
#include "report/expression.h"

#include "base/error.h"
#include "store/dataset.h"
#include "store/field.h"

#include <cmath>
#include <vector>

namespace zv {

// Parses report box expressions into a node tree and evaluates them against a row of a data set,
// keeping running totals for SUM and COUNT. The Parser is a recursive descent through concat and
// term: '+' binds left to right, and a term is a quoted text, a number, a bracketed or bare field
// name, PAGENUMBER, or one of four functions. Evaluation walks the tree with a Context, and field
// nodes look up their Field lazily and cache it per data set. The totals live in the Sum nodes
// themselves, so the order in which the caller runs addRow and resetSums decides what each SUM
// shows.
QString FormatNumeric(const QString& format, double value)
{
    return formatNumber(std::round(value), format);
}

struct ReportExpression::Node {
    enum class Kind { Literal, Field, PageNumber, Sum, FormatNumeric, Copy, Concat };
    explicit Node(Kind k, QVariant value = {}) : kind(k), literal(std::move(value)) {}
    Kind kind;
    QVariant literal;
    QString name;
    std::vector<std::unique_ptr<Node>> args;
    // These are mutable so that const evaluation can still cache the looked-up field; boundTo
    // records which data set that cache belongs to.
    mutable const DataSet* boundTo = nullptr;
    mutable const Field* field = nullptr;
    // This is the running total of a Sum node. COUNT leaves `name` empty and adds 1 for each row.
    double sum = 0;

    const Field* resolve(const DataSet* data) const
    {
        if (!data)
            return nullptr;
        // The field is looked up again whenever the data set changes, so a node never reads a
        // Field from an earlier data set. An unknown name throws here, on first use, not while
        // parsing.
        if (boundTo != data) {
            field = data->findField(name);
            if (!field)
                throw Error(QStringLiteral("A jelentés ismeretlen mezőre hivatkozik: %1").arg(name));
            boundTo = data;
        }
        return field;
    }
};

namespace {

using Node = ReportExpression::Node;

class Parser {
public:
    explicit Parser(const QString& text) : m_text(text) {}

    std::unique_ptr<Node> parse()
    {
        auto node = concat();
        skipBlanks();
        // Text left over after the whole expression, such as a stray ')', fails instead of being
        // ignored.
        if (m_pos < m_text.size())
            fail();
        return node;
    }

private:
    [[noreturn]] void fail() const { throw Error(QStringLiteral("Hibás kifejezés a jelentésben: %1").arg(m_text)); }
    void skipBlanks()
    {
        while (m_pos < m_text.size() && m_text.at(m_pos).isSpace())
            ++m_pos;
    }
    bool take(QChar c)
    {
        skipBlanks();
        if (m_pos < m_text.size() && m_text.at(m_pos) == c) {
            ++m_pos;
            return true;
        }
        return false;
    }
    void expect(QChar c)
    {
        if (!take(c))
            fail();
    }

    std::unique_ptr<Node> concat()
    {
        auto left = term();
        // Joining is left-associative: 'a' + 'b' + 'c' becomes Concat(Concat(a, b), c).
        while (take(QLatin1Char('+'))) {
            auto node = std::make_unique<Node>(Node::Kind::Concat);
            node->args.push_back(std::move(left));
            node->args.push_back(term());
            left = std::move(node);
        }
        return left;
    }

    std::unique_ptr<Node> term()
    {
        skipBlanks();
        if (m_pos >= m_text.size())
            fail();
        const QChar c = m_text.at(m_pos);
        if (c == QLatin1Char('\'')) {
            QString s;
            ++m_pos;
            while (true) {
                if (m_pos >= m_text.size())
                    fail();
                if (m_text.at(m_pos) == QLatin1Char('\'')) {
                    // A doubled quote inside a quoted text stands for one quote, so 'it''s' yields
                    // it's.
                    if (m_pos + 1 < m_text.size() && m_text.at(m_pos + 1) == QLatin1Char('\'')) {
                        s += QLatin1Char('\'');
                        m_pos += 2;
                        continue;
                    }
                    ++m_pos;
                    break;
                }
                s += m_text.at(m_pos++);
            }
            return std::make_unique<Node>(Node::Kind::Literal, s);
        }
        if (c.isDigit() || c == QLatin1Char('-')) {
            const qsizetype start = m_pos++;
            while (m_pos < m_text.size() && (m_text.at(m_pos).isDigit() || m_text.at(m_pos) == QLatin1Char('.')))
                ++m_pos;
            bool ok = false;
            const double d = m_text.mid(start, m_pos - start).toDouble(&ok);
            if (!ok)
                fail();
            return std::make_unique<Node>(Node::Kind::Literal, d);
        }
        if (c == QLatin1Char('[')) {
            // Everything up to the first ']' is the name, spaces included, so a bracketed name
            // cannot itself contain ']'.
            const qsizetype close = m_text.indexOf(QLatin1Char(']'), m_pos);
            if (close < 0)
                fail();
            auto node = std::make_unique<Node>(Node::Kind::Field);
            node->name = m_text.mid(m_pos + 1, close - m_pos - 1);
            m_pos = close + 1;
            return node;
        }
        if (!(c.isLetter() || c == QLatin1Char('_')))
            fail();
        const qsizetype start = m_pos;
        while (m_pos < m_text.size() && (m_text.at(m_pos).isLetterOrNumber() || m_text.at(m_pos) == QLatin1Char('_')))
            ++m_pos;
        const QString name = m_text.mid(start, m_pos - start);
        const QString upper = name.toUpper();
        // A bare word without '(' is a field, except PAGENUMBER in any letter case; a field with
        // that exact name can only be reached as [PAGENUMBER].
        if (!take(QLatin1Char('('))) {
            if (upper == u"PAGENUMBER")
                return std::make_unique<Node>(Node::Kind::PageNumber);
            auto node = std::make_unique<Node>(Node::Kind::Field);
            node->name = name;
            return node;
        }
        Node::Kind kind;
        std::size_t arity;
        if (upper == u"SUM") {
            kind = Node::Kind::Sum;
            arity = 1;
        } else if (upper == u"COUNT") {
            kind = Node::Kind::Sum;
            arity = 0;
        } else if (upper == u"FORMATNUMERIC") {
            kind = Node::Kind::FormatNumeric;
            arity = 2;
        } else if (upper == u"COPY") {
            kind = Node::Kind::Copy;
            arity = 3;
        } else {
            fail();
        }
        auto node = std::make_unique<Node>(kind);
        // An empty argument list passes here, but only COUNT then meets its arity; SUM() fails the
        // check below.
        if (!take(QLatin1Char(')'))) {
            do
                node->args.push_back(concat());
            while (take(QLatin1Char(',')));
            expect(QLatin1Char(')'));
        }
        if (node->args.size() != arity)
            fail();
        // SUM's argument must be a plain field. Its name is copied onto the Sum node itself, so
        // addRow resolves and caches the field on this node.
        if (kind == Node::Kind::Sum && arity == 1) {
            if (node->args[0]->kind != Node::Kind::Field)
                fail();
            node->name = node->args[0]->name;
        }
        return node;
    }

    QString m_text;
    qsizetype m_pos = 0;
};

bool isNumber(const QVariant& v)
{
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::Double:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return true;
    default:
        return false;
    }
}

QVariant eval(const Node& n, const ReportExpression::Context& c)
{
    switch (n.kind) {
    case Node::Kind::Literal:
        return n.literal;
    case Node::Kind::Field: {
        const Field* f = n.resolve(c.data);
        // Row -1, or a null data set (for which resolve returns null), gives an empty value
        // instead of an error.
        return f && c.row >= 0 ? f->valueAt(c.row) : QVariant();
    }
    case Node::Kind::PageNumber:
        return c.page;
    case Node::Kind::Sum:
        return n.sum;
    case Node::Kind::FormatNumeric:
        return FormatNumeric(eval(*n.args[0], c).toString(), eval(*n.args[1], c).toDouble());
    case Node::Kind::Copy: {
        const QString s = textOfValue(eval(*n.args[0], c));
        // COPY counts characters from 1, raises a start below 1 to 1 and a negative count to 0;
        // for example COPY('abcdef', 2, 3) gives 'bcd'.
        const qsizetype from = qMax<qsizetype>(1, qsizetype(eval(*n.args[1], c).toDouble()));
        const qsizetype count = qMax<qsizetype>(0, qsizetype(eval(*n.args[2], c).toDouble()));
        return s.mid(from - 1, count);
    }
    case Node::Kind::Concat: {
        const QVariant a = eval(*n.args[0], c);
        const QVariant b = eval(*n.args[1], c);
        // Two numbers add, and anything else joins as text; number literals parse as doubles, so 1
        // + 2 gives 3.
        if (isNumber(a) && isNumber(b))
            return a.toDouble() + b.toDouble();
        return textOfValue(a) + textOfValue(b);
    }
    }
    return {};
}

template <class F>
void forEachSum(Node& n, F f)
{
    if (n.kind == Node::Kind::Sum)
        f(n);
    for (auto& a : n.args)
        forEachSum(*a, f);
}

} // namespace

ReportExpression::ReportExpression(const QString& text) : m_root(Parser(text).parse()) {}
ReportExpression::~ReportExpression() = default;
ReportExpression::ReportExpression(ReportExpression&&) noexcept = default;
ReportExpression& ReportExpression::operator=(ReportExpression&&) noexcept = default;

QVariant ReportExpression::value(const Context& context) const
{
    return eval(*m_root, context);
}

QString ReportExpression::text(const Context& context) const
{
    if (m_root->kind == Node::Kind::Field) {
        const Field* f = m_root->resolve(context.data);
        return f && context.row >= 0 ? f->displayTextAt(context.row) : QString();
    }
    return textOfValue(value(context));
}

bool ReportExpression::hasSums() const
{
    bool any = false;
    forEachSum(*m_root, [&](Node&) { any = true; });
    return any;
}

void ReportExpression::addRow(const DataSet& data, int row)
{
    // Each row adds to every Sum node in the tree, nested ones included. A field unknown in `data`
    // throws from resolve.
    forEachSum(*m_root, [&](Node& n) {
        if (n.name.isEmpty())
            n.sum += 1; // COUNT()
        else if (const Field* f = n.resolve(&data))
            n.sum += f->valueAt(row).toDouble();
    });
}

void ReportExpression::resetSums()
{
    // COUNT nodes are zeroed too, since they are Sum nodes.
    forEachSum(*m_root, [](Node& n) { n.sum = 0; });
}

} // namespace zv
