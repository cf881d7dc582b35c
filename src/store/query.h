// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A data set on the rows of one SELECT, read when it is opened (read-only).
//
//   Query q(db);
//   q.setSql("SELECT * FROM dijfizet WHERE dat_fizetve BETWEEN :d1 AND :d2");
//   q.setParam("d1", QDate(2024, 4, 10));
//   q.setParam("d2", QDate(2024, 5, 10));
//   q.open();
//
// Fields are the result's columns, named as SQLite names them; a name met a second time gets
// "_1" ("_2", ...) appended. A column taken from a table keeps that field's type; a computed
// one is typed by its values. A filter (filter.h) selects among the rows already read.
// Errors carry SQLite's own message. The rows are kept packed (a few bytes per value), so a
// result of a million rows fits in memory.
//
// Read as looked at (Reading::AsLookedAt, the SQL window's free text), the query reads the row
// count when opened, then runs of rows around the rows asked for, keeping a bounded number in
// memory: a long result shows at once, and reading on in order takes ever longer runs, so walking
// all rows (an export) stays fast. No read lock is held between two reads, so other copies can
// write meanwhile; a run read later shows the rows as they are then. Such a query has no filter
// no row order and no parameters of its own, and its statement is kept out of the program's statement log.
#include "base/progress.h"
#include "store/dataset.h"

#include <QVariantMap>

#include <functional>
#include <memory>

namespace zv {

class Statement;

class Query : public DataSet {
    Q_OBJECT
public:
    enum class Reading { AllWhenOpened, AsLookedAt };

    explicit Query(Database& db, QObject* parent = nullptr);
    ~Query() override;

    // How the rows are read (see above); set while closed.
    void setReading(Reading reading);
    // Rows kept in memory at most when read as looked at (a run being read may exceed it until
    // the next read); and how many are kept now.
    static constexpr int kKeptRows = 200000;
    int keptRows() const;

    // One statement; it must give rows. Set while closed.
    void setSql(const QString& sql);
    const QString& sql() const { return m_sql; }
    // A named parameter (":d1" or "d1"); every parameter of the text needs a value.
    void setParam(const QString& name, const QVariant& value);
    void clearParams() { m_params.clear(); }
    // Orders the rows once they are read, by these result columns in turn: texts in Hungarian
    // alphabetical order (as the member list), empty ones first, other values by value; rows
    // alike keep the order the statement gave. Each distinct text's collation key is made once,
    // so this costs less than the same order asked of the store. Set while closed.
    void setRowOrder(const QStringList& columns);
    // While opening, the step is told the rows read now and then; a stop asked for ends the
    // reading and open() throws zv::Error (the query stays closed).
    void setReadProgress(Progress progress) { m_readProgress = std::move(progress); }

protected:
    void openRows() override;
    void closeRows() override;
    int rowCount() const override;
    QVariantList storedRow(int row) const override;
    QVariant storedValue(int row, int fieldIndex) const override;
    QVariantList freshRow(int row) override;
    int insertRow(const QVariantList& stored) override;
    int updateRow(int row, const QVariantList& original, const QVariantList& stored) override;
    int deleteRow(int row, const QVariantList& original) override;
    void filterChanged() override;
    int reread(int current) override;
    void checkWritable() const override;

private:
    struct Runs; // the runs of rows read as looked at

    // The fields of a result: its columns, a name met a second time with "_1" ("_2", ...)
    // appended; a column taken from a table has that field's type, a computed one is typed by
    // `computed`.
    static QList<ColumnDef> resultFields(Statement& st,
                                         const std::function<void(int column, ColumnDef& field)>& computed);

    void readRows();
    void openLookedAt();
    QList<QVariantList> readRun(int first, int size) const;
    int countRows() const;
    QVariantList lookedAtRow(int row) const;
    void orderRows(const QStringList& columnNames);
    void applyFilter();
    // Where the stored row (before filtering) begins: its block and its place in it.
    const char* packedRow(int storedIndex) const
    {
        const quint64 start = m_rowStarts[size_t(storedIndex)];
        return m_blocks[size_t(start >> 32)].constData() + (start & 0xffffffffu);
    }
    int storedIndex(int row) const { return m_useVisible ? m_visible[size_t(row)] : row; }
    QVariant unpackedValue(int storedIndex, int fieldIndex) const;

    QString m_sql;
    QVariantMap m_params; // by upper-case name without the colon
    QStringList m_rowOrder;
    Progress m_readProgress;
    // The stored values of every row read, one after another, in blocks of about a megabyte (one
    // growing buffer would be copied whole at every growth, twice the memory for a moment).
    std::vector<QByteArray> m_blocks;
    std::vector<quint64> m_rowStarts; // block << 32 | offset
    int m_columns = 0;
    std::vector<int> m_visible; // rows passing the filter, when one applies
    bool m_useVisible = false;
    std::unique_ptr<Runs> m_runs; // reading as looked at: null otherwise
};

} // namespace zv
