// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/transfer.h"

#include "base/error.h"
#include "store/database.h"
#include "store/filter.h"
#include "store/schema.h"
#include "store/statement.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>

namespace zv {

namespace {

// Bound values in one statement and rows in one statement of a copy: few statements for a
// server to answer, within every back end's limits.
constexpr int kValuesPerStatement = 4000;
// Caps the rows of one INSERT however few fields a table has: with 4 fields, 4000 / 4 would give
// 1000 rows, and this brings it down to 500.
constexpr int kMaxRowsPerStatement = 500;
// Progress is told once per this many rows read, not after each row.
constexpr int kRowsBetweenReports = 4096;

// Counts with one scalar query on the named table, the name quoted as an identifier.
int countRows(Database& db, const QString& table)
{
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(quoteIdentifier(table))).toInt();
}

} // namespace

// The read and write transactions span every table, and writing.commit() is reached only after
// each table has been copied and counted on both sides, so any throw on the way leaves the commit
// unreached.
CopiedTables CopyDatabase(Database& from, Database& to, const Progress& progress)
{
    CopiedTables copied;
    Database::ReadTransaction reading(from);
    Database::WriteTransaction writing(to);
    const QStringList sourceTables = from.tableNames();
    // The tables walked are those of storeSchema(), not those the source lists, so a source table
    // outside the schema is not copied.
    for (const TableDef& def : storeSchema()) {
        // a store not yet upgraded lacks the bank statements' tables: nothing to copy
        if (bankTableNames().contains(def.name) && !sourceTables.contains(def.name, Qt::CaseInsensitive))
            continue;
        progress.setText(def.name);
        const TableInfo& source = from.tableInfo(def.name);
        const TableInfo& target = to.tableInfo(def.name);
        // A target table that already holds rows is refused before anything is written to it; the
        // counts compared at the end assume it started empty.
        if (countRows(to, target.name) != 0)
            throw Error(QStringLiteral("A cél adatbázis %1 táblája nem üres.").arg(target.name));
        // the fields both sides have, keys included, in the target's order
        QStringList names;
        QStringList marks;
        // Only target columns the source also has are read and inserted; a source column the
        // target lacks is never read, and a target column the source lacks is left out of the
        // INSERT.
        for (const ColumnInfo& c : target.columns) {
            if (source.columnIndex(c.name) >= 0) {
                names << quoteIdentifier(c.name);
                marks << QStringLiteral("?");
            }
        }
        const QString list = names.join(QStringLiteral(", "));
        Statement read(
            from.handle(),
            QStringLiteral("SELECT %1 FROM %2 ORDER BY %3").arg(list, quoteIdentifier(source.name), source.rowidName));
        const QString oneRow = QStringLiteral("(%1)").arg(marks.join(QStringLiteral(", ")));
        const QString insert = QStringLiteral("INSERT INTO %1 (%2) VALUES ").arg(quoteIdentifier(target.name), list);
        // Rows per group from the field count: 12 fields give 4000 / 12 = 333 rows; 3 fields give
        // 1333, clamped to 500; more than 4000 fields give 0, clamped to 1.
        const int groupRows = std::clamp(kValuesPerStatement / int(names.size()), 1, kMaxRowsPerStatement);
        Statement single(to.handle(), insert + oneRow);
        Statement group(to.handle(), insert + QStringList(groupRows, oneRow).join(QStringLiteral(", ")));
        // The savepoint lets a refused group be undone inside the one write transaction without
        // losing the rows and tables already written.
        Statement mark(to.handle(), QStringLiteral("SAVEPOINT copy_rows"));
        Statement release(to.handle(), QStringLiteral("RELEASE copy_rows"));
        Statement undo(to.handle(), QStringLiteral("ROLLBACK TO copy_rows"));
        QList<QVariantList> rows;
        int row = 0; // rows read
        // Many rows go in one statement; a group the target refuses is written again row by row,
        // so the message names the row.
        const auto writeRows = [&] {
            // The 1-based number of the first buffered row: after 1000 rows read with 500
            // buffered, first is 501.
            const int first = row - int(rows.size()) + 1;
            // The group statement has exactly groupRows sets of placeholders, so only a full
            // buffer can use it; a shorter remainder goes straight to the row-by-row loop.
            if (int(rows.size()) == groupRows) {
                QVariantList values;
                for (const QVariantList& r : rows)
                    values += r;
                mark.run();
                group.bindAll(values);
                const int rc = group.tryStep();
                group.reset();
                if (rc == kStepDone) {
                    release.run();
                    rows.clear();
                    return;
                }
                // The group's effect is rolled back to the savepoint, and the savepoint released,
                // before the same rows are tried one at a time.
                undo.run();
                release.run();
            }
            // The first row the target refuses throws with its table, its row number and the
            // store's message; rows before it in the group stay written.
            for (int i = 0; i < rows.size(); ++i) {
                single.bindAll(rows[i]);
                const int rc = single.tryStep();
                single.reset();
                if (rc != kStepDone)
                    throw Error(QStringLiteral("A(z) %1 tábla %2. sora nem másolható: %3")
                                    .arg(target.name)
                                    .arg(first + i)
                                    .arg(storeErrorMessage(rc, single.errorMessage())));
            }
            rows.clear();
        };
        {
            ResetGuard guard(read);
            while (read.step()) {
                ++row;
                QVariantList values;
                values.reserve(names.size());
                for (int i = 0; i < names.size(); ++i)
                    values << read.column(i);
                rows << values;
                // A full buffer is written at once, so at most groupRows rows are held in memory.
                if (rows.size() == groupRows)
                    writeRows();
                if (row % kRowsBetweenReports == 0)
                    progress.setStep(row);
            }
        }
        // Writes what is left after the last row read: fewer than groupRows rows go row by row,
        // and an empty buffer writes nothing.
        writeRows();
        // Only a server needs this: with is_called false, setval makes the next automatic value
        // max + 1, so a largest copied key of 57 gives 58 next, and an empty table gives 1. The
        // column name is passed lower-cased to pg_get_serial_sequence.
        if (to.isServer()) {
            // automatic keys go on after the copied ones
            for (const ColumnInfo& c : target.columns) {
                if (c.type == FieldType::AutoInc)
                    to.scalar(QStringLiteral("SELECT setval(pg_get_serial_sequence(:t, :c), "
                                             "coalesce((SELECT max(%1) FROM %2), 0) + 1, false)")
                                  .arg(quoteIdentifier(c.name), quoteIdentifier(target.name)),
                              {{QStringLiteral("t"), target.name}, {QStringLiteral("c"), c.name.toLower()}});
            }
        }
        // The source is counted again inside the same read transaction, so both counts must equal
        // the rows read for the table to count as copied.
        const int written = countRows(to, target.name);
        if (written != row || countRows(from, source.name) != row)
            throw Error(QStringLiteral("A(z) %1 tábla másolata nem teljes: %2 sorból %3 került át.")
                            .arg(target.name)
                            .arg(row)
                            .arg(written));
        copied.append({target.name, row});
    }
    writing.commit();
    return copied;
}

