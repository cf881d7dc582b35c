// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The embedded back end: one SQLite file in a database folder, and the lock file whose flock
// tells which copies have the folder open.
#include "store/connection.h"

struct sqlite3;

namespace zv {

class SqliteConnection : public Connection {
public:
    // Takes over an open handle and the descriptor of the folder's lock file (-1: none).
    SqliteConnection(sqlite3* db, int lockFd);
    ~SqliteConnection() override;

    sqlite3* handle() const { return m_db; }

    Kind kind() const override { return Kind::Folder; }
    std::unique_ptr<StatementBackend> prepare(const QString& sql, QString& tail) override;
    bool inTransaction() const override;
    void setBusyTimeout(int milliseconds) override;
    QStringList tableNames() override;
    bool describeTable(const QString& name, TableInfo& info) override;
    bool describeIndex(const QString& table, const QString& index, QList<IndexField>& fields) override;
    bool tryLockExclusive() override;
    void unlockExclusive() override;

private:
    sqlite3* m_db;
    int m_lockFd;
};

} // namespace zv
