// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Consistent copies of a store while other copies of the program may be writing to it, taken
// with SQLite's online backup.
#include <QString>

namespace zv {

class Database;

// Copies the open store of `db` into the file `destination` (replaced).
void BackupStore(Database& db, const QString& destination);
// Copies the store file `storePath` (opened read-only) into `destination` (replaced).
void BackupStoreFile(const QString& storePath, const QString& destination);
// What makes a store file unfit to be put in place as a database: missing, empty, not SQLite,
// another program's, or damaged (quick check); empty when it is the program's sound store. The
// file is opened for writing, so a journal beside it is rolled back first.
QString StoreFileProblem(const QString& storePath);

} // namespace zv
