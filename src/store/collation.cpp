// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/collation.h"

#include <QCollator>
#include <QLocale>

namespace zv {

namespace {

// Two function-local statics, built once on first use and shared by every caller, both for
// Hungarian as used in Hungary; only the first ignores letter case.
QCollator& hungarianCollator(Qt::CaseSensitivity cs = Qt::CaseInsensitive)
{
    static QCollator insensitive = [] {
        QCollator c{QLocale(QLocale::Hungarian, QLocale::Hungary)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    static QCollator cased{QLocale(QLocale::Hungarian, QLocale::Hungary)};
    return cs == Qt::CaseInsensitive ? insensitive : cased;
}

} // namespace

QString foldCase(const QString& text)
{
    // Unicode case folding rather than lower-casing, so matching does not depend on the locale.
    return text.toCaseFolded();
}

int compareHungarian(const QString& a, const QString& b)
{
    return hungarianCollator().compare(a, b);
}

QCollatorSortKey hungarianSortKey(const QString& text)
{
    return hungarianCollator().sortKey(text);
}

int compareHungarianCased(const QString& a, const QString& b)
{
    return hungarianCollator(Qt::CaseSensitive).compare(a, b);
}

} // namespace zv
