#include "newdatabase.h"

#include "demodata.h"
#include "store/passwords.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "base/inifile.h"
#include "ui/messageboxes.h"
#include "base/settings.h"
#include "store/database.h"
#include "store/statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

// The resources of an object library linked into a static one are pulled in by this call.
static void initAdminResources()
{
    Q_INIT_RESOURCE(admin);
}

namespace zv {

namespace {

const QString kAdministrator = QStringLiteral("rendszergazda");

void removeStoreFiles(const QString& folder)
{
    const QDir dir(folder);
    const QString store = QString::fromLatin1(Database::kStoreFileName);
    for (const QString& name : {store, store + QStringLiteral("-journal"), QString::fromLatin1(Database::kLockFileName)})
        QFile::remove(dir.filePath(name));
}

void createDefault(const QString& folder, NewDatabaseContent content, const QString& password)
{
    if (QFileInfo::exists(folder))
        return;
    try {
        CreateDatabase(folder, password, content);
    } catch (const Error& e) {
        ShowError(QStringLiteral("A(z) %1 adatbázis nem hozható létre: %2").arg(folder, e.message()));
    }
}

} // namespace

QString InitialPassword()
{
    return IniFile(app().SettingsPath).readText(QStringLiteral("Alapertek"), QStringLiteral("KezdoJelszo"),
                                                QStringLiteral("admin"));
}

void FillPostalCodes(Database& db)
{
    initAdminResources();
    QFile file(QStringLiteral(":/admin/irsz.csv"));
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("Az irányítószám-jegyzék hiányzik a programból."));
    const QStringList lines = QString::fromUtf8(file.readAll()).split(u'\n', Qt::SkipEmptyParts);
    Statement insert(db.handle(), QStringLiteral("INSERT INTO irsz (Id, irsz, varos) VALUES (?,?,?)"));
    int id = 0;
    for (const QString& line : lines.mid(1)) { // the first line holds the column names
        const int cut = line.indexOf(u';');
        if (cut < 0)
            continue;
        insert.bindAll({++id, line.left(cut), line.mid(cut + 1).trimmed()});
        insert.run();
    }
}

void CreateDatabase(const QString& folder, const QString& password, NewDatabaseContent content)
{
    const bool folderExisted = QFileInfo(folder).isDir();
    Database::createStore(folder);
    try {
        Database db(QStringLiteral("uj"));
        db.open(Database::connectionParams(folder));
        Database::WriteTransaction transaction(db);
        FillPostalCodes(db);
        db.exec(QStringLiteral("INSERT INTO beallit (vanbelep) VALUES ('N')"));
        db.exec(QStringLiteral("INSERT INTO felhasznalo (felhasznalo, felhasznalo_nev, jelszo, rendszergazda, "
                               "torzsszerkeszt) VALUES (:kod, :nev, :jelszo, 'I', 'I')"),
                {{QStringLiteral("kod"), kAdministrator},
                 {QStringLiteral("nev"), QStringLiteral("Rendszergazda")},
                 {QStringLiteral("jelszo"), HashPassword(password)}});
        if (content == NewDatabaseContent::Demo)
            FillDemoData(db);
        transaction.commit();
    } catch (...) {
        if (folderExisted)
            removeStoreFiles(folder);
        else
            QDir(folder).removeRecursively();
        throw;
    }
}

void CreateDefaultDatabases()
{
    const AppContext& ctx = app();
    if (!QDir().mkpath(ctx.UserFolder))
        throw Error(QStringLiteral("A program adatmappája nem hozható létre: %1").arg(ctx.UserFolder));
    // Only while ReadSettings is about to write the default catalogue; later the user's
    // catalogue decides which folders are databases.
    if (!OldDatabaseFolder(ctx.SettingsPath).isEmpty() || !CatalogueEntry(ctx.SettingsPath, 1).isEmpty())
        return;
    const QDir user(ctx.UserFolder);
    const QString password = InitialPassword();
    createDefault(user.filePath(QStringLiteral("Data")), NewDatabaseContent::Demo, password);
    if (CatalogueEntry(ctx.SettingsPath, 2).isEmpty())
        createDefault(user.filePath(QStringLiteral("Data_eles")), NewDatabaseContent::Empty, password);
}

} // namespace zv
