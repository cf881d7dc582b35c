// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/sqliteconnection.h"

#include "base/error.h"
#include "store/database.h"
#include "store/filter.h"
#include "store/statement.h"

#include <QDate>
#include <QDateTime>

#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>

namespace zv {

namespace {

// Wraps one prepared statement and finalizes it on destruction; m_db is the connection, read for
// error texts and change counts.
class SqliteStatement : public StatementBackend {
public:
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt) : m_db(db), m_stmt(stmt) {}
    ~SqliteStatement() override { sqlite3_finalize(m_stmt); }

    int parameterCount() const override { return sqlite3_bind_parameter_count(m_stmt); }
    QString parameterName(int index) const override
    {
        return QString::fromUtf8(sqlite3_bind_parameter_name(m_stmt, index));
    }
    void bind(int index, const QVariant& value) override;
    int tryStep(QString& error) override;
    void reset() override { sqlite3_reset(m_stmt); }
    // Set by tryStep after each successful step and left unchanged when a step fails.
    qint64 changes() const override { return m_changes; }
    int columnCount() override { return sqlite3_column_count(m_stmt); }
    QString columnName(int index) override { return QString::fromUtf8(sqlite3_column_name(m_stmt, index)); }
    QString columnDeclType(int index) override { return QString::fromUtf8(sqlite3_column_decltype(m_stmt, index)); }
    QVariant column(int index) const override;
    // A view into SQLite's own buffer, without copying; it holds only until the next step or
    // reset. A value that is not stored as text (NULL, integer, real, blob) gives nullopt rather
    // than a conversion.
    std::optional<QByteArrayView> columnText(int index) const override
    {
        if (sqlite3_column_type(m_stmt, index) != SQLITE_TEXT)
            return std::nullopt;
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
        return QByteArrayView(text, sqlite3_column_bytes(m_stmt, index));
    }
    qint64 columnInt64(int index) const override { return sqlite3_column_int64(m_stmt, index); }
    bool isReadOnly() const override { return sqlite3_stmt_readonly(m_stmt) != 0; }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt;
    qint64 m_changes = 0;
};

// Null or invalid variants bind NULL, every integer kind binds as a 64-bit integer, and any type
// not listed binds through toString. A failing bind throws with the connection's error.
void SqliteStatement::bind(int index, const QVariant& value)
{
    int rc = SQLITE_OK;
    if (value.isNull() || !value.isValid()) {
        rc = sqlite3_bind_null(m_stmt, index);
    } else {
        switch (value.typeId()) {
        case QMetaType::Bool:
            rc = sqlite3_bind_int(m_stmt, index, value.toBool() ? 1 : 0);
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::Long:
        case QMetaType::LongLong:
        case QMetaType::Short:
        case QMetaType::ULong:
        case QMetaType::ULongLong:
            rc = sqlite3_bind_int64(m_stmt, index, value.toLongLong());
            break;
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, index, value.toDouble());
            break;
        case QMetaType::QDate: {
            // Dates and times go in as ISO text, so that text comparison and ordering follow the
            // calendar.
            const QByteArray t = value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
            // SQLITE_TRANSIENT makes SQLite copy the bytes, because the local array is freed at
            // the end of the case.
            rc = sqlite3_bind_text(m_stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime: {
            const QByteArray t = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QByteArray: {
            const QByteArray b = value.toByteArray();
            rc = sqlite3_bind_blob(m_stmt, index, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        default: {
            const QByteArray t = value.toString().toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        }
    }
    if (rc != SQLITE_OK)
        throwSqliteError(m_db, rc);
}

// Returns SQLITE_ROW or SQLITE_DONE on success. On failure it returns the extended error code with
// the message in error, and resets the statement so that it can be rebound or stepped again; it
// never throws.
int SqliteStatement::tryStep(QString& error)
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE) {
        // The connection's count of rows changed by its latest INSERT, UPDATE or DELETE, so it is
        // read here before another statement can run.
        m_changes = sqlite3_changes64(m_db);
        return rc;
    }
    // The error text belongs to the connection; read it before the reset can replace it.
    error = QString::fromUtf8(sqlite3_errmsg(m_db));
    // Also read before the reset, for the same reason as the message.
    const int code = sqlite3_extended_errcode(m_db);
    sqlite3_reset(m_stmt);
    return code;
}

// Goes by the value's storage class in the current row, not by the declared column type. Integers
// always come back as qint64 and NULL as an invalid QVariant.
QVariant SqliteStatement::column(int index) const
{
    switch (sqlite3_column_type(m_stmt, index)) {
    case SQLITE_INTEGER:
        return QVariant(qint64(sqlite3_column_int64(m_stmt, index)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(m_stmt, index));
    case SQLITE_TEXT: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(m_stmt, index));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(m_stmt, index)));
    }
    case SQLITE_BLOB: {
        const auto* data = static_cast<const char*>(sqlite3_column_blob(m_stmt, index));
        return QVariant(QByteArray(data, sqlite3_column_bytes(m_stmt, index)));
    }
    default:
        return QVariant();
    }
}

} // namespace

// Owns both the handle and the descriptor; the destructor closes them.
SqliteConnection::SqliteConnection(sqlite3* db, int lockFd) : m_db(db), m_lockFd(lockFd) {}

