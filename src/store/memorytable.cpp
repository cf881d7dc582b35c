// SPDX-License-Identifier: GPL-3.0-or-later
#include "memorytable.h"

#include "collation.h"

#include <algorithm>

namespace zv {

MemoryTable::MemoryTable(Database& db, const QList<MemoryColumn>& columns, QObject* parent) : DataSet(db, parent)
{
    QList<ColumnDef> defs;
    for (const MemoryColumn& c : columns)
        defs << ColumnDef{c.name, c.type, c.size};
    setStoredFields(defs);
}

MemoryTable::~MemoryTable() = default;

// With no sort field every row counts as equal, so rows keep their order. Text on either side
// compares in Hungarian order; other values use QVariant::compare, where any answer but Less
// (unordered mismatched types included) means not before.
bool MemoryTable::sortsBefore(const QVariantList& a, const QVariantList& b) const
{
    if (m_sortIndex < 0)
        return false;
    const QVariant& x = a[m_sortIndex];
    const QVariant& y = b[m_sortIndex];
    if (x.typeId() == QMetaType::QString || y.typeId() == QMetaType::QString)
        return compareHungarian(x.toString(), y.toString()) < 0;
    return QVariant::compare(x, y) == QPartialOrdering::Less;
}

int MemoryTable::placeFor(const QVariantList& values) const
{
    // upper_bound lands after every row equal to the new one: with keys 1, 2, 2, 3 a new 2 gets
    // index 3, so equal keys keep their arrival order.
    const auto at = std::upper_bound(
        m_rows.begin(), m_rows.end(), values,
        [this](const QVariantList& v, const QVariantList& row) { return sortsBefore(v, row); });
    return int(at - m_rows.begin());
}

void MemoryTable::setSortField(const QString& name)
{
    m_sortField = name;
    m_sortIndex = fieldByName(name).index();
    const int current = currentRow();
    // The current row's values are copied before sorting and found again by equality; among
    // identical rows the first is taken.
    const QVariantList kept = current >= 0 ? m_rows[current] : QVariantList();
    std::stable_sort(m_rows.begin(), m_rows.end(),
                     [this](const QVariantList& a, const QVariantList& b) { return sortsBefore(a, b); });
    if (!isActive())
        return;
    int place = current < 0 ? -1 : 0;
    if (current >= 0)
        for (int i = 0; i < m_rows.size(); ++i)
            if (m_rows[i] == kept) {
                place = i;
                break;
            }
    rowsReplaced(place);
}

int MemoryTable::insertRow(const QVariantList& stored)
{
    const int at = placeFor(stored);
    m_rows.insert(at, stored);
    return at;
}

int MemoryTable::updateRow(int row, const QVariantList&, const QVariantList& stored)
{
    // Removing and then reinserting moves an edited row to its sorted place; the index returned is
    // where it landed.
    m_rows.removeAt(row);
    return insertRow(stored);
}

int MemoryTable::deleteRow(int row, const QVariantList&)
{
    m_rows.removeAt(row);
    // The row that takes the deleted one's place becomes current, or the new last row; an emptied
    // table gives -1.
    return std::min(row, int(m_rows.size()) - 1);
}

} // namespace zv
