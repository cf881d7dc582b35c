// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The start of the program: from the settings file to the main window on the chosen database.
#include "base/settings.h"

#include <memory>

namespace zv {

class Database;
class Tfrm_Main;

// The running program: the connection "regiszter" and the main window on it.
struct Session {
    Session();
    ~Session();
    std::unique_ptr<Database> db;
    std::unique_ptr<Tfrm_Main> main; // after db: the window goes before its connection
};

// The start-up in its fixed order: the portable redirection, the first start's databases,
// ReadSettings with the database choice, the folder test, the connection, the login setting, the
// login when the database asks for one, the member list ordered by name and the header caption.
// Returns the session with the main window not yet shown, or null when the program is to end:
// after the choice was cancelled (silently), after an error message, or after the login dialog
// was closed without a login. The settings record is not written back then. `choose` stands in
// for the database choice dialog (benchmarks, tests).
std::unique_ptr<Session> StartUp(const ChooseDatabaseFn& choose = {});

} // namespace zv
