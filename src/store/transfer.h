#pragma once
// Copies of a whole database between the back ends: a folder moved onto a server, and a server
// database copied into a store file (for archives, which then restore anywhere).
#include <QString>

#include <functional>

namespace zv {

class Database;

// Called with each table's name before it is copied.
using TransferProgress = std::function<void(const QString& table)>;

// Copies every table of the schema, rows and keys as they are, from `from` into `to`, which
// holds the schema and no rows. The source is read in one read transaction (a consistent copy
// while others write), the target written in one transaction; each table is counted on both
// sides before the commit, and a difference undoes the whole copy. Automatic keys go on from
// the largest key copied.
void CopyDatabase(Database& from, Database& to, const TransferProgress& progress = {});

// Moves the store of a folder onto an empty database of a server: the schema is made there and
// every table copied and counted. The folder is used exclusively meanwhile and left as it was.
void MoveFolderToServer(const QString& folder, const QString& serverUri, const TransferProgress& progress = {});

// Writes a consistent copy of an open server database into a new store file.
void CopyServerToStoreFile(Database& server, const QString& storeFile);

} // namespace zv
