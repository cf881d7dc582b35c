// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/database.h"

#include "base/error.h"
#include "base/privatefiles.h"
#include "store/dataset.h"
#include "store/filter.h"
#include "store/pgconnection.h"
#include "store/schema.h"
#include "store/sqlfunctions.h"
#include "store/sqliteconnection.h"
#include "store/sqltranslate.h"
#include "store/statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/file.h>
#include <unistd.h>

namespace zv {

namespace {

constexpr int kSchemaGeneration = 2;

// Cuts a trailing ".db" in any letter case, so "ugyfel.DB" gives "ugyfel"; a name without it comes
// back unchanged.
QString withoutExtension(const QString& table)
{
    return table.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) ? table.chopped(3) : table;
}

void runPlain(Connection* connection, const QString& sql)
{
    Statement(connection, sql).run();
}

// True when the trimmed text starts with one of the words as a whole word, in any case: "begin
// immediate" and "BEGIN;" match BEGIN, but "BEGINNER" does not, because the letter after the word
// is checked.
bool startsWithWord(const QString& sql, const QStringList& words)
{
    const QString t = sql.trimmed();
    for (const QString& w : words) {
        if (t.startsWith(w, Qt::CaseInsensitive) && (t.size() == w.size() || !t[w.size()].isLetterOrNumber()))
            return true;
    }
    return false;
}

} // namespace

