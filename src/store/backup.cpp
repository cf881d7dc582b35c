// SPDX-License-Identifier: GPL-3.0-or-later
#include "backup.h"

#include "database.h"

#include "statement.h"

#include "base/error.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sqlite3.h>

namespace zv {

namespace {

// Closes a connection opened here when leaving the scope.
struct FileHandle {
    // Null until sqlite3_open_v2 sets it; sqlite3_close accepts null, and a handle left by a
    // failed open is closed here as well.
    sqlite3* handle = nullptr;
    ~FileHandle() { sqlite3_close(handle); }
};

// A null handle means sqlite3_open_v2 could not even allocate a connection, which SQLite reports
// only as out of memory.
QString sqliteText(sqlite3* db)
{
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
}

// On failure the handle stays in `c`, so its destructor still closes it; the busy timeout makes
// the connection wait for locks held by other copies before giving SQLITE_BUSY.
void openFile(FileHandle& c, const QString& path, int flags)
{
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &c.handle, flags, nullptr);
    if (rc != SQLITE_OK)
        throw Error(QStringLiteral("Az adatbázis nem nyitható meg (%1): %2").arg(path, sqliteText(c.handle)));
    sqlite3_busy_timeout(c.handle, Database::kDefaultBusyTimeoutMs);
}

void copyStore(sqlite3* source, const QString& destination)
{
    // An earlier file at the destination is removed, so the copy is opened as a new database.
    QFile::remove(destination);
    FileHandle target;
    openFile(target, destination, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_backup* backup = sqlite3_backup_init(target.handle, "main", source, "main");
    if (!backup)
        throw Error(QStringLiteral("Az adatbázis másolata nem készíthető el: %1").arg(sqliteText(target.handle)));
    // all pages in one step: the copy is what one moment of the store held
    int rc = SQLITE_OK;
    // Up to 100 attempts 50 ms apart while the source is busy or locked; any other result ends the
    // loop. With -1, one successful step copies every page and gives SQLITE_DONE.
    for (int attempt = 0; attempt < 100; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(50);
    }
    // Releases the backup object whatever the step gave; the step's code, not the one finish
    // returns, decides the errors below.
    sqlite3_backup_finish(backup);
    // A full disk gets its own message, naming the folder of the destination.
    if (rc == SQLITE_FULL)
        throw Error(QStringLiteral("Az adatbázis másolata nem készíthető el: megtelt a lemez (%1). Szabadítson "
                                   "fel helyet, vagy válasszon másik mappát!")
                        .arg(QDir::toNativeSeparators(QFileInfo(destination).absolutePath())));
    // Any other code, including BUSY or LOCKED once the attempts run out, is read by
    // storeErrorMessage.
    if (rc != SQLITE_DONE)
        throw Error(QStringLiteral("Az adatbázis másolata nem készíthető el: %1")
                        .arg(storeErrorMessage(rc, QString::fromUtf8(sqlite3_errstr(rc)))));
}

} // namespace

void BackupStore(Database& db, const QString& destination)
{
    // Copies from the Database's own open SQLite handle; no second connection is opened.
    copyStore(db.sqliteHandle(), destination);
}

void BackupStoreFile(const QString& storePath, const QString& destination)
{
    FileHandle source;
    // The source gets its own read-only connection, closed by FileHandle once the copy is done or
    // has thrown.
    openFile(source, storePath, SQLITE_OPEN_READONLY);
    copyStore(source.handle, destination);
}

// The checks run cheapest first (existence, size, opening, application id, quick check), and the
// first one that fails gives the message.
QString StoreFileProblem(const QString& storePath)
{
    const QFileInfo file(storePath);
    if (!file.isFile())
        return QStringLiteral("Nincs benne adatbázis.");
    if (file.size() == 0)
        return QStringLiteral("Az adatbázis fájlja üres (0 bájt).");
    // opened for writing, so a journal of a write broken off beside it is rolled back as at any opening
    FileHandle store;
    // Opening without SQLITE_OPEN_CREATE, so a file that vanished since the check is not created.
    const int rc = sqlite3_open_v2(QFile::encodeName(storePath).constData(), &store.handle, SQLITE_OPEN_READWRITE,
                                   nullptr);
    if (rc != SQLITE_OK)
        return storeErrorMessage(rc, sqliteText(store.handle));
    // Runs one statement and gives its code, with SQLITE_OK when stepping reached the end, and the
    // first row's first column as text, a null string when there are no rows; with `all`, every
    // row's value is appended. A prepare failure's code is returned as it is.
    const auto firstValue = [&](const char* sql, QStringList* all) -> std::pair<int, QString> {
        sqlite3_stmt* statement = nullptr;
        int step = sqlite3_prepare_v2(store.handle, sql, -1, &statement, nullptr);
        QString first;
        if (step == SQLITE_OK) {
            while ((step = sqlite3_step(statement)) == SQLITE_ROW) {
                const QString value = QString::fromUtf8(
                    reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
                if (first.isNull())
                    first = value;
                if (all)
                    *all << value;
            }
        }
        sqlite3_finalize(statement);
        return {step == SQLITE_DONE ? SQLITE_OK : step, first};
    };
    const auto [idRc, id] = firstValue("PRAGMA application_id", nullptr);
    // SQLITE_NOTADB comes when the file's header is not SQLite.
    if (idRc == SQLITE_NOTADB)
        return QStringLiteral("A fájl nem SQLite adatbázis, vagy sérült.");
    if (idRc != SQLITE_OK)
        return storeErrorMessage(idRc, sqliteText(store.handle));
    // A null `id` reads as 0 here.
    if (id.toInt() != Database::kApplicationId)
        return QStringLiteral("A fájl nem Zelvanor adatbázis (egy másik program adatbázisa).");
    QStringList findings;
    // The quick check gives the single row "ok" for a sound store, and otherwise one row per
    // problem; at most the first ten are shown.
    const auto [checkRc, verdict] = firstValue("PRAGMA quick_check", &findings);
    if (checkRc != SQLITE_OK)
        return QStringLiteral("Az adatbázis sérült: %1").arg(storeErrorMessage(checkRc, sqliteText(store.handle)));
    if (verdict != u"ok")
        return QStringLiteral("Az adatbázis sérült:\n%1").arg(findings.mid(0, 10).join(QLatin1Char('\n')));
    return {};
}

} // namespace zv
