#pragma once
// ZIP archives of a database folder, shared by the register's archiving and the maintenance
// program's backup.
#include <QString>

namespace zv {

// Writes every file of `folder` and of its subfolders (hidden ones too) into the ZIP archive
// `zipPath` with deflate at `level` (1 fastest .. 9 smallest), entry names relative to the folder
// with "/" and marked UTF-8. The store goes in as a consistent copy taken with SQLite's online
// backup, even while other copies write; its journal and lock file, and the archive itself when
// it lies in the folder, are left out. The archive is written under a temporary name and takes
// the final name only when complete, so a failure leaves an earlier archive of that name as it
// was. Throws zv::Error with the reason (which file could not be read or written).
void ArchiveFolder(const QString& folder, const QString& zipPath, int level);

} // namespace zv
