// SPDX-License-Identifier: GPL-3.0-or-later
// The data layer on a large register: the member list as the main window opens it, its orders,
// the quick search, a written-through post, NextId, one member's fee items as the payments
// window opens them, and the peak memory; then the same SELECT in the sqlite3 shell.
//
//   bench_datalayer [folder]
//
// The folder defaults to the standard 100 000-member benchmark database, which is made first
// when it is missing (in a child process, so the generator's memory does not count here). The
// rows it edits are put back as they were. A figure meets its target when its median does.
#include "benchdata.h"

#include "store/database.h"
#include "store/schema.h"
#include "store/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <deque>
#include <fcntl.h>
#include <functional>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Processor time of this thread and of finished child processes: on a shared machine it shows
// the work itself, while the wall-clock time also holds the waits for the processor and disk.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    rusage children{};
    getrusage(RUSAGE_CHILDREN, &children);
    const auto tv = [](const timeval& t) { return double(t.tv_sec) * 1000 + double(t.tv_usec) / 1000; };
    return double(ts.tv_sec) * 1000 + double(ts.tv_nsec) / 1e6 + tv(children.ru_utime) + tv(children.ru_stime);
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

struct Figure {
    QString what;
    double targetMs = 0;     // 0: no target
    std::vector<double> ms;  // wall-clock time of each run
    std::vector<double> cpu; // processor time of each run
};

std::deque<Figure> g_figures;

Figure& addFigure(const QString& what, double targetMs)
{
    g_figures.push_back({what, targetMs, {}, {}});
    return g_figures.back();
}

void timeOnce(Figure& f, const std::function<void()>& op)
{
    const double cpuStart = cpuMs();
    const auto start = Clock::now();
    op();
    f.ms.push_back(msSince(start));
    f.cpu.push_back(cpuMs() - cpuStart);
}

// Runs `op` `runs` times and records each run.
Figure& measure(const QString& what, int runs, double targetMs, const std::function<void(int)>& op)
{
    Figure& f = addFigure(what, targetMs);
    for (int i = 0; i < runs; ++i)
        timeOnce(f, [&] { op(i); });
    return f;
}

// The machine is shared: other work running at the same time shows in every figure.
QString loadAverage()
{
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()).section(u' ', 0, 2) : QString();
}

// Drops the store file's pages from the system's file cache, so the first open reads the disk
// as after a restart.
void evictFromFileCache(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    fdatasync(fd);
    posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
}

// Makes the database in a child process when the folder holds none (one of another size made
// by make_benchdb is used as it is); the parent has touched nothing yet.
bool ensureDatabase(const QString& folder)
{
    if (QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(zv::Database::kStoreFileName))))
        return true;
    std::fflush(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        try {
            const auto start = Clock::now();
            if (zv::bench::MakeBenchDatabase(folder))
                std::printf("Benchmark database made in %.1f s\n", msSince(start) / 1000);
            std::fflush(nullptr);
            _exit(0);
        } catch (const zv::Error& e) {
            std::fprintf(stderr, "%s\n", qPrintable(e.message()));
            _exit(1);
        }
    }
    int status = 0;
    return pid > 0 && waitpid(pid, &status, 0) == pid && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// What the grid shows first: the display texts of a screenful of rows.
void readScreen(zv::DataSet& ds, int rows)
{
    const int n = std::min(rows, ds.recordCount());
    for (int r = 0; r < n; ++r) {
        for (int f = 0; f < ds.fieldCount(); ++f)
            (void)ds.field(f).displayTextAt(r);
    }
}

// The sqlite3 shell on the same file, its output thrown away.
void shellSelect(const QString& storePath, const QString& sql, const QString& what)
{
    measure(what, 3, 0, [&](int) {
        QProcess p;
        p.setStandardOutputFile(QProcess::nullDevice());
        p.start(QStringLiteral("sqlite3"), {storePath, sql});
        if (!p.waitForFinished(120000) || p.exitCode() != 0)
            throw zv::Error(QStringLiteral("sqlite3 failed: %1").arg(QString::fromLocal8Bit(p.readAllStandardError())));
    });
}

void printFigures()
{
    constexpr int kWidth = 68; // counted in characters: the names hold accented letters
    std::printf("\n%s %4s %9s %9s %9s %9s %9s\n", qPrintable(QStringLiteral("measurement").leftJustified(kWidth)),
                "runs", "min ms", "median ms", "max ms", "cpu ms", "target ms");
    for (const Figure& f : g_figures) {
        const auto [lo, hi] = std::minmax_element(f.ms.begin(), f.ms.end());
        const QString target = f.targetMs > 0 ? QString::number(f.targetMs) : QStringLiteral("-");
        const char* verdict = f.targetMs <= 0 ? "" : median(f.ms) <= f.targetMs ? "ok" : "MISSED";
        std::printf("%s %4d %9.2f %9.2f %9.2f %9.2f %9s %s\n", qPrintable(f.what.leftJustified(kWidth)),
                    int(f.ms.size()), *lo, median(f.ms), *hi, median(f.cpu), qPrintable(target), verdict);
    }
    std::printf("(wall-clock times; \"cpu ms\" is the median processor time of a run, the sqlite3 shell's own "
                "for its lines)\n");
}

} // namespace

