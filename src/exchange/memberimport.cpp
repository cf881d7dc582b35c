#include "exchange/memberimport.h"

#include "base/codepage.h"
#include "base/error.h"
#include "base/textutil.h"
#include "store/database.h"
#include "store/statement.h"

#include <QRegularExpression>
#include <sqlite3.h>
#include <QStringDecoder>

namespace zv {

namespace {

const QString kMemberTable = QStringLiteral("ugyfel");

enum class Item { Text, Number, Date };

struct ImportField {
    const char* name;
    Item kind;
};

constexpr ImportField kFields[kImportItems] = {
    {"Ugyfel_nev", Item::Text}, {"Sorszam", Item::Number}, {"Tipus", Item::Number},
    {"Szulhely", Item::Text},   {"Dat_szul", Item::Date},  {"Telefon", Item::Text},
    {"Cim_irsz", Item::Text},   {"Cim_varos", Item::Text}, {"Cim_cim", Item::Text},
    {"Szigszam", Item::Text},   {"Dat_tag", Item::Date},   {"Dat_belep", Item::Date},
    {"Dat_kilep", Item::Date},  {"anya", Item::Text},      {"Mobil", Item::Text},
    {"Fax", Item::Text},        {"Emil", Item::Text},      {"Szakosztaly", Item::Number},
};

// Blanks and control characters off both ends.
QString trimItem(const QString& item)
{
    qsizetype start = 0;
    qsizetype end = item.size();
    while (start < end && item[start].unicode() <= 0x20)
        ++start;
    while (end > start && item[end - 1].unicode() <= 0x20)
        --end;
    return item.mid(start, end - start);
}

QVariant itemValue(Item kind, const QString& item)
{
    switch (kind) {
    case Item::Number:
        return TextToIntLoose(item);
    case Item::Date: {
        const QDate d = TextToDateLoose(item);
        return d == ZeroDate() ? QVariant() : QVariant(d);
    }
    case Item::Text:
        break;
    }
    return item;
}

} // namespace

QString DecodeImportText(const QByteArray& bytes)
{
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(bytes);
    if (!utf8.hasError())
        return text.startsWith(QChar(0xfeff)) ? text.mid(1) : text;
    return FromCp1250(bytes);
}

const QStringList& ImportFieldNames()
{
    static const QStringList names = [] {
        QStringList n;
        for (const ImportField& f : kFields)
            n << QLatin1String(f.name);
        return n;
    }();
    return names;
}

QList<ImportedMember> ReadMemberLines(Database& db, const QString& text)
{
    const TableInfo& info = db.tableInfo(kMemberTable);
    QList<const ColumnInfo*> columns;
    for (const ImportField& f : kFields) {
        const int i = info.columnIndex(QLatin1String(f.name));
        if (i < 0)
            throw Error(QStringLiteral("A tagok táblájában nincs %1 mező.").arg(QLatin1String(f.name)));
        columns << &info.columns[i];
    }
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    const QStringList lines = text.split(lineBreak);
    QList<ImportedMember> members;
    for (int n = 1; n < lines.size(); ++n) {
        if (trimItem(lines[n]).isEmpty())
            continue;
        const QStringList items = lines[n].split(QLatin1Char(';'));
        ImportedMember m;
        m.line = n + 1;
        for (int i = 0; i < kImportItems; ++i) {
            const ColumnInfo& c = *columns[i];
            const QVariant value = itemValue(kFields[i].kind, trimItem(items.value(i)));
            try {
                m.values << convertForField(c.type, c.size, value, c.name);
            } catch (const Error& e) {
                throw Error(QStringLiteral("A(z) %1. sor hibás: %2 Egy tag sem került be.").arg(m.line).arg(e.message()));
            }
        }
        members << m;
    }
    return members;
}

int ImportMembers(Database& db, const QString& text, const ExportProgress& progress)
{
    const QList<ImportedMember> members = ReadMemberLines(db, text);
    if (members.isEmpty())
        return 0;
    const TableInfo& info = db.tableInfo(kMemberTable);
    QStringList names{QStringLiteral("Ugyfel"), QStringLiteral("Aktiv")};
    QList<FieldType> types;
    for (const ImportField& f : kFields) {
        names << QLatin1String(f.name);
        types << info.columns[info.columnIndex(QLatin1String(f.name))].type;
    }
    QStringList marks;
    for (qsizetype i = 0; i < names.size(); ++i)
        marks << QStringLiteral("?");

    Database::WriteTransaction txn(db);
    int key = db.NextId(kMemberTable, QStringLiteral("Ugyfel"));
    Statement insert(db.handle(), QStringLiteral("INSERT INTO ugyfel (%1) VALUES (%2)")
                                      .arg(names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    int stored = 0;
    for (const ImportedMember& m : members) {
        QVariantList values{key++, QStringLiteral("I")};
        for (int i = 0; i < kImportItems; ++i)
            values << storedFromTyped(types[i], m.values[i]);
        insert.bindAll(values);
        const int rc = insert.tryStep();
        if (rc != SQLITE_DONE) {
            const QString reason = isBusyCode(rc) ? busyMessage() : insert.errorMessage();
            throw Error(QStringLiteral("A(z) %1. sor nem tárolható: %2\nEgy tag sem került be; a javított "
                                       "szöveg újra betölthető.").arg(m.line).arg(reason));
        }
        insert.reset();
        ++stored;
        if (progress)
            progress(stored);
    }
    txn.commit();
    return stored;
}

} // namespace zv
