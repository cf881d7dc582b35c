// SPDX-License-Identifier: GPL-3.0-or-later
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
// relative to the folder however its path is given ("/" between folders, UTF-8 flagged). The
// store goes in as a consistent copy taken while others may write (from `openDb` when that is
// the folder's open connection); its journal and lock file stay out, and so do the archive
// itself and the work folders of jobs. The copy and the archive are made in a work folder
// beside the archive, for the user alone, and the archive takes the place of an earlier one only
// when complete.
// Raises zv::Error; an earlier archive of the same name is then kept as it was.
// A server database (its URI for `folder`) goes in as a store file copied from it in one read
// transaction, so the archive restores anywhere.
void WriteArchive(const QString& folder, const QString& zipPath, int level, Database* openDb = nullptr);

// Why `folder` cannot take a restored database (a file, not empty, nowhere to write); empty when it can.
QString RestoreTargetProblem(const QString& folder);

// Unpacks an archive into `folder`, which must be new or empty, for the user alone; or, for a
// server's URI, copies its store onto that server's empty database. Everything is unpacked into
// a work folder beside the target and checked (the program's own store, quick check) before it
// is renamed into place. A store one folder deep ("Data/zelvanor.sqlite") is taken with its
// folder's files. Refused before anything is written: names leading outside the folder or too
// long, compression other than deflate, expansion beyond the free space, the largest plausible
// register or a sane ratio. Raises zv::Error and leaves no files behind when it fails.
void RestoreArchive(const QString& zipPath, const QString& folder);

} // namespace zv
