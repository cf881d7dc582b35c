// SPDX-License-Identifier: GPL-3.0-or-later
// The free SQL window on a large register: "SELECT * FROM dijfizet" (1 000 000 fee items of the
// standard benchmark database) run as the "Futtat" command runs it, timed until the result grid
// has painted its first screen; then the last row is shown; then every row of the same query is
// read in order without a grid (as an export reads them). Memory is the process's peak resident size.
//
//   bench_sqlwindow [folder]
//
// Targets: first screen within 1 s, peak memory within 400 MB.
#include "benchdata.h"

#include "admin/sqlwindow.h"
#include "base/error.h"
#include "store/query.h"
#include "store/database.h"
#include "ui/datagrid.h"

#include <QApplication>
#include <Qsci/qsciscintilla.h>

#include <sys/resource.h>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double peakMegabytes()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024.0;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    try {
        const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : zv::bench::LargeDatabase();
        zv::Database db;
        db.open(zv::Database::connectionParams(folder));
        zv::Tfrm_SQL window(db);
        window.resize(1000, 700);
        window.show();
        QApplication::processEvents();
        std::printf("before the query: peak %.0f MB\n", peakMegabytes());

        window.editor->setText(QStringLiteral("SELECT * FROM dijfizet"));
        const auto start = Clock::now();
        window.run();
        window.grid->repaint();
        QApplication::processEvents();
        const double firstScreen = msSince(start);
        std::printf("first screen: %.0f ms (target 1000), %d rows, peak %.0f MB\n", firstScreen,
                    window.query().recordCount(), peakMegabytes());

        auto step = Clock::now();
        window.query().last();
        QApplication::processEvents();
        std::printf("last row shown: %.0f ms\n", msSince(step));

        step = Clock::now();
        // the reading alone, without a grid scrolling along
        zv::Query walk(db);
        walk.setReading(zv::Query::Reading::AsLookedAt);
        walk.setSql(QStringLiteral("SELECT * FROM dijfizet"));
        walk.open();
        qint64 rows = 0, read = 0;
        for (walk.first(); !walk.eof(); walk.next()) {
            ++rows;
            read += walk.field(0).isNull() ? 0 : 1;
        }
        std::printf("all %lld rows (%lld keys) read in order: %.0f ms, peak %.0f MB (target 400)\n", rows, read,
                    msSince(step), peakMegabytes());
        return firstScreen <= 1000 && peakMegabytes() <= 400 ? 0 : 1;
    } catch (const zv::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 2;
    }
}
