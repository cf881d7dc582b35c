#include "backup.h"

#include "database.h"

#include "base/error.h"

#include <QFile>

#include <sqlite3.h>

namespace zv {

namespace {

// Closes a connection opened here when leaving the scope.
struct FileHandle {
    sqlite3* handle = nullptr;
    ~FileHandle() { sqlite3_close(handle); }
};

QString sqliteText(sqlite3* db)
{
    return QString::fromUtf8(db ? sqlite3_errmsg(db) : "out of memory");
}

void openFile(FileHandle& c, const QString& path, int flags)
{
    const int rc = sqlite3_open_v2(QFile::encodeName(path).constData(), &c.handle, flags, nullptr);
    if (rc != SQLITE_OK)
        throw Error(QStringLiteral("Az adatbázis nem nyitható meg (%1): %2").arg(path, sqliteText(c.handle)));
    sqlite3_busy_timeout(c.handle, Database::kDefaultBusyTimeoutMs);
}

void copyStore(sqlite3* source, const QString& destination)
{
    QFile::remove(destination);
    FileHandle target;
    openFile(target, destination, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    sqlite3_backup* backup = sqlite3_backup_init(target.handle, "main", source, "main");
    if (!backup)
        throw Error(QStringLiteral("Az adatbázis másolata nem készíthető el: %1").arg(sqliteText(target.handle)));
    // all pages in one step: the copy is what one moment of the store held
    int rc = SQLITE_OK;
    for (int attempt = 0; attempt < 100; ++attempt) {
        rc = sqlite3_backup_step(backup, -1);
        if (rc != SQLITE_BUSY && rc != SQLITE_LOCKED)
            break;
        sqlite3_sleep(50);
    }
    sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        throw Error(QStringLiteral("Az adatbázis másolata nem készíthető el: %1")
                        .arg(QString::fromUtf8(sqlite3_errstr(rc))));
}

} // namespace

void BackupStore(Database& db, const QString& destination)
{
    copyStore(db.sqliteHandle(), destination);
}

void BackupStoreFile(const QString& storePath, const QString& destination)
{
    FileHandle source;
    openFile(source, storePath, SQLITE_OPEN_READONLY);
    copyStore(source.handle, destination);
}

QString CheckStoreIntegrity(const QString& storePath)
{
    FileHandle store;
    openFile(store, storePath, SQLITE_OPEN_READONLY);
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(store.handle, "PRAGMA integrity_check", -1, &statement, nullptr) != SQLITE_OK)
        return sqliteText(store.handle);
    QStringList findings;
    int rc;
    while ((rc = sqlite3_step(statement)) == SQLITE_ROW)
        findings << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)));
    sqlite3_finalize(statement);
    if (rc != SQLITE_DONE)
        return sqliteText(store.handle);
    return findings.join(QLatin1Char('\n'));
}

} // namespace zv
