// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/pgconnection.h"

#include "base/error.h"
#include "store/collation.h"
#include "store/database.h"
#include "store/filter.h"
#include "store/schema.h"
#include "store/sqltranslate.h"
#include "store/statement.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QUrl>
#include <QUrlQuery>

#include <libpq-fe.h>
#include <poll.h>
#include <sqlite3.h>

#include <algorithm>
#include <map>
#include <optional>
#include <vector>

namespace zv {

namespace {

// The advisory lock every copy holds shared while it has the database open ("ZELV").
constexpr qint64 kUseLock = 0x5a454c56;
constexpr int kSchemaGeneration = 3; // 3: zv_fold folds as foldCase does

// Type object ids of the server's built-in types.
enum : Oid {
    kBool = 16,
    kBytea = 17,
    kInt8 = 20,
    kInt2 = 21,
    kInt4 = 23,
    kText = 25,
    kOid = 26,
    kFloat4 = 700,
    kFloat8 = 701,
    kBpchar = 1042,
    kVarchar = 1043,
    kDate = 1082,
    kTimestamp = 1114,
    kTimestampTz = 1184,
    kNumeric = 1700
};

ServerPasswordPrompt& passwordPrompt()
{
    static ServerPasswordPrompt prompt;
    return prompt;
}

// Options of an address that are secrets: never stored, shown or handed on.
const char* const kSecretKeys[] = {"password", "sslpassword"};

bool isSecretKey(const QByteArray& key)
{
    return std::any_of(std::begin(kSecretKeys), std::end(kSecretKeys), [&](const char* k) { return key == k; });
}

// The address itself never goes into the message: it may hold the password.
[[noreturn]] void refuseAddress(const QString& reason)
{
    throw Error(QStringLiteral("Az adatbázis-kiszolgáló címe nem értelmezhető: %1.\n"
                               "A cím formája: postgresql://felhasználó@gép[:port][,gép2[:port]]/adatbázis "
                               "vagy host=gép port=5432 dbname=adatbázis user=felhasználó")
                    .arg(reason));
}

// libpq's own prefixes, which it compares with their letter case
bool isUriForm(const QByteArray& text)
{
    return text.startsWith("postgresql://") || text.startsWith("postgres://");
}

using ConnectionOptions = std::map<QByteArray, QByteArray>;

// The options an address sets, as libpq reads it; refused when libpq cannot read it, or when it
// names a port that is not a number, or a host or database with "@" in it: a password's "@" or
// "/" not written as %40 or %2F, which libpq would take for a part of them.
ConnectionOptions optionsOf(const QByteArray& text)
{
    char* error = nullptr;
    PQconninfoOption* parsed = PQconninfoParse(text.constData(), &error);
    if (!parsed) {
        PQfreemem(error); // it may quote the password
        refuseAddress(QStringLiteral("nem a szabványos formájú"));
    }
    ConnectionOptions options;
    for (const PQconninfoOption* o = parsed; o->keyword; ++o) {
        if (o->val)
            options[QByteArray(o->keyword)] = QByteArray(o->val);
    }
    PQconninfoFree(parsed);
    static const QRegularExpression portNumber(QStringLiteral("^[0-9]{1,5}$"));
    for (const QByteArray& port : options["port"].split(',')) {
        if (!port.isEmpty()
            && (!portNumber.match(QString::fromLatin1(port)).hasMatch() || port.toInt() < 1 || port.toInt() > 65535))
            refuseAddress(QStringLiteral("a port csak 1 és 65535 közötti szám lehet"));
    }
    if (options["host"].contains('@') || options["dbname"].contains('@'))
        refuseAddress(QStringLiteral("a gép és az adatbázis nevében nem állhat @ jel (a jelszó @ és / jelét "
                                     "%40 és %2F alakban kell írni)"));
    std::erase_if(options, [](const auto& option) { return option.second.isEmpty(); });
    return options;
}

// A URI less the password after the user name and the secret query parameters, read the way
// libpq reads it: the user part ends at the first "@" before any "/".
QByteArray uriWithoutSecrets(QByteArray uri)
{
    const qsizetype start = uri.indexOf("://") + 3;
    qsizetype end = start;
    while (end < uri.size() && uri[end] != '@' && uri[end] != '/')
        ++end;
    qsizetype afterUser = start;
    if (end < uri.size() && uri[end] == '@') {
        const qsizetype colon = uri.indexOf(':', start);
        if (colon >= 0 && colon < end)
            uri.remove(colon, end - colon);
        afterUser = uri.indexOf('@', start) + 1;
    }
    const qsizetype question = uri.indexOf('?', afterUser);
    if (question < 0)
        return uri;
    QList<QByteArray> kept;
    for (const QByteArray& parameter : uri.mid(question + 1).split('&')) {
        const qsizetype equals = parameter.indexOf('=');
        const QByteArray key = QByteArray::fromPercentEncoding(equals < 0 ? parameter : parameter.left(equals));
        if (!isSecretKey(key))
            kept << parameter;
    }
    uri.truncate(question);
    if (!kept.isEmpty())
        uri += '?' + kept.join('&');
    return uri;
}

// libpq's key=value form less the secret pairs; values may be quoted ('...') and hold
// backslash escapes.
QByteArray keyValuesWithoutSecrets(const QByteArray& text)
{
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; };
    QList<QByteArray> kept;
    qsizetype i = 0;
    const qsizetype n = text.size();
    while (true) {
        while (i < n && blank(text[i]))
            ++i;
        if (i >= n)
            break;
        const qsizetype begin = i;
        while (i < n && text[i] != '=' && !blank(text[i]))
            ++i;
        const QByteArray key = text.mid(begin, i - begin);
        while (i < n && blank(text[i]))
            ++i;
        if (i >= n || text[i] != '=')
            refuseAddress(QStringLiteral("egy beállítás után hiányzik az = jel"));
        ++i;
        while (i < n && blank(text[i]))
            ++i;
        if (i < n && text[i] == '\'') {
            for (++i;; ++i) {
                if (i >= n)
                    refuseAddress(QStringLiteral("lezáratlan idézőjel"));
                if (text[i] == '\\')
                    ++i;
                else if (text[i] == '\'')
                    break;
            }
            ++i;
        } else {
            for (; i < n && !blank(text[i]); ++i) {
                if (text[i] == '\\')
                    ++i;
            }
        }
        if (!isSecretKey(key))
            kept << text.mid(begin, std::min(i, n) - begin);
    }
    return kept.join(' ');
}

bool isIntegerType(Oid type)
{
    return type == kInt2 || type == kInt4 || type == kInt8 || type == kOid;
}

// The store's type name of a server column type.
QString declaredTypeOf(Oid type, int typmod)
{
    switch (type) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return QStringLiteral("INTEGER");
    case kVarchar:
        return typmod > 4 ? QStringLiteral("VARCHAR(%1)").arg(typmod - 4) : QStringLiteral("TEXT");
    case kBpchar:
        return QStringLiteral("CHAR(%1)").arg(typmod > 4 ? typmod - 4 : 1);
    case kFloat4:
    case kFloat8:
    case kNumeric:
        return QStringLiteral("REAL");
    case kDate:
        return QStringLiteral("DATE");
    case kTimestamp:
    case kTimestampTz:
        return QStringLiteral("DATETIME");
    case kBool:
        return QStringLiteral("BOOLEAN");
    case kBytea:
        return QStringLiteral("BLOB");
    default:
        return QStringLiteral("TEXT");
    }
}

