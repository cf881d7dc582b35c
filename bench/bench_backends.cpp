// SPDX-License-Identifier: GPL-3.0-or-later
// The folder and the server back end side by side on the large register: the member list in
// name order, a written-through post, NextId, a member's fee items and one section's member
// list (the server within twice the folder's time), one month's fee generation, and two copies
// posting at once for a while (no update may be lost).
//
//   ZV_BENCH_PG_URI=postgresql://... bench_backends [seconds of posting, default 60]
//   ZV_BENCH_PG_URI=postgresql://... bench_backends posting [seconds]   (only the two copies)
//   ZV_BENCH_PG_URI=postgresql://... bench_backends generation          (only the month generation)
//   ZV_BENCH_PG_URI=postgresql://... bench_backends lists               (only the filtered reads)
//
// The URI names the server's maintenance database (as scripts/pg-test-cluster gives it); the
// benchmark makes databases of its own there and drops them afterwards. The folder database is
// the standard 100 000-member one (made first when missing).
#include "benchdata.h"

#include "fees/feegeneration.h"
#include "fees/feeitems.h"
#include "store/database.h"
#include "store/table.h"
#include "store/transfer.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <libpq-fe.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

void admin(const QString& uri, const QString& sql)
{
    PGconn* c = PQconnectdb(uri.toUtf8().constData());
    PGresult* r = PQexec(c, sql.toUtf8().constData());
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    PQclear(r);
    const QString error = QString::fromUtf8(PQerrorMessage(c));
    PQfinish(c);
    if (!ok)
        throw zv::Error(sql + QStringLiteral(": ") + error);
}

// A fresh server database holding a copy of the folder database.
QString serverCopy(const QString& adminUri, const QString& name, const QString& folder)
{
    admin(adminUri, QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name));
    admin(adminUri, QStringLiteral("CREATE DATABASE %1 TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C.UTF-8'").arg(name));
    QString uri = adminUri;
    uri.replace(QRegularExpression(QStringLiteral("^(postgres(?:ql)?://[^/?]*)/[^?]*")), QStringLiteral("\\1/") + name);
    zv::MoveFolderToServer(folder, uri);
    admin(uri, QStringLiteral("VACUUM ANALYZE"));
    return uri;
}

struct Row {
    const char* what;
    double target;
    double folder;
    double server;
};

// Opens the member list in name order, posts a changed name and puts it back, asks NextId.
void measureDataLayer(const QString& location, double& open, double& post, double& nextId)
{
    zv::Database db;
    db.open(zv::Database::connectionParams(location));
    std::vector<double> opens, posts, ids;
    for (int run = 0; run < 5; ++run) {
        const auto start = Clock::now();
        zv::Table members(db, QStringLiteral("ugyfel"));
        members.setOrderIndex(QStringLiteral("idx_ugyfel_nev"));
        members.open();
        members.moveTo(members.recordCount() / 2);
        (void)members.fieldByName(QStringLiteral("Ugyfel_nev")).asString();
        opens.push_back(msSince(start));
        for (int i = 0; i < 10; ++i) {
            const QString before = members.fieldByName(QStringLiteral("Ugyfel_nev")).asString();
            const auto p = Clock::now();
            members.edit();
            members.fieldByName(QStringLiteral("Ugyfel_nev")).setValue(before + QStringLiteral(" X"));
            members.post();
            posts.push_back(msSince(p));
            members.edit();
            members.fieldByName(QStringLiteral("Ugyfel_nev")).setValue(before);
            members.post();
        }
        const auto n = Clock::now();
        db.NextId(QStringLiteral("ugyfel"), QStringLiteral("Ugyfel"));
        ids.push_back(msSince(n));
    }
    open = median(opens);
    post = median(posts);
    nextId = median(ids);
}

// A member's fee items as the payment window reads them (1 000 000 items in the table) and the
// member list of one section in name order, each the median over several members and sections.
void measureFilteredReads(const QString& location, double& feeItems, double& sectionList)
{
    zv::Database db;
    db.open(zv::Database::connectionParams(location));
    std::vector<double> items, lists;
    for (int member = 17; member <= 100000; member += 997) { // 101 members: a steadier median
        const auto start = Clock::now();
        zv::Table t(db, QStringLiteral("dijfizet"));
        t.setOrderFields(QStringLiteral("dijfizet"));
        t.setFilter(zv::FeeItemFilter(member, false));
        t.setFiltered(true);
        t.open();
        t.last();
        (void)t.fieldByName(QStringLiteral("esedekes")).asString();
        items.push_back(msSince(start));
    }
    for (int section = 1; section <= 6; ++section) {
        const auto start = Clock::now();
        zv::Table members(db, QStringLiteral("ugyfel"));
        members.setOrderIndex(QStringLiteral("idx_ugyfel_nev"));
        members.setFilter(QStringLiteral("szakosztaly=%1").arg(section));
        members.setFiltered(true);
        members.open();
        members.moveTo(members.recordCount() / 2);
        (void)members.fieldByName(QStringLiteral("Ugyfel_nev")).asString();
        lists.push_back(msSince(start));
    }
    feeItems = median(items);
    sectionList = median(lists);
}

