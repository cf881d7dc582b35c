// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The toolkit's own texts (file dialogs, the text boxes' context menus, standard buttons) in
// Hungarian, from the translations installed with Qt.
class QCoreApplication;

namespace zv {

// Installs the Hungarian translations of the toolkit on the application; false when they are not
// installed on this machine (the toolkit then speaks English).
bool InstallToolkitTranslation(QCoreApplication& application);

} // namespace zv
