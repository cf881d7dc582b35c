// SPDX-License-Identifier: GPL-3.0-or-later
// The exports and the import on the large register: the member list (100 000 rows, every field,
// as the main window sets it up) to delimited text, to an .xlsx workbook and to the HTML page of
// the member grid's four columns; then a 100 000-line import file stored into a copy of the
// database; and beside each, `cp` of a file of the same size, the floor any writer stands on.
// Peak memory (VmHWM) is printed at the end.
//
//   bench_exchange [folder [part...]]
//
// The folder defaults to the standard 100 000-member benchmark database (made when missing); the
// parts (delimited, xlsx, html, import) run alone when named, e.g. under a profiler.
#include "benchdata.h"

#include "base/allocator.h"

#include "exchange/delimited.h"
#include "exchange/htmlpage.h"
#include "exchange/memberimport.h"
#include "exchange/worksheet.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <time.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Processor time of this thread: on a shared machine it shows the work itself, while the
// wall-clock time also holds the waits for the processor.
double cpuMs()
{
    timespec ts{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1000 + double(ts.tv_nsec) / 1e6;
}

double g_lastCpuMs = 0; // processor time of the run whose wall-clock time was last returned

double timeMs(const std::function<void()>& op)
{
    const double cpuStart = cpuMs();
    const auto start = Clock::now();
    op();
    g_lastCpuMs = cpuMs() - cpuStart;
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The median run's wall-clock time (g_lastCpuMs its processor time).
double medianMs(int runs, const std::function<void()>& op)
{
    std::vector<std::pair<double, double>> runsMs;
    for (int i = 0; i < runs; ++i) {
        const double ms = timeMs(op);
        runsMs.push_back({ms, g_lastCpuMs});
    }
    std::sort(runsMs.begin(), runsMs.end());
    g_lastCpuMs = runsMs[runsMs.size() / 2].second;
    return runsMs[runsMs.size() / 2].first;
}

// The same number of bytes copied by cp.
double copyMs(const QString& file)
{
    const QString copy = file + QStringLiteral(".cp");
    return medianMs(3, [&] {
        QFile::remove(copy);
        QProcess::execute(QStringLiteral("cp"), {file, copy});
    });
}

void report(const char* what, double ms, double targetMs, const QString& file)
{
    const double cpu = g_lastCpuMs;
    const double mb = double(QFileInfo(file).size()) / 1e6;
    std::printf("%-30s %8.1f ms, cpu %8.1f ms (target %5.0f ms: %s) %5.1f MB, cp of the same bytes %5.1f ms\n", what,
                ms, cpu, targetMs,
                ms <= targetMs    ? "ok"
                : cpu <= targetMs ? "ok in cpu time"
                                  : "MISSED",
                mb, copyMs(file));
}

} // namespace

int main(int argc, char** argv)
{
    zv::KeepFreedMemory(); // as the program does
    QCoreApplication app(argc, argv);
    const zv::bench::PartsCommandLine command(app.arguments());
    try {
        const QString source = command.folder.isEmpty() ? zv::bench::LargeDatabase() : command.folder;
        QTemporaryDir work;
        const QString folder = work.filePath(QStringLiteral("db"));
        zv::bench::CopyBenchDatabase(source, folder);
        zv::Database db;
        db.open(zv::Database::connectionParams(folder));

        zv::bench::MemberList list(db);
        zv::Table& members = list.members;
        std::printf("Members: %d rows, %d fields. Load average: %s\n", members.recordCount(), members.fieldCount(),
                    qPrintable(QString::fromLatin1([] {
                        QFile f(QStringLiteral("/proc/loadavg"));
                        return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
                    }())));
        const QList<int> fields = zv::AllFieldIndexes(members);

        const QString csv = work.filePath(QStringLiteral("tagok.csv"));
        if (command.wants("delimited"))
            report("member list to delimited text", medianMs(3, [&] { zv::WriteDelimited(members, fields, {}, csv); }),
                   1000, csv);

        const QString xlsx = work.filePath(QStringLiteral("tagok.xlsx"));
        if (command.wants("xlsx"))
            report("member list to .xlsx", medianMs(3, [&] { zv::WriteWorksheet(members, fields, xlsx); }), 5000, xlsx);

        const zv::HtmlPage page = zv::bench::MemberHtmlPage(members);
        const QString html = work.filePath(QStringLiteral("tagok.htm"));
        if (command.wants("html"))
            report("member list to HTML", medianMs(3, [&] { zv::WriteHtmlPage(members, page, html); }), 2000, html);

        if (command.wants("import")) {
            const QString importFile = work.filePath(QStringLiteral("import.csv"));
            {
                QFile f(importFile);
                f.open(QIODevice::WriteOnly);
                f.write(zv::bench::ImportFileOf(members));
            }
            int added = 0;
            const double importMs = timeMs([&] {
                QFile f(importFile);
                f.open(QIODevice::ReadOnly);
                added = zv::ImportMembers(db, zv::DecodeImportText(f.readAll()));
            });
            std::printf("(imported %d members)\n", added);
            report("100 000-line file imported", importMs, 10000, importFile);
        }
        std::printf("Peak memory (VmHWM): %.1f MB (target 300 MB %s)\n", zv::bench::StatusMb("VmHWM"),
                    zv::bench::StatusMb("VmHWM") <= 300 ? "ok" : "MISSED");
    } catch (const zv::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