// The schema's spelling of a table's column ("ugyfel_nev" is "Ugyfel_nev").
QString schemaSpelling(const QString& table, const QString& column)
{
    if (const TableDef* def = findTableDef(table)) {
        for (const FieldDef& f : def->fields) {
            if (f.name.compare(column, Qt::CaseInsensitive) == 0)
                return f.name;
        }
    }
    return column;
}

QString errorText(const PGresult* result, pg_conn* conn)
{
    const char* primary = result ? PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY) : nullptr;
    return QString::fromUtf8(primary ? primary : PQerrorMessage(conn)).trimmed();
}

// The fields of a table's key constraint, from the schema's one definition; empty for another
// constraint (a table or index made by hand), which is then named itself. Asking the catalogue
// is no way out: the refused statement has spoilt the transaction it ran in.
QStringList constraintFields(const QString& table, const QString& constraint)
{
    const TableDef* def = findTableDef(table);
    return def && constraint == table + QLatin1String("_pkey") ? def->primaryKey : QStringList();
}

// The store's code and text for a failed statement.
int storeCode(const PGresult* result, pg_conn* conn, QString& text)
{
    text = errorText(result, conn);
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (!state || PQstatus(conn) == CONNECTION_BAD)
        return kConnectionLost;
    const QByteArray s(state);
    const QString table = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_TABLE_NAME));
    if (s == "23505") {
        // in the embedded store's words, which the data sets read: "...: table.field, table.field";
        // the fields come from the constraint's name, never from the message, which is in the
        // server's language
        const QString constraint = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_CONSTRAINT_NAME));
        QStringList names;
        for (const QString& f : constraintFields(table, constraint))
            names << table + QLatin1Char('.') + schemaSpelling(table, f);
        text = QStringLiteral("UNIQUE constraint failed: ")
               + (names.isEmpty() ? table + QLatin1Char('.') + constraint : names.join(QStringLiteral(", ")));
        return constraint == table + QLatin1String("_pkey") ? SQLITE_CONSTRAINT_PRIMARYKEY : SQLITE_CONSTRAINT_UNIQUE;
    }
    if (s == "23502") {
        const QString column = QString::fromUtf8(PQresultErrorField(result, PG_DIAG_COLUMN_NAME));
        text = QStringLiteral("NOT NULL constraint failed: %1.%2").arg(table, schemaSpelling(table, column));
        return SQLITE_CONSTRAINT_NOTNULL;
    }
    if (s.startsWith("23"))
        return SQLITE_CONSTRAINT;
    if (s.startsWith("08") || s == "57P01" || s == "57P02" || s == "57P03")
        return kConnectionLost;
    if (s == "55P03" || s == "40P01" || s == "40001")
        return SQLITE_BUSY;
    if (s == "53100")
        return SQLITE_FULL;
    if (s == "53200")
        return SQLITE_NOMEM;
    if (s == "42501" || s == "28000" || s == "28P01")
        return SQLITE_PERM;
    if (s == "25006")
        return SQLITE_READONLY;
    if (s == "XX001" || s == "XX002")
        return SQLITE_CORRUPT;
    if (s.startsWith("22"))
        return SQLITE_MISMATCH;
    return SQLITE_ERROR;
}

// zv_fold on the server: the lower case by ICU's root rules, then the few letters whose case
// folding is not their lower case (ς, ſ, µ, Cherokee...) mapped as foldCase maps them, so that
// zv_fold and LIKE find the same rows on both back ends. translate() with that list is slow, so
// a text of Latin letters only (none of them but µ and ſ is on it) is just lowered.
QString foldFunction()
{
    QString from, to;
    for (char32_t c = 1; c < 0x110000; ++c) {
        if (c >= 0xd800 && c < 0xe000)
            continue;
        const QString letter = QString::fromUcs4(&c, 1);
        const QString lower = letter.toLower();
        const QString folded = foldCase(letter);
        if (lower != folded && lower.toUcs4().size() == 1 && folded.toUcs4().size() == 1 && !from.contains(lower)) {
            from += lower;
            to += folded;
        }
    }
    return QStringLiteral("CREATE OR REPLACE FUNCTION zv_fold(text) RETURNS text LANGUAGE sql IMMUTABLE STRICT "
                          "PARALLEL SAFE AS $zv$SELECT CASE WHEN $1 ~ '[^\\x01-\\u00b4\\u00b6-\\u017e\\u0180-\\u024f]' "
                          "THEN translate(lower($1 COLLATE \"und-x-icu\"), '%1', '%2') "
                          "ELSE lower($1 COLLATE \"und-x-icu\") END$zv$")
        .arg(from, to);
}

