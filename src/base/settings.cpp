// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings.h"

#include "appcontext.h"
#include "error.h"
#include "inifile.h"
#include "textutil.h"

#include <QDir>
#include <QFileInfo>

namespace zv {

namespace {

// Section names in the settings file; the two "old" names below address the single database folder
// key, which ReadSettings moves into the catalogue.
const QString kCatalogueSection = QStringLiteral("Adatbazis");
const QString kDefaults = QStringLiteral("Alapertek");
const QString kLanguage = QStringLiteral("Nyelv");

const QString kOldSection = QStringLiteral("database");
const QString kOldKey = QStringLiteral("path");

// Catalogue numbers start at 1: CatalogueKey(3) gives "ConStr3".
QString CatalogueKey(int number)
{
    return QStringLiteral("ConStr%1").arg(number);
}

} // namespace

QString CatalogueEntry(const QString& settingsPath, int number)
{
    return IniFile(settingsPath).readText(kCatalogueSection, CatalogueKey(number));
}

QString OldDatabaseFolder(const QString& settingsPath)
{
    return IniFile(settingsPath).readText(kOldSection, kOldKey);
}

QStringList ReadCatalogue(const QString& settingsPath)
{
    // The file is read once and every key is looked up in that document.
    const IniDocument doc = IniFile(settingsPath).read();
    QStringList entries;
    for (int n = 1; n <= kCatalogueSize; ++n) {
        const QString entry = doc.text(kCatalogueSection, CatalogueKey(n));
        // Empty keys are skipped without leaving a gap, so positions in the list differ from key
        // numbers: with ConStr2 empty, ConStr3 becomes index 1.
        if (!entry.isEmpty())
            entries.append(entry);
    }
    return entries;
}

void WriteCatalogue(const QString& settingsPath, const QStringList& entries)
{
    IniFile(settingsPath).update([&](IniDocument& doc) {
        // All 25 keys are removed first, so entries left out of the new list do not survive under
        // their old numbers.
        for (int n = 1; n <= kCatalogueSize; ++n)
            doc.removeKey(kCatalogueSection, CatalogueKey(n));
        for (int i = 0; i < entries.size(); ++i)
            doc.setText(kCatalogueSection, CatalogueKey(i + 1), entries[i]);
    });
}

QString MakeCatalogueEntry(const QString& name, const QString& folder)
{
    // A ";" in either part would move the field boundaries that ExtractField relies on, so the
    // folder is checked first and then the name.
    if (folder.contains(u';'))
        throw Error(QStringLiteral("A(z) „%1” mappa nem vehető fel az adatbázisok közé, mert a neve "
                                   "pontosvesszőt (;) tartalmaz. Nevezze át vagy helyezze át a mappát!")
                        .arg(folder));
    if (name.contains(u';'))
        throw Error(QStringLiteral("Az adatbázis neve nem tartalmazhat pontosvesszőt (;): „%1”").arg(name));
    // The closing ";" ends field 2, so "Teszt;/home/u/Data;" splits into name "Teszt" and folder
    // "/home/u/Data".
    return name + u';' + folder + u';';
}

QStringList CatalogueNames(const QStringList& entries)
{
    QStringList names;
    for (const QString& entry : entries)
        names.append(ExtractField(QStringLiteral(";"), entry, 1));
    return names;
}

bool ReadSettings(const ChooseDatabaseFn& choose)
{
    AppContext& ctx = app();
    IniFile ini(ctx.SettingsPath);
    const QString first = CatalogueKey(1);
    const QString second = CatalogueKey(2);

    // The older key wins over the catalogue: it overwrites ConStr1 and is removed in the same
    // update, so the move happens only once.
    const QString oldFolder = OldDatabaseFolder(ctx.SettingsPath);
    if (!oldFolder.isEmpty()) {
        const QString entry = MakeCatalogueEntry(QStringLiteral("1. Éles adatbázis"), oldFolder);
        ini.update([&](IniDocument& doc) {
            doc.setText(kCatalogueSection, first, entry);
            doc.removeKey(kOldSection, kOldKey);
        });
    } else if (CatalogueEntry(ctx.SettingsPath, 1).isEmpty()) {
        const QDir user(ctx.UserFolder);
        const QString test = MakeCatalogueEntry(QStringLiteral("1. Teszt adatbázis"),
                                                user.filePath(QStringLiteral("Data")));
        const QString live = MakeCatalogueEntry(QStringLiteral("2. Éles adatbázis"),
                                                user.filePath(QStringLiteral("Data_eles")));
        ini.update([&](IniDocument& doc) {
            doc.setText(kCatalogueSection, first, test);
            if (doc.text(kCatalogueSection, second).isEmpty())
                doc.setText(kCatalogueSection, second, live);
        });
    }

    const QStringList entries = ReadCatalogue(ctx.SettingsPath);
    // The names and the entries share indices; -1 and any index outside the list return false
    // before the record is touched.
    const int chosen = choose(CatalogueNames(entries), entries);
    if (chosen < 0 || chosen >= entries.size())
        return false;

    TBeall& b = ctx.Beall;
    // Field 2 of the chosen entry is its folder.
    b.DatabaseFolder = ExtractField(QStringLiteral(";"), entries[chosen], 2);
    // The file is read again here, so the values reflect the catalogue updates above.
    const IniDocument doc = ini.read();
    // Each key has a fallback default used when it is missing, e.g. font size 9 and a 640 by 400
    // window at 5,5.
    b.Betumeret = doc.integer(kDefaults, QStringLiteral("Betumeret"), 9);
    b.AlapVaros = doc.text(kDefaults, QStringLiteral("AlapVaros"));
    b.TeljesKep = doc.flag(kDefaults, QStringLiteral("TeljesKep"), true);
    b.Bal = doc.integer(kDefaults, QStringLiteral("Bal"), 5);
    b.Felul = doc.integer(kDefaults, QStringLiteral("Felul"), 5);
    b.Magas = doc.integer(kDefaults, QStringLiteral("Magas"), 400);
    b.Szeles = doc.integer(kDefaults, QStringLiteral("Szeles"), 640);
    b.Html = doc.text(kDefaults, QStringLiteral("Html"), QDir(ctx.UserFolder).filePath(QStringLiteral("Html")));
    b.NyelviFile = doc.text(kLanguage, QStringLiteral("NyelviFile"));
    // The language file counts as in use only when it is named and exists as a regular file.
    b.LanguageFileInUse = !b.NyelviFile.isEmpty() && QFileInfo(b.NyelviFile).isFile();
    return true;
}

void WriteSettings(int left, int top, int height, int width)
{
    const TBeall& b = app().Beall;
    // Only the font size, full-screen flag, default city and language file are written from the
    // record, next to the window place; Html and the database folder are not written back.
    IniFile(app().SettingsPath).update([&](IniDocument& doc) {
        doc.setInteger(kDefaults, QStringLiteral("Betumeret"), b.Betumeret);
        doc.setFlag(kDefaults, QStringLiteral("TeljesKep"), b.TeljesKep);
        doc.setText(kDefaults, QStringLiteral("AlapVaros"), b.AlapVaros);
        doc.setText(kLanguage, QStringLiteral("NyelviFile"), b.NyelviFile);
        doc.setInteger(kDefaults, QStringLiteral("Bal"), left);
        doc.setInteger(kDefaults, QStringLiteral("Felul"), top);
        doc.setInteger(kDefaults, QStringLiteral("Magas"), height);
        doc.setInteger(kDefaults, QStringLiteral("Szeles"), width);
    });
}

} // namespace zv
