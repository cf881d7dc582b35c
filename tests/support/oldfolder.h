// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Database folders of the program's earlier generation, made with the test writer: each table of
// the schema as the earlier program kept it (no settings table beallit, no fiztip.eseti, no
// ugyfel.ugyfelkod or ugyfel.leanynev, passwords as typed in 10 characters).
//
//   OldTable members = OldTable::of("ugyfel");
//   members.rows << QVariantMap{{"Ugyfel", 1}, {"Ugyfel_nev", "Kovács Éva"}};
//   members.write(folder);                      // folder/ugyfel.DB (and ugyfel.MB)
#include "paradoxwriter.h"
#include "store/schema.h"

#include <QDir>
#include <QVariantMap>

namespace zv::test {

// Fields the version upgrade adds; the earlier generation has none of them.
inline bool IsUpgradeField(const QString& table, const QString& field)
{
    return (table == u"fiztip" && field == u"eseti")
           || (table == u"ugyfel" && (field == u"ugyfelkod" || field == u"leanynev"));
}

struct OldTable {
    const TableDef* def = nullptr;
    PxSpec spec;
    QString fileName;
    QList<QVariantMap> rows; // by field name; a missing value is blank

    // The earlier generation's form of a table of the schema, in code page 1250, memos with a
    // leader of one character.
    static OldTable of(const QString& table, int codePage = 1250)
    {
        OldTable t;
        t.def = findTableDef(table);
        if (!t.def)
            throw std::logic_error("no such table");
        t.fileName = t.def->name + QStringLiteral(".DB");
        t.spec.codePage = codePage;
        t.spec.keyFields = int(t.def->primaryKey.size());
        t.spec.blockKiB = 4;
        for (const FieldDef& f : t.def->fields) {
            if (IsUpgradeField(t.def->name, f.name))
                continue;
            PxField p{f.name, ParadoxType::Alpha, f.size};
            switch (f.type) {
            case FieldType::Alpha:
                p.size = f.name == u"jelszo" ? 10 : f.size;
                break;
            case FieldType::Integer:
                p.type = ParadoxType::Long;
                break;
            case FieldType::AutoInc:
                p.type = ParadoxType::AutoInc;
                break;
            case FieldType::Number:
                p.type = ParadoxType::Number;
                break;
            case FieldType::Date:
                p.type = ParadoxType::Date;
                break;
            case FieldType::DateTime:
                p.type = ParadoxType::Timestamp;
                break;
            case FieldType::Memo:
                p.type = ParadoxType::Memo;
                p.size = 11;
                break;
            case FieldType::Logical:
                p.type = ParadoxType::Logical;
                break;
            }
            t.spec.fields << p;
        }
        return t;
    }

    ParadoxWriter writer() const
    {
        ParadoxWriter w(spec);
        for (const QVariantMap& row : rows) {
            QVariantList values;
            for (const PxField& f : spec.fields)
                values << row.value(f.name);
            w.addRow(values);
        }
        return w;
    }

    void write(const QString& folder) const { writer().save(QDir(folder).filePath(fileName)); }
};

} // namespace zv::test
