// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The maintenance jobs on one database folder, apart from any window: the index rebuild
// ("Karbantartás") and the version change ("Verzióváltás": the upgrade of a store of the
// earlier schema generation, or the conversion of a folder of the earlier generation's tables,
// conversion.h). The window and the command line both run them and follow them through
// JobFeedback.
//
// Every job needs the database for itself: it is refused while a copy of the register has the
// folder open, and while it runs no copy can open it.
#include "base/progress.h"
#include "store/database.h"
#include "store/schema.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zv {

// How a job reports: its progress (the total is the job's steps, the step the steps begun, told
// again now and then during a long one, the text what it does now) and a yes-or-no question
// for the user; without `ask` the answer is no. Every part may be left empty.
struct JobFeedback {
    Progress progress;
    std::function<bool(const QString& question)> ask;

    void beginJob(int steps) const;
    void nextStep(const QString& label) const; // a new step begins
    void within(const QString& label) const;   // work within the step
    void stillBusy() const;
    bool confirm(const QString& question) const;

private:
    mutable int m_step = 0;
};

// The folder in work: the typed path without trailing separators. Throws "Nem létező adatbázis
// mappa." when there is no such folder.
QString FolderInWork(const QString& typed);

// The store of a folder, opened and held for exclusive use while the object lives.
class MaintenanceSession {
public:
    explicit MaintenanceSession(const QString& folder);
    Database& db() { return m_db; }

private:
    Database m_db{QStringLiteral("karbantartas")};
    std::optional<Database::ExclusiveUse> m_use;
};

// The tables of the rebuild in the order they are treated: one list per step. Steps 1 to 10
// treat one table each; step 11 treats every table the first ten leave out.
QList<QStringList> RebuildPlan();

struct RebuildResult {
    QStringList failures; // one message per table or check that failed
    bool damaged = false; // the store itself is damaged: no rebuild mends it
    bool ok() const { return failures.isEmpty(); }
    // "Indexek újraépítése kész.", or what failed; for a damaged store, what the user can do.
    QString message() const;
};

// One table's indexes anew in one transaction: the schema's named and helper indexes are dropped
// (when there) and created, any other index of the table is rebuilt as it is.
void RebuildTableIndexes(Database& db, const TableDef& table);
// Drops the schema's named and helper indexes of a table, before a bulk copy into it.
void DropTableIndexes(Database& db, const TableDef& table);

// Rebuilds every table's indexes from the schema: each table's named and helper indexes are
// dropped and created anew, and the key's own index rebuilt, in one transaction per table, so a
// table is never left without its indexes; a table that fails keeps the indexes it had and the
// rebuild goes on with the next. Then the integrity check, fresh statistics (ANALYZE) and
// compaction (VACUUM); the last two only on a sound store.
RebuildResult RebuildIndexes(Database& db, const JobFeedback& feedback = {});

// What a database of the earlier schema generation lacks.
struct UpgradeNeeds {
    bool settingsRow = false;  // the settings table beallit (or its one row)
    bool oneOff = false;       // fiztip.eseti
    bool memberCode = false;   // ugyfel.ugyfelkod
    bool maidenName = false;   // ugyfel.leanynev
    bool lockedOut = false;    // the login on without an administrator who could log in
    QStringList bankTables;    // the bank statements' tables missing
    QStringList serverIndexes; // a server's indexes made before they held the fields they include
};

// What the stored tables of a store lack.
UpgradeNeeds StoreUpgradeNeeds(Database& db);

// Inside the caller's write transaction: adds what is missing (the table, the fields) and fills
// it (the settings row with the login on, eseti "N", ugyfelkod = Ugyfel; the bank statements'
// tables empty), makes again a server's indexes that lack the fields they include, switches off
// a login that nobody could pass, and stores the passwords kept in clear text as hashes. Returns
// a line for each change, for the user.
QStringList ApplyUpgrade(Database& db, const UpgradeNeeds& needs);

// The version upgrade of a store, all in one transaction: on an error nothing is changed and the
// error is raised. Returns the changes made; none on a current store.
QStringList UpgradeStore(Database& db, const JobFeedback& feedback = {});

// The rows of a damaged store that can still be read, copied table by table into a new store
// in `target` (an empty folder); a damaged stretch of a table is skipped. Returns a line per
// table for the user: the rows copied, and whether some could not be read.
QStringList CopyReadableRows(Database& damaged, const QString& target, const JobFeedback& feedback = {});

// The two buttons' jobs on a folder, with the message for the user at the end. "Karbantartás"
// on a folder of the earlier generation's tables asks for the version change first; on a
// damaged store it offers (JobFeedback::ask) to copy the readable rows into a new store, which
// takes the damaged one's place while the damaged file stays beside it;
// "Verzióváltás" upgrades the store, or converts the old tables when there is no store.
QString RebuildFolder(const QString& folder, const JobFeedback& feedback, bool* succeeded = nullptr);
QString ChangeVersionOfFolder(const QString& folder, const JobFeedback& feedback);

// The move of a folder's store onto an empty database of a server, one step per table, with
// the message for the user at the end: where it went and each table's rows, counted on both
// sides. A move that fails leaves the folder as it was and the server database empty.
QString MoveFolderToServerJob(const QString& folder, const QString& serverUri, const JobFeedback& feedback);

} // namespace zv
