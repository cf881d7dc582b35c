// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The stored format: every table of a database with its fields, types, sizes, keys and named
// indexes, and the SQL that creates them in an empty store.
//
// Sizes chosen where the definitions leave them open: megj.doknev and megj.doknev_rovid 255
// (a full path), irsz.irsz 5 and irsz.varos 25 (they are copied into Cim_irsz and Cim_varos),
// naplo.felhasznalo 20 (the login name). naplo.datum is a date and time, irsz.Id a Long integer.
// idx_datum_desc holds ugyfel, datum newest first and the key newest first (one member's notes,
// the latest on top); emil has no key.
//
// Besides the named indexes the store has plain helper indexes, named after their table and
// field (dijfizet_ugyfel, ...), for the program's own access paths: one member's fee items and
// fee assignments, and the fee assignments due in a month. On a server dijfizet_ugyfel also
// holds every other field of the fee items.
#include "store/field.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace zv {

class DataSet;
class Table;

struct FieldDef {
    QString name;
    FieldType type;
    int size = 0; // Alpha only
};

struct IndexDef {
    QString name;
    QStringList fields; // "datum DESC" orders newest first
    // Kept in the server's index besides its key, so that the read it serves never visits the
    // table: a member's fee items lie on as many table pages as there are months, and a server
    // session pays for each page it has not touched yet.
    QStringList serverIncluded = {};
};

struct TableDef {
    QString name;
    std::vector<FieldDef> fields;
    QStringList primaryKey;              // empty: no key
    std::vector<IndexDef> indexes;       // the named indexes
    std::vector<IndexDef> helperIndexes; // the program's own
};

// Every table of the current schema generation, in a fixed order.
const std::vector<TableDef>& storeSchema();
// The tables of the bank statements (entries, the items they paid, confirmed payer accounts,
// column mappings), which an older store lacks until the maintenance program upgrades it.
const QStringList& bankTableNames();
const TableDef* findTableDef(const QString& name); // without regard to case

// Where the statements run: the embedded store, or a server (whose statements are then
// translated, see sqltranslate.h); a server table without a single integer key gets a row id
// column of its own, as the embedded store has one built in.
enum class SqlDialect { Embedded, Server };

// The statements that create the whole schema in an empty store.
QStringList schemaStatements(SqlDialect dialect = SqlDialect::Embedded);
// The statements that create one table with its named and helper indexes.
QStringList tableStatements(const TableDef& table, SqlDialect dialect = SqlDialect::Embedded);
// The statement that creates one index of a table.
QString indexStatement(const QString& table, const IndexDef& index, SqlDialect dialect = SqlDialect::Embedded);

// The derived fields of the member view: the lookups tipus_nev (25) and szakosztaly_nev (50)
// from the given type and section data sets, the calculated aktiv_nev ("Igen" when Aktiv is
// "I", otherwise "Nem") and cimirsz (Cim_irsz " " Cim_varos ", " Cim_cim, nulls as empty
// texts), and the edit mask "!9999/99/00;1;_" of the four date fields.
void setupMemberFields(Table& members, DataSet& types, DataSet& sections);
// The fields of the member view in the order the member list exports them, derived fields among
// the stored ones; the stored ugyfelkod is for the maintenance tool and not among them.
QStringList memberViewFields();
// The lookup fiztip_nev (50) of fee assignments and fee items, from the fee kind data set.
void setupFeeKindLookup(Table& table, DataSet& feeKinds);

} // namespace zv
