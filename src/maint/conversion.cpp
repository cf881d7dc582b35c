// SPDX-License-Identifier: GPL-3.0-or-later
#include "maint/conversion.h"

#include "base/error.h"
#include "base/privatefiles.h"
#include "paradox/paradoxtable.h"
#include "store/field.h"
#include "store/schema.h"
#include "store/statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <limits>
#include <memory>

namespace zv {

namespace {

using PT = ParadoxType;

// Which old field types a field of the store takes; the values are converted as they go over.
bool accepts(FieldType target, PT source)
{
    // The old number types; every text field and every numeric field of the store accepts all of
    // them.
    const bool number = source == PT::Short || source == PT::Long || source == PT::AutoInc || source == PT::Number
                        || source == PT::Money || source == PT::Bcd;
    // Date fields take a date or a timestamp, logical fields a logical, text or integer value; an
    // old Time or any type not listed matches nothing, and prepare then stops the conversion.
    switch (target) {
    case FieldType::Alpha:
    case FieldType::Memo:
        return number || source == PT::Alpha || source == PT::Memo;
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Number:
        return number;
    case FieldType::Date:
    case FieldType::DateTime:
        return source == PT::Date || source == PT::Timestamp;
    case FieldType::Logical:
        return source == PT::Logical || source == PT::Alpha || source == PT::Short || source == PT::Long;
    }
    // Reached only for a store type the switch does not list.
    return false;
}

QString typeName(PT type)
{
    switch (type) {
    case PT::Alpha:
        return QStringLiteral("szöveg");
    case PT::Date:
        return QStringLiteral("dátum");
    case PT::Short:
    case PT::Long:
    case PT::AutoInc:
        return QStringLiteral("egész szám");
    case PT::Money:
    case PT::Number:
    case PT::Bcd:
        return QStringLiteral("szám");
    case PT::Logical:
        return QStringLiteral("logikai");
    case PT::Memo:
        return QStringLiteral("jegyzet");
    case PT::Time:
        return QStringLiteral("időpont");
    case PT::Timestamp:
        return QStringLiteral("dátum és idő");
    // Every other old type, and any type not named above, is reported as binary.
    default:
        return QStringLiteral("bináris");
    }
}

// One old field that goes over: its index in the old table, the store field it fills, and the
// count of its texts longer than that store field's size.
struct Column {
    int field;           // in the old table
    const FieldDef* def; // in the store
    qint64 longValues = 0;
};

// One old table file on its way into the store; file is null until prepare opens it and is reset
// once its rows are copied.
struct Source {
    const TableDef* def = nullptr;
    QString fileName;
    std::unique_ptr<ParadoxFile> file;
    QList<Column> columns;
    QString missingMemoFile; // the memo file its long texts are in, when it is not there
};

QString number(qint64 n)
{
    // thousands grouped with a blank, the Hungarian way
    QString digits = QString::number(n);
    // Blanks go in every three digits from the right: 1234567 gets one at 4, giving "1234 567",
    // then one at 1, giving "1 234 567".
    for (qsizetype i = digits.size() - 3; i > 0; i -= 3)
        digits.insert(i, u' ');
    return digits;
}

// Opens a table file and matches its fields to the store's; a field the store does not know is
// noted, a key field missing or a type that cannot go over stops the conversion.
void prepare(Source& source, const QDir& dir, ConversionReport& report)
{
    // Opening or reading the file may throw, which stops the conversion before anything is
    // written.
    source.file = std::make_unique<ParadoxFile>(dir.filePath(source.fileName));
    const ParadoxTable& table = source.file->table();
    for (int i = 0; i < table.fields().size(); ++i) {
        const ParadoxField& field = table.fields()[i];
        const FieldDef* def = nullptr;
        for (const FieldDef& f : source.def->fields) {
            // Names match regardless of case, so an old field "NEV" fills a store field "nev".
            if (f.name.compare(field.name, Qt::CaseInsensitive) == 0)
                def = &f;
        }
        if (!def) {
            report.notes << QStringLiteral("A(z) %1 tábla %2 mezőjét a program nem ismeri, ezért nem került át.")
                                .arg(source.fileName, field.name);
            continue;
        }
        if (!accepts(def->type, field.type()))
            throw Error(QStringLiteral("A(z) %1 tábla %2 mezője %3 típusú, így nem vehető át.")
                            .arg(source.fileName, field.name, typeName(field.type())));
        source.columns.append({i, def});
    }
    // short texts stand in the record itself: only a long one needs the memo file
    if (table.memoBytes().isEmpty()) {
        for (ParadoxCursor cursor(table); source.missingMemoFile.isEmpty() && cursor.next();) {
            for (const Column& c : std::as_const(source.columns)) {
                if (cursor.inMissingMemoFile(c.field))
                    source.missingMemoFile = QFileInfo(source.fileName).completeBaseName() + QStringLiteral(".MB");
            }
        }
    }
    // Every key field of the store's definition must have a matching column, since the rows cannot
    // be told apart in the store without it.
    for (const QString& key : source.def->primaryKey) {
        const bool present = std::any_of(source.columns.begin(), source.columns.end(),
                                         [&](const Column& c) { return c.def->name == key; });
        if (!present)
            throw Error(QStringLiteral("A(z) %1 táblából hiányzik a(z) %2 kulcsmező.").arg(source.fileName, key));
    }
}

qint64 copyRows(Database& db, Source& source, const JobFeedback& feedback, ConversionReport& report)
{
    const ParadoxTable& table = source.file->table();
    QStringList names, marks;
    for (const Column& c : std::as_const(source.columns)) {
        names << c.def->name;
        marks << QStringLiteral("?");
    }
    // One prepared INSERT for the whole table, its values bound by position: column k goes to mark
    // k + 1, the binding being numbered from 1.
    Statement insert(db.handle(),
                     QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(source.def->name, names.join(QStringLiteral(", ")), marks.join(QStringLiteral(", "))));
    // All rows of a table are written in one transaction; an error thrown before the commit leaves
    // nothing of this table committed.
    Database::WriteTransaction transaction(db);
    // the indexes are built once the rows are in: far faster than row by row
    DropTableIndexes(db, *source.def);
    qint64 rows = 0;
    QStringList emptied; // the keys of rows whose long texts were in the missing memo file
    for (ParadoxCursor cursor(table); cursor.next();) {
        ++rows;
        try {
            bool emptiedHere = false;
            for (int k = 0; k < source.columns.size(); ++k) {
                Column& c = source.columns[k];
                // A text held in the missing memo file is bound as null, and the row's key is
                // noted for the report.
                if (!source.missingMemoFile.isEmpty() && cursor.inMissingMemoFile(c.field)) {
                    insert.bind(k + 1, QVariant());
                    emptiedHere = true;
                    continue;
                }
                const QVariant value = cursor.value(c.field);
                if (value.typeId() == QMetaType::QString
                    && (c.def->type == FieldType::Alpha || c.def->type == FieldType::Memo)) {
                    // texts go over whole, never cut to the field's size
                    if (c.def->type == FieldType::Alpha && value.toString().size() > c.def->size)
                        ++c.longValues;
                    insert.bind(k + 1, value);
                } else {
                    // Every other value goes through convertForField, whose errors are caught
                    // below and get the table and row number put in front of them.
                    insert.bind(k + 1, convertForField(c.def->type, 0, value, c.def->name));
                }
            }
            if (emptiedHere) {
                QStringList key;
                for (const QString& name : source.def->primaryKey) {
                    for (const Column& c : std::as_const(source.columns)) {
                        if (c.def->name == name)
                            key << cursor.value(c.field).toString();
                    }
                }
                // The key values are joined with ';'; without a key column the row number stands
                // in, such as "12. sor".
                emptied << (key.isEmpty() ? QStringLiteral("%1. sor").arg(rows) : key.join(u';'));
            }
            // The statement is reset after each step so it can be bound again for the next row; a
            // constraint failure is reported as a repeated key, any other code as the database's
            // own message.
            const int rc = insert.tryStep();
            insert.reset();
            if (isConstraintCode(rc))
                throw Error(QStringLiteral("a kulcsa (%1) egy korábbi sorban is szerepel")
                                .arg(source.def->primaryKey.join(u';')));
            if (rc != kStepDone)
                throw Error(insert.errorMessage());
        } catch (const Error& e) {
            throw Error(QStringLiteral("A(z) %1 tábla %2. sora nem vehető át: %3")
                            .arg(source.fileName)
                            .arg(rows)
                            .arg(e.message()));
        }
        // stillBusy is called every 4096 rows.
        if (rows % 4096 == 0)
            feedback.stillBusy();
    }

    // an autoincrement key goes on from where the old table stood, so no deleted key comes back
    const auto autoInc = std::find_if(source.def->fields.begin(), source.def->fields.end(),
                                      [](const FieldDef& f) { return f.type == FieldType::AutoInc; });
    const qint64 counter = table.autoIncValue();
    // Only a positive counter within the 32-bit range is carried over; the UPDATE only raises an
    // existing counter and the INSERT adds one when the table has none yet, so an old counter of
    // 50 raises a stored 10 to 50 but leaves a stored 80 as it is.
    if (autoInc != source.def->fields.end() && counter > 0 && counter <= std::numeric_limits<qint32>::max()) {
        const QVariantMap params{{QStringLiteral("t"), source.def->name}, {QStringLiteral("v"), counter}};
        db.exec(QStringLiteral("UPDATE sqlite_sequence SET seq = :v WHERE name = :t AND seq < :v"), params);
        db.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) SELECT :t, :v "
                               "WHERE NOT EXISTS (SELECT 1 FROM sqlite_sequence WHERE name = :t)"),
                params);
    }
    transaction.commit();
    // The indexes dropped before the copy are built again after the commit.
    RebuildTableIndexes(db, *source.def);

    for (const Column& c : std::as_const(source.columns)) {
        if (c.longValues > 0)
            report.notes << QStringLiteral("A(z) %1 tábla %2 mezőjében %3 érték hosszabb %4 karakternél; "
                                           "teljes hosszában került át.")
                                .arg(source.fileName, c.def->name, number(c.longValues))
                                .arg(c.def->size);
    }
    if (!emptied.isEmpty())
        report.notes << QStringLiteral(
                            "A(z) %1 táblából %2 sor hosszú szövegei üresen kerültek át, mert hiányzik a(z) %3 "
                            "jegyzetfájl. A sorok kulcsa: %4")
                            .arg(source.fileName, number(emptied.size()), source.missingMemoFile,
                                 emptied.join(QStringLiteral(", ")));
    // A difference between the header's row count and the rows read is only noted; every row read
    // has been stored.
    if (rows != table.headerRecordCount())
        report.notes << QStringLiteral("A(z) %1 fejléce %2 sort említ, a fájlban %3 sor van; mind átkerült.")
                            .arg(source.fileName, number(table.headerRecordCount()), number(rows));
    return rows;
}

} // namespace