SqliteConnection::~SqliteConnection()
{
    // The database closes before the lock file, so the flock keeps showing this copy until the
    // file is shut.
    sqlite3_close_v2(m_db);
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

// Compiles only the first statement of sql and puts the remaining text into tail, so the caller
// can prepare the next one. It returns nullptr when that part held no statement, such as only
// whitespace or a comment, and throws on a compile error.
std::unique_ptr<StatementBackend> SqliteConnection::prepare(const QString& sql, QString& tail)
{
    const QByteArray utf8 = sql.toUtf8();
    const char* rest = nullptr;
    sqlite3_stmt* stmt = nullptr;
    const int rc = sqlite3_prepare_v2(m_db, utf8.constData(), int(utf8.size()), &stmt, &rest);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(stmt);
        throwSqliteError(m_db, rc);
    }
    // rest points into utf8, so the tail is the bytes left after it. For "SELECT 1; SELECT 2" the
    // tail is " SELECT 2".
    tail = rest ? QString::fromUtf8(rest, utf8.constData() + utf8.size() - rest) : QString();
    if (!stmt)
        return nullptr;
    return std::make_unique<SqliteStatement>(m_db, stmt);
}

// Autocommit is off only while a BEGIN is open.
bool SqliteConnection::inTransaction() const
{
    return sqlite3_get_autocommit(m_db) == 0;
}

void SqliteConnection::setBusyTimeout(int milliseconds)
{
    sqlite3_busy_timeout(m_db, milliseconds);
}

QStringList SqliteConnection::tableNames()
{
    // The underscore is escaped because a bare "_" in LIKE matches any character. This leaves out
    // SQLite's internal sqlite_ tables and returns the user tables sorted by name.
    Statement st(this, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' "
                                      "AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY name"));
    ResetGuard guard(st);
    QStringList names;
    while (st.step())
        names << st.column(0).toString();
    return names;
}

// Matches the name without regard to case but stores the spelling from the schema, and returns
// false when no such table exists.
bool SqliteConnection::describeTable(const QString& name, TableInfo& info)
{
    QString createSql;
    {
        Statement st(this, QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'table' "
                                          "AND name = ? COLLATE NOCASE"));
        ResetGuard guard(st);
        st.bind(1, name);
        if (!st.step())
            return false;
        info.name = st.column(0).toString();
        createSql = st.column(1).toString();
    }
    Statement st(this, QStringLiteral("PRAGMA table_info(%1)").arg(quoteIdentifier(info.name)));
    ResetGuard guard(st);
    QList<QPair<int, QString>> keyParts;
    QList<QString> declared;
    while (st.step()) {
        ColumnInfo c;
        c.name = st.column(1).toString();
        declared << st.column(2).toString();
        c.type = typeFromDeclared(declared.last(), &c.size);
        c.notNull = st.columnInt64(3) != 0;
        // The pk column of table_info gives the 1-based position in the key. After sorting,
        // columns a (pk 2) and b (pk 1) give the key b, a.
        if (const int pk = int(st.columnInt64(5)); pk > 0)
            keyParts.append({pk, c.name});
        info.columns << c;
    }
    std::sort(keyParts.begin(), keyParts.end());
    for (const auto& k : keyParts)
        info.primaryKey << k.second;
    // A single key column declared exactly INTEGER is SQLite's row id under another name, so it
    // takes the role of the row id; AUTOINCREMENT also makes it AutoInc.
    info.rowidName = QStringLiteral("rowid");
    if (info.primaryKey.size() == 1) {
        const int col = info.columnIndex(info.primaryKey[0]);
        if (declared[col].trimmed().compare(QLatin1String("INTEGER"), Qt::CaseInsensitive) == 0) {
            info.rowidColumn = col;
            if (createSql.contains(QLatin1String("AUTOINCREMENT"), Qt::CaseInsensitive))
                info.columns[col].type = FieldType::AutoInc;
        }
    }
    return true;
}

bool SqliteConnection::describeIndex(const QString& table, const QString& index, QList<IndexField>& fields)
{
    QString name;
    {
        // COLLATE NOCASE applies only to the index name, so the table name must match in case.
        Statement st(this, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                          "AND tbl_name = ? AND name = ? COLLATE NOCASE"));
        ResetGuard guard(st);
        st.bind(1, table);
        st.bind(2, index);
        if (!st.step())
            return false;
        name = st.column(0).toString();
    }
    Statement x(this, QStringLiteral("PRAGMA index_xinfo(%1)").arg(quoteIdentifier(name)));
    ResetGuard guard(x);
    while (x.step()) {
        // In index_xinfo, key 0 marks columns that are not part of the key, and cid -1 is the row
        // id.
        if (x.columnInt64(5) == 0 || x.columnInt64(1) < 0)
            continue; // the row id and other non-key columns
        // Each field keeps its name and whether it is descending.
        fields.append({x.column(2).toString(), x.columnInt64(3) != 0});
    }
    return true;
}

// Tries without waiting to turn this copy's shared lock into an exclusive one, which succeeds only
// when no other copy holds the lock file.
bool SqliteConnection::tryLockExclusive()
{
    if (m_lockFd < 0)
        return true; // a read-only folder without the file: nobody can take it shared either
    if (::flock(m_lockFd, LOCK_EX | LOCK_NB) == 0)
        return true;
    // The conversion may have given up the shared lock; take it back.
    ::flock(m_lockFd, LOCK_SH | LOCK_NB);
    return false;
}

// Returns to a shared lock, which still shows that this copy has the folder open.
void SqliteConnection::unlockExclusive()
{
    if (m_lockFd >= 0)
        ::flock(m_lockFd, LOCK_SH | LOCK_NB);
}

} // namespace zv
