// SPDX-License-Identifier: GPL-3.0-or-later
// Fee generation on a large register: the month in which the most fee assignments fall due
// (about a third of the 300 000 assignments of the standard 100 000-member database), generated
// as the "Tagdíjak generálása" command does it, with one progress step per assignment row.
//
//   bench_feegeneration [folder]
//
// The folder defaults to the standard benchmark database, made first when missing. Each run
// works on a fresh copy of it (the copy is not timed), so every run finds the same rows due.
#include "benchdata.h"

#include "base/error.h"
#include "store/database.h"
#include "fees/feegeneration.h"

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

constexpr int kRuns = 3;
constexpr double kTargetMs = 5000;

// What the main window's progress bar gets, without a window: one call per row.
struct CountingProgress {
    CountingProgress()
    {
        progress.total = [this](int rows) { total = rows; };
        progress.step = [this](int visited) { last = visited; };
    }
    CountingProgress(const CountingProgress&) = delete;
    CountingProgress& operator=(const CountingProgress&) = delete;

    zv::Progress progress;
    int total = 0;
    int last = 0;
};

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    try {
        const QString source = argc > 1 ? QString::fromLocal8Bit(argv[1]) : zv::bench::LargeDatabase();
        QTemporaryDir work;
        if (!work.isValid())
            throw zv::Error(QStringLiteral("Nincs ideiglenes mappa."));

        QString month;
        int due = 0, rows = 0;
        {
            zv::Database db(QStringLiteral("meres"));
            db.open(zv::Database::connectionParams(source));
            month = db.scalar(QStringLiteral("SELECT esedekes FROM ugyfel_fiztip GROUP BY esedekes "
                                             "ORDER BY count(*) DESC LIMIT 1"))
                        .toString();
            due = db.scalar(QStringLiteral("SELECT count(*) FROM ugyfel_fiztip WHERE esedekes = :m"),
                            {{QStringLiteral("m"), month}})
                      .toInt();
            rows = db.scalar(QStringLiteral("SELECT count(*) FROM ugyfel_fiztip")).toInt();
        }
        std::printf("Database: %s\nMonth %s: %d of %d fee assignments due\n", qPrintable(source), qPrintable(month),
                    due, rows);

        std::vector<double> ms;
        for (int run = 0; run < kRuns; ++run) {
            const QString folder = QDir(work.path()).filePath(QStringLiteral("run%1").arg(run));
            zv::bench::CopyBenchDatabase(source, folder);
            zv::Database db;
            db.open(zv::Database::connectionParams(folder));
            CountingProgress progress;
            const auto start = Clock::now();
            const zv::FeeGenerationResult result = zv::GenerateFees(db, month, progress.progress);
            ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
            if (!result.error.isEmpty())
                throw zv::Error(result.error);
            const int moved = db.scalar(QStringLiteral("SELECT count(*) FROM ugyfel_fiztip WHERE esedekes = :m"),
                                        {{QStringLiteral("m"), month}})
                                  .toInt();
            std::printf("run %d: %.0f ms, %d items created, %d rows visited, %d still due (interval 0)\n", run + 1,
                        ms.back(), result.created, progress.last, moved);
            if (result.created != due || progress.last != rows)
                throw zv::Error(
                    QStringLiteral("Hibás eredmény: %1 tétel, %2 sor.").arg(result.created).arg(progress.last));
            db.close();
            QDir(folder).removeRecursively();
        }
        std::sort(ms.begin(), ms.end());
        const double median = ms[ms.size() / 2];
        std::printf("\nfee generation of %d due rows: min %.0f ms, median %.0f ms, max %.0f ms, target %.0f ms %s\n",
                    due, ms.front(), median, ms.back(), kTargetMs, median <= kTargetMs ? "ok" : "MISSED");
        return median <= kTargetMs ? 0 : 1;
    } catch (const zv::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
}
