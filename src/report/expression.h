// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The expressions of report boxes and group headers:
//
//   Ugyfel_nev                          a field: prints its display text
//   'oldal: ' + PAGENUMBER              texts and numbers joined with +
//   FORMATNUMERIC('### ### ##0', SUM(fdij))
//   COPY(Ugyfel_nev, 1, 1)
//   [any field name]                    a field whose name is no plain word
//   COUNT()                             the number of detail rows, counted like SUM
//
// SUM(field) sums the field over the detail rows added since the expression's last reset; each
// box has its own expression and so its own sum. Field names are matched without regard to case.
#include <QString>
#include <QVariant>

#include <memory>

namespace zv {

class DataSet;

// The value rounded to a whole number (a half away from zero), digits grouped by `format`:
// FormatNumeric("### ### ##0", -1499.5) is "-1 500".
QString FormatNumeric(const QString& format, double value);

class ReportExpression {
public:
    struct Context {
        const DataSet* data = nullptr;
        int row = -1; // -1: no row (an empty report); fields are empty
        int page = 0; // the page number, from 1
    };

    // Throws zv::Error naming the mistake.
    explicit ReportExpression(const QString& text);
    ~ReportExpression();
    ReportExpression(ReportExpression&&) noexcept;
    ReportExpression& operator=(ReportExpression&&) noexcept;

    QVariant value(const Context& context) const;
    // What a box prints: a bare field its display text, anything else its value as text.
    QString text(const Context& context) const;

    bool hasSums() const;
    void addRow(const DataSet& data, int row);
    void resetSums();

    struct Node;

private:
    std::unique_ptr<Node> m_root;
};

} // namespace zv
