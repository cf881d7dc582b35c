// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A data set whose rows live only in memory, kept in the order of one field (Hungarian
// alphabetical order for text, letter case ignored). Editing, appending and deleting work as on
// a stored table; nothing reaches the store. Equal keys keep the order the rows came in.
#include "store/dataset.h"

namespace zv {

struct MemoryColumn {
    QString name;
    FieldType type;
    int size = 0;
};

class MemoryTable : public DataSet {
    Q_OBJECT
public:
    // `db` only owns the data set (closing the connection closes it).
    MemoryTable(Database& db, const QList<MemoryColumn>& columns, QObject* parent = nullptr);
    ~MemoryTable() override;

    // Orders the rows by this field; the current row stays current.
    void setSortField(const QString& name);
    const QString& sortField() const { return m_sortField; }

protected:
    void openRows() override {}
    void closeRows() override {}
    int rowCount() const override { return int(m_rows.size()); }
    QVariantList storedRow(int row) const override { return m_rows[row]; }
    QVariantList freshRow(int row) override { return m_rows[row]; }
    int insertRow(const QVariantList& stored) override;
    int updateRow(int row, const QVariantList& original, const QVariantList& stored) override;
    int deleteRow(int row, const QVariantList& original) override;
    void filterChanged() override {}
    int reread(int current) override { return current; }

private:
    // Where a row with these values goes, after every row that does not sort after it.
    int placeFor(const QVariantList& values) const;
    bool sortsBefore(const QVariantList& a, const QVariantList& b) const;

    QList<QVariantList> m_rows;
    QString m_sortField;
    int m_sortIndex = -1;
};

} // namespace zv
