// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// New databases: an empty one with the postal codes, the demo of the test database, and the
// two default databases of a first start.
#include <QString>

namespace zv {

class Database;

enum class NewDatabaseContent { Empty, Demo };

// The password of "rendszergazda" in a new database: "Alapertek"/"KezdoJelszo" of the settings
// file, "admin" when the key is missing.
QString InitialPassword();

// Creates a database in `folder` (made when missing; it must not hold a database yet): the
// whole schema, the postal-code table, the settings row with the login switched off and the
// administrator "rendszergazda" with `password` (stored as a hash); with Demo the demo club as
// well. The database is complete before it appears under its folder. Raises zv::Error; a failed
// creation leaves nothing behind.
void CreateDatabase(const QString& folder, const QString& password,
                    NewDatabaseContent content = NewDatabaseContent::Empty);

// Fills the postal-code table `irsz` from the list shipped with the program.
void FillPostalCodes(Database& db);

// The first start on this computer: makes UserFolder when it is missing, and while the
// catalogue of the settings file is still empty, creates the default databases whose folders
// are missing or empty (the test database with the demo, the live one empty), so the catalogue that
// ReadSettings then writes points at working databases. A database that cannot be created is
// reported with ShowError and skipped. Once a database is made, "KezdoJelszo" leaves the settings
// file. Raises zv::Error when UserFolder cannot be made or the settings file cannot be rewritten.
void CreateDefaultDatabases();

} // namespace zv
