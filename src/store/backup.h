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
// SQLite's integrity check of a store file: "ok" when it is sound, otherwise its findings.
QString CheckStoreIntegrity(const QString& storePath);

} // namespace zv
