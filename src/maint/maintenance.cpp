// SPDX-License-Identifier: GPL-3.0-or-later
#include "maint/maintenance.h"

#include "base/privatefiles.h"
#include "base/error.h"
#include "maint/conversion.h"
#include "store/filter.h"
#include "store/passwords.h"
#include "store/schema.h"
#include "store/pgconnection.h"
#include "store/statement.h"
#include "store/transfer.h"

#include "base/appcontext.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>

#include <limits>

namespace zv {

namespace {

bool containsName(const QStringList& names, const QString& name)
{
    return names.contains(name, Qt::CaseInsensitive);
}

QStringList schemaIndexNames(const TableDef& def)
{
    QStringList names;
    for (const auto* list : {&def.indexes, &def.helperIndexes}) {
        for (const IndexDef& index : *list)
            names << index.name;
    }
    return names;
}

QString upgradeLabel(const QString& table)
{
    return QStringLiteral("Verzióváltás: ") + table;
}

} // namespace

// Drops only the indexes the schema names, so any other index on the table stays. IF EXISTS lets a
// table that lacks some of them pass without an error.
void DropTableIndexes(Database& db, const TableDef& def)
{
    for (const QString& name : schemaIndexNames(def))
        db.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoteIdentifier(name)));
}

// Rebuilds one table's indexes. Schema indexes are dropped and created again from their
// definitions, so a changed definition takes effect. Any other index on the table is only
// reindexed. A missing table raises an error, which RebuildIndexes reports as an unknown failure.
void RebuildTableIndexes(Database& db, const TableDef& def)
{
    if (!containsName(db.tableNames(), def.name))
        throw Error(QStringLiteral("A tábla hiányzik az adatbázisból."));
    // On a server the table is reindexed as it stands. The return keeps the server away from the
    // sqlite_master query below, which only the embedded store has.
    if (db.isServer()) {
        db.reindexTable(def.name); // the server keeps its index definitions whole
        return;
    }
    const QStringList schemaIndexes = schemaIndexNames(def);
    // The drops, creates and reindexes all run inside one write transaction, which is committed
    // only after the last step.
    Database::WriteTransaction transaction(db);
    QStringList existing;
    {
        // COLLATE NOCASE finds the table's indexes whatever the case of its stored name. Automatic
        // key indexes, which have no schema name, end up in `others` and are only reindexed.
        Statement st(db.handle(), QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' "
                                                 "AND tbl_name = ? COLLATE NOCASE ORDER BY name"));
        // The inner block finishes the reading statement before any DROP INDEX runs on the same
        // handle.
        ResetGuard guard(st);
        st.bind(1, def.name);
        while (st.step())
            existing << st.column(0).toString();
    }
    QStringList others;
    // Schema names are compared without case, so an index stored as "Ugyfel_Nev" still counts as
    // the schema's "ugyfel_nev" and is rebuilt.
    for (const QString& name : std::as_const(existing)) {
        if (containsName(schemaIndexes, name))
            db.exec(QStringLiteral("DROP INDEX %1").arg(quoteIdentifier(name)));
        else
            others << name;
    }
    // Every schema index is created here, including any that did not exist before the rebuild.
    for (const auto* list : {&def.indexes, &def.helperIndexes}) {
        for (const IndexDef& index : *list)
            db.exec(indexStatement(def.name, index));
    }
    for (const QString& name : std::as_const(others))
        db.exec(QStringLiteral("REINDEX %1").arg(quoteIdentifier(name)));
    transaction.commit();
}

// The methods are const but keep a step counter, so one feedback object can be passed around by
// const reference. beginJob sets the counter back to zero.
void JobFeedback::beginJob(int steps) const
{
    m_step = 0;
    progress.setTotal(steps);
}

// Advances the counter and shows the label. After beginJob(4), four calls report steps 1, 2, 3 and
// 4.
void JobFeedback::nextStep(const QString& label) const
{
    progress.setStep(++m_step);
    progress.setText(label);
}

// Changes only the text. Work inside a step uses this, so the step count does not grow.
void JobFeedback::within(const QString& label) const
{
    progress.setText(label);
}

// Reports the current step again without advancing it. Long loops call this as a sign of life, for
// example every 4096 copied rows.
void JobFeedback::stillBusy() const
{
    progress.setStep(m_step);
}