QString generationFunction()
{
    return QStringLiteral("CREATE OR REPLACE FUNCTION zv_generation() RETURNS integer LANGUAGE sql IMMUTABLE "
                          "AS 'SELECT %1'")
        .arg(kSchemaGeneration);
}

// Runs one statement without parameters; throws with the store's message.
void runCommand(pg_conn* conn, const QString& sql)
{
    PGresult* r = PQexec(conn, sql.toUtf8().constData());
    const ExecStatusType status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        QString text;
        const int code = storeCode(r, conn, text);
        PQclear(r);
        throw Error(storeErrorMessage(code, text));
    }
    PQclear(r);
}

// Whether a statement ends the transaction, and how (a rollback to a savepoint does not).
PgConnection::TransactionEnd transactionEndOf(const QString& sql)
{
    static const QRegularExpression ending(
        QStringLiteral("^\\s*(COMMIT|END|ROLLBACK|ABORT)(\\s+(WORK|TRANSACTION))?\\s*(;|$|AND\\s)"),
        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = ending.match(sql);
    if (!m.hasMatch())
        return PgConnection::TransactionEnd::None;
    const QString word = m.captured(1).toUpper();
    return word == u"COMMIT" || word == u"END" ? PgConnection::TransactionEnd::Commit
                                               : PgConnection::TransactionEnd::Rollback;
}

class PgStatement : public StatementBackend {
public:
    PgStatement(PgConnection* owner, ServerStatement sql)
        : m_owner(owner), m_sql(std::move(sql)), m_end(transactionEndOf(m_sql.text)),
          m_values(size_t(m_sql.parameters.size())), m_prepared(owner->preparedStatements())
    {
    }
    ~PgStatement() override
    {
        PQclear(m_result);
        PQclear(m_description);
        if (!m_name.isEmpty() && m_session == m_prepared->session) {
            const auto kept = m_prepared->byText.find(m_sql.text);
            // a name its text no longer leads to (its plan went stale) may still be held by others
            if (kept != m_prepared->byText.end() && kept->name == m_name)
                --kept->users;
        }
    }

    int parameterCount() const override { return int(m_sql.parameters.size()); }
    QString parameterName(int index) const override { return m_sql.parameters.value(index - 1); }
    void bind(int index, const QVariant& value) override;
    int tryStep(QString& error) override;
    void reset() override
    {
        PQclear(m_result);
        m_result = nullptr;
        m_row = -1;
    }
    qint64 changes() const override { return m_changes; }
    int columnCount() override
    {
        shape();
        return int(m_columns.size());
    }
    QString columnName(int index) override;
    QString columnDeclType(int index) override;
    QVariant column(int index) const override;
    std::optional<QByteArrayView> columnText(int index) const override;
    qint64 columnInt64(int index) const override
    {
        const QVariant v = column(index);
        return v.typeId() == QMetaType::Double ? qint64(v.toDouble()) : v.toLongLong();
    }
    bool isReadOnly() const override { return m_sql.readOnly; }

private:
    // The result's column of a statement's column on the current row; -1 when null or none.
    int cell(int index) const;
    // Types whose values are read as text (every one but numbers, truth values and bytes).
    static bool readsAsText(Oid type);
    // The result that describes the columns: the last run's, or the statement's description.
    const PGresult* shape();
    void findColumns(const PGresult* r);

    // Runs the statement; from the second run of its text in the session on as a statement the
    // server keeps prepared, so a statement run for every row, or made again for the next member,
    // is parsed and planned once.
    PGresult* execute(const char* const* values, const int* lengths);

    PgConnection* m_owner;
    ServerStatement m_sql;
    PgConnection::TransactionEnd m_end;
    std::vector<std::optional<QByteArray>> m_values;
    std::shared_ptr<PreparedServerStatements> m_prepared;
    QByteArray m_name;     // the server's name of it once prepared there
    quint64 m_session = 0; // the session it was prepared in
    std::vector<int> m_binary;
    PGresult* m_result = nullptr;
    PGresult* m_description = nullptr;
    std::vector<int> m_columns; // the result's columns shown, without a row id not asked for
    int m_row = -1;
    qint64 m_changes = 0;
};

void PgStatement::bind(int index, const QVariant& value)
{
    if (index < 1 || index > int(m_values.size()))
        throw Error(QStringLiteral("A(z) %1. paraméter nem létezik.").arg(index));
    std::optional<QByteArray>& slot = m_values[size_t(index - 1)];
    if (m_binary.empty())
        m_binary.assign(m_values.size(), 0);
    m_binary[size_t(index - 1)] = 0;
    if (value.isNull() || !value.isValid()) {
        slot.reset();
        return;
    }
    switch (value.typeId()) {
    case QMetaType::Bool:
        slot = value.toBool() ? QByteArray("1") : QByteArray("0");
        break;
    case QMetaType::Double:
    case QMetaType::Float:
        slot = QByteArray::number(value.toDouble(), 'g', 17);
        break;
    case QMetaType::QDate:
        slot = value.toDate().toString(QStringLiteral("yyyy-MM-dd")).toUtf8();
        break;
    case QMetaType::QDateTime:
        slot = value.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toUtf8();
        break;
    case QMetaType::QByteArray:
        slot = value.toByteArray();
        m_binary[size_t(index - 1)] = 1;
        break;
    default:
        slot = value.toString().toUtf8();
        break;
    }
}

int PgStatement::tryStep(QString& error)
{
    if (!m_result) {
        if (const int refused = m_owner->beforeStatement(m_end, error))
            return refused;
        const bool inTransaction = m_owner->inTransaction();
        const int n = int(m_values.size());
        std::vector<const char*> values(size_t(n), nullptr);
        std::vector<int> lengths(size_t(n), 0);
        for (int i = 0; i < n; ++i) {
            if (m_values[size_t(i)]) {
                values[size_t(i)] = m_values[size_t(i)]->constData();
                lengths[size_t(i)] = int(m_values[size_t(i)]->size());
            }
        }
        if (m_binary.empty())
            m_binary.assign(size_t(n), 0);
        PGresult* r = execute(values.data(), lengths.data());
        const ExecStatusType status = PQresultStatus(r);
        if (status != PGRES_TUPLES_OK && status != PGRES_COMMAND_OK) {
            const int code = storeCode(r, m_owner->handle(), error);
            PQclear(r);
            return m_owner->statementFailed(code, inTransaction, m_end, error);
        }
        m_result = r;
        m_row = -1;
        m_changes = QByteArray(PQcmdTuples(r)).toLongLong();
        findColumns(r);
    }
    if (m_row + 1 < PQntuples(m_result)) {
        ++m_row;
        return kStepRow;
    }
    m_row = PQntuples(m_result);
    return kStepDone;
}

PGresult* PgStatement::execute(const char* const* values, const int* lengths)
{
    pg_conn* conn = m_owner->handle();
    const int n = int(m_values.size());
    if (!m_name.isEmpty() && m_session != m_prepared->session)
        m_name.clear(); // a new session knows nothing of the old one's statements
    if (m_name.isEmpty()) {
        m_owner->dropUnusedStatements();
        PreparedServerStatements::Kept& kept = m_prepared->byText[m_sql.text];
        if (kept.name.isEmpty() && ++kept.runs >= 2) {
            const QByteArray name = m_owner->newStatementName();
            PGresult* prepared = PQprepare(conn, name.constData(), m_sql.text.toUtf8().constData(), n, nullptr);
            if (PQresultStatus(prepared) != PGRES_COMMAND_OK)
                return prepared; // what the run would have been refused for
            PQclear(prepared);
            kept.name = name;
        }
        if (!kept.name.isEmpty()) {
            m_name = kept.name;
            ++kept.users;
            m_session = m_prepared->session;
        }
    }
    if (m_name.isEmpty())
        return PQexecParams(conn, m_sql.text.toUtf8().constData(), n, nullptr, values, lengths, m_binary.data(), 0);
    PGresult* r = PQexecPrepared(conn, m_name.constData(), n, values, lengths, m_binary.data(), 0);
    const char* state = PQresultErrorField(r, PG_DIAG_SQLSTATE);
    if (state && qstrcmp(state, "0A000") == 0 && PQtransactionStatus(conn) == PQTRANS_IDLE) {
        // a table changed under a kept plan: that plan is of no more use; others may still hold
        // its name until they meet the same, so it is left to the session
        PQclear(r);
        const auto kept = m_prepared->byText.find(m_sql.text);
        if (kept != m_prepared->byText.end() && kept->name == m_name)
            m_prepared->byText.erase(kept);
        m_name.clear();
        return PQexecParams(conn, m_sql.text.toUtf8().constData(), n, nullptr, values, lengths, m_binary.data(), 0);
    }
    return r;
}

void PgStatement::findColumns(const PGresult* r)
{
    m_columns.clear();
    for (int i = 0; i < PQnfields(r); ++i) {
        const bool ownRowid = !m_sql.namesRowid && PQftable(r, i) != InvalidOid && qstrcmp(PQfname(r, i), "rowid") == 0;
        if (!ownRowid)
            m_columns.push_back(i);
    }
}

const PGresult* PgStatement::shape()
{
    if (m_result)
        return m_result;
    if (!m_description) {
        m_owner->ensureConnected();
        pg_conn* conn = m_owner->handle();
        PGresult* prepared = PQprepare(conn, "", m_sql.text.toUtf8().constData(), int(m_values.size()), nullptr);
        const bool ok = PQresultStatus(prepared) == PGRES_COMMAND_OK;
        QString text;
        const int code = ok ? 0 : storeCode(prepared, conn, text);
        PQclear(prepared);
        if (!ok)
            throw Error(storeErrorMessage(code, text));
        PGresult* described = PQdescribePrepared(conn, "");
        if (PQresultStatus(described) != PGRES_COMMAND_OK) {
            const int c = storeCode(described, conn, text);
            PQclear(described);
            throw Error(storeErrorMessage(c, text));
        }
        m_description = described;
        findColumns(m_description);
    }
    return m_description;
}

QString PgStatement::columnName(int index)
{
    const PGresult* r = shape();
    const int c = m_columns[size_t(index)];
    const QString name = QString::fromUtf8(PQfname(r, c));
    const Oid table = PQftable(r, c);
    return table == InvalidOid ? name : m_owner->columnSpelling(table, name);
}

QString PgStatement::columnDeclType(int index)
{
    const PGresult* r = shape();
    const int c = m_columns[size_t(index)];
    const Oid table = PQftable(r, c);
    if (table == InvalidOid)
        return QString();
    if (PQftype(r, c) == kInt2 && m_owner->isLogicalColumn(table, PQftablecol(r, c)))
        return QStringLiteral("BOOLEAN");
    return declaredTypeOf(PQftype(r, c), PQfmod(r, c));
}

int PgStatement::cell(int index) const
{
    if (!m_result || m_row < 0 || m_row >= PQntuples(m_result) || index < 0 || index >= int(m_columns.size()))
        return -1;
    const int c = m_columns[size_t(index)];
    return PQgetisnull(m_result, m_row, c) ? -1 : c;
}

bool PgStatement::readsAsText(Oid type)
{
    switch (type) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
    case kBool:
    case kFloat4:
    case kFloat8:
    case kNumeric:
    case kBytea:
        return false;
    default:
        return true;
    }
}

