// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/collation.h"

#include <QCollator>
#include <QLocale>

namespace zv {

namespace {

QCollator& hungarianCollator()
{
    static QCollator collator = [] {
        QCollator c{QLocale(QLocale::Hungarian, QLocale::Hungary)};
        c.setCaseSensitivity(Qt::CaseInsensitive);
        return c;
    }();
    return collator;
}

} // namespace

QString foldCase(const QString& text)
{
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

} // namespace zv
