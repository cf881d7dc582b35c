#pragma once
// A read-only data set on the rows of one SELECT that reads its rows as they are looked at: the
// row count when opened, then runs of rows around the rows asked for, keeping a bounded number
// in memory. A long result shows at once and takes little memory; reading on in order takes
// ever longer runs, so walking all rows (an export) stays fast. No read lock is held between
// two reads, so other copies can write meanwhile; a run read later shows the rows as they are
// then.
//
//   CursorQuery q(db);
//   q.setSql("SELECT * FROM dijfizet");
//   q.open();
#include "store/dataset.h"

#include <map>

namespace zv {

class CursorQuery : public DataSet {
    Q_OBJECT
public:
    explicit CursorQuery(Database& db, QObject* parent = nullptr);
    ~CursorQuery() override;

    // One statement that gives rows; set while closed.
    void setSql(const QString& sql);
    const QString& sql() const { return m_sql; }

    // Rows kept in memory at most (a run being read may exceed it until the next read).
    static constexpr int kKeptRows = 200000;
    int keptRows() const;

protected:
    void openRows() override;
    void closeRows() override;
    int rowCount() const override { return m_count; }
    QVariantList storedRow(int row) const override;
    QVariantList freshRow(int row) override;
    int insertRow(const QVariantList& stored) override;
    int updateRow(int row, const QVariantList& original, const QVariantList& stored) override;
    int deleteRow(int row, const QVariantList& original) override;
    void filterChanged() override;
    int reread(int current) override;
    void checkWritable() const override;

private:
    struct Run {
        QList<QVariantList> rows;
        quint64 used = 0;
    };
    // Reads a run of at most `size` rows from `first`.
    QList<QVariantList> readRun(int first, int size) const;
    int countRows() const;

    QString m_sql;
    int m_count = 0;
    int m_columns = 0;
    mutable std::map<int, Run> m_runs;  // by first row
    mutable int m_lastEnd = -1;         // the row after the last run read
    mutable int m_nextSize = 0;
    mutable quint64 m_clock = 0;
};

} // namespace zv