std::optional<QByteArrayView> PgStatement::columnText(int index) const
{
    const int c = cell(index);
    if (c < 0 || !readsAsText(PQftype(m_result, c)))
        return std::nullopt;
    return QByteArrayView(PQgetvalue(m_result, m_row, c), PQgetlength(m_result, m_row, c));
}

QVariant PgStatement::column(int index) const
{
    const int c = cell(index);
    if (c < 0)
        return QVariant();
    const char* text = PQgetvalue(m_result, m_row, c);
    const int length = PQgetlength(m_result, m_row, c);
    const Oid type = PQftype(m_result, c);
    if (readsAsText(type))
        return QVariant(QString::fromUtf8(text, length));
    switch (type) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kOid:
        return QVariant(QByteArray::fromRawData(text, length).toLongLong());
    case kBool:
        return QVariant(qint64(text[0] == 't' ? 1 : 0));
    case kFloat4:
    case kFloat8:
        return QVariant(QByteArray::fromRawData(text, length).toDouble());
    case kNumeric: {
        // a sum of whole numbers stays whole, as in the embedded store
        const QByteArray n = QByteArray::fromRawData(text, length);
        if (n.contains('.') || n.contains('N') || n.contains('e'))
            return QVariant(n.toDouble());
        bool ok = false;
        const qint64 whole = n.toLongLong(&ok);
        return ok ? QVariant(whole) : QVariant(n.toDouble());
    }
    case kBytea: {
        size_t size = 0;
        unsigned char* bytes = PQunescapeBytea(reinterpret_cast<const unsigned char*>(text), &size);
        const QByteArray b(reinterpret_cast<const char*>(bytes), qsizetype(size));
        PQfreemem(bytes);
        return QVariant(b);
    }
    default:
        return QVariant();
    }
}

} // namespace