QString ConversionReport::text() const
{
    QStringList lines;
    lines << QStringLiteral("Átvett táblák (sorok):");
    for (const ConvertedTable& t : tables)
        lines << QStringLiteral("    %1: %2").arg(t.file, number(t.rows));
    if (!emptyTables.isEmpty())
        lines << QStringLiteral("Üresen létrehozott táblák (nem voltak a mappában): %1")
                     .arg(emptyTables.join(QStringLiteral(", ")));
    if (!unknownTables.isEmpty())
        lines << QStringLiteral("Ismeretlen táblák, nem kerültek át: %1").arg(unknownTables.join(QStringLiteral(", ")));
    for (const QString& note : notes)
        lines << note;
    lines << QStringLiteral("A régi táblafájlok változatlanul a mappában maradtak.");
    // One line per entry; the report always ends with the line saying the old files were left as
    // they were.
    return lines.join(u'\n');
}

ConversionReport ConvertOldFolder(const QString& folder, const JobFeedback& feedback)
{
    const QDir dir(folder);
    // A folder that already holds a store is refused before anything is read.
    if (QFileInfo::exists(dir.filePath(QString::fromLatin1(Database::kStoreFileName))))
        throw Error(
            QStringLiteral("A(z) %1 mappában már van Zelvanor adatbázis.").arg(QDir::toNativeSeparators(folder)));

    ConversionReport report;
    std::vector<Source> sources;
    // Files are taken in name order, ignoring case; only ".db" files count, and the name without
    // those three characters looks up the store table.
    for (const QString& name : dir.entryList(QDir::Files, QDir::Name | QDir::IgnoreCase)) {
        if (!name.endsWith(QLatin1String(".db"), Qt::CaseInsensitive))
            continue;
        const TableDef* def = findTableDef(name.chopped(3));
        if (!def) {
            report.unknownTables << name;
            continue;
        }
        // Two files that map to the same table stop the conversion, so no table is filled twice.
        for (const Source& s : sources) {
            if (s.def == def)
                throw Error(QStringLiteral("A(z) %1 és a(z) %2 fájl ugyanannak a táblának látszik; csak az egyik "
                                           "maradhat a mappában.")
                                .arg(s.fileName, name));
        }
        // The file stays unopened here; prepare opens it once every name is known.
        sources.push_back({def, name, nullptr, {}, {}});
    }
    if (sources.empty())
        throw Error(QStringLiteral("A(z) %1 mappában nincs a program korábbi változatának adatbázisa.")
                        .arg(QDir::toNativeSeparators(folder)));
    // every file is read before anything is made: a foreign or damaged one stops here
    for (Source& s : sources)
        prepare(s, dir, report);
    QStringList missingMemos;
    for (const Source& s : sources) {
        if (!s.missingMemoFile.isEmpty())
            missingMemos << QStringLiteral("%1 (a(z) %2 táblához)").arg(s.missingMemoFile, s.fileName);
    }
    // Refusing the question throws before any store is made, so the folder is left as it was.
    if (!missingMemos.isEmpty()
        && !feedback.confirm(QStringLiteral("Hiányzik a jegyzetfájl: %1.\nA benne tárolt hosszabb szövegek nem "
                                            "olvashatók. Átalakítja a többit úgy, hogy ezek a szövegek üresen "
                                            "maradnak? (Az érintett sorok listája az összesítőbe kerül.)")
                                 .arg(missingMemos.join(QStringLiteral(", ")))))
        throw Error(QStringLiteral("Az átalakítás nem történt meg, mert hiányzik a jegyzetfájl: %1.")
                        .arg(missingMemos.join(QStringLiteral(", "))));
    // the store's order, so the report lists the tables the way the schema does
    std::vector<Source*> ordered;
    // Tables are copied in the schema's order; a schema table with no file is reported as created
    // empty, except the bank tables.
    for (const TableDef& def : storeSchema()) {
        const auto it = std::find_if(sources.begin(), sources.end(), [&](const Source& s) { return s.def == &def; });
        if (it != sources.end())
            ordered.push_back(&*it);
        else if (!bankTableNames().contains(def.name)) // the earlier generation never had them
            report.emptyTables << def.name;
    }

    // One step per table, then the upgrade and the check.
    feedback.beginJob(int(ordered.size()) + 2);
    // a conversion that was killed left its work folder: cleared before the new one is made
    RemoveStaleWorkFolders(folder, QStringLiteral("atalakitas"));
    WorkFolder work(folder, QStringLiteral("atalakitas"));
    if (!work.isValid())
        throw Error(QStringLiteral("Az átalakításhoz írni kell a(z) %1 mappába, de ez nem lehetséges: %2")
                        .arg(QDir::toNativeSeparators(folder), work.errorString()));
    // The store is built in the work folder and only renamed into place at the end, so a
    // conversion that fails leaves no store in the folder itself.
    Database::createStore(work.path());
    {
        Database db(QStringLiteral("atalakitas"));
        db.open(Database::connectionParams(work.path()));
        for (Source* s : ordered) {
            feedback.nextStep(QStringLiteral("Átvétel: ") + s->fileName);
            const qint64 rows = copyRows(db, *s, feedback, report);
            // The header's row count is read before the file is reset on the next line.
            report.tables.append({s->fileName, s->def->name, rows, s->file->table().headerRecordCount()});
            s->file.reset(); // done with its bytes
        }

        feedback.nextStep(QStringLiteral("Verzióváltás"));
        // Finds a converted table by its store name; a table that had no file gives null.
        const auto source = [&](const char* table) -> const Source* {
            for (const Source* s : ordered) {
                if (s->def->name == QLatin1String(table))
                    return s;
            }
            return nullptr;
        };
        // True only for a converted table that lacks the field; a table with no file gives false.
        const auto lacks = [&](const char* table, const char* field) {
            const Source* s = source(table);
            return s && std::none_of(s->columns.begin(), s->columns.end(), [&](const Column& c) {
                       return c.def->name.compare(QLatin1String(field), Qt::CaseInsensitive) == 0;
                   });
        };
        UpgradeNeeds needs;
        // Without a beallit file the upgrade adds its settings row, so that table no longer counts
        // as empty.
        needs.settingsRow = !source("beallit");
        if (needs.settingsRow)
            report.emptyTables.removeAll(QStringLiteral("beallit")); // the upgrade gives it its row
        needs.oneOff = lacks("fiztip", "eseti");
        needs.memberCode = lacks("ugyfel", "ugyfelkod");
        {
            // The upgrade runs in its own transaction, after every table's copy has been
            // committed.
            Database::WriteTransaction transaction(db);
            report.notes << ApplyUpgrade(db, needs);
            transaction.commit();
        }

        feedback.nextStep(QStringLiteral("Ellenőrzés"));
        // Each table's stored count must equal the rows read; any difference stops the conversion
        // before the store is moved into place.
        for (const ConvertedTable& t : std::as_const(report.tables)) {
            const qint64 stored = db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(t.table)).toLongLong();
            if (stored != t.rows)
                throw Error(QStringLiteral("A(z) %1 táblából %2 sort olvasott a program, de %3 került az adatbázisba.")
                                .arg(t.file, number(t.rows), number(stored)));
        }
        const QString integrity = db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
        if (integrity != u"ok")
            throw Error(QStringLiteral("Az új adatbázis ellenőrzése hibát talált: %1").arg(integrity));
    }
    // only a complete store takes its place; one made meanwhile by someone else is not replaced
    const QString made = QDir(work.path()).filePath(QString::fromLatin1(Database::kStoreFileName));
    const QString target = dir.filePath(QString::fromLatin1(Database::kStoreFileName));
    // The database connection is already closed by the end of the block above; an existing store,
    // or a failed rename, stops the conversion and leaves the new store in the work folder.
    if (QFileInfo::exists(target) || !QFile::rename(made, target))
        throw Error(QStringLiteral("Az új adatbázis nem helyezhető el a(z) %1 mappában.")
                        .arg(QDir::toNativeSeparators(folder)));
    return report;
}

} // namespace zv