// A linear scan in stored order; the first name that matches without regard to case wins.
int TableInfo::columnIndex(const QString& name) const
{
    for (int i = 0; i < columns.size(); ++i) {
        if (columns[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

Database::Database(const QString& name) : m_name(name) {}

// The connection is closed first, which closes every attached data set. The data sets then lose
// their pointer back here, so none of them reaches this object after it is gone.
Database::~Database()
{
    close();
    for (DataSet* ds : std::as_const(m_dataSets))
        ds->m_db = nullptr;
}

// Exactly the three parameters open() accepts, with the only values it allows for the driver and
// BCD keys.
QStringList Database::connectionParams(const QString& folder)
{
    return {QStringLiteral("PATH=") + folder, QStringLiteral("DEFAULT DRIVER=PARADOX"),
            QStringLiteral("ENABLE BCD=FALSE")};
}

// A folder that already has the store file never counts as old, even with leftover .DB files.
// Otherwise the first file whose name without ".db" is a table of the schema (findTableDef) is
// enough.
bool Database::holdsOldTables(const QString& folder)
{
    const QDir dir(folder);
    if (dir.exists(QString::fromLatin1(kStoreFileName)))
        return false;
    for (const QString& name : dir.entryList(QDir::Files)) {
        if (name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive) && findTableDef(name.chopped(3)))
            return true;
    }
    return false;
}

QString Database::oldTablesMessage(const QString& folder)
{
    return QStringLiteral("A(z) %1 mappában a program korábbi változatának adatbázisa van. Alakítsa át a "
                          "karbantartó programmal (zelvanor-karb) a „Verzióváltás” gombbal, majd nyissa meg "
                          "újra.")
        .arg(QDir::toNativeSeparators(folder));
}

QString Database::storePath() const
{
    return QDir(m_folder).filePath(QString::fromLatin1(kStoreFileName));
}

void Database::dropServerStore(const QString& uri)
{
    PgConnection::dropSchema(uri);
}

bool Database::isServerLocation(const QString& path)
{
    return PgConnection::isServerAddress(path);
}

// A server location gets its schema through PgConnection and returns at once. A folder is created
// when missing, and one that already holds a store is refused.
void Database::createStore(const QString& folder)
{
    if (isServerLocation(folder)) {
        PgConnection::createSchema(folder);
        return;
    }
    QDir dir(folder);
    if (!dir.exists() && !QDir().mkpath(folder))
        throw Error(QStringLiteral("Az adatbázis mappája nem hozható létre: %1").arg(folder));
    const QString path = dir.filePath(QString::fromLatin1(kStoreFileName));
    if (QFileInfo::exists(path))
        throw Error(QStringLiteral("A mappában már van adatbázis: %1").arg(folder));

    // Built under another name and renamed at the end, so a failure leaves no half store.
    const QString work = path + QStringLiteral(".new");
    // A work file left by an earlier failed attempt is removed, so the store is built into an
    // empty file, not on top of stale content.
    QFile::remove(work);
    sqlite3* db = nullptr;
    // The handle is kept even when opening fails, so the connection below can close it and the
    // error can be read from it.
    const int rc = sqlite3_open_v2(QFile::encodeName(work).constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE,
                                   nullptr);
    try {
        SqliteConnection connection(db, -1); // closes the handle before the file is removed
        if (rc != SQLITE_OK)
            throwSqliteError(db, rc);
        runPlain(&connection, QStringLiteral("BEGIN"));
        for (const QString& sql : schemaStatements(SqlDialect::Embedded))
            runPlain(&connection, sql);
        runPlain(&connection, QStringLiteral("PRAGMA application_id = %1").arg(kApplicationId));
        runPlain(&connection, QStringLiteral("PRAGMA user_version = %1").arg(kSchemaGeneration));
        runPlain(&connection, QStringLiteral("COMMIT"));
    } catch (const Error& e) {
        QFile::remove(work);
        // The back end's message is kept on a second line after the folder.
        throw Error(QStringLiteral("Az adatbázis nem hozható létre: %1\n%2").arg(folder, e.message()));
    }
    // the register with its password hashes is for the user alone
    if (!MakePrivateFile(work) || !QFile::rename(work, path)) {
        // Also reached when the file cannot be made private, so the work file never stays behind
        // under its temporary name.
        QFile::remove(work);
        throw Error(QStringLiteral("Az adatbázis nem hozható létre: %1").arg(folder));
    }
}

// close() runs before the parameters are checked, so a refused open leaves this object closed.
void Database::open(const QStringList& params)
{
    close();
    QString path;
    bool hasPath = false;
    for (const QString& param : params) {
        // The key is the text before the first '=', trimmed and upper-cased, and the value is what
        // follows, trimmed; " path = /data " gives PATH and "/data". Without '=' the value is
        // empty. A repeated PATH keeps the last value, and any unknown key is refused.
        const qsizetype eq = param.indexOf(QLatin1Char('='));
        const QString key = (eq < 0 ? param : param.left(eq)).trimmed().toUpper();
        const QString value = eq < 0 ? QString() : param.mid(eq + 1).trimmed();
        if (key == u"PATH") {
            path = value;
            hasPath = true;
        } else if (key == u"DEFAULT DRIVER") {
            if (value.compare(QLatin1String("PARADOX"), Qt::CaseInsensitive) != 0)
                throw Error(QStringLiteral("Ismeretlen adatbázis-meghajtó: %1").arg(value));
        } else if (key == u"ENABLE BCD") {
            if (value.compare(QLatin1String("FALSE"), Qt::CaseInsensitive) != 0)
                throw Error(QStringLiteral("Nem támogatott beállítás: ENABLE BCD=%1").arg(value));
        } else {
            throw Error(QStringLiteral("Ismeretlen kapcsolati paraméter: %1").arg(param));
        }
    }
    if (!hasPath || path.isEmpty())
        throw Error(QStringLiteral("Hiányzik az adatbázis mappája (PATH=)."));
    // A connection URI goes to the server back end. folder() then holds the URI without its
    // password, as PgConnection::withoutPassword returns it.
    if (isServerLocation(path)) {
        m_conn = PgConnection::open(path, m_busyTimeoutMs);
        m_folder = PgConnection::withoutPassword(path);
        return;
    }
    openFolder(path);
}

void Database::openFolder(QString path)
{
    // Trailing separators are cut but a lone "/" is kept: "/data//" becomes "/data".
    while (path.size() > 1 && (path.endsWith(QLatin1Char('/')) || path.endsWith(QLatin1Char('\\'))))
        path.chop(1);
    if (!QFileInfo(path).isDir())
        throw Error(QStringLiteral("Nem létező adatbázis mappa: %1").arg(path));
    const QString file = QDir(path).filePath(QString::fromLatin1(kStoreFileName));
    // A missing store is told apart from a folder of the earlier generation, which gets its own
    // message.
    if (!QFileInfo(file).isFile()) {
        if (holdsOldTables(path))
            throw Error(oldTablesMessage(path));
        throw Error(QStringLiteral("A mappában nincs Zelvanor adatbázis: %1").arg(path));
    }

    // Another copy's exclusive use is told at once, before the store is touched and waited on.
    const QByteArray lockPath = QFile::encodeName(QDir(path).filePath(QString::fromLatin1(kLockFileName)));
    // The lock file is opened read-write and created when missing, or opened read-only as a
    // fallback. A non-blocking shared flock fails at once while another copy holds it exclusively.
    int lockFd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (lockFd < 0)
        lockFd = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC);
    // without the file in a read-only folder nobody can take it exclusively either
    if (lockFd >= 0 && ::flock(lockFd, LOCK_SH | LOCK_NB) != 0) {
        ::close(lockFd);
        throw Error(QStringLiteral("Az adatbázist most egy másik program kizárólagosan használja "
                                   "(például karbantartás). Próbálja újra később!"));
    }
    // The connection takes the handle and the lock descriptor before rc is checked, so every throw
    // below releases both.
    sqlite3* db = nullptr;
    // A connection is used by one thread only: without SQLite's own mutex, reading a value
    // does not lock and unlock it.
    const int rc = sqlite3_open_v2(QFile::encodeName(file).constData(), &db,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    // from here the connection owns the handle and the lock
    auto connection = std::make_unique<SqliteConnection>(db, lockFd);
    const QString notOurs = QStringLiteral("A(z) %1 fájl nem Zelvanor adatbázis, vagy megsérült.").arg(file);
    if (rc != SQLITE_OK)
        throwSqliteError(db, rc);
    // The busy timeout is set before the first read, so opening waits for another copy's write
    // lock instead of failing at once.
    sqlite3_busy_timeout(db, m_busyTimeoutMs);
    // Reading the schema is the first access: a foreign or damaged file fails here.
    int appId = 0;
    // A busy error is rethrown as it is, since a locked store is not a foreign or damaged one. Any
    // other failure is reported as a file that is not this program's store.
    try {
        Statement count(connection.get(), QStringLiteral("SELECT count(*) FROM sqlite_master"));
        count.run();
        Statement id(connection.get(), QStringLiteral("PRAGMA application_id"));
        ResetGuard guard(id);
        if (id.step())
            appId = int(id.columnInt64(0));
    } catch (const Error& e) {
        if (e.message() == busyMessage())
            throw;
        throw Error(notOurs + QLatin1Char('\n') + e.message());
    }
    if (appId != kApplicationId)
        throw Error(notOurs);
    // SQLite opens a file it may not write read-only without a word; every later write would
    // fail. A folder that takes no new files fails the same way (the journal goes there).
    if (sqlite3_db_readonly(db, "main") == 1 || ::access(QFile::encodeName(path).constData(), W_OK) != 0)
        throw Error(QStringLiteral("Az adatbázis csak olvasható: %1\nA programnak írnia kell az "
                                   "adatbázis mappájába és fájljába. Ellenőrizze az írási jogokat!")
                        .arg(path));
    // The default rollback journal: several PCs share the folder, so no WAL.
    runPlain(connection.get(), QStringLiteral("PRAGMA synchronous = FULL"));
    // A negative cache_size counts in KiB: -16384 gives this connection a page cache of 16384 KiB.
    runPlain(connection.get(), QStringLiteral("PRAGMA cache_size = -16384"));
    // The SQL functions are registered on the raw handle before the connection is kept.
    registerSqlFunctions(db);
    // m_conn and m_folder are set only after every check has passed, so any failure above leaves
    // the object closed.
    m_conn = std::move(connection);
    m_folder = path;
}

Database::CheckResult Database::quickCheck(int budgetMs)
{
    // A server connection is reported Sound without any check.
    if (isServer())
        return CheckResult::Sound; // the server keeps its own files whole
    sqlite3* db = sqliteHandle();
    // A check that would hold up the start longer than its budget is given up, not waited for.
    // Most of it is one long step (the walk over every page) in which SQLite calls no progress
    // handler, so a watch thread interrupts it; it may do so only while the check runs.
    std::mutex watch;
    std::condition_variable checkEnded;
    // Shared with the watcher thread and only touched under the watch mutex; it turns false once
    // the check's step has returned.
    bool checking = true;
    // With a budget of 2000 ms, the first interrupt comes after 2 s and then one every 5 ms until
    // the check is over. wait_for returns true as soon as checking is false.
    std::thread watcher([&] {
        std::unique_lock lock(watch);
        auto wait = std::chrono::milliseconds(budgetMs);
        // an interrupt that comes before the check's step has begun is lost: it is repeated
        while (!checkEnded.wait_for(lock, wait, [&] { return !checking; })) {
            sqlite3_interrupt(db);
            wait = std::chrono::milliseconds(5);
        }
    });
    const auto endWatch = [&] {
        if (!watcher.joinable())
            return;
        {
            const std::lock_guard lock(watch);
            checking = false;
        }
        checkEnded.notify_one();
        watcher.join();
    };
    // Joins the watcher even when the statement throws; destroying a joinable std::thread would
    // terminate the program.
    const auto watchEnded = qScopeGuard(endWatch); // however the check ends
    CheckResult result = CheckResult::Sound;
    try {
        Statement check(handle(), QStringLiteral("PRAGMA quick_check(1)"));
        ResetGuard guard(check);
        const int rc = check.tryStep();
        // The watcher is stopped right after the step, so no late interrupt can hit a later
        // statement on this connection.
        endWatch();
        // quick_check(1) gives one row: "ok", or the first problem it found. rc & 0xff strips the
        // extended bits, so an interrupt is recognised whatever its extended code.
        if (rc == SQLITE_ROW)
            result = check.column(0).toString() == u"ok" ? CheckResult::Sound : CheckResult::Damaged;
        else if ((rc & 0xff) == SQLITE_INTERRUPT)
            result = CheckResult::NotFinished;
        else if (isCorruptCode(rc))
            result = CheckResult::Damaged;
        else
            result = CheckResult::NotFinished; // another copy's lock: nothing learnt
    } catch (const Error&) {
        // The check itself could not be run or read, which is taken as a sign of damage.
        result = CheckResult::Damaged; // the check itself could not be read
    }
    return result;
}

QStringList Database::integrityProblems(int limit)
{
    if (isServer())
        return {};
    // With limit 10 SQLite gives at most ten rows. A single "ok" row means sound and becomes an
    // empty list.
    Statement st(handle(), QStringLiteral("PRAGMA integrity_check(%1)").arg(limit));
    ResetGuard guard(st);
    QStringList findings;
    while (st.step())
        findings << st.column(0).toString();
    return findings == QStringList{QStringLiteral("ok")} ? QStringList() : findings;
}

void Database::reindexTable(const QString& table)
{
    // The name is taken from the stored table description, so an unknown table throws before any
    // SQL runs. The server's syntax needs the TABLE keyword.
    const QString name = quoteIdentifier(tableInfo(table).name);
    exec((isServer() ? QStringLiteral("REINDEX TABLE %1") : QStringLiteral("REINDEX %1")).arg(name));
}

// Data sets are closed and their statements released before the connection is reset, since those
// statements belong to it. The exclusive count is reset here because the lock is held by the
// connection and goes with it.
void Database::close()
{
    if (!m_conn)
        return;
    for (DataSet* ds : std::as_const(m_dataSets)) {
        ds->close();
        ds->releaseStatements();
    }
    m_tableInfo.clear();
    m_conn.reset();
    m_exclusiveCount = 0;
    m_folder.clear();
}

Connection* Database::handle() const
{
    if (!m_conn)
        throw Error(QStringLiteral("Nincs megnyitott adatbázis."));
    return m_conn.get();
}

sqlite3* Database::sqliteHandle() const
{
    // A server connection is not a SqliteConnection, so the cast gives null and the call is
    // refused.
    auto* embedded = dynamic_cast<SqliteConnection*>(handle());
    if (!embedded)
        throw Error(QStringLiteral("Ez a művelet kiszolgálón lévő adatbázison nem végezhető el."));
    return embedded->handle();
}

bool Database::isServer() const
{
    return m_conn && m_conn->kind() == Connection::Kind::Server;
}

bool Database::inTransaction() const
{
    return handle()->inTransaction();
}

void Database::setBusyTimeout(int milliseconds)
{
    // Kept for the next open as well as applied to an open connection.
    m_busyTimeoutMs = milliseconds;
    if (m_conn)
        m_conn->setBusyTimeout(milliseconds);
}

void Database::runQuietly(const QString& sql)
{
    // Does nothing when closed, so the transaction destructors may call it after close().
    if (!m_conn)
        return;
    try {
        runPlain(m_conn.get(), sql);
    } catch (const Error&) {
        // the transaction is gone already (a lost connection takes it along)
    }
}

Database::ExclusiveUse::ExclusiveUse(Database& db, const QString& what) : m_db(db)
{
    Connection* connection = db.handle();
    // Only the first, outermost use takes the lock; nested uses just count. When the lock is
    // refused, the count stays unchanged.
    if (db.m_exclusiveCount == 0 && !connection->tryLockExclusive())
        throw Error(QStringLiteral("%1 kizárólagos használata nem lehetséges, mert az adatbázist "
                                   "egy másik program is megnyitotta. Zárja be a programot a "
                                   "többi gépen, és próbálja újra!")
                        .arg(what));
    ++db.m_exclusiveCount;
}

Database::ExclusiveUse::~ExclusiveUse()
{
    // The count test guards against close() having already reset it to 0. The lock is released
    // only by the last use, and only while a connection is still open.
    if (m_db.m_exclusiveCount > 0 && --m_db.m_exclusiveCount == 0 && m_db.m_conn)
        m_db.m_conn->unlockExclusive();
}

// m_own is true only when no transaction was open. Each read view it begins gets the next number
// from the counter (1, 2, ...), so a view's number is never 0.
Database::ReadTransaction::ReadTransaction(Database& db) : m_db(db), m_own(!db.inTransaction())
{
    // one view of the whole database: a server gives it by its snapshot, a file by its lock
    if (m_own) {
        runPlain(db.handle(), db.isServer() ? QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ")
                                            : QStringLiteral("BEGIN DEFERRED"));
        db.m_stableReadView = ++db.m_readViews;
    }
}

Database::ReadTransaction::~ReadTransaction()
{
    // The view ends before the commit, and the commit is skipped when the transaction is already
    // gone.
    if (m_own)
        m_db.m_stableReadView = 0;
    if (m_own && m_db.m_conn && m_db.m_conn->inTransaction())
        m_db.runQuietly(QStringLiteral("COMMIT"));
}

Database::WriteTransaction::WriteTransaction(Database& db) : m_db(db), m_nested(db.inTransaction())
{
    // A write is coming, so what was read under the current view may no longer hold.
    db.m_stableReadView = 0;
    // Inside another transaction this one is a savepoint, so a multi-step change (emptying a
    // table and refilling it) commits or rolls back as a whole.
    runPlain(db.handle(), m_nested ? QStringLiteral("SAVEPOINT zv_nested") : QStringLiteral("BEGIN IMMEDIATE"));
}

Database::WriteTransaction::~WriteTransaction()
{
    // Nothing is left to undo after commit(), after close() or when the back end has already ended
    // the transaction.
    if (m_done || !m_db.m_conn || !m_db.m_conn->inTransaction())
        return;
    if (m_nested) {
        // ROLLBACK TO undoes the savepoint's changes but keeps the savepoint open; RELEASE then
        // removes it and leaves the outer transaction running.
        m_db.runQuietly(QStringLiteral("ROLLBACK TO zv_nested"));
        m_db.runQuietly(QStringLiteral("RELEASE zv_nested"));
    } else {
        m_db.runQuietly(QStringLiteral("ROLLBACK"));
    }
}

void Database::WriteTransaction::commit()
{
    runPlain(m_db.handle(), m_nested ? QStringLiteral("RELEASE zv_nested") : QStringLiteral("COMMIT"));
    // Set only after a successful run: when COMMIT throws, m_done stays false and the destructor
    // rolls back.
    m_done = true;
}

void Database::runStatements(const QString& sql, const QVariantMap& params)
{
    Connection* connection = handle();
    // Translated once; each pass prepares the first statement of what is left, and tail() is the
    // text after it. A statement that is not valid is skipped. For "INSERT ...; SELECT ..." the
    // INSERT gets its own write transaction and the SELECT runs plain.
    QString rest = translateSql(sql);
    while (!rest.trimmed().isEmpty()) {
        Statement st(connection, rest);
        QString tail = st.tail();
        if (st.isValid()) {
            st.bindNamed(params);
            // Transaction control and VACUUM run as they are; other writes get their own
            // immediate transaction, so they wait for another copy's lock like posts do.
            const bool plain = st.isReadOnly() || connection->inTransaction()
                               || startsWithWord(rest, {QStringLiteral("BEGIN"), QStringLiteral("COMMIT"),
                                                        QStringLiteral("END"), QStringLiteral("ROLLBACK"),
                                                        QStringLiteral("SAVEPOINT"), QStringLiteral("RELEASE"),
                                                        QStringLiteral("VACUUM"), QStringLiteral("ATTACH"),
                                                        QStringLiteral("DETACH"), QStringLiteral("PRAGMA"),
                                                        QStringLiteral("ANALYZE"), QStringLiteral("REINDEX")});
            if (plain) {
                st.run();
            } else {
                WriteTransaction txn(*this);
                st.run();
                txn.commit();
            }
        }
        rest = tail;
    }
}

void Database::exec(const QString& sql, const QVariantMap& params)
{
    m_stableReadView = 0;
    // Read before running, so only a transaction that the text itself began is rolled back on
    // failure.
    const bool outsideTransaction = !inTransaction();
    try {
        runStatements(sql, params);
    } catch (...) {
        // A transaction the text began must not keep the write lock after a failed statement.
        if (outsideTransaction && m_conn && m_conn->inTransaction())
            runQuietly(QStringLiteral("ROLLBACK"));
        // The cached table descriptions are dropped on both paths, since the text may have changed
        // a table even when a later statement failed.
        m_tableInfo.clear();
        throw;
    }
    m_tableInfo.clear();
}

QVariant Database::scalar(const QString& sql, const QVariantMap& params)
{
    // Unlike exec, the text is used as it is, with no translation; ResetGuard resets the statement
    // once the value has been read.
    Statement st(handle(), sql);
    st.bindNamed(params);
    ResetGuard guard(st);
    return st.step() ? st.column(0) : QVariant();
}

int Database::NextId(const QString& table, const QString& field)
{
    const TableInfo& info = tableInfo(table);
    const int column = info.columnIndex(field);
    if (column < 0)
        throw Error(QStringLiteral("A(z) %1 táblának nincs %2 mezője.").arg(info.name, field));
    // Column and table are named as they are stored, so a field name in another letter case still
    // works.
    const QVariant max = scalar(QStringLiteral("SELECT MAX(%1) AS maxazon FROM %2")
                                    .arg(quoteIdentifier(info.columns[column].name), quoteIdentifier(info.name)));
    if (max.isNull())
        return 1;
    // The maximum is turned into an Integer field value before the increment: a maximum of 41
    // gives 42.
    const QVariant typed = convertForField(FieldType::Integer, 0, max, info.columns[column].name);
    return typed.toInt() + 1;
}

QStringList Database::tableNames()
{
    return handle()->tableNames();
}

QStringList Database::fieldNames(const QString& table)
{
    QStringList names;
    for (const ColumnInfo& c : tableInfo(table).columns)
        names << c.name;
    return names;
}

const TableInfo& Database::tableInfo(const QString& table)
{
    // The cache key has no extension and is upper-cased, so "ugyfel.DB" and "UGYFEL" share one
    // entry. The returned reference lives in the cache, so it stays valid only until exec or close
    // clears it.
    const QString name = withoutExtension(table);
    const QString key = name.toUpper();
    if (auto it = m_tableInfo.find(key); it != m_tableInfo.end())
        return *it->second;
    auto info = std::make_unique<TableInfo>();
    if (!handle()->describeTable(name, *info))
        throw Error(QStringLiteral("Nem létező tábla: %1").arg(table));
    const TableInfo& result = *info;
    m_tableInfo[key] = std::move(info);
    return result;
}

QList<IndexField> Database::indexFields(const QString& table, const QString& index)
{
    const TableInfo& info = tableInfo(table);
    QList<IndexField> fields;
    // The index is looked up under the table's stored name; a table that does not exist throws in
    // tableInfo first.
    if (!handle()->describeIndex(info.name, index, fields))
        throw Error(QStringLiteral("A(z) %1 táblának nincs %2 nevű indexe.").arg(info.name, index));
    return fields;
}

} // namespace zv