double measureGeneration(const QString& location)
{
    zv::Database db;
    db.open(zv::Database::connectionParams(location));
    const QString month = db.scalar(QStringLiteral("SELECT esedekes FROM ugyfel_fiztip GROUP BY esedekes "
                                                   "ORDER BY count(*) DESC LIMIT 1"))
                              .toString();
    const auto start = Clock::now();
    const zv::FeeGenerationResult r = zv::GenerateFees(db, month);
    if (!r.error.isEmpty())
        throw zv::Error(r.error);
    return msSince(start);
}

// One copy posting for `seconds`: each post adds one to a counter field of one of a few shared
// rows; a post refused because the other copy changed the row is read afresh and tried again.
// Writes the number of its own posts that went through to `fd`.
void postingCopy(const QString& location, int seconds, int seed, int fd)
{
    zv::Database db;
    db.setBusyTimeout(5000);
    db.open(zv::Database::connectionParams(location));
    zv::Table counters(db, QStringLiteral("tipus")); // only the counter rows are in it
    counters.open();
    std::mt19937 rng{unsigned(seed)};
    qint64 done = 0, refused = 0;
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (Clock::now() < end) {
        try {
            // a read can meet the other copy's write lock too: that is a refusal, not the end
            counters.moveTo(int(rng() % unsigned(counters.recordCount())));
            counters.refresh();
            counters.edit();
            zv::Field& count = counters.fieldByName(QStringLiteral("Tipus_nev"));
            count.setValue(QString::number(count.asString().toLongLong() + 1));
            counters.post();
            ++done;
        } catch (const zv::Error&) {
            counters.cancel();
            ++refused;
        }
    }
    const qint64 figures[2] = {done, refused};
    (void)!write(fd, figures, sizeof figures);
}

