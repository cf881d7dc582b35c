// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The connection to one database: a folder holding the store file zelvanor.sqlite, or a
// database on a server, named by a connection URI (postgresql://host[:port]/dbname?user=...)
// where a folder would stand. Either back end sits behind connection.h.
//
// The main program's connection is named "regiszter" and opened with the classic parameter
// list {"PATH=<folder>", "DEFAULT DRIVER=PARADOX", "ENABLE BCD=FALSE"}. Every table and query
// data set works through a Database; every write is committed (and on disk) before the call
// that made it returns. Several copies of the program may open one folder at once: writes take
// the store's write lock (BEGIN IMMEDIATE) and wait for another copy's lock up to the busy
// timeout before giving up with a clear message.
//
// Errors are thrown as zv::Error with a Hungarian message; SQL errors carry SQLite's own text.
#include "store/field.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantMap>

#include <map>
#include <memory>

struct sqlite3;

namespace zv {

class Connection;
class DataSet;

// A column of a stored table as the store describes it.
struct ColumnInfo {
    QString name;
    FieldType type = FieldType::Memo;
    int size = 0;
    bool notNull = false;
};

struct TableInfo {
    QString name;                               // as stored
    QList<ColumnInfo> columns;                  // in stored order
    QStringList primaryKey;                     // key fields in key order; empty when the table has none
    int rowidColumn = -1;                       // the INTEGER key column that is the row's own id, or -1
    QString rowidName;                          // what names the row's own id in SQL
    int columnIndex(const QString& name) const; // without regard to case; -1 when missing
};

struct IndexField {
    QString name;
    bool descending = false;
};

class Database {
public:
    static constexpr const char* kStoreFileName = "zelvanor.sqlite";
    // The file whose locks tell which copies have the folder open (for exclusive use).
    static constexpr const char* kLockFileName = "zelvanor.lck";
    static constexpr int kDefaultBusyTimeoutMs = 5000;
    // Marks a store file as this program's ("ZELV").
    static constexpr int kApplicationId = 0x5a454c56;

    explicit Database(const QString& name = QStringLiteral("regiszter"));
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Creates the store with the whole schema in a folder (made when missing) that holds no
    // store yet, or in a server database that holds no tables yet. Nothing is left behind when
    // it fails.
    static void createStore(const QString& folder);
    // Drops what createStore made in a server database, leaving it empty again, in one
    // transaction; for a copy onto the server that failed part-way.
    static void dropServerStore(const QString& uri);
    // Whether a catalogue path names a database on a server (a connection URI).
    static bool isServerLocation(const QString& path);
    // The parameter list for a folder.
    static QStringList connectionParams(const QString& folder);
    // Whether the folder holds no store but the table files of the program's earlier generation
    // (a table of the schema as "<name>.DB", in any letter case), which the maintenance program
    // converts; and what to tell the user about such a folder.
    static bool holdsOldTables(const QString& folder);
    static QString oldTablesMessage(const QString& folder);

    // Opens with the parameter list: "PATH=" (required), "DEFAULT DRIVER=PARADOX" and
    // "ENABLE BCD=FALSE" (the only values there are). A missing folder or store, a file that is
    // not a store of this program, a damaged one, one that cannot be written and one that
    // another copy uses exclusively are refused with a message saying which, and left
    // unchanged; a folder of the earlier generation's tables says so (oldTablesMessage). An open
    // connection is closed first.
    void open(const QStringList& params);
    // PRAGMA quick_check within a time budget: Damaged when the store reports damage,
    // NotFinished when the budget ran out or another copy's lock was in the way.
    enum class CheckResult { Sound, Damaged, NotFinished };
    CheckResult quickCheck(int budgetMs);

    // What a full check of the store finds wrong (at most `limit` findings); empty when sound.
    // A server keeps its own files whole and reports nothing.
    QStringList integrityProblems(int limit = 10);
    // Builds every index of a table anew.
    void reindexTable(const QString& table);

    // Closes every data set of the connection, then the connection.
    void close();
    bool isOpen() const { return m_conn != nullptr; }
    bool isServer() const;
    const QString& name() const { return m_name; }
    // The folder, or the server's connection URI (without a password).
    const QString& folder() const { return m_folder; }
    QString storePath() const;
    // Whether a transaction is open on the connection.
    bool inTransaction() const;

