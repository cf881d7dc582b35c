// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The maintenance jobs without a desktop, for scheduled maintenance and backups:
//
//   zelvanor-karb karbantartas MAPPA        rebuild the indexes
//   zelvanor-karb verziovaltas MAPPA        upgrade the store, or convert the earlier tables
//   zelvanor-karb mentes MAPPA [ZIP]        ZIP backup of the folder
//   zelvanor-karb --help
//
// Progress and messages go to `err`, the help to `out`. The exit status is 0 only on success,
// 1 when the job failed, 2 when the command line was wrong (a server address holding a
// password is refused, since every local user can read the command line).
#include <QStringList>

#include <cstdio>

namespace zv {

// Whether the arguments (without the program name) ask for the command line rather than the window.
bool WantsCommandLine(const QStringList& args);

// Runs a command; a question of the job is answered by a line read from `in` ("i": yes), on the
// terminal only when `in` is the standard input.
int RunCommandLine(const QStringList& args, std::FILE* out = stdout, std::FILE* err = stderr, std::FILE* in = stdin);

} // namespace zv
