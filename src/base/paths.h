// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Where things live on this computer, and handing a path to the desktop.
#include <QString>

namespace zv {

struct AppContext;

// The all-users application data folder ($XDG_DATA_HOME, default ~/.local/share, on Linux);
// empty when the system cannot give it.
QString CommonAppDataFolder();
// The current user's documents folder; empty when the system cannot give it.
QString DocumentsFolder();

// A "Zelvanor.ini" beside the program makes the installation portable: SettingsPath becomes that
// file and UserFolder becomes ProgramFolder. Returns whether it did.
bool ApplyPortableInstallation(AppContext& ctx);

// Opens a document, a folder, a "mailto:" or web address, or starts a program, with ProgramFolder
// as the working folder. Does not wait; false when nothing could be started for it.
bool StartDocument(const QString& path);

} // namespace zv