// Two processes posting at once; returns {posts that went through, refused, lost}.
std::vector<qint64> measureTwoCopies(const QString& location, int seconds)
{
    {
        zv::Database db;
        db.open(zv::Database::connectionParams(location));
        db.exec(QStringLiteral("DELETE FROM tipus"));
        for (int i = 0; i < 5; ++i)
            db.exec(QStringLiteral("INSERT INTO tipus (tipus, tipus_nev) VALUES (:k, '0')"),
                    {{QStringLiteral("k"), 900 + i}});
    }
    int pipes[2][2];
    pid_t children[2];
    std::fflush(nullptr);
    for (int c = 0; c < 2; ++c) {
        if (pipe(pipes[c]) != 0)
            throw zv::Error(QStringLiteral("pipe"));
        children[c] = fork();
        if (children[c] == 0) {
            try {
                postingCopy(location, seconds, 17 + c, pipes[c][1]);
            } catch (const zv::Error& e) {
                std::fprintf(stderr, "%s\n", qPrintable(e.message()));
                _exit(1);
            }
            _exit(0);
        }
        close(pipes[c][1]); // so a copy that dies reads as silence, not as a wait forever
    }
    qint64 done = 0, refused = 0;
    for (int c = 0; c < 2; ++c) {
        qint64 figures[2] = {0, 0};
        if (read(pipes[c][0], figures, sizeof figures) != sizeof figures)
            throw zv::Error(QStringLiteral("A(z) %1. példány nem jelentett.").arg(c + 1));
        int status = 0;
        waitpid(children[c], &status, 0);
        done += figures[0];
        refused += figures[1];
    }
    zv::Database db;
    db.open(zv::Database::connectionParams(location));
    const qint64 stored =
        db.scalar(QStringLiteral("SELECT sum(CAST(tipus_nev AS INTEGER)) FROM tipus WHERE tipus >= 900")).toLongLong();
    return {done, refused, done - stored};
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QString adminUri = qEnvironmentVariable("ZV_BENCH_PG_URI", qEnvironmentVariable("ZV_TEST_PG_URI"));
    if (adminUri.isEmpty()) {
        std::fprintf(stderr, "ZV_BENCH_PG_URI (or ZV_TEST_PG_URI) must name the server's maintenance database\n");
        return 2;
    }
    const bool postingOnly = argc > 1 && qstrcmp(argv[1], "posting") == 0;
    const bool generationOnly = argc > 1 && qstrcmp(argv[1], "generation") == 0;
    const bool listsOnly = argc > 1 && qstrcmp(argv[1], "lists") == 0;
    const int seconds = argc > (postingOnly ? 2 : 1) ? QString::fromLocal8Bit(argv[postingOnly ? 2 : 1]).toInt() : 60;
    try {
        if (postingOnly) {
            QTemporaryDir work;
            const QString folder = QDir(work.path()).filePath(QStringLiteral("mappa"));
            zv::Database::createStore(folder);
            admin(adminUri, QStringLiteral("DROP DATABASE IF EXISTS zvbench_posting WITH (FORCE)"));
            admin(adminUri, QStringLiteral(
                                "CREATE DATABASE zvbench_posting TEMPLATE template0 ENCODING 'UTF8' LOCALE 'C.UTF-8'"));
            QString server = adminUri;
            server.replace(QRegularExpression(QStringLiteral("^(postgres(?:ql)?://[^/?]*)/[^?]*")),
                           QStringLiteral("\\1/zvbench_posting"));
            zv::Database::createStore(server);
            std::printf("Two copies posting at once for %d s each:\n", seconds);
            for (const auto& [name, location] : {std::pair{"folder", folder}, std::pair{"server", server}}) {
                const std::vector<qint64> f = measureTwoCopies(location, seconds);
                std::printf("  %-7s %lld posts went through, %lld refused and tried again, %lld lost\n", name,
                            (long long)f[0], (long long)f[1], (long long)f[2]);
            }
            admin(adminUri, QStringLiteral("DROP DATABASE IF EXISTS zvbench_posting WITH (FORCE)"));
            return 0;
        }
        const QString source = zv::bench::LargeDatabase();
        QTemporaryDir work;
        if (generationOnly) {
            const QString genFolder = QDir(work.path()).filePath(QStringLiteral("generalas"));
            zv::bench::CopyBenchDatabase(source, genFolder);
            const QString genServer = serverCopy(adminUri, QStringLiteral("zvbench_gen"), genFolder);
            const double folderMs = measureGeneration(genFolder);
            const double serverMs = measureGeneration(genServer);
            std::printf("\n%-42s %10s %12s %12s\n", "", "target", "folder", "server");
            std::printf("%-42s %10d %12.1f %12.1f\n", "month generation (ms)", 5000, folderMs, serverMs);
            admin(adminUri, QStringLiteral("DROP DATABASE IF EXISTS zvbench_gen WITH (FORCE)"));
            return 0;
        }
        const QString folder = QDir(work.path()).filePath(QStringLiteral("mappa"));
        zv::bench::CopyBenchDatabase(source, folder);
        auto start = Clock::now();
        const QString server = serverCopy(adminUri, QStringLiteral("zvbench_main"), folder);
        std::printf("The 100 000-member database moved onto the server in %.1f s\n", msSince(start) / 1000);
        if (listsOnly) {
            double fi, fl, si, sl;
            measureFilteredReads(folder, fi, fl);
            measureFilteredReads(server, si, sl);
            std::printf("\n%-42s %10s %12s %12s\n", "", "target", "folder", "server");
            std::printf("%-42s %10.2f %12.2f %12.2f\n", "a member's fee items (open, ms)", 2 * fi, fi, si);
            std::printf("%-42s %10.2f %12.2f %12.2f\n", "one section's member list (open, ms)", 2 * fl, fl, sl);
            admin(adminUri, QStringLiteral("DROP DATABASE IF EXISTS zvbench_main WITH (FORCE)"));
            return 0;
        }

        std::vector<Row> rows;
        double fo, fp, fn, so, sp, sn;
        measureDataLayer(folder, fo, fp, fn);
        measureDataLayer(server, so, sp, sn);
        rows.push_back({"member list in name order (open, ms)", 500, fo, so});
        rows.push_back({"a post (ms)", 20, fp, sp});
        rows.push_back({"NextId (ms)", 0, fn, sn});
        // the server within twice the folder's time
        double fi, fl, si, sl;
        measureFilteredReads(folder, fi, fl);
        measureFilteredReads(server, si, sl);
        rows.push_back({"a member's fee items (open, ms)", 2 * fi, fi, si});
        rows.push_back({"one section's member list (open, ms)", 2 * fl, fl, sl});

        // fee generation on fresh copies of the untouched database
        const QString genFolder = QDir(work.path()).filePath(QStringLiteral("generalas"));
        zv::bench::CopyBenchDatabase(source, genFolder);
        const QString genServer = serverCopy(adminUri, QStringLiteral("zvbench_gen"), genFolder);
        rows.push_back({"month generation (ms)", 5000, measureGeneration(genFolder), measureGeneration(genServer)});

        std::printf("\n%-42s %10s %12s %12s\n", "", "target", "folder", "server");
        for (const Row& r : rows)
            std::printf("%-42s %10s %12.2f %12.2f\n", r.what,
                        r.target > 0 ? qPrintable(QString::number(r.target, 'f', 2)) : "-", r.folder, r.server);

        std::printf("\nTwo copies posting at once for %d s each:\n", seconds);
        for (const auto& [name, location] : {std::pair{"folder", folder}, std::pair{"server", server}}) {
            const std::vector<qint64> f = measureTwoCopies(location, seconds);
            std::printf("  %-7s %lld posts went through, %lld refused and tried again, %lld lost\n", name,
                        (long long)f[0], (long long)f[1], (long long)f[2]);
        }
        admin(adminUri, QStringLiteral("DROP DATABASE IF EXISTS zvbench_main WITH (FORCE)"));
        admin(adminUri, QStringLiteral("DROP DATABASE IF EXISTS zvbench_gen WITH (FORCE)"));
    } catch (const zv::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
