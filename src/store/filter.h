// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Filter expressions of data sets, parsed by a small parser and never pasted into SQL:
//   ugyfel=17
//   (szakosztaly=3) and (tipus=2) and (aktiv='I')
//   not (fizetve='N') or ugyfel=-1
// A condition is a field name, "=" and a literal: an integer or a text in single quotes (a quote
// inside doubled). Conditions combine with "and", "or", "not" and parentheses; "not" binds
// tightest, then "and", then "or". Keywords and field names are read without regard to case.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <vector>

namespace zv {

class Field;

struct FilterNode {
    enum class Kind { Equals, And, Or, Not };
    Kind kind = Kind::Equals;
    QString field;                                     // Equals: the field name as written
    QVariant literal;                                  // Equals: qint64 or QString
    std::vector<std::unique_ptr<FilterNode>> operands; // And, Or: two; Not: one
};

class FilterExpression {
public:
    // Throws zv::Error with a Hungarian message naming the place of a mistake. The empty (or
    // blank) text gives the empty expression, which lets every row through.
    static FilterExpression parse(const QString& text);

    bool isEmpty() const { return !m_root; }
    const FilterNode* root() const { return m_root.get(); }

private:
    std::shared_ptr<const FilterNode> m_root;
};

// Finds the field a name in an expression stands for; throws zv::Error when there is none or
// when the field cannot be filtered on.
using FilterFieldResolver = std::function<const Field&(const QString& name)>;

// An expression bound to the fields of one data set, its literals read as the fields' values
// (so a text literal '' on a text field means null, and 'abc' on a number field is refused).
class CompiledFilter {
public:
    CompiledFilter() = default;
    CompiledFilter(const FilterExpression& filter, const FilterFieldResolver& resolve);

    bool isEmpty() const { return !m_root; }
    // SQL condition: identifiers quoted from the fields, literals appended to `binds` as "?".
    QString toSql(QVariantList& binds) const;
    // Whether a row passes; `valueOf` gives the row's typed value of a field.
    bool matches(const std::function<QVariant(const Field&)>& valueOf) const;

private:
    struct Node;
    std::shared_ptr<const Node> m_root;
};

// Equality of two typed values as filters and locates see it: null equals only null, numbers
// compare as numbers, everything else by its stored form.
bool typedValuesEqual(const QVariant& a, const QVariant& b);

// SQL text of an identifier, quoted.
QString quoteIdentifier(const QString& name);

// "field" = ? with the value bound, or "field" IS NULL for a null (nothing bound): the forms
// both back ends read through an index, where "IS ?" makes the server scan the whole table.
QString equalsCondition(const QString& fieldName, const QVariant& value, QVariantList& binds);

} // namespace zv
