// SPDX-License-Identifier: GPL-3.0-or-later
// The stored format checked against its own description, written out here independently of the
// program's schema definition: every table, field, type, size, key and named index.
#include "store/database.h"
#include "support/datatest.h"

#include <QRegularExpression>

using namespace zv;
using zv::test::StoreTest;

namespace {

// One table: "name | key fields | field Type size, ... | index: fields; ...". Types as the
// format's description writes them; the sizes it leaves open are those the program chose
// (paths 255, irsz as the member fields it fills, naplo.felhasznalo as the login name).
const char* const kTables[] = {
    "ugyfel | Ugyfel | Ugyfel Long, Ugyfel_nev Alpha 75, Sorszam Long, Tipus Long, Szulhely Alpha 50, "
    "Dat_szul Date, Telefon Alpha 20, Mobil Alpha 20, Fax Alpha 20, Cim_irsz Alpha 5, Cim_varos Alpha 25, "
    "Cim_cim Alpha 75, Szigszam Alpha 20, Dat_tag Date, Dat_belep Date, Dat_kilep Date, Aktiv Alpha 1, "
    "anya Alpha 30, Emil Alpha 100, Szakosztaly Long, Megjegyzes Memo, leanynev Alpha 25, ugyfelkod Long "
    "| idx_sorszam: sorszam; idx_ugyfel_nev: ugyfel_nev; idx_szakosztaly: szakosztaly; idx_dat_tag: dat_tag",
    "tipus | Tipus | Tipus Long, Tipus_nev Alpha 25 |",
    "szakosztaly | Szakosztaly | Szakosztaly Autoinc, Szakosztaly_nev Alpha 50 "
    "| idx_szakosztaly_nev: szakosztaly_nev",
    "fiztip | fiztip | fiztip Autoinc, fiztip_nev Alpha 25, ido Long, osszeg Long, eseti Alpha 1 |",
    "ugyfel_fiztip | ugyfel_fiztip | ugyfel_fiztip Autoinc, ugyfel Long, fiztip Long, honap Long, dij Number, "
    "esedekes Alpha 6 |",
    "dijfizet | dijfizet | dijfizet Autoinc, ugyfel Long, fiztip Long, esedekes Alpha 6, dij Number, "
    "dat_fizetve Date, fizetve Alpha 1, bizonylat Alpha 25 |",
    "ugyf_megj | ugyf_megj | ugyf_megj Autoinc, ugyfel Long, datum Date, rovid Alpha 50, megjegyzes Memo "
    "| idx_datum_desc: ugyfel datum desc ugyf_megj desc",
    "megj | ugyfel doknev | ugyfel Long, doknev Alpha 255, doknev_rovid Alpha 255, datum Date |",
    // jelszo holds a one-way hash of the password (128), never the typed text (10)
    "felhasznalo | felhasznalo | felhasznalo Alpha 20, felhasznalo_nev Alpha 20, jelszo Alpha 128, "
    "rendszergazda Alpha 1, torzsszerkeszt Alpha 1 |",
    "naplo | naplo | naplo Autoinc, felhasznalo Alpha 20, datum DateTime, sikeres Alpha 1 |",
    "beallit | beallit | beallit Autoinc, vanbelep Alpha 1 |",
    "cimke | cimke | cimke Alpha 25, felsomargo Number, szelsomargo Number, cimkemagas Number, oszlop Long |",
    "irsz | Id | Id Long, irsz Alpha 5, varos Alpha 25 |",
    "emil | | emil Alpha 100, nev Alpha 100, kuldve Logical, csoport Long, vnev Alpha 50, knev Alpha 50, "
    "honap Long, nap Long |",
    "tulajdonos | tulajdonos | tulajdonos Alpha 100, telefon Alpha 25, mobil Alpha 25, fax Alpha 25, "
    "irsz Alpha 5, varos Alpha 25, cim Alpha 50, adoszam Alpha 11, bankszamlaszam Alpha 24 |",
    // the bank statements' tables, the program's own beside the format's
    "bankitetel | hivatkozas | hivatkozas Alpha 35, kivonat Alpha 35, datum Date, osszeg Number, "
    "befizeto Alpha 70, szamlaszam Alpha 34, kozlemeny Alpha 140, ugyfel Long |",
    "bankitetel_dij | hivatkozas dijfizet | hivatkozas Alpha 35, dijfizet Long |",
    "bankszamla | szamlaszam ugyfel | szamlaszam Alpha 34, ugyfel Long |",
    "bankoszlop | bank | bank Alpha 50, elvalaszto Alpha 1, fejlec Long, datum Long, osszeg Long, penznem Long, "
    "nev Long, szamlaszam Long, kozlemeny Long, hivatkozas Long |",
};

QString typeName(FieldType type)
{
    switch (type) {
    case FieldType::Alpha:
        return QStringLiteral("Alpha");
    case FieldType::Integer:
        return QStringLiteral("Long");
    case FieldType::AutoInc:
        return QStringLiteral("Autoinc");
    case FieldType::Number:
        return QStringLiteral("Number");
    case FieldType::Date:
        return QStringLiteral("Date");
    case FieldType::DateTime:
        return QStringLiteral("DateTime");
    case FieldType::Memo:
        return QStringLiteral("Memo");
    case FieldType::Logical:
        return QStringLiteral("Logical");
    }
    return QStringLiteral("?");
}

QString lower(const QStringList& names)
{
    return names.join(u' ').toLower();
}

} // namespace

TEST_F(StoreTest, TheStoreHoldsEveryTableFieldTypeSizeKeyAndIndexOfTheFormat)
{
    QStringList expectedTables;
    for (const char* line : kTables) {
        const QStringList parts = QString::fromUtf8(line).split(u'|');
        ASSERT_EQ(parts.size(), 4) << line;
        const QString table = parts[0].trimmed();
        expectedTables << table;
        SCOPED_TRACE(table.toStdString());
        const TableInfo& info = db.tableInfo(table);

        QStringList stored;
        for (const ColumnInfo& c : info.columns)
            stored << (c.name + u' ' + typeName(c.type)
                       + (c.type == FieldType::Alpha ? u' ' + QString::number(c.size) : QString()));
        QStringList expected;
        for (const QString& field : parts[2].split(u','))
            expected << field.simplified();
        EXPECT_EQ(stored.join(QStringLiteral(", ")).toLower(), expected.join(QStringLiteral(", ")).toLower());

        EXPECT_EQ(lower(info.primaryKey), parts[1].simplified().toLower());

        for (const QString& index : parts[3].split(u';', Qt::SkipEmptyParts)) {
            const QString name = index.section(u':', 0, 0).trimmed();
            QStringList fields;
            for (const IndexField& f : db.indexFields(table, name))
                fields << (f.descending ? f.name + QStringLiteral(" desc") : f.name);
            EXPECT_EQ(lower(fields), index.section(u':', 1).simplified().toLower()) << name.toStdString();
        }
    }
    QStringList tables = db.tableNames();
    tables.removeAll(QStringLiteral("sqlite_sequence"));
    EXPECT_EQ(lower(tables), lower([&] {
                  expectedTables.sort(Qt::CaseInsensitive);
                  return expectedTables;
              }()));
    EXPECT_EQ(db.tableInfo("ugyfel.DB").name, "ugyfel");
    EXPECT_EQ(db.fieldNames("TIPUS"), (QStringList{"Tipus", "Tipus_nev"}));
}
