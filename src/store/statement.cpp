// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/statement.h"

#include "base/error.h"
#include "store/connection.h"

#include <QDate>
#include <QDateTime>
#include <QMutex>
#include <QSet>
#include <sqlite3.h>

#include <fcntl.h>
#include <unistd.h>

namespace zv {

// Extended result codes keep the primary code in the low byte, so masking with 0xff lets any busy
// or locked variant match; for example, SQLITE_BUSY_SNAPSHOT masks down to SQLITE_BUSY.
bool isBusyCode(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_BUSY || primary == SQLITE_LOCKED;
}

QString busyMessage()
{
    return QStringLiteral("Az adatbázist most egy másik felhasználó használja, ezért a művelet nem "
                          "sikerült. Próbálja újra néhány másodperc múlva!");
}

bool isCorruptCode(int rc)
{
    const int primary = rc & 0xff;
    return primary == SQLITE_CORRUPT || primary == SQLITE_NOTADB;
}

bool isConstraintCode(int rc)
{
    return (rc & 0xff) == SQLITE_CONSTRAINT;
}

// Unlike the checks around it, this compares the whole extended code, so a bare SQLITE_CONSTRAINT
// without its extended part never counts as a taken key.
bool isKeyTakenCode(int rc)
{
    return rc == SQLITE_CONSTRAINT_PRIMARYKEY || rc == SQLITE_CONSTRAINT_UNIQUE;
}

// Also compares the whole extended code, so only the NOT NULL variant of a constraint failure
// matches.
bool isNotNullCode(int rc)
{
    return rc == SQLITE_CONSTRAINT_NOTNULL;
}

bool isMismatchCode(int rc)
{
    return (rc & 0xff) == SQLITE_MISMATCH;
}

QString corruptMessage()
{
    return QStringLiteral("Az adatbázis fájlja megsérült. Zárja be a programot minden gépen, és "
                          "javítsa az adatbázist a karbantartó programmal (zelvanor-karb), vagy töltse "
                          "vissza a legutóbbi archívumát!");
}

// Turns a result code into the Hungarian text the user sees. Order matters: the two
// lost-connection codes are tested first and keep the driver's own words, then busy and corrupt,
// then the primary code alone.
QString storeErrorMessage(int rc, const QString& sqliteText)
{
    // the server's (or libpq's) own words follow once, as they name the cause
    const QString words = sqliteText.isEmpty() ? QString() : u'\n' + sqliteText;
    if (rc == kConnectionLost)
        return QStringLiteral("Megszakadt a kapcsolat az adatbázis-kiszolgálóval. Ellenőrizze a hálózati "
                              "kapcsolatot és a kiszolgálót, majd próbálja újra!")
               + words;
    if (rc == kTransactionLost)
        return QStringLiteral("Megszakadt a kapcsolat az adatbázis-kiszolgálóval, és vele elveszett a "
                              "folyamatban lévő tranzakció: a benne végzett változások nem kerültek az "
                              "adatbázisba. Ismételje meg a műveletet!")
               + words;
    // Busy and corrupt messages drop the driver's words entirely, because their fixed advice is
    // all the user needs.
    if (isBusyCode(rc))
        return busyMessage();
    if (isCorruptCode(rc))
        return corruptMessage();
    switch (rc & 0xff) {
    case SQLITE_FULL:
        return QStringLiteral("Megtelt a lemez, ezért a változás nem menthető. Szabadítson fel helyet "
                              "a lemezen, majd próbálja újra!");
    case SQLITE_READONLY:
        return QStringLiteral("Az adatbázis csak olvasható, ezért a változás nem menthető. Ellenőrizze "
                              "az adatbázis mappájának és fájljának írási jogát!");
    case SQLITE_IOERR:
        return QStringLiteral("Az adatbázis fájlja nem olvasható vagy nem írható (lemez- vagy "
                              "hálózati hiba). Ellenőrizze a lemezt vagy a hálózati kapcsolatot, "
                              "majd próbálja újra!");
    case SQLITE_CANTOPEN:
        return QStringLiteral("Az adatbázis fájlja nem nyitható meg. Ellenőrizze, hogy a mappa "
                              "elérhető és írható!");
    case SQLITE_PERM:
    case SQLITE_AUTH:
        return QStringLiteral("Nincs jogosultság az adatbázis használatához.");
    case SQLITE_NOMEM:
        return QStringLiteral("Kevés a szabad memória a művelethez.");
    case SQLITE_TOOBIG:
        return QStringLiteral("Az érték túl nagy az adatbázisnak.");
    case SQLITE_NOLFS:
        return QStringLiteral("Az adatbázis fájlja túl nagy ehhez a lemezhez.");
    case SQLITE_PROTOCOL:
        return QStringLiteral("Az adatbázis zárolása nem sikerült. Próbálja újra néhány másodperc múlva!");
    // A constraint failure embeds the driver text in parentheses, since it names the rule that was
    // broken.
    case SQLITE_CONSTRAINT:
        return QStringLiteral("Az adat nem menthető, mert sérti az adatbázis egy szabályát (%1).").arg(sqliteText);
    // Any code not listed falls back to the driver's text as it stands, which can be empty.
    default:
        return sqliteText;
    }
}

// Without a connection there is no last error to ask for, so the generic text for the code is used
// instead.
void throwSqliteError(sqlite3* db, int rc)
{
    const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw Error(storeErrorMessage(rc, QString::fromUtf8(msg)));
}

// The step results can then be compared with what the embedded store returns, with no mapping
// between them.
static_assert(kStepRow == SQLITE_ROW && kStepDone == SQLITE_DONE);

Statement::Statement() = default;

namespace {

// The test suite collects every statement the program prepares into the file
// ZV_STATEMENT_LOG names, so that one check can prepare them all on a server. Each test process
// appends, once per text: "F" (folder) or "S" (server), a tab, the text and a NUL.
thread_local int uncollectedScopes = 0;

// The path is read from the environment only once, at the first call, so setting the variable
// later has no effect. The key joins the kind's number with the text, so the same text is written
// once for the folder and once for the server. The set only removes repeats within one process, so
// separate processes can still write the same record.
void collectStatement(Connection::Kind kind, const QString& text)
{
    static const QByteArray path = qgetenv("ZV_STATEMENT_LOG");
    // Blank texts are skipped, and so is every statement prepared while an UncollectedStatements
    // scope is open on this thread.
    if (path.isEmpty() || uncollectedScopes > 0 || text.trimmed().isEmpty())
        return;
    static QMutex mutex;
    static QSet<QString> written;
    const QMutexLocker lock(&mutex);
    const QString key = QString::number(int(kind)) + text;
    if (written.contains(key))
        return;
    written.insert(key);
    const QByteArray record = (kind == Connection::Kind::Folder ? "F\t" : "S\t") + text.toUtf8() + '\0';
    // The file is opened again for every record, and if it cannot be opened the record is silently
    // lost.
    const int fd = ::open(path.constData(), O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    // one write with O_APPEND: records of processes writing at once do not interleave
    [[maybe_unused]] const ssize_t n = ::write(fd, record.constData(), size_t(record.size()));
    ::close(fd);
}

} // namespace

// The counter is thread_local, so a scope only silences collection on the thread that made it.
// Scopes can be nested.
UncollectedStatements::UncollectedStatements()
{
    ++uncollectedScopes;
}

UncollectedStatements::~UncollectedStatements()
{
    --uncollectedScopes;
}

Statement::Statement(Connection* connection, const QString& sql)
{
    m_stmt = connection->prepare(sql, m_tail);
    // Only the part that was prepared is collected. For example, if preparing "SELECT 1; SELECT 2"
    // leaves " SELECT 2" as the tail, the text collected is "SELECT 1;".
    collectStatement(connection->kind(), sql.left(sql.size() - m_tail.size()));
}

Statement::~Statement() = default;
Statement::Statement(Statement&& other) noexcept = default;
Statement& Statement::operator=(Statement&& other) noexcept = default;

// A default-constructed Statement has nothing prepared and reports zero parameters.
int Statement::parameterCount() const
{
    return m_stmt ? m_stmt->parameterCount() : 0;
}

// Binds each parameter by its name without the leading sign, first as written and then in upper
// case. For example, ":nev" looks up "nev" and then "NEV". Keys in the map that no parameter uses
// are ignored, but a parameter with no value throws.
void Statement::bindNamed(const QVariantMap& values)
{
    for (int i = 1; i <= parameterCount(); ++i) {
        const QString name = parameterName(i).mid(1);
        auto it = values.constFind(name);
        if (it == values.constEnd())
            it = values.constFind(name.toUpper());
        if (it == values.constEnd())
            throw Error(QStringLiteral("A(z) :%1 paraméternek nincs értéke.").arg(name));
        bind(i, *it);
    }
}

QString Statement::parameterName(int index) const
{
    return m_stmt->parameterName(index);
}

void Statement::bind(int index, const QVariant& value)
{
    m_stmt->bind(index, value);
}

// Values are bound to positions 1 to n in list order.
void Statement::bindAll(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
}

// Failure text goes into m_error, so step() can build its message after the call has returned.
int Statement::tryStep()
{
    return m_stmt->tryStep(m_error);
}

// Any result other than a row or done throws, using the error text that tryStep stored.
bool Statement::step()
{
    const int rc = tryStep();
    if (rc == kStepRow)
        return true;
    if (rc == kStepDone)
        return false;
    throw Error(storeErrorMessage(rc, m_error));
}

// Steps until the statement is done and throws away every row it returns.
void Statement::run()
{
    ResetGuard guard(*this);
    while (step()) {}
}

// Does nothing when no statement is prepared, unlike the accessors here, which use m_stmt without
// checking it.
void Statement::reset()
{
    if (m_stmt)
        m_stmt->reset();
}

qint64 Statement::changes() const
{
    return m_stmt->changes();
}

int Statement::columnCount() const
{
    return m_stmt->columnCount();
}

QString Statement::columnName(int index) const
{
    return m_stmt->columnName(index);
}

QString Statement::columnDeclType(int index) const
{
    return m_stmt->columnDeclType(index);
}

QVariant Statement::column(int index) const
{
    return m_stmt->column(index);
}

std::optional<QByteArrayView> Statement::columnText(int index) const
{
    return m_stmt->columnText(index);
}

qint64 Statement::columnInt64(int index) const
{
    return m_stmt->columnInt64(index);
}

bool Statement::isReadOnly() const
{
    return m_stmt->isReadOnly();
}

} // namespace zv