// The target Database lives inside the try block, so it is destroyed during unwinding before the
// handler drops the server store. Only an Error triggers the drop; if dropping fails too, both
// messages go up as one Error, otherwise the first error is rethrown unchanged.
CopiedTables CopyOntoEmptyServerDatabase(Database& from, const QString& serverUri, const Progress& progress)
{
    Database::createStore(serverUri);
    try {
        Database target(QStringLiteral("cel"));
        target.open(Database::connectionParams(serverUri));
        return CopyDatabase(from, target, progress);
    } catch (const Error& e) {
        try {
            Database::dropServerStore(serverUri);
        } catch (const Error& dropped) {
            throw Error(e.message() + u'\n' + dropped.message());
        }
        throw;
    }
}

CopiedTables MoveFolderToServer(const QString& folder, const QString& serverUri, const Progress& progress)
{
    // A location that is not a server is refused before the folder is even opened.
    if (!Database::isServerLocation(serverUri))
        throw Error(QStringLiteral("Ez nem egy adatbázis-kiszolgáló címe."));
    Database source(QStringLiteral("forras"));
    source.open(Database::connectionParams(folder));
    // The exclusive use lasts until the function returns, covering the whole copy.
    Database::ExclusiveUse exclusive(source, QStringLiteral("Az adatbázis"));
    return CopyOntoEmptyServerDatabase(source, serverUri, progress);
}

// The store is built in a temporary folder, and its file is copied to storeFile only after the
// inner block has destroyed the Database that wrote it; the temporary folder is removed when work
// goes out of scope.
void CopyServerToStoreFile(Database& server, const QString& storeFile)
{
    QTemporaryDir work;
    if (!work.isValid())
        throw Error(QStringLiteral("Nincs hely az ideiglenes fájloknak."));
    Database::createStore(work.path());
    {
        Database copy(QStringLiteral("masolat"));
        copy.open(Database::connectionParams(work.path()));
        CopyDatabase(server, copy);
    }
    const QString made = QDir(work.path()).filePath(QString::fromLatin1(Database::kStoreFileName));
    // QFile::copy does not overwrite an existing file, so any old file at storeFile is removed
    // first.
    QFile::remove(storeFile);
    if (!QFile::copy(made, storeFile))
        throw Error(QStringLiteral("Az adatbázis másolata nem írható: %1").arg(QDir::toNativeSeparators(storeFile)));
}

} // namespace zv
