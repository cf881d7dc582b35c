// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up on 100,000 members, or on the database folder given as the first argument: from
// process start to the main window shown with its member list painted (each run is a new
// process), and one row down in the member list (the card and the photo test included), both on
// the platform in use (offscreen when there is no display).
#include "benchdata.h"

#include "base/allocator.h"
#include "base/appcontext.h"
#include "base/settings.h"
#include "ui/datagrid.h"
#include "store/table.h"
#include "members/mainwindow.h"
#include "zelvanor/startup.h"

#include <QApplication>
#include <QKeyEvent>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

const char* const kChild = "--child";

// CLOCK_MONOTONIC is one clock for every process, so a child can measure from its parent's
// moment of starting it.
qint64 monotonicNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

std::unique_ptr<zv::Session> startOnFirstEntry()
{
    return zv::StartUp([](const QStringList&, const QStringList&) { return 0; });
}

// Prints the time since `since` when the member list is first painted, then quits.
class FirstPaint : public QObject {
public:
    explicit FirstPaint(qint64 since) : m_since(since) {}
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_done) {
            m_done = true;
            std::printf("%lld\n", static_cast<long long>(monotonicNs() - m_since));
            std::fflush(stdout);
            QTimer::singleShot(0, qApp, &QCoreApplication::quit);
        }
        return false;
    }

private:
    qint64 m_since;
    bool m_done = false;
};

int runChild(int argc, char** argv, qint64 since)
{
    zv::KeepFreedMemory(); // as the program does
    QApplication application(argc, argv);
    zv::AppContext::reset();
    const std::unique_ptr<zv::Session> session = startOnFirstEntry();
    if (!session)
        return 1;
    FirstPaint watch(since);
    session->main->grid().viewport()->installEventFilter(&watch);
    session->main->show();
    return application.exec();
}

void BM_StartupToShownWindow(benchmark::State& state)
{
    for (auto _ : state) {
        QProcess child;
        child.setProgram(QCoreApplication::applicationFilePath());
        child.setArguments({QString::fromLatin1(kChild), QString::number(monotonicNs())});
        child.start();
        if (!child.waitForFinished(60000) || child.exitCode() != 0) {
            state.SkipWithError("the start-up did not reach the main window");
            return;
        }
        state.SetIterationTime(double(child.readAllStandardOutput().trimmed().toLongLong()) / 1e9);
    }
}
BENCHMARK(BM_StartupToShownWindow)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

void BM_MoveDownOneRow(benchmark::State& state)
{
    const std::unique_ptr<zv::Session> session = startOnFirstEntry();
    if (!session) {
        state.SkipWithError("the start-up failed");
        return;
    }
    session->main->show();
    QApplication::processEvents();
    zv::DataGrid& grid = session->main->grid();
    grid.setFocus();
    zv::Table& members = session->main->Tbl();
    for (auto _ : state) {
        if (members.recNo() == members.recordCount())
            members.first();
        QKeyEvent down(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
        QApplication::sendEvent(&grid, &down);
        QApplication::processEvents(); // the card and the grid repaint
    }
    state.counters["rows"] = members.recordCount();
}
BENCHMARK(BM_MoveDownOneRow)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    if (argc == 3 && std::strcmp(argv[1], kChild) == 0)
        return runChild(argc, argv, std::atoll(argv[2]));

    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    // a settings file of its own, whose catalogue lists the database (the large one unless a
    // folder is given); the children inherit it
    QTemporaryDir userFolder;
    try {
        const QString database = argc > 1 ? QString::fromLocal8Bit(argv[1]) : zv::bench::LargeDatabase();
        qputenv("ZELVANOR_USER_FOLDER", userFolder.path().toLocal8Bit());
        zv::AppContext::reset();
        zv::WriteCatalogue(zv::app().SettingsPath, {QStringLiteral("1. Teljesítménymérés;%1;").arg(database)});
    } catch (const zv::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }

    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
