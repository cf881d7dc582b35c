// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Copies of a whole database between the back ends: a folder moved onto a server, and a server
// database copied into a store file (for archives, which then restore anywhere).
#include "base/progress.h"

#include <QList>
#include <QString>

namespace zv {

class Database;

// A table copied and the rows it holds on both sides.
struct CopiedTable {
    QString table;
    int rows = 0;
};
using CopiedTables = QList<CopiedTable>;

// Copies every table of the schema, rows and keys as they are, from `from` into `to`, which
// holds the schema and no rows. The source is read in one read transaction (a consistent copy
// while others write), the target written in one transaction; each table is counted on both
// sides before the commit, and a difference undoes the whole copy. Automatic keys go on from
// the largest key copied. The bank statements' tables are left out when the source lacks them.
// The progress text is each table's name before it is copied, the step its rows copied so far,
// told now and then.
CopiedTables CopyDatabase(Database& from, Database& to, const Progress& progress = {});

// Makes the schema in an empty database of a server and copies `from` into it. When anything
// fails, what was made there is dropped again: the server database is left empty, as it was.
CopiedTables CopyOntoEmptyServerDatabase(Database& from, const QString& serverUri, const Progress& progress = {});

// Moves the store of a folder onto an empty database of a server: the schema is made there and
// every table copied and counted. The folder is used exclusively meanwhile and left as it was.
CopiedTables MoveFolderToServer(const QString& folder, const QString& serverUri, const Progress& progress = {});

// Writes a consistent copy of an open server database into a new store file.
void CopyServerToStoreFile(Database& server, const QString& storeFile);

} // namespace zv