void SetServerPasswordPrompt(ServerPasswordPrompt prompt)
{
    passwordPrompt() = std::move(prompt);
}

bool PgConnection::isServerAddress(const QString& text)
{
    static const QRegularExpression keyValueForm(QStringLiteral("^[A-Za-z_]+\\s*="));
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
           || t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive) || keyValueForm.match(t).hasMatch();
}

QString PgConnection::withoutPassword(const QString& address)
{
    const QByteArray text = address.trimmed().toUtf8();
    for (const char c : text) {
        if (uchar(c) < 0x20 && c != '\t')
            refuseAddress(QStringLiteral("vezérlőkaraktert tartalmaz"));
    }
    static const QRegularExpression badPercent(QStringLiteral("%(?![0-9A-Fa-f]{2})"));
    const bool uriForm = isUriForm(text);
    if (!uriForm && text.toLower().startsWith("postgres"))
        refuseAddress(QStringLiteral("az elején kisbetűvel kell állnia: postgresql://"));
    if (uriForm && badPercent.match(QString::fromUtf8(text)).hasMatch())
        refuseAddress(QStringLiteral("a %-jel után két hexadecimális számjegynek kell állnia"));
    const QByteArray bare = uriForm ? uriWithoutSecrets(text) : keyValuesWithoutSecrets(text);
    ConnectionOptions options = optionsOf(text);
    // what is kept must read as the same address, less its secrets
    for (const char* key : kSecretKeys)
        options.erase(key);
    if (optionsOf(bare) != options)
        refuseAddress(QStringLiteral("a jelszó nem választható le róla"));
    return QString::fromUtf8(bare);
}

bool PgConnection::holdsPassword(const QString& address)
{
    try {
        return PgConnection::withoutPassword(address) != address.trimmed();
    } catch (const Error&) {
        return false; // refused with its reason when it is used
    }
}

pg_conn* PgConnection::connect(const QString& uri)
{
    const QString shown = withoutPassword(uri);
    const QByteArray target = uri.trimmed().toUtf8();
    const char* keywords[] = {"dbname", "connect_timeout", nullptr, nullptr};
    const char* values[] = {target.constData(), "10", nullptr, nullptr};
    pg_conn* conn = PQconnectdbParams(keywords, values, 1);
    if (PQstatus(conn) == CONNECTION_BAD && PQconnectionNeedsPassword(conn) && passwordPrompt()) {
        const QByteArray password = passwordPrompt()(shown).toUtf8();
        if (!password.isEmpty()) {
            PQfinish(conn);
            keywords[2] = "password";
            values[2] = password.constData();
            conn = PQconnectdbParams(keywords, values, 1);
        }
    }
    if (PQstatus(conn) == CONNECTION_OK)
        PQsetNoticeProcessor(
            conn, [](void*, const char*) {}, nullptr); // the server's asides are not for the user
    if (PQstatus(conn) != CONNECTION_OK) {
        const QString reason = QString::fromUtf8(PQerrorMessage(conn)).trimmed();
        // what went wrong with the password, told in the user's words; the server's own follows
        QString what;
        if (PQconnectionNeedsPassword(conn))
            what = QStringLiteral("A kiszolgáló jelszót kér, de nem kapott.\n");
        else if (PQconnectionUsedPassword(conn) && reason.contains(QLatin1String("password"), Qt::CaseInsensitive))
            what = QStringLiteral("A kiszolgáló nem fogadta el a felhasználó nevét vagy jelszavát.\n");
        PQfinish(conn);
        throw Error(
            QStringLiteral("Az adatbázis-kiszolgálóhoz nem sikerült kapcsolódni: %1\n%2%3").arg(shown, what, reason));
    }
    return conn;
}

std::unique_ptr<PgConnection> PgConnection::open(const QString& uri, int busyTimeoutMs)
{
    std::unique_ptr<PgConnection> c(new PgConnection(connect(uri)));
    c->m_busyTimeoutMs = busyTimeoutMs;
    const QString shown = withoutPassword(uri);
    if (QByteArray(PQparameterStatus(c->m_conn, "server_encoding")) != "UTF8")
        throw Error(QStringLiteral("A(z) %1 adatbázis nem UTF8 kódolású, ezért a program nem használhatja. "
                                   "Hozza létre újra ENCODING 'UTF8' beállítással!")
                        .arg(shown));
    PGresult* r = PQexec(c->m_conn, "SELECT zv_generation()");
    const bool ours = PQresultStatus(r) == PGRES_TUPLES_OK;
    const int generation = ours ? QByteArray(PQgetvalue(r, 0, 0)).toInt() : 0;
    PQclear(r);
    if (!ours)
        throw Error(QStringLiteral("A(z) %1 adatbázisban nincs Zelvanor adatbázis.").arg(shown));
    c->startSession();
    if (generation < kSchemaGeneration)
        c->upgradeFunctions(shown);
    return c;
}

