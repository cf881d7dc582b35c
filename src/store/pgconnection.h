// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The server back end: one database on a PostgreSQL server through libpq, named by a
// connection URI (postgresql://host[:port]/dbname?user=...).
//
// Tables keep the schema's names, lower-cased as the server stores unquoted names; results
// give the schema's spelling back. A table without a single integer key has a row id column of
// its own ("rowid", last, left out of descriptions and of results that do not name it).
// Texts order in Hungarian by an ICU collation created with the schema; zv_fold is the same
// case folding as the embedded store's foldCase. Exclusive use is a session advisory lock that every
// open copy holds shared.
#include "store/connection.h"
#include "store/sqltranslate.h"

#include <QHash>
#include <QSet>

#include <functional>
#include <memory>

struct pg_conn;

namespace zv {

// Asks for the password of a server when neither the URI nor libpq's password file gives one;
// an empty answer gives up. The windows set it to a masked prompt.
using ServerPasswordPrompt = std::function<QString(const QString& uriWithoutPassword)>;
void SetServerPasswordPrompt(ServerPasswordPrompt prompt);

// The statements prepared on the server in this session, by their text: a statement made again
// (the fee items of the next member) finds its plan ready. Shared with the statements, which may
// outlive their connection.
struct PreparedServerStatements {
    struct Kept {
        QByteArray name; // the server's name, once the text has run twice
        int runs = 0;
        int users = 0; // statements holding the name
    };
    quint64 session = 0; // counts the sessions: a reconnection starts a new one
    QHash<QString, Kept> byText;
    QList<QByteArray> unused; // names no statement holds any more, dropped with the next prepare
};

class PgConnection : public Connection {
public:
    // Whether the text names a server database: a connection URI (postgresql://...) or libpq's
    // key=value form (host=... dbname=...).
    static bool isServerAddress(const QString& text);
    // The address as it was written, less its password (after the user name, or a password=
    // option), for settings, titles and messages. An address libpq cannot read, or one whose
    // password cannot be told apart, is refused with the reason; the message never quotes it.
    static QString withoutPassword(const QString& address);
    // Whether the address holds a password; false for one that cannot be read at all.
    static bool holdsPassword(const QString& address);
    // Opens a database the schema was created in; refused (with a Hungarian message) when the
    // server cannot be reached, the login fails, the database is not this program's, or another
    // copy uses it exclusively.
    static std::unique_ptr<PgConnection> open(const QString& uri, int busyTimeoutMs);
    // Creates the whole schema in an existing database that holds no tables yet, in one
    // transaction.
    static void createSchema(const QString& uri);
    // Drops every table and what createSchema made besides, in one transaction.
    static void dropSchema(const QString& uri);
    ~PgConnection() override;

    Kind kind() const override { return Kind::Server; }
    std::unique_ptr<StatementBackend> prepare(const QString& sql, QString& tail) override;
    bool inTransaction() const override;
    void setBusyTimeout(int milliseconds) override;
    QStringList tableNames() override;
    bool describeTable(const QString& name, TableInfo& info) override;
    bool describeIndex(const QString& table, const QString& index, QList<IndexField>& fields) override;
    bool tryLockExclusive() override;
    void unlockExclusive() override;

    pg_conn* handle() const { return m_conn; }
    // The schema's spelling of a column of a table (by the table's object id).
    QString columnSpelling(unsigned tableOid, const QString& column);
    // Whether a column of a table (by object id and column number) is a logical one, which a
    // result gives as its domain's base type.
    bool isLogicalColumn(unsigned tableOid, int column);
    enum class TransactionEnd { None, Commit, Rollback };
    // Before each statement: a session the server ended since the last statement (a restart,
    // an administrator's kill) is made again, once, so the statement runs when the server is
    // back. Returns 0, or the store's code with `error` when the statement may not run: the
    // server cannot be reached, or the session took a transaction along. That transaction's
    // statements are then refused (kTransactionLost) until its owner ends it, so none of them
    // runs outside it.
    int beforeStatement(TransactionEnd end, QString& error);
    // beforeStatement that throws the store's message.
    void ensureConnected();
    // The code a failed statement reports: a session lost inside a transaction loses the
    // transaction as well.
    int statementFailed(int code, bool inTransaction, TransactionEnd end, const QString& error);
    QByteArray newStatementName();
    const std::shared_ptr<PreparedServerStatements>& preparedStatements() const { return m_prepared; }
    void dropUnusedStatements();

private:
    explicit PgConnection(pg_conn* conn);
    static pg_conn* connect(const QString& uri);
    void startSession();
    // Brings the functions of a database an earlier version made up to this one's.
    void upgradeFunctions(const QString& shown);
    bool lockQuery(const QString& sql);
    bool sessionEnded();

    pg_conn* m_conn;
    int m_busyTimeoutMs = 5000;
    bool m_transactionLost = false;                 // until the lost transaction's owner ends it
    QString m_lostWords;                            // what was said when the session was found lost
    QString m_farewell;                             // the server's words when it ended the session
    QHash<unsigned, QString> m_tableNames;          // by object id
    QHash<unsigned, QSet<int>> m_logicalColumns;    // column numbers, by the table's object id
    QHash<QString, ServerStatement> m_translations; // by the text as written
    quint64 m_statementNumber = 0;
    std::shared_ptr<PreparedServerStatements> m_prepared = std::make_shared<PreparedServerStatements>();
};

} // namespace zv