// With no `ask` callback the answer is no, so a job run without a prompt never takes the optional
// path.
bool JobFeedback::confirm(const QString& question) const
{
    return ask && ask(question);
}

// Server locations are returned trimmed but otherwise untouched. A folder loses its trailing
// separators, though at least one character is kept: "C:\data\\" becomes "C:\data", while "/"
// stays the root.
QString FolderInWork(const QString& typed)
{
    QString folder = typed.trimmed();
    if (Database::isServerLocation(folder))
        return folder;
    while (folder.size() > 1 && (folder.endsWith(u'/') || folder.endsWith(u'\\')))
        folder.chop(1);
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        throw Error(QStringLiteral("Nem létező adatbázis mappa."));
    return folder;
}

// Opening the store comes first. The search for left-over conversion work folders runs only for a
// folder store, because a server has no folder.
MaintenanceSession::MaintenanceSession(const QString& folder)
{
    m_db.open(Database::connectionParams(folder));
    m_use.emplace(m_db, QStringLiteral("Az adatbázis"));
    // a conversion killed part-way left its work folder here
    if (!m_db.isServer())
        RemoveStaleWorkFolders(folder, QStringLiteral("atalakitas"));
}

// The ten named tables each get a step of their own. Every other schema table shares one last
// step, so the plan always has eleven steps. That last step is empty when the schema holds nothing
// else. The comparison with `first` is case-sensitive.
QList<QStringList> RebuildPlan()
{
    QList<QStringList> plan;
    const QStringList first = {QStringLiteral("cimke"),       QStringLiteral("irsz"),       QStringLiteral("ugyfel"),
                               QStringLiteral("szakosztaly"), QStringLiteral("tulajdonos"), QStringLiteral("naplo"),
                               QStringLiteral("tipus"),       QStringLiteral("megj"),       QStringLiteral("fiztip"),
                               QStringLiteral("felhasznalo")};
    for (const QString& table : first)
        plan << QStringList{table};
    QStringList rest;
    for (const TableDef& def : storeSchema()) {
        if (!first.contains(def.name))
            rest << def.name;
    }
    plan << rest;
    return plan;
}

// There are three outcomes: success, damage (the failures plus what the user can do), and plain
// failures under a heading.
QString RebuildResult::message() const
{
    if (ok())
        return QStringLiteral("Indexek újraépítése kész.");
    if (damaged)
        return failures.join(QStringLiteral("\n\n"))
               + QStringLiteral(
                   "\n\nMit tehet:\n"
                   "- Töltse vissza a legutóbbi mentést (a Zelvanor programban: „Visszaállítás”).\n"
                   "- Másolja át a még olvasható sorokat egy új adatbázisba (a karbantartás ezt felajánlja; "
                   "a sérült fájl megmarad a mappában).");
    return QStringLiteral("Az indexek újraépítése nem sikerült teljesen:\n\n") + failures.join(QStringLiteral("\n\n"));
}

// Progress counts plan steps, not tables: only the first table of a step advances the counter, and
// the rest just change the text. Each table's error is caught, so one failing table does not stop
// the others.
RebuildResult RebuildIndexes(Database& db, const JobFeedback& feedback)
{
    RebuildResult result;
    const QList<QStringList> plan = RebuildPlan();
    feedback.beginJob(int(plan.size()));
    for (const QStringList& step : plan) {
        for (const QString& table : step) {
            const QString label = QStringLiteral("Index készítés: ") + table;
            if (table == step.first())
                feedback.nextStep(label);
            else
                feedback.within(label);
            try {
                RebuildTableIndexes(db, *findTableDef(table));
            } catch (const Error& e) {
                // Damage is recognised only by an exact match with corruptMessage(). Any other
                // error message is listed as unknown, together with the table.
                if (e.message() == corruptMessage())
                    result.damaged = true;
                else
                    result.failures << QStringLiteral("Ismeretlen hiba: %1\n%2").arg(table, e.message());
            }
        }
    }
    // The integrity check runs even after failures. If the check itself raises an error, that
    // counts as a problem too.
    feedback.within(QStringLiteral("Az adatbázis ellenőrzése"));
    QStringList problems;
    try {
        problems = db.integrityProblems();
    } catch (const Error& e) {
        problems << e.message();
    }
    // Earlier corruption or any integrity problem marks the store damaged. At most the first ten
    // problems are shown. The early return keeps ANALYZE and VACUUM from running on a damaged
    // store.
    if (result.damaged || !problems.isEmpty()) {
        result.damaged = true;
        result.failures << QStringLiteral("Az adatbázis sérült, ezt a karbantartás nem javítja.%1")
                               .arg(problems.isEmpty() ? QString()
                                                       : QStringLiteral("\n") + problems.mid(0, 10).join(u'\n'));
        return result;
    }
    feedback.within(QStringLiteral("Statisztika frissítése"));
    db.exec(QStringLiteral("ANALYZE"));
    feedback.within(QStringLiteral("Tömörítés"));
    db.exec(QStringLiteral("VACUUM"));
    return result;
}

