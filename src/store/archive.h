#pragma once
// ZIP archives of a database folder, and their restore into a new folder.
#include <QDate>
#include <QString>

namespace zv {

class Database;

// deflate levels: the main window's quick archive and the catalogue's backup
inline constexpr int kFastestLevel = 1;
inline constexpr int kMaximumLevel = 9;

// "yyyymmdd.zip" of the day in `folder`.
QString ProposedArchiveName(const QString& folder, const QDate& day);

// Writes every file of `folder` and its subfolders into the ZIP file `zipPath` with names
// relative to the folder ("/" between folders, UTF-8 flagged). The store goes in as a consistent
// copy taken while others may write (from `openDb` when that is the folder's open connection);
// its journal and lock file stay out, and so does the archive itself. The archive is written
// under a temporary name and takes the place of an earlier one only when complete.
// Raises zv::Error; an earlier archive of the same name is then kept as it was.
// A server database (its URI for `folder`) goes in as a store file copied from it in one read
// transaction, so the archive restores anywhere.
void WriteArchive(const QString& folder, const QString& zipPath, int level, Database* openDb = nullptr);

// Unpacks an archive into `folder`, which must be new or empty, and checks the store in it; or,
// for a server's URI, copies its store onto that server's empty database.
// Entry names leading outside the folder are refused. Raises zv::Error and leaves no files
// behind when it fails.
void RestoreArchive(const QString& zipPath, const QString& folder);

} // namespace zv
