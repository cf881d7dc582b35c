// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The settings record and the database catalogue in the settings file.
#include <QString>
#include <QStringList>
#include <functional>

namespace zv {

// The catalogue: keys "ConStr1".."ConStr25" of section "Adatbazis", each "name;folder;".
inline constexpr int kCatalogueSize = 25;

// Entry `number` of the catalogue as stored; empty when missing.
QString CatalogueEntry(const QString& settingsPath, int number);
// The non-empty entries numbered 1 to 25, in that order.
QStringList ReadCatalogue(const QString& settingsPath);
// Replaces the whole catalogue with these entries, numbered from 1.
void WriteCatalogue(const QString& settingsPath, const QStringList& entries);
// The entry "name;folder;". Raises zv::Error when the name or the folder holds ";", which would
// cut the entry short.
QString MakeCatalogueEntry(const QString& name, const QString& folder);
// Field 1 of each entry.
QStringList CatalogueNames(const QStringList& entries);

// The database folder of older versions ("database"/"path"); empty when missing.
QString OldDatabaseFolder(const QString& settingsPath);

// Start-up choice of a database: gets the entry names and the entries, returns the chosen index
// or -1 when the user cancels.
using ChooseDatabaseFn = std::function<int(const QStringList& names, const QStringList& entries)>;

// Completes the catalogue in app().SettingsPath (the older single-folder key becomes entry 1;
// an empty catalogue gets the test and live databases under UserFolder), lets `choose` pick the
// database, then reads the settings record app().Beall. Returns false when the choice was
// cancelled; the record is not read then. Writing the completed catalogue may raise zv::Error.
bool ReadSettings(const ChooseDatabaseFn& choose);

// Stores the settings record and the main window's place.
void WriteSettings(int left, int top, int height, int width);

} // namespace zv