// Each flag marks a part of the current schema that the store lacks. Table and field names are
// compared without case.
UpgradeNeeds StoreUpgradeNeeds(Database& db)
{
    UpgradeNeeds needs;
    needs.settingsRow = !containsName(db.tableNames(), QStringLiteral("beallit"));
    const QStringList feeKind = db.fieldNames(QStringLiteral("fiztip"));
    needs.oneOff = !containsName(feeKind, QStringLiteral("eseti"));
    const QStringList member = db.fieldNames(QStringLiteral("ugyfel"));
    needs.memberCode = !containsName(member, QStringLiteral("ugyfelkod"));
    needs.maidenName = !containsName(member, QStringLiteral("leanynev"));
    needs.lockedOut = LoginLocksEveryoneOut(db);
    const QStringList tables = db.tableNames();
    for (const QString& table : bankTableNames())
        if (!containsName(tables, table))
            needs.bankTables << table;
    // On the server, a helper index that should carry included columns is listed for a rebuild
    // when it is missing or its definition has no INCLUDE clause. Indexes of absent tables are
    // skipped. The statement is prepared once and reset for each index, and the name is compared
    // in lower case.
    if (db.isServer()) {
        Statement st(db.handle(), QStringLiteral("SELECT indexdef FROM pg_indexes "
                                                 "WHERE schemaname = current_schema() AND indexname = lower(?)"));
        for (const TableDef& def : storeSchema()) {
            for (const IndexDef& index : def.helperIndexes) {
                if (index.serverIncluded.isEmpty() || !containsName(tables, def.name))
                    continue;
                ResetGuard guard(st);
                st.bind(1, index.name);
                if (!st.step() || !st.column(0).toString().contains(QLatin1String(" INCLUDE ")))
                    needs.serverIndexes << index.name;
            }
        }
    }
    return needs;
}