void PgConnection::startSession()
{
    runCommand(m_conn, QStringLiteral("SET client_encoding = 'UTF8'"));
    runCommand(m_conn, QStringLiteral("SET DateStyle = 'ISO, YMD'"));
    runCommand(m_conn, QStringLiteral("SET client_min_messages = warning"));
    setBusyTimeout(m_busyTimeoutMs);
    if (!lockQuery(QStringLiteral("SELECT pg_try_advisory_lock_shared(%1)").arg(kUseLock)))
        throw Error(QStringLiteral("Az adatbázist most egy másik program kizárólagosan használja "
                                   "(például karbantartás). Próbálja újra később!"));
}

void PgConnection::upgradeFunctions(const QString& shown)
{
    // a database an earlier version made: its functions are replaced, the tables stay as they are
    try {
        runCommand(m_conn, QStringLiteral("BEGIN"));
        runCommand(m_conn, foldFunction());
        runCommand(m_conn, generationFunction());
        runCommand(m_conn, QStringLiteral("COMMIT"));
    } catch (const Error& e) {
        if (inTransaction())
            PQclear(PQexec(m_conn, "ROLLBACK"));
        throw Error(QStringLiteral("A(z) %1 adatbázist a program egy korábbi változata hozta létre, és a frissítése "
                                   "nem sikerült. Nyissa meg először az adatbázis tulajdonosaként!\n%2")
                        .arg(shown, e.message()));
    }
}

void PgConnection::createSchema(const QString& uri)
{
    const QString shown = withoutPassword(uri);
    PgConnection c(connect(uri));
    try {
        if (QByteArray(PQparameterStatus(c.m_conn, "server_encoding")) != "UTF8")
            throw Error(QStringLiteral("Az adatbázis nem UTF8 kódolású."));
        if (!c.tableNames().isEmpty())
            throw Error(QStringLiteral("Az adatbázisban már vannak táblák."));
        runCommand(c.m_conn, QStringLiteral("BEGIN"));
        // Hungarian alphabetical order without regard to case (the ICU Hungarian rules at the
        // second strength), and the case folding of the embedded store's zv_fold
        runCommand(c.m_conn, QStringLiteral("CREATE COLLATION %1 (provider = icu, locale = 'hu-HU-u-ks-level2', "
                                            "deterministic = false)")
                                 .arg(QLatin1String(kServerCollation)));
        runCommand(
            c.m_conn,
            QStringLiteral("CREATE DOMAIN %1 AS smallint CHECK (VALUE IN (0, 1))").arg(QLatin1String(kServerLogical)));
        runCommand(c.m_conn, foldFunction());
        for (const QString& sql : schemaStatements(SqlDialect::Server))
            runCommand(c.m_conn, translateForServer(sql).text);
        runCommand(c.m_conn, generationFunction());
        runCommand(c.m_conn, QStringLiteral("COMMIT"));
    } catch (const Error& e) {
        if (c.inTransaction())
            PQclear(PQexec(c.m_conn, "ROLLBACK"));
        throw Error(QStringLiteral("Az adatbázis nem hozható létre: %1\n%2").arg(shown, e.message()));
    }
}

void PgConnection::dropSchema(const QString& uri)
{
    PgConnection c(connect(uri));
    try {
        runCommand(c.m_conn, QStringLiteral("BEGIN"));
        for (const QString& table : c.tableNames())
            runCommand(c.m_conn, QStringLiteral("DROP TABLE %1 CASCADE").arg(quoteIdentifier(table)));
        runCommand(c.m_conn, QStringLiteral("DROP FUNCTION IF EXISTS zv_generation()"));
        runCommand(c.m_conn, QStringLiteral("DROP FUNCTION IF EXISTS zv_fold(text)"));
        runCommand(c.m_conn, QStringLiteral("DROP DOMAIN IF EXISTS %1").arg(QLatin1String(kServerLogical)));
        runCommand(c.m_conn, QStringLiteral("DROP COLLATION IF EXISTS %1").arg(QLatin1String(kServerCollation)));
        runCommand(c.m_conn, QStringLiteral("COMMIT"));
    } catch (const Error& e) {
        if (c.inTransaction())
            PQclear(PQexec(c.m_conn, "ROLLBACK"));
        throw Error(
            QStringLiteral("A félbemaradt adatbázis nem törölhető: %1\n%2").arg(withoutPassword(uri), e.message()));
    }
}

PgConnection::PgConnection(pg_conn* conn) : m_conn(conn)
{
    // The server's asides are not for the user; only its words when it ends the session (a
    // restart, an administrator's kill), which arrive while no statement runs, are kept.
    PQsetNoticeReceiver(
        m_conn,
        [](void* self, const PGresult* notice) {
            const char* severity = PQresultErrorField(notice, PG_DIAG_SEVERITY_NONLOCALIZED);
            if (severity && (qstrcmp(severity, "FATAL") == 0 || qstrcmp(severity, "PANIC") == 0))
                static_cast<PgConnection*>(self)->m_farewell = QString::fromUtf8(
                    PQresultErrorField(notice, PG_DIAG_MESSAGE_PRIMARY));
        },
        this);
}

PgConnection::~PgConnection()
{
    // the server drops a session's locks only once its process has ended; another copy may
    // ask for exclusive use right after this one closes
    if (PQstatus(m_conn) == CONNECTION_OK)
        PQclear(PQexec(m_conn, "SELECT pg_advisory_unlock_all()"));
    PQfinish(m_conn);
}

