// SPDX-License-Identifier: GPL-3.0-or-later
#include "newdatabase.h"

#include "demodata.h"
#include "store/passwords.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "base/inifile.h"
#include "base/privatefiles.h"
#include "ui/messageboxes.h"
#include "base/settings.h"
#include "store/database.h"
#include "store/statement.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

// The resources of an object library linked into a static one are pulled in by this call.
static void initAdminResources()
{
    Q_INIT_RESOURCE(admin);
}

namespace zv {

namespace {

const QString kAdministrator = QStringLiteral("rendszergazda");

// Whether the database was made.
bool createDefault(const QString& folder, NewDatabaseContent content, const QString& password)
{
    // An empty folder (a first start broken off, or made by hand) becomes the database too.
    if (QFileInfo::exists(folder) && !QDir(folder).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden))
        return false;
    try {
        CreateDatabase(folder, password, content);
        return true;
    } catch (const Error& e) {
        ShowError(QStringLiteral("A(z) %1 adatbázis nem hozható létre: %2").arg(folder, e.message()));
        return false;
    }
}

// Fills a new store completely: postal codes, settings row, administrator, the demo.
void fillNewDatabase(const QString& folder, const QString& password, NewDatabaseContent content)
{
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
}

} // namespace

QString InitialPassword()
{
    return IniFile(app().SettingsPath)
        .readText(QStringLiteral("Alapertek"), QStringLiteral("KezdoJelszo"), QStringLiteral("admin"));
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
    const QFileInfo target(folder);
    const QString store = QString::fromLatin1(Database::kStoreFileName);
    if (QFileInfo::exists(QDir(folder).filePath(store)))
        throw Error(QStringLiteral("A mappában már van adatbázis: %1").arg(folder));
    // The database is built whole in a work folder and only then moved into place, so a crash
    // or a power cut never leaves a half-made database behind: a missing folder appears as a
    // whole (the work folder beside it is renamed), an existing one gets the finished store
    // file (the work folder is inside it, on the same disk).
    const bool folderExists = target.isDir();
    const QString parent = folderExists ? folder : target.absolutePath();
    if (!QDir().mkpath(parent))
        throw Error(QStringLiteral("Az adatbázis mappája nem hozható létre: %1").arg(folder));
    RemoveStaleWorkFolders(parent, QStringLiteral("uj"));
    WorkFolder work(parent, QStringLiteral("uj"));
    if (!work.isValid())
        throw Error(QStringLiteral("Az adatbázis mappája nem hozható létre: %1\n%2").arg(folder, work.errorString()));
    Database::createStore(work.path());
    fillNewDatabase(work.path(), password, content);

    const QByteArray from = QFile::encodeName(folderExists ? QDir(work.path()).filePath(store) : work.path());
    const QByteArray to = QFile::encodeName(folderExists ? QDir(folder).filePath(store) : target.absoluteFilePath());
    // rename() also replaces an empty folder that appeared meanwhile
    if (::rename(from.constData(), to.constData()) != 0)
        throw Error(QStringLiteral("Az adatbázis nem hozható létre: %1\n%2")
                        .arg(folder, QString::fromLocal8Bit(std::strerror(errno))));
    if (!folderExists)
        work.release(); // it is the database now
}

void CreateDefaultDatabases()
{
    const AppContext& ctx = app();
    if (!QDir().mkpath(ctx.UserFolder))
        throw Error(QStringLiteral("A program adatmappája nem hozható létre: %1").arg(ctx.UserFolder));
    // what a creation or a restore killed part-way left in UserFolder
    RemoveStaleWorkFolders(ctx.UserFolder, QStringLiteral("uj"));
    RemoveStaleWorkFolders(ctx.UserFolder, QStringLiteral("visszaallitas"));
    // Only while ReadSettings is about to write the default catalogue; later the user's
    // catalogue decides which folders are databases.
    if (!OldDatabaseFolder(ctx.SettingsPath).isEmpty() || !CatalogueEntry(ctx.SettingsPath, 1).isEmpty())
        return;
    const QDir user(ctx.UserFolder);
    // a folder the catalogue cannot name is refused before anything is made in it
    MakeCatalogueEntry(QString(), user.filePath(QStringLiteral("Data")));
    const QString password = InitialPassword();
    bool used = createDefault(user.filePath(QStringLiteral("Data")), NewDatabaseContent::Demo, password);
    if (CatalogueEntry(ctx.SettingsPath, 2).isEmpty())
        used = createDefault(user.filePath(QStringLiteral("Data_eles")), NewDatabaseContent::Empty, password) || used;
    // Its work is done once a database holds its hash: the password stays in no file as text.
    // Kept until the first login it might stay for good, since new databases ask for no login.
    if (used)
        IniFile(ctx.SettingsPath).deleteKey(QStringLiteral("Alapertek"), QStringLiteral("KezdoJelszo"));
}

} // namespace zv