    // How long a write waits for another copy's lock; applies from the next open as well.
    void setBusyTimeout(int milliseconds);
    int busyTimeout() const { return m_busyTimeoutMs; }

    // Runs every statement of the text in order (the classic column types of CREATE TABLE and
    // ALTER TABLE are translated first, see sqltranslate.h). Named parameters (":d1") take their
    // values from `params` (keys without the colon). Each writing statement is committed on its
    // own unless an explicit transaction is open. When a statement fails, a transaction that the
    // text itself began is rolled back.
    void exec(const QString& sql, const QVariantMap& params = {});
    // The first column of the first row of a query; null when it gives no row.
    QVariant scalar(const QString& sql, const QVariantMap& params = {});

    // The largest value of a field plus one; 1 for an empty table. Table and field must exist.
    int NextId(const QString& table, const QString& field);

    // Names of the stored tables (without SQLite's own) and of one table's fields.
    QStringList tableNames();
    QStringList fieldNames(const QString& table);
    // The stored description of a table; "ugyfel.DB" and "UGYFEL" name "ugyfel" too.
    const TableInfo& tableInfo(const QString& table);
    // The fields of a named index of a table; throws when the table has no such index.
    QList<IndexField> indexFields(const QString& table, const QString& index);

    // Exclusive use of the database: refused while another copy has the folder open, and while
    // held, no other copy can open it. Nested uses share one exclusive lock.
    class ExclusiveUse {
    public:
        // `what` names the object in the refusal ("a(z) emil tábla").
        ExclusiveUse(Database& db, const QString& what);
        ~ExclusiveUse();
        ExclusiveUse(const ExclusiveUse&) = delete;
        ExclusiveUse& operator=(const ExclusiveUse&) = delete;

    private:
        Database& m_db;
    };

    // Non-zero while a ReadTransaction of this connection's own is open and nothing has been
    // written through the connection since it began (writes go through WriteTransaction or
    // exec): a number for that view of the store. What was read under one number stays true for
    // as long as the number stays the same, so a reader may keep its answers that long.
    quint64 stableReadView() const { return m_stableReadView; }

    // Many reads under one shared lock and one consistent view of the store, instead of a lock
    // taken and dropped by every statement (an export reads each row on its own). Other copies
    // cannot commit a write while it is held, so hold it only for one run of reads. Inside
    // another transaction it does nothing.
    class ReadTransaction {
    public:
        explicit ReadTransaction(Database& db);
        ~ReadTransaction();
        ReadTransaction(const ReadTransaction&) = delete;
        ReadTransaction& operator=(const ReadTransaction&) = delete;

    private:
        Database& m_db;
        bool m_own;
    };

    // One write transaction (BEGIN IMMEDIATE) that rolls back unless committed. Begun inside
    // another one it is a savepoint of it: its commit keeps its changes for the outer one to
    // commit, and its rollback undoes only them.
    class WriteTransaction {
    public:
        explicit WriteTransaction(Database& db);
        ~WriteTransaction();
        void commit();
        WriteTransaction(const WriteTransaction&) = delete;
        WriteTransaction& operator=(const WriteTransaction&) = delete;

    private:
        Database& m_db;
        bool m_nested;
        bool m_done = false;
    };

    Connection* handle() const; // throws when closed
    // The embedded store's own handle, for what only it can do (online backup, checks); throws
    // on a server database.
    sqlite3* sqliteHandle() const;

private:
    friend class DataSet;
    void attach(DataSet* ds) { m_dataSets.append(ds); }
    void detach(DataSet* ds) { m_dataSets.removeAll(ds); }
    void runStatements(const QString& sql, const QVariantMap& params);
    void openFolder(QString path);
    // Runs a statement of transaction control, giving up quietly (a lost connection, a
    // transaction the back end has already ended).
    void runQuietly(const QString& sql);

    QString m_name;
    QString m_folder;
    std::unique_ptr<Connection> m_conn;
    int m_busyTimeoutMs = kDefaultBusyTimeoutMs;
    int m_exclusiveCount = 0;
    QList<DataSet*> m_dataSets;
    std::map<QString, std::unique_ptr<TableInfo>> m_tableInfo; // by upper-case name
    quint64 m_stableReadView = 0;
    quint64 m_readViews = 0; // read views begun so far
};

} // namespace zv
