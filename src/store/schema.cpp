// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/schema.h"

#include "store/table.h"

#include <algorithm>

namespace zv {

namespace {

using T = FieldType;

// Each entry gives a table's name, its fields (with a size for Alpha ones), its key columns and
// two lists of indexes. tableStatements creates both lists of indexes the same way. An empty key
// list, as in emil, gives a table without a PRIMARY KEY clause.
std::vector<TableDef> makeSchema()
{
    // An index field may carry a direction after a space, as "datum DESC" does, and indexStatement
    // keeps it. A third list in an index entry names columns that the Server dialect adds with
    // INCLUDE.
    return {
        {QStringLiteral("ugyfel"),
         {{"Ugyfel", T::Integer},     {"Ugyfel_nev", T::Alpha, 75}, {"Sorszam", T::Integer},
          {"Tipus", T::Integer},      {"Szulhely", T::Alpha, 50},   {"Dat_szul", T::Date},
          {"Telefon", T::Alpha, 20},  {"Mobil", T::Alpha, 20},      {"Fax", T::Alpha, 20},
          {"Cim_irsz", T::Alpha, 5},  {"Cim_varos", T::Alpha, 25},  {"Cim_cim", T::Alpha, 75},
          {"Szigszam", T::Alpha, 20}, {"Dat_tag", T::Date},         {"Dat_belep", T::Date},
          {"Dat_kilep", T::Date},     {"Aktiv", T::Alpha, 1},       {"anya", T::Alpha, 30},
          {"Emil", T::Alpha, 100},    {"Szakosztaly", T::Integer},  {"Megjegyzes", T::Memo},
          {"leanynev", T::Alpha, 25}, {"ugyfelkod", T::Integer}},
         {"Ugyfel"},
         {{"idx_sorszam", {"Sorszam"}},
          {"idx_ugyfel_nev", {"Ugyfel_nev"}},
          {"idx_szakosztaly", {"Szakosztaly"}},
          {"idx_dat_tag", {"Dat_tag"}}},
         {}},
        {QStringLiteral("tipus"), {{"Tipus", T::Integer}, {"Tipus_nev", T::Alpha, 25}}, {"Tipus"}, {}, {}},
        {QStringLiteral("szakosztaly"),
         {{"Szakosztaly", T::AutoInc}, {"Szakosztaly_nev", T::Alpha, 50}},
         {"Szakosztaly"},
         {{"idx_szakosztaly_nev", {"Szakosztaly_nev"}}},
         {}},
        {QStringLiteral("fiztip"),
         {{"fiztip", T::AutoInc},
          {"fiztip_nev", T::Alpha, 25},
          {"ido", T::Integer},
          {"osszeg", T::Integer},
          {"eseti", T::Alpha, 1}},
         {"fiztip"},
         {},
         {}},
        {QStringLiteral("ugyfel_fiztip"),
         {{"ugyfel_fiztip", T::AutoInc},
          {"ugyfel", T::Integer},
          {"fiztip", T::Integer},
          {"honap", T::Integer},
          {"dij", T::Number},
          {"esedekes", T::Alpha, 6}},
         {"ugyfel_fiztip"},
         {},
         {{"ugyfel_fiztip_ugyfel", {"ugyfel"}}, {"ugyfel_fiztip_esedekes", {"esedekes"}}}},
        {QStringLiteral("dijfizet"),
         {{"dijfizet", T::AutoInc},
          {"ugyfel", T::Integer},
          {"fiztip", T::Integer},
          {"esedekes", T::Alpha, 6},
          {"dij", T::Number},
          {"dat_fizetve", T::Date},
          {"fizetve", T::Alpha, 1},
          {"bizonylat", T::Alpha, 25}},
         {"dijfizet"},
         {},
         {{"dijfizet_ugyfel",
           {"ugyfel"},
           {"dijfizet", "fiztip", "esedekes", "dij", "dat_fizetve", "fizetve", "bizonylat"}}}},
        {QStringLiteral("ugyf_megj"),
         {{"ugyf_megj", T::AutoInc},
          {"ugyfel", T::Integer},
          {"datum", T::Date},
          {"rovid", T::Alpha, 50},
          {"megjegyzes", T::Memo}},
         {"ugyf_megj"},
         // one member's notes, newest first (a later note of the same day first); it also
         // serves the reading of one member's notes
         {{"idx_datum_desc", {"ugyfel", "datum DESC", "ugyf_megj DESC"}}},
         {}},
        {QStringLiteral("megj"),
         {{"ugyfel", T::Integer}, {"doknev", T::Alpha, 255}, {"doknev_rovid", T::Alpha, 255}, {"datum", T::Date}},
         {"ugyfel", "doknev"},
         {},
         {}},
        {QStringLiteral("felhasznalo"),
         {{"felhasznalo", T::Alpha, 20},
          {"felhasznalo_nev", T::Alpha, 20},
          // a password hash, not the (at most 10-character) typed password
          {"jelszo", T::Alpha, 128},
          {"rendszergazda", T::Alpha, 1},
          {"torzsszerkeszt", T::Alpha, 1}},
         {"felhasznalo"},
         {},
         {}},
        {QStringLiteral("naplo"),
         {{"naplo", T::AutoInc}, {"felhasznalo", T::Alpha, 20}, {"datum", T::DateTime}, {"sikeres", T::Alpha, 1}},
         {"naplo"},
         {},
         {}},
        {QStringLiteral("beallit"), {{"beallit", T::AutoInc}, {"vanbelep", T::Alpha, 1}}, {"beallit"}, {}, {}},
        {QStringLiteral("cimke"),
         {{"cimke", T::Alpha, 25},
          {"felsomargo", T::Number},
          {"szelsomargo", T::Number},
          {"cimkemagas", T::Number},
          {"oszlop", T::Integer}},
         {"cimke"},
         {},
         {}},
        {QStringLiteral("irsz"), {{"Id", T::Integer}, {"irsz", T::Alpha, 5}, {"varos", T::Alpha, 25}}, {"Id"}, {}, {}},
        {QStringLiteral("emil"),
         {{"emil", T::Alpha, 100},
          {"nev", T::Alpha, 100},
          {"kuldve", T::Logical},
          {"csoport", T::Integer},
          {"vnev", T::Alpha, 50},
          {"knev", T::Alpha, 50},
          {"honap", T::Integer},
          {"nap", T::Integer}},
         {},
         {},
         {}},
        {QStringLiteral("tulajdonos"),
         {{"tulajdonos", T::Alpha, 100},
          {"telefon", T::Alpha, 25},
          {"mobil", T::Alpha, 25},
          {"fax", T::Alpha, 25},
          {"irsz", T::Alpha, 5},
          {"varos", T::Alpha, 25},
          {"cim", T::Alpha, 50},
          {"adoszam", T::Alpha, 11},
          {"bankszamlaszam", T::Alpha, 24}},
         {"tulajdonos"},
         {},
         {}},
        // the bank's entries whose payments were stored, by the bank's reference: an entry
        // is paid once
        {QStringLiteral("bankitetel"),
         {{"hivatkozas", T::Alpha, 35},
          {"kivonat", T::Alpha, 35},
          {"datum", T::Date},
          {"osszeg", T::Number},
          {"befizeto", T::Alpha, 70},
          {"szamlaszam", T::Alpha, 34},
          {"kozlemeny", T::Alpha, 140},
          {"ugyfel", T::Integer}},
         {"hivatkozas"},
         {},
         {{"bankitetel_ugyfel", {"ugyfel"}}}},
        // the fee items an entry paid
        {QStringLiteral("bankitetel_dij"),
         {{"hivatkozas", T::Alpha, 35}, {"dijfizet", T::Integer}},
         {"hivatkozas", "dijfizet"},
         {},
         {}},
        // payer accounts confirmed for a member
        {QStringLiteral("bankszamla"),
         {{"szamlaszam", T::Alpha, 34}, {"ugyfel", T::Integer}},
         {"szamlaszam", "ugyfel"},
         {},
         {}},
        // the columns of a bank's delimited statement (1-based, 0: none)
        {QStringLiteral("bankoszlop"),
         {{"bank", T::Alpha, 50},
          {"elvalaszto", T::Alpha, 1},
          {"fejlec", T::Integer},
          {"datum", T::Integer},
          {"osszeg", T::Integer},
          {"penznem", T::Integer},
          {"nev", T::Integer},
          {"szamlaszam", T::Integer},
          {"kozlemeny", T::Integer},
          {"hivatkozas", T::Integer}},
         {"bank"},
         {},
         {}},
    };
}

} // namespace

// The schema is built on the first call; C++ initialises a function-local static once. Every later
// call returns the same vector, so pointers that findTableDef returns stay valid.
const std::vector<TableDef>& storeSchema()
{
    static const std::vector<TableDef> schema = makeSchema();
    return schema;
}

// Names the four bank tables, each defined in the schema above.
const QStringList& bankTableNames()
{
    static const QStringList names = {QStringLiteral("bankitetel"), QStringLiteral("bankitetel_dij"),
                                      QStringLiteral("bankszamla"), QStringLiteral("bankoszlop")};
    return names;
}

// A linear, case-insensitive search, so "UGYFEL" finds ugyfel. It returns nullptr when no table
// has that name.
const TableDef* findTableDef(const QString& name)
{
    for (const TableDef& t : storeSchema()) {
        if (t.name.compare(name, Qt::CaseInsensitive) == 0)
            return &t;
    }
    return nullptr;
}

// Example: ugyf_megj's index gives "CREATE INDEX idx_datum_desc ON ugyf_megj (ugyfel, datum DESC,
// ugyf_megj DESC)".
QString indexStatement(const QString& table, const IndexDef& index, SqlDialect dialect)
{
    QStringList fields;
    for (const QString& f : index.fields) {
        // section(…, 0, 0) is the text before the first space, and section(…, 1) is everything
        // after it. An entry without a space gives an empty rest and stays a bare name.
        const QString name = f.section(QLatin1Char(' '), 0, 0);
        const QString rest = f.section(QLatin1Char(' '), 1);
        fields << (rest.isEmpty() ? name : name + QLatin1Char(' ') + rest);
    }
    QString sql = QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
                      .arg(index.name, table, fields.join(QStringLiteral(", ")));
    // Only the Server dialect gets INCLUDE. Example: dijfizet_ugyfel gives "… ON dijfizet (ugyfel)
    // INCLUDE (dijfizet, fiztip, …)".
    if (dialect == SqlDialect::Server && !index.serverIncluded.isEmpty())
        sql += QStringLiteral(" INCLUDE (%1)").arg(index.serverIncluded.join(QStringLiteral(", ")));
    return sql;
}

// Tables come in schema order, each followed by its indexes.
QStringList schemaStatements(SqlDialect dialect)
{
    QStringList statements;
    for (const TableDef& t : storeSchema())
        statements << tableStatements(t, dialect);
    return statements;
}

QStringList tableStatements(const TableDef& t, SqlDialect dialect)
{
    QStringList statements;
    // A single integer key is the row id itself; any other key must refuse nulls, which
    // SQLite would otherwise let in.
    const auto keyType = [&](FieldType type) {
        // True only when the key is a single column and a field with exactly that name (compared
        // case-sensitively) has the given type. Example: ugyfel's key Ugyfel is Integer, so it
        // qualifies; megj's two-column key never does.
        return t.primaryKey.size() == 1 && std::any_of(t.fields.begin(), t.fields.end(), [&](const FieldDef& f) {
                   return f.type == type && f.name == t.primaryKey[0];
               });
    };
    const bool rowidKey = keyType(FieldType::Integer) || keyType(FieldType::AutoInc);
    QStringList lines;
    for (const FieldDef& f : t.fields) {
        QString line = QStringLiteral("  %1 %2").arg(f.name, declaredType(f.type, f.size));
        // An AutoInc field declares itself the key inline. Non-rowid key fields get NOT NULL, for
        // example both columns of megj and felhasznalo's text key.
        if (f.type == FieldType::AutoInc)
            line += QStringLiteral(" PRIMARY KEY AUTOINCREMENT");
        else if (!rowidKey && t.primaryKey.contains(f.name))
            line += QStringLiteral(" NOT NULL");
        lines << line;
    }
    // Under the Server dialect, a table without a rowid key gets an identity rowid column.
    // Examples are emil, megj and felhasznalo.
    if (dialect == SqlDialect::Server && !rowidKey)
        lines << QStringLiteral("  rowid BIGINT GENERATED BY DEFAULT AS IDENTITY UNIQUE");
    // The table-level key clause is skipped only when an AutoInc key already declared it inline. A
    // single Integer key such as Ugyfel still gets "PRIMARY KEY (Ugyfel)".
    if (!t.primaryKey.isEmpty() && !keyType(FieldType::AutoInc)) {
        lines << QStringLiteral("  PRIMARY KEY (%1)").arg(t.primaryKey.join(QStringLiteral(", ")));
    }
    // The field lines and any extra lines are joined with ",\n" inside the CREATE TABLE.
    statements << QStringLiteral("CREATE TABLE %1 (\n%2\n)").arg(t.name, lines.join(QStringLiteral(",\n")));
    // The table's indexes are created first, then its helper indexes.
    for (const IndexDef& i : t.indexes)
        statements << indexStatement(t.name, i, dialect);
    for (const IndexDef& i : t.helperIndexes)
        statements << indexStatement(t.name, i, dialect);
    return statements;
}

// Adds two lookup fields (the type name by Tipus, the section name by Szakosztaly), two calculated
// fields, and an edit mask on the four date fields of the member table.
void setupMemberFields(Table& members, DataSet& types, DataSet& sections)
{
    members.addLookupField({QStringLiteral("tipus_nev"), QStringLiteral("Tipus"), &types, QStringLiteral("Tipus"),
                            QStringLiteral("Tipus_nev"), 25});
    members.addLookupField({QStringLiteral("szakosztaly_nev"), QStringLiteral("Szakosztaly"), &sections,
                            QStringLiteral("Szakosztaly"), QStringLiteral("Szakosztaly_nev"), 50});
    members.addCalculatedField(QStringLiteral("aktiv_nev"), 10, [](const RecordView& row) {
        // Only an Aktiv of exactly "I" gives the first text; anything else, empty included, gives
        // the second.
        return QVariant(row.asString(QStringLiteral("Aktiv")) == u"I" ? QStringLiteral("Igen") : QStringLiteral("Nem"));
    });
    members.addCalculatedField(QStringLiteral("cimirsz"), 128, [](const RecordView& row) {
        // The separators are always added. Example: a record with all three address fields empty
        // gives " , ".
        return QVariant(row.asString(QStringLiteral("Cim_irsz")) + QLatin1Char(' ')
                        + row.asString(QStringLiteral("Cim_varos")) + QStringLiteral(", ")
                        + row.asString(QStringLiteral("Cim_cim")));
    });
    // fieldByName is looked up by each date field's exact name as the schema spells it.
    for (const char* date : {"Dat_szul", "Dat_tag", "Dat_belep", "Dat_kilep"})
        members.fieldByName(QLatin1String(date)).setEditMask(QStringLiteral("!9999/99/00;1;_"));
}

// The stored member fields in view order, with each lookup or calculated field next to its source
// and cimirsz last. ugyfelkod is not among them.
QStringList memberViewFields()
{
    return {QStringLiteral("Ugyfel"),     QStringLiteral("Ugyfel_nev"),  QStringLiteral("Sorszam"),
            QStringLiteral("Tipus"),      QStringLiteral("tipus_nev"),   QStringLiteral("Szulhely"),
            QStringLiteral("Dat_szul"),   QStringLiteral("Telefon"),     QStringLiteral("Cim_irsz"),
            QStringLiteral("Cim_varos"),  QStringLiteral("Cim_cim"),     QStringLiteral("Szigszam"),
            QStringLiteral("Dat_tag"),    QStringLiteral("Dat_belep"),   QStringLiteral("Dat_kilep"),
            QStringLiteral("Megjegyzes"), QStringLiteral("Aktiv"),       QStringLiteral("aktiv_nev"),
            QStringLiteral("anya"),       QStringLiteral("Mobil"),       QStringLiteral("Fax"),
            QStringLiteral("Emil"),       QStringLiteral("Szakosztaly"), QStringLiteral("szakosztaly_nev"),
            QStringLiteral("leanynev"),   QStringLiteral("cimirsz")};
}

// The lookup shows fiztip_nev from the fee kinds, matched on the table's own fiztip field, with a
// size of 50.
void setupFeeKindLookup(Table& table, DataSet& feeKinds)
{
    table.addLookupField({QStringLiteral("fiztip_nev"), QStringLiteral("fiztip"), &feeKinds, QStringLiteral("fiztip"),
                          QStringLiteral("fiztip_nev"), 50});
}

} // namespace zv
