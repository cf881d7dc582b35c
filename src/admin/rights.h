// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The two rights of a user, enforced while the database asks for a login: only an administrator
// ("rendszergazda" = "I") runs the administration (users, catalogue, archives, free SQL,
// settings), and only a user with "torzsszerkeszt" = "I" (or an administrator) changes master
// data. With the login switched off everyone may do everything.
#include <QString>

namespace zv {

class Database;

// Why the logged-in user (CurrentUser) may not run the administration; empty when allowed.
QString AdministratorRefusal(Database& db);
// Why the logged-in user may not change master data; empty when allowed.
QString MasterDataRefusal(Database& db);
// Raises zv::Error with the reason when the administration is refused.
void RequireAdministrator(Database& db);

} // namespace zv