int main(int argc, char** argv)
{
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : zv::bench::DefaultBenchFolder();
    if (!ensureDatabase(folder))
        return 1;
    QCoreApplication app(argc, argv);
    std::printf("Database: %s\nLoad average: %s\nMemory before opening: VmRSS %.1f MB, VmHWM %.1f MB\n",
                qPrintable(folder), qPrintable(loadAverage()), zv::bench::StatusMb("VmRSS"),
                zv::bench::StatusMb("VmHWM"));

    try {
        const QString storePath = QDir(folder).filePath(QString::fromLatin1(zv::Database::kStoreFileName));
        evictFromFileCache(storePath);
        zv::Database db;
        measure(QStringLiteral("open the connection"), 1, 0,
                [&](int) { db.open(zv::Database::connectionParams(folder)); });

        // The member list as the main window sets it up.
        zv::Table types(db, QStringLiteral("tipus")), sections(db, QStringLiteral("szakosztaly"));
        zv::Table members(db, QStringLiteral("ugyfel"));
        types.setOrderFields(QStringLiteral("Tipus"));
        sections.setOrderFields(QStringLiteral("Szakosztaly_nev"));
        zv::setupMemberFields(members, types, sections);
        const auto openMembers = [&](int) {
            types.open();
            sections.open();
            members.setOrderFields(QStringLiteral("ugyfel_nev"));
            members.open();
            readScreen(members, 30);
        };
        const auto closeMembers = [&] {
            members.close();
            sections.close();
            types.close();
        };
        measure(QStringLiteral("member table by name, first open, file not cached (+ first screen)"), 1, 500,
                openMembers);
        const double hwmOpen = zv::bench::StatusMb("VmHWM"), rssOpen = zv::bench::StatusMb("VmRSS");
        std::printf("Members: %d rows. After the first open: VmRSS %.1f MB, VmHWM %.1f MB\n", members.recordCount(),
                    rssOpen, hwmOpen);
        measure(QStringLiteral("member table by name, open again, file cached (+ first screen)"), 4, 500, [&](int i) {
            closeMembers();
            openMembers(i);
        });

        Figure& toNumber = addFigure(QStringLiteral("order by Sorszam (+ first screen)"), 300);
        Figure& toName = addFigure(QStringLiteral("order by name again (+ first screen)"), 300);
        for (int i = 0; i < 3; ++i) {
            timeOnce(toNumber, [&] {
                members.setOrderFields(QStringLiteral("Sorszam"));
                readScreen(members, 30);
            });
            timeOnce(toName, [&] {
                members.setOrderFields(QStringLiteral("ugyfel_nev"));
                readScreen(members, 30);
            });
        }

        // The quick search of the main window: a case-insensitive prefix of the order field.
        // Near the start, in the middle, near the end, and one that scans every row for nothing.
        const QStringList prefixes{QStringLiteral("ábr"),     QStringLiteral("Kovács J"), QStringLiteral("nagy lász"),
                                   QStringLiteral("Szabó É"), QStringLiteral("Újvári"),   QStringLiteral("zsig"),
                                   QStringLiteral("ürmös"),   QStringLiteral("Xyz")};
        for (const QString& prefix : prefixes) {
            bool found = false;
            Figure& f = measure(QStringLiteral("partial locate \"%1\"").arg(prefix), 20, 5, [&](int) {
                members.first();
                found = members.locate(QStringLiteral("ugyfel_nev"), prefix, {true, true});
            });
            f.what += found ? QStringLiteral(" -> %1").arg(members.fieldByName(QStringLiteral("ugyfel_nev")).asString())
                            : QStringLiteral(" (none)");
        }

        // Posts; every value is put back by the next run (an even number of runs). Each post is
        // followed by the same one-row commit straight through SQLite on the same connection, so
        // both see the same disk: the difference is the layer's own share.
        members.moveTo(members.recordCount() / 2);
        const QString phone = members.fieldByName(QStringLiteral("Telefon")).asString();
        const int otherKey = members.fieldByName(QStringLiteral("Ugyfel")).asInteger() + 1;
        const QByteArray otherPhone =
            db.scalar(QStringLiteral("SELECT Telefon FROM ugyfel WHERE Ugyfel = %1").arg(otherKey)).toString().toUtf8();
        Figure& post = addFigure(QStringLiteral("post a phone change (write-through)"), 20);
        Figure& raw = addFigure(QStringLiteral("  the same change straight through SQLite"), 0);
        sqlite3_stmt* update = nullptr;
        sqlite3_prepare_v2(db.sqliteHandle(), "UPDATE ugyfel SET Telefon = ? WHERE Ugyfel = ?", -1, &update, nullptr);
        const auto rawExec = [&](const char* sql) {
            if (sqlite3_exec(db.sqliteHandle(), sql, nullptr, nullptr, nullptr) != SQLITE_OK)
                throw zv::Error(QString::fromUtf8(sqlite3_errmsg(db.sqliteHandle())));
        };
        for (int i = 0; i < 20; ++i) {
            timeOnce(post, [&] {
                members.edit();
                members.fieldByName(QStringLiteral("Telefon"))
                    .setValue(i % 2 ? phone : QStringLiteral("06-1-999-9999"));
                members.post();
            });
            timeOnce(raw, [&] {
                rawExec("BEGIN IMMEDIATE");
                if (i % 2)
                    sqlite3_bind_text(update, 1, otherPhone.constData(), int(otherPhone.size()), SQLITE_STATIC);
                else
                    sqlite3_bind_text(update, 1, "06-1-999-9998", -1, SQLITE_STATIC);
                sqlite3_bind_int(update, 2, otherKey);
                const int rc = sqlite3_step(update);
                sqlite3_reset(update);
                if (rc != SQLITE_DONE)
                    throw zv::Error(QString::fromUtf8(sqlite3_errmsg(db.sqliteHandle())));
                rawExec("COMMIT");
            });
        }
        sqlite3_finalize(update);
        const QString name = members.fieldByName(QStringLiteral("ugyfel_nev")).asString();
        measure(QStringLiteral("post a name change that moves the row"), 10, 20, [&](int i) {
            members.edit();
            members.fieldByName(QStringLiteral("ugyfel_nev")).setValue(i % 2 ? name : QStringLiteral("Aaa ") + name);
            members.post();
        });

        measure(QStringLiteral("NextId(ugyfel, Ugyfel)"), 200, 2,
                [&](int) { (void)db.NextId(QStringLiteral("ugyfel"), QStringLiteral("Ugyfel")); });
        measure(QStringLiteral("NextId(ugyfel, Sorszam)"), 200, 2,
                [&](int) { (void)db.NextId(QStringLiteral("ugyfel"), QStringLiteral("Sorszam")); });
        // The filter window's commonest use: the members of one section.
        int sectionRows = 0;
        Figure& sectionFilter = measure(QStringLiteral("member table filtered to one section (+ first screen)"), 5, 100,
                                        [&](int i) {
                                            members.setFilter(QStringLiteral("szakosztaly=%1").arg(1 + i % 5));
                                            members.setFiltered(true);
                                            readScreen(members, 40);
                                            sectionRows = members.recordCount();
                                        });
        sectionFilter.what += QStringLiteral(" [%1 rows]").arg(sectionRows);
        members.setFiltered(false);
        const double hwmMembers = zv::bench::StatusMb("VmHWM");

        // One member's fee items as the payments window shows them.
        zv::Table feeKinds(db, QStringLiteral("fiztip"));
        zv::Table items(db, QStringLiteral("dijfizet"));
        zv::setupFeeKindLookup(items, feeKinds);
        feeKinds.open();
        const int memberCount = members.recordCount();
        const auto memberKey = [&](int i) { return 1 + int((std::int64_t(i) * 7919 + 12345) % memberCount); };
        int itemRows = 0;
        Figure& itemsOpen = measure(QStringLiteral("dijfizet filtered to one member, open (+ rows)"), 20, 20,
                                    [&](int i) {
                                        items.close();
                                        items.setFilter(QStringLiteral("ugyfel=%1").arg(memberKey(i)));
                                        items.setFiltered(true);
                                        items.open();
                                        readScreen(items, 100);
                                        itemRows = items.recordCount();
                                    });
        itemsOpen.what += QStringLiteral(" [%1 rows]").arg(itemRows);
        measure(QStringLiteral("dijfizet, filter changed to another member (+ rows)"), 20, 20, [&](int i) {
            items.setFilter(QStringLiteral("ugyfel=%1").arg(memberKey(i + 100)));
            readScreen(items, 100);
        });
        items.close();
        feeKinds.close();
        closeMembers();
        db.close();

        shellSelect(storePath, QStringLiteral("SELECT * FROM ugyfel ORDER BY ugyfel_nev"),
                    QStringLiteral("sqlite3 shell: SELECT * FROM ugyfel ORDER BY ugyfel_nev"));
        shellSelect(storePath, QStringLiteral("SELECT * FROM ugyfel ORDER BY Sorszam"),
                    QStringLiteral("sqlite3 shell: SELECT * FROM ugyfel ORDER BY Sorszam"));

        printFigures();
        std::printf("\npeak memory (VmHWM) with the member table open: %.1f MB after the first open, "
                    "%.1f MB after all member-table steps (target 200 MB): %s\n",
                    hwmOpen, hwmMembers, hwmMembers <= 200 ? "ok" : "MISSED");
        std::printf("peak memory (VmHWM) at the end: %.1f MB\nLoad average: %s\n", zv::bench::StatusMb("VmHWM"),
                    qPrintable(loadAverage()));
    } catch (const zv::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