// Each part checks the store again before adding a table or field, so it never adds one twice even
// though `needs` was read earlier. The returned lines describe every change made. An empty list
// means nothing was changed.
QStringList ApplyUpgrade(Database& db, const UpgradeNeeds& needs)
{
    QStringList changes;
    if (needs.settingsRow) {
        if (!containsName(db.tableNames(), QStringLiteral("beallit"))) {
            for (const QString& sql : tableStatements(*findTableDef(QStringLiteral("beallit"))))
                db.exec(sql);
        }
        // the login is switched on, as the earlier generation always asked for it; but not when
        // nobody could log in: that would lock the database
        const bool anAdministrator = AdministratorsWithPassword(db) > 0;
        db.exec(QStringLiteral("INSERT INTO beallit (vanbelep) VALUES (:v)"),
                {{QStringLiteral("v"), anAdministrator ? QStringLiteral("I") : QStringLiteral("N")}});
        changes << (anAdministrator ? QStringLiteral("A beallit tábla létrejött, a belépés bekapcsolva.")
                                    : QStringLiteral("A beallit tábla létrejött. A belépés kikapcsolva maradt, mert "
                                                     "nincs jelszóval rendelkező rendszergazda."));
    }
    if (needs.lockedOut) {
        db.exec(QStringLiteral("UPDATE beallit SET vanbelep = 'N'"));
        changes << QStringLiteral("A belépés kikapcsolva, mert nem volt jelszóval rendelkező rendszergazda, így senki "
                                  "sem léphetett volna be. Adjon meg egy rendszergazdát jelszóval, mielőtt újra "
                                  "bekapcsolja.");
    }
    // Every row is set to 'N', including when the field was already there, because the flag says
    // it was missing at the time of the check.
    if (needs.oneOff) {
        if (!containsName(db.fieldNames(QStringLiteral("fiztip")), QStringLiteral("eseti")))
            db.exec(QStringLiteral("ALTER TABLE fiztip ADD eseti CHAR(1)"));
        db.exec(QStringLiteral("UPDATE fiztip SET eseti = 'N'"));
        changes << QStringLiteral("A fiztip tábla eseti mezője minden sorban „N”.");
    }
    if (needs.memberCode) {
        if (!containsName(db.fieldNames(QStringLiteral("ugyfel")), QStringLiteral("ugyfelkod")))
            db.exec(QStringLiteral("ALTER TABLE ugyfel ADD ugyfelkod INT"));
        // The new member code is filled from each row's own Ugyfel key.
        db.exec(QStringLiteral("UPDATE ugyfel SET ugyfelkod = Ugyfel"));
        changes << QStringLiteral("Az ugyfel tábla ugyfelkod mezője a tag kulcsát kapta.");
    }
    // The maiden-name field is only added. Existing rows are left without a value.
    if (needs.maidenName && !containsName(db.fieldNames(QStringLiteral("ugyfel")), QStringLiteral("leanynev"))) {
        db.exec(QStringLiteral("ALTER TABLE ugyfel ADD leanynev CHAR(25)"));
        changes << QStringLiteral("Az ugyfel tábla új leanynev mezőt kapott.");
    }
    for (const QString& table : needs.bankTables) {
        if (containsName(db.tableNames(), table))
            continue;
        for (const QString& sql :
             tableStatements(*findTableDef(table), db.isServer() ? SqlDialect::Server : SqlDialect::Embedded))
            db.exec(sql);
        changes << QStringLiteral("Új tábla: %1 (banki kivonatok).").arg(table);
    }
    // The helper indexes recorded by StoreUpgradeNeeds are dropped and created again in the server
    // dialect.
    for (const TableDef& def : storeSchema()) {
        for (const IndexDef& index : def.helperIndexes) {
            if (!needs.serverIndexes.contains(index.name))
                continue;
            db.exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoteIdentifier(index.name)));
            db.exec(indexStatement(def.name, index, SqlDialect::Server));
            changes << QStringLiteral("A(z) %1 index újraépült: a %2 tábla sorai közvetlenül az indexből olvashatók.")
                           .arg(index.name, def.name);
        }
    }

    // passwords kept as typed become hashes, the way the login checks them
    QList<QPair<QString, QString>> clear;
    {
        Statement st(db.handle(), QStringLiteral("SELECT felhasznalo, jelszo FROM felhasznalo "
                                                 "WHERE jelszo IS NOT NULL AND jelszo <> ''"));
        ResetGuard guard(st);
        while (st.step()) {
            const QString stored = st.column(1).toString();
            if (!IsPasswordHash(stored))
                clear.append({st.column(0).toString(), stored});
        }
    }
    for (const auto& [user, password] : std::as_const(clear)) {
        db.exec(QStringLiteral("UPDATE felhasznalo SET jelszo = :h WHERE felhasznalo = :u"),
                {{QStringLiteral("h"), HashPassword(password)}, {QStringLiteral("u"), user}});
    }
    if (!clear.isEmpty())
        changes << QStringLiteral("%1 felhasználó nyíltan tárolt jelszava egyirányú kódolással (hash) tárolva.")
                       .arg(clear.size());
    return changes;
}

// Everything is checked and changed inside one write transaction. The needs are therefore read
// from the same state they are applied to, and the progress shows four steps.
QStringList UpgradeStore(Database& db, const JobFeedback& feedback)
{
    feedback.beginJob(4);
    feedback.nextStep(upgradeLabel(QStringLiteral("beallit")));
    Database::WriteTransaction transaction(db);
    const UpgradeNeeds needs = StoreUpgradeNeeds(db);
    feedback.nextStep(upgradeLabel(QStringLiteral("fiztip")));
    feedback.nextStep(upgradeLabel(QStringLiteral("ugyfel")));
    QStringList changes = ApplyUpgrade(db, needs);
    feedback.nextStep(upgradeLabel(QStringLiteral("felhasznalo")));
    transaction.commit();
    return changes;
}