QByteArray PgConnection::newStatementName()
{
    return "zv_" + QByteArray::number(++m_statementNumber);
}

void PgConnection::dropUnusedStatements()
{
    // Texts no statement holds are forgotten once there are many, their names gathered and
    // dropped in one go, so freeing a statement costs no round trip of its own.
    constexpr qsizetype kTextsKept = 512;
    auto& byText = m_prepared->byText;
    if (byText.size() > kTextsKept) {
        for (auto it = byText.begin(); it != byText.end();) {
            if (it->users > 0) {
                ++it;
                continue;
            }
            if (!it->name.isEmpty())
                m_prepared->unused << it->name;
            it = byText.erase(it);
        }
    }
    QList<QByteArray>& names = m_prepared->unused;
    // outside a transaction only, where a refusal could spoil nothing
    if (names.size() < 32 || PQtransactionStatus(m_conn) != PQTRANS_IDLE)
        return;
    QByteArray sql;
    for (const QByteArray& name : names)
        sql += "DEALLOCATE " + name + ';';
    names.clear();
    PQclear(PQexec(m_conn, sql.constData()));
}

bool PgConnection::sessionEnded()
{
    // Between statements the server sends nothing unless it ends the session (a restart, an
    // administrator's kill): then its farewell waits on the socket, and after it the end.
    for (int reads = 0; reads < 4; ++reads) {
        pollfd ready{PQsocket(m_conn), POLLIN, 0};
        if (ready.fd < 0 || ::poll(&ready, 1, 0) <= 0)
            break;
        const bool open = PQconsumeInput(m_conn);
        PQisBusy(m_conn); // reads the farewell into the notice receiver
        if (!open)
            break;
    }
    return PQstatus(m_conn) != CONNECTION_OK;
}

int PgConnection::beforeStatement(TransactionEnd end, QString& error)
{
    if (!m_transactionLost) {
        const bool inTransaction = this->inTransaction();
        if (PQstatus(m_conn) == CONNECTION_OK && !sessionEnded())
            return 0;
        m_lostWords = m_farewell.isEmpty() ? QString::fromUtf8(PQerrorMessage(m_conn)).trimmed() : m_farewell;
        m_transactionLost = inTransaction;
    }
    if (m_transactionLost) {
        // the transaction's statements are refused until its owner ends it, so none of them
        // runs outside it; a rollback asks for what has happened already
        error = m_lostWords;
        if (end == TransactionEnd::None)
            return kTransactionLost;
        m_transactionLost = false;
        if (end == TransactionEnd::Commit)
            return kTransactionLost;
    }
    if (PQstatus(m_conn) == CONNECTION_OK)
        return 0;
    m_prepared->byText.clear();
    m_prepared->unused.clear();
    ++m_prepared->session;
    m_farewell.clear();
    PQreset(m_conn);
    if (PQstatus(m_conn) != CONNECTION_OK) {
        error = QString::fromUtf8(PQerrorMessage(m_conn)).trimmed();
        return kConnectionLost;
    }
    try {
        startSession();
    } catch (const Error& e) {
        error = e.message(); // already in the user's words
        return SQLITE_ERROR;
    }
    return 0;
}

void PgConnection::ensureConnected()
{
    QString error;
    if (const int code = beforeStatement(TransactionEnd::None, error))
        throw Error(storeErrorMessage(code, error));
}

int PgConnection::statementFailed(int code, bool inTransaction, TransactionEnd end, const QString& error)
{
    if (code != kConnectionLost || !inTransaction || end != TransactionEnd::None)
        return code;
    // a session lost in the middle of a transaction takes the transaction along
    m_transactionLost = true;
    m_lostWords = error;
    return kTransactionLost;
}

std::unique_ptr<StatementBackend> PgConnection::prepare(const QString& sql, QString& tail)
{
    // The same few texts are prepared again and again (a data set makes its statements anew
    // whenever it opens), and translating one took more of the client's time than running it.
    constexpr qsizetype kTranslationsKept = 1024;
    auto known = m_translations.constFind(sql);
    if (known == m_translations.cend()) {
        if (m_translations.size() >= kTranslationsKept)
            m_translations.clear();
        known = m_translations.insert(sql, translateForServer(sql));
    }
    const ServerStatement& s = *known;
    if (!s.refusal.isEmpty())
        throw Error(QStringLiteral("Az utasítás nem küldhető az adatbázis-kiszolgálónak: a(z) „%1” csak a mappában "
                                   "tárolt adatbázis nyelvében létezik, a kiszolgálóéban nincs megfelelője. "
                                   "Írja át az utasítást a kiszolgáló nyelvén!")
                        .arg(s.refusal));
    tail = s.tail;
    if (s.text.trimmed().isEmpty())
        return nullptr;
    return std::make_unique<PgStatement>(this, s);
}

bool PgConnection::inTransaction() const
{
    const PGTransactionStatusType s = PQtransactionStatus(m_conn);
    return m_transactionLost || s == PQTRANS_INTRANS || s == PQTRANS_INERROR || s == PQTRANS_ACTIVE;
}

void PgConnection::setBusyTimeout(int milliseconds)
{
    m_busyTimeoutMs = milliseconds;
    runCommand(m_conn, QStringLiteral("SET lock_timeout = %1").arg(qMax(1, milliseconds)));
}

bool PgConnection::lockQuery(const QString& sql)
{
    PGresult* r = PQexec(m_conn, sql.toUtf8().constData());
    const bool got = PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1 && PQgetvalue(r, 0, 0)[0] == 't';
    PQclear(r);
    return got;
}

bool PgConnection::tryLockExclusive()
{
    return lockQuery(QStringLiteral("SELECT pg_try_advisory_lock(%1)").arg(kUseLock));
}

void PgConnection::unlockExclusive()
{
    lockQuery(QStringLiteral("SELECT pg_advisory_unlock(%1)").arg(kUseLock));
}

