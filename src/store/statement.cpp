#include "store/statement.h"

#include "base/error.h"

#include <QDate>
#include <QDateTime>
#include <sqlite3.h>

namespace zv {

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

QString corruptMessage()
{
    return QStringLiteral("Az adatbázis fájlja megsérült. Zárja be a programot minden gépen, és "
                          "javítsa az adatbázist a karbantartó programmal (zelvanor-karb), vagy töltse "
                          "vissza a legutóbbi archívumát!");
}

QString storeErrorMessage(int rc, const QString& sqliteText)
{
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
    case SQLITE_CONSTRAINT:
        return QStringLiteral("Az adat nem menthető, mert sérti az adatbázis egy szabályát (%1).").arg(sqliteText);
    default:
        return sqliteText;
    }
}

void throwSqliteError(sqlite3* db, int rc)
{
    const char* msg = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    throw Error(storeErrorMessage(rc, QString::fromUtf8(msg)));
}

Statement::Statement(sqlite3* db, const QString& sql) : m_db(db)
{
    const QByteArray utf8 = sql.toUtf8();
    const char* tail = nullptr;
    const int rc = sqlite3_prepare_v2(db, utf8.constData(), int(utf8.size()), &m_stmt, &tail);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(m_stmt);
        m_stmt = nullptr;
        throwSqliteError(db, rc);
    }
    if (tail)
        m_tail = QString::fromUtf8(tail, utf8.constData() + utf8.size() - tail);
}

Statement::~Statement()
{
    release();
}

Statement::Statement(Statement&& other) noexcept
    : m_db(other.m_db), m_stmt(other.m_stmt), m_tail(std::move(other.m_tail))
{
    other.m_stmt = nullptr;
}

Statement& Statement::operator=(Statement&& other) noexcept
{
    if (this != &other) {
        release();
        m_db = other.m_db;
        m_stmt = other.m_stmt;
        m_tail = std::move(other.m_tail);
        other.m_stmt = nullptr;
    }
    return *this;
}

void Statement::release()
{
    if (m_stmt)
        sqlite3_finalize(m_stmt);
    m_stmt = nullptr;
}

int Statement::parameterCount() const
{
    return sqlite3_bind_parameter_count(m_stmt);
}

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
    return QString::fromUtf8(sqlite3_bind_parameter_name(m_stmt, index));
}

void Statement::bind(int index, const QVariant& value)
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
            const QByteArray t = value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
            rc = sqlite3_bind_text(m_stmt, index, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QDateTime: {
            const QByteArray t =
                value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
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

void Statement::bindAll(const QVariantList& values)
{
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values[i]);
}

int Statement::tryStep()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW || rc == SQLITE_DONE)
        return rc;
    // The error text belongs to the connection; read it before the reset can replace it.
    m_error = QString::fromUtf8(sqlite3_errmsg(m_db));
    const int code = sqlite3_extended_errcode(m_db);
    sqlite3_reset(m_stmt);
    return code;
}

bool Statement::step()
{
    const int rc = tryStep();
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    throw Error(storeErrorMessage(rc, m_error));
}

void Statement::run()
{
    ResetGuard guard(*this);
    while (step()) {
    }
}

void Statement::reset()
{
    if (m_stmt)
        sqlite3_reset(m_stmt);
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int index) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, index));
}

QString Statement::columnDeclType(int index) const
{
    return QString::fromUtf8(sqlite3_column_decltype(m_stmt, index));
}

QVariant Statement::column(int index) const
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

qint64 Statement::columnInt64(int index) const
{
    return sqlite3_column_int64(m_stmt, index);
}

bool Statement::isReadOnly() const
{
    return sqlite3_stmt_readonly(m_stmt) != 0;
}

} // namespace zv