// Builds a fresh store at `target`. Each schema table there receives the rows of the damaged store
// that can still be read. It returns one line per table, and it raises an error when the new store
// fails its own integrity check.
QStringList CopyReadableRows(Database& damaged, const QString& target, const JobFeedback& feedback)
{
    Database::createStore(target);
    Database fresh(QStringLiteral("mentes"));
    fresh.open(Database::connectionParams(target));
    feedback.beginJob(int(storeSchema().size()));
    QStringList lines;
    for (const TableDef& def : storeSchema()) {
        feedback.nextStep(QStringLiteral("Olvasható sorok átmásolása: ") + def.name);
        QStringList columns;
        // Only the schema fields that the damaged table still has are copied, in schema order. If
        // the field list cannot be read, the table stays empty and is noted.
        try {
            const QStringList stored = damaged.fieldNames(def.name);
            for (const FieldDef& f : def.fields) {
                if (containsName(stored, f.name))
                    columns << f.name;
            }
        } catch (const Error&) {
            lines << QStringLiteral("%1: nem olvasható, üresen maradt").arg(def.name);
            continue;
        }
        QStringList marks(columns.size(), QStringLiteral("?"));
        // OR IGNORE skips rows that clash with a key, so a damaged duplicate does not stop the
        // copy. `copied` counts every row handed to the insert, including ignored ones.
        Statement insert(fresh.handle(), QStringLiteral("INSERT OR IGNORE INTO %1 (%2) VALUES (%3)")
                                             .arg(def.name, columns.join(QStringLiteral(", ")), marks.join(u',')));
        // Reading by rowid above the last one seen lets the copy go on after an error at the point
        // where it stopped.
        const QString read = QStringLiteral("SELECT rowid, %1 FROM %2 WHERE rowid > ? ORDER BY rowid")
                                 .arg(columns.join(QStringLiteral(", ")), def.name);
        Database::WriteTransaction transaction(fresh);
        qint64 copied = 0;
        qint64 after = std::numeric_limits<qint64>::min();
        bool lost = false;
        // a damaged stretch is stepped over by ever longer jumps of the row id
        for (qint64 jump = 1; jump > 0 && jump < (qint64(1) << 40);) {
            try {
                Statement st(damaged.handle(), read);
                st.bind(1, after);
                while (st.step()) {
                    after = st.column(0).toLongLong();
                    for (int i = 0; i < columns.size(); ++i)
                        insert.bind(i + 1, st.column(i + 1));
                    insert.step();
                    insert.reset();
                    if (++copied % 4096 == 0)
                        feedback.stillBusy();
                }
                break;
            } catch (const Error&) {
                lost = true;
                if (after > std::numeric_limits<qint64>::max() - jump)
                    break;
                // A failure before any row was read starts the search from rowid 0.
                after = after == std::numeric_limits<qint64>::min() ? jump - 1 : after + jump;
                jump *= 2;
            }
        }
        // Each table is committed on its own, so the rows already copied stay in the new store.
        transaction.commit();
        lines << QStringLiteral("%1: %2 sor%3")
                     .arg(def.name)
                     .arg(copied)
                     .arg(lost ? QStringLiteral(" (egy része nem volt olvasható)") : QString());
    }
    const QStringList problems = fresh.integrityProblems();
    if (!problems.isEmpty())
        throw Error(QStringLiteral("Az új adatbázis ellenőrzése hibát talált: %1").arg(problems.join(u'\n')));
    return lines;
}