QStringList PgConnection::tableNames()
{
    Statement st(this, QStringLiteral("SELECT tablename FROM pg_tables WHERE schemaname = current_schema() "
                                      "ORDER BY tablename"));
    ResetGuard guard(st);
    QStringList names;
    while (st.step())
        names << st.column(0).toString();
    return names;
}

bool PgConnection::describeTable(const QString& name, TableInfo& info)
{
    qint64 oid = 0;
    {
        Statement st(this, QStringLiteral("SELECT oid, relname FROM pg_class WHERE relkind IN ('r', 'p') "
                                          "AND relnamespace = current_schema()::regnamespace "
                                          "AND relname = lower(?)"));
        ResetGuard guard(st);
        st.bind(1, name);
        if (!st.step())
            return false;
        oid = st.columnInt64(0);
        info.name = st.column(1).toString();
    }
    QList<Oid> types; // per column, for the row id
    bool ownRowid = false;
    {
        Statement st(this,
                     QStringLiteral("SELECT a.attname, a.atttypid, a.atttypmod, a.attnotnull, a.attidentity <> '', "
                                    "t.typname, t.typbasetype FROM pg_attribute a "
                                    "JOIN pg_type t ON t.oid = a.atttypid WHERE a.attrelid = ? "
                                    "AND a.attnum > 0 AND NOT a.attisdropped ORDER BY a.attnum"));
        ResetGuard guard(st);
        st.bind(1, oid);
        while (st.step()) {
            const QString column = st.column(0).toString();
            if (column == u"rowid") {
                ownRowid = true;
                continue;
            }
            ColumnInfo c;
            c.name = schemaSpelling(info.name, column);
            const bool logical = st.column(5).toString() == QLatin1String(kServerLogical);
            const Oid type = st.columnInt64(6) != 0 ? Oid(st.columnInt64(6)) : Oid(st.columnInt64(1));
            c.type = logical ? FieldType::Logical
                             : typeFromDeclared(declaredTypeOf(type, int(st.columnInt64(2))), &c.size);
            c.notNull = st.columnInt64(3) != 0;
            if (st.columnInt64(4) != 0)
                c.type = FieldType::AutoInc;
            info.columns << c;
            types << type;
        }
    }
    {
        Statement st(this, QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_attribute a "
                                          "ON a.attrelid = i.indrelid AND a.attnum = ANY(i.indkey) "
                                          "WHERE i.indrelid = ? AND i.indisprimary "
                                          "ORDER BY array_position(i.indkey::int2[], a.attnum)"));
        ResetGuard guard(st);
        st.bind(1, oid);
        while (st.step())
            info.primaryKey << schemaSpelling(info.name, st.column(0).toString());
    }
    info.rowidName = QStringLiteral("rowid");
    if (info.primaryKey.size() == 1) {
        const int col = info.columnIndex(info.primaryKey[0]);
        if (col >= 0 && isIntegerType(types[col])) {
            info.rowidColumn = col;
            info.rowidName = quoteIdentifier(info.columns[col].name.toLower());
        }
    }
    if (info.rowidColumn < 0 && !ownRowid)
        info.rowidName = QStringLiteral("ctid"); // a table made by hand: no lasting row id
    return true;
}

bool PgConnection::describeIndex(const QString& table, const QString& index, QList<IndexField>& fields)
{
    Statement st(this, QStringLiteral("SELECT a.attname, (i.indoption[k] & 1) <> 0 FROM pg_index i "
                                      "JOIN pg_class ic ON ic.oid = i.indexrelid "
                                      "JOIN pg_class tc ON tc.oid = i.indrelid "
                                      "CROSS JOIN LATERAL generate_subscripts(i.indkey, 1) AS k "
                                      "JOIN pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = i.indkey[k] "
                                      "WHERE tc.relnamespace = current_schema()::regnamespace "
                                      "AND tc.relname = lower(?) AND ic.relname = lower(?) "
                                      "AND k < i.indnkeyatts ORDER BY k")); // not the included fields
    ResetGuard guard(st);
    st.bind(1, table);
    st.bind(2, index);
    bool found = false;
    while (st.step()) {
        found = true;
        fields.append({schemaSpelling(table, st.column(0).toString()), st.columnInt64(1) != 0});
    }
    return found;
}

QString PgConnection::columnSpelling(unsigned tableOid, const QString& column)
{
    auto it = m_tableNames.constFind(tableOid);
    if (it == m_tableNames.constEnd()) {
        QString name;
        PGresult* r = PQexec(
            m_conn, QStringLiteral("SELECT relname FROM pg_class WHERE oid = %1").arg(tableOid).toUtf8().constData());
        if (PQresultStatus(r) == PGRES_TUPLES_OK && PQntuples(r) == 1)
            name = QString::fromUtf8(PQgetvalue(r, 0, 0));
        PQclear(r);
        it = m_tableNames.insert(tableOid, name);
    }
    return schemaSpelling(*it, column);
}

bool PgConnection::isLogicalColumn(unsigned tableOid, int column)
{
    auto it = m_logicalColumns.constFind(tableOid);
    if (it == m_logicalColumns.constEnd()) {
        QSet<int> columns;
        PGresult* r = PQexec(m_conn, QStringLiteral("SELECT a.attnum FROM pg_attribute a JOIN pg_type t "
                                                    "ON t.oid = a.atttypid WHERE a.attrelid = %1 AND t.typname = '%2'")
                                         .arg(tableOid)
                                         .arg(QLatin1String(kServerLogical))
                                         .toUtf8()
                                         .constData());
        if (PQresultStatus(r) == PGRES_TUPLES_OK) {
            for (int row = 0; row < PQntuples(r); ++row)
                columns.insert(QByteArray(PQgetvalue(r, row, 0)).toInt());
        }
        PQclear(r);
        it = m_logicalColumns.insert(tableOid, columns);
    }
    return it->contains(column);
}

} // namespace zv
