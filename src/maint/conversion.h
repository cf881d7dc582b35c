// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Bringing over a database folder of the program's earlier generation: one table file per table
// ("ugyfel.DB", with "ugyfel.MB" beside it), text in a DOS or Windows code page. The old files
// are only read; the new store is built beside them under a temporary name, checked, and takes
// its place in the folder only when everything went over, so a failure leaves no half store.
#include "maint/maintenance.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace zv {

struct ConvertedTable {
    QString file;          // as found in the folder
    QString table;         // in the store
    qint64 rows = 0;       // brought over (and counted again in the store)
    qint64 headerRows = 0; // what the old file's header says
};

struct ConversionReport {
    QList<ConvertedTable> tables;
    QStringList unknownTables; // files of tables the schema does not know: listed, not brought over
    QStringList emptyTables;   // tables of the schema with no file: made empty
    QStringList notes;         // fields left over, long values, the upgrade's changes, ...
    QString text() const;      // for the user
};

// Converts the earlier generation's tables of `folder` into a new store there with the current
// schema: every row with its keys, the upgrade of the earlier schema generation applied,
// the rows counted again table by table. Raises zv::Error naming the file for a damaged, foreign
// or encrypted table, a row the store refuses (a key twice) or a value that does not fit its
// field; nothing is left behind then. Raises too when the folder holds a store already.
ConversionReport ConvertOldFolder(const QString& folder, const JobFeedback& feedback = {});

} // namespace zv