// Runs the index rebuild on a folder. If the store proves damaged and the user agrees, the
// readable rows go into a new store, which then replaces the damaged one. `succeeded` is set to
// whether the rebuild succeeded, and to true once a replacement store is in place.
QString RebuildFolder(const QString& typed, const JobFeedback& feedback, bool* succeeded)
{
    const QString folder = FolderInWork(typed);
    // A folder that still holds tables of the earlier generation must first be converted, so it is
    // refused here.
    if (Database::holdsOldTables(folder))
        throw Error(Database::oldTablesMessage(folder));
    const QDir dir(folder);
    std::optional<QTemporaryDir> work;
    QStringList copied;
    RebuildResult result;
    {
        // The session's scope closes the damaged store before its files are renamed below.
        MaintenanceSession session(folder);
        result = RebuildIndexes(session.db(), feedback);
        if (succeeded)
            *succeeded = result.ok();
        if (!result.damaged
            || !feedback.confirm(QStringLiteral("Az adatbázis sérült. Átmásolja a még olvasható sorokat egy új "
                                                "adatbázisba? A sérült fájl megmarad a mappában.")))
            return result.message();
        // The work folder lies inside the database folder, so the final move is a rename within
        // one folder tree. QTemporaryDir removes the folder and anything left in it when `work`
        // goes out of scope.
        work.emplace(dir.filePath(QStringLiteral(".zelvanor-mentes-XXXXXX")));
        if (!work->isValid())
            throw Error(QStringLiteral("Az új adatbázishoz írni kell a(z) %1 mappába, de ez nem lehetséges: %2")
                            .arg(QDir::toNativeSeparators(folder), work->errorString()));
        copied = CopyReadableRows(session.db(), work->path(), feedback);
    }
    // the damaged store steps aside with its journal files, and the new one takes its place
    const QString store = QString::fromLatin1(Database::kStoreFileName);
    const QString kept = store + QStringLiteral(".serult-") + now().toString(QStringLiteral("yyyyMMdd-hhmmss"));
    // The journal files move with the damaged file under the kept name, so none of them sits
    // beside the new store under the store's name.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
        const QString from = dir.filePath(store + QLatin1String(suffix));
        if (QFileInfo::exists(from) && !QFile::rename(from, dir.filePath(kept + QLatin1String(suffix))))
            throw Error(QStringLiteral("A sérült adatbázis nem nevezhető át: %1").arg(QDir::toNativeSeparators(from)));
    }
    if (!QFile::rename(QDir(work->path()).filePath(store), dir.filePath(store)))
        throw Error(QStringLiteral("Az új adatbázis nem helyezhető el a(z) %1 mappában; a sérült fájl: %2")
                        .arg(QDir::toNativeSeparators(folder), kept));
    if (succeeded)
        *succeeded = true;
    return QStringLiteral("A még olvasható sorok új adatbázisba kerültek; a sérült fájl neve: %1\n\n%2")
        .arg(kept, copied.join(u'\n'));
}

// A folder of the earlier generation is converted. Any other folder is upgraded in place, and an
// empty change list is reported as already current.
QString ChangeVersionOfFolder(const QString& typed, const JobFeedback& feedback)
{
    const QString folder = FolderInWork(typed);
    const QString done = QStringLiteral("Verzióváltás kész");
    if (Database::holdsOldTables(folder))
        return done + QStringLiteral("\n\n") + ConvertOldFolder(folder, feedback).text();
    MaintenanceSession session(folder);
    const QStringList changes = UpgradeStore(session.db(), feedback);
    if (changes.isEmpty())
        return done + QStringLiteral("\n\nAz adatbázis már az aktuális változatú, nem kellett változtatni.");
    return done + QStringLiteral("\n\n") + changes.join(u'\n');
}

QString MoveFolderToServerJob(const QString& typed, const QString& serverUri, const JobFeedback& feedback)
{
    const QString folder = FolderInWork(typed);
    const QString uri = serverUri.trimmed();
    if (!Database::isServerLocation(uri))
        throw Error(QStringLiteral("Ez nem egy adatbázis-kiszolgáló címe.\n"
                                   "A cím így kezdődik: postgresql://gép[:port]/adatbázis?user=felhasználó"));
    // The shown address is worked out before copying, so an address that cannot be read is refused
    // before any work starts.
    const QString shown = PgConnection::withoutPassword(uri); // one that cannot be read is refused first
    feedback.beginJob(int(storeSchema().size()));
    Progress copying;
    // The copy reports each table through `text`, which advances one step per table. Its `step`
    // callback only keeps the progress alive.
    copying.text = [&feedback](const QString& table) { feedback.nextStep(QStringLiteral("Másolás: %1").arg(table)); };
    copying.step = [&feedback](int) { feedback.stillBusy(); };
    const CopiedTables copied = MoveFolderToServer(folder, uri, copying);
    QStringList lines;
    lines << QStringLiteral("Az adatbázis átkerült a kiszolgálóra: %1").arg(shown) << QString()
          << QStringLiteral("Átmásolt sorok (mindkét oldalon megszámolva):");
    for (const CopiedTable& t : copied)
        lines << QStringLiteral("  %1: %2").arg(t.table).arg(t.rows);
    return lines.join(u'\n');
}

} // namespace zv
