// SPDX-License-Identifier: GPL-3.0-or-later
// The reports of the large register (100 000 members, 1 000 000 fee items). The member list
// (about 5 000 pages): the preview's first page shown, the whole report written to PDF (pages per
// second, file size), and the peak memory while doing it; then the preview with every page laid
// out. The arrears and the payments by section and member over every year: query plus layout to
// PDF, then the preview with every page laid out and the peak memory (run one part at a time to
// see each report's own peak).
//
//   bench_reports [folder [part...]]
//
// The folder defaults to the standard benchmark database, made first by make_benchdb (a child
// process, so the generator's memory does not count here). Parts are "members", "arrears" and
// "payments" (all of them when none is named), so that one can be run alone under a profiler.
// The PDF is left in the temporary folder to be looked at.
#include "benchdata.h"

#include "base/allocator.h"

#include "printing/memberreports.h"
#include "printing/paymentreports.h"
#include "store/query.h"
#include "report/output.h"
#include "report/preview.h"
#include "store/schema.h"
#include "store/table.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>

#include <cstdio>
#include <sys/resource.h>
#include <time.h>

namespace {

// Processor time of the process: on a shared machine it shows the work itself, while the
// wall-clock time also holds the waits for the processor.
double cpuS()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

double peakMb()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

bool ensureDatabase(const QString& folder)
{
    if (QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(zv::Database::kStoreFileName))))
        return true;
    const QString generator = QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("make_benchdb"));
    std::printf("Making the benchmark database with %s ...\n", qPrintable(generator));
    std::fflush(stdout);
    return QProcess::execute(generator, {folder}) == 0;
}

} // namespace

int main(int argc, char** argv)
{
    zv::KeepFreedMemory(); // as the program does
    QApplication app(argc, argv);
    const zv::bench::PartsCommandLine command(app.arguments());
    const QString folder = command.folder.isEmpty() ? zv::bench::DefaultBenchFolder() : command.folder;
    if (!ensureDatabase(folder))
        return 1;
    try {
        zv::Database db;
        db.open(zv::Database::connectionParams(folder));
        // The member list as the main window opens it: ordered by name, with its lookups.
        zv::Table types(db, QStringLiteral("tipus")), sections(db, QStringLiteral("szakosztaly"));
        types.open();
        sections.open();
        zv::Table members(db, QStringLiteral("ugyfel"));
        zv::setupMemberFields(members, types, sections);
        members.fieldByName(QStringLiteral("Sorszam")).setDisplayFormat(QStringLiteral("00000"));
        members.setOrderFields(QStringLiteral("Ugyfel_nev"));
        members.open();
        std::printf("Database: %s, %d members; peak memory after opening %.1f MB\n", qPrintable(folder),
                    members.recordCount(), peakMb());

        QElapsedTimer timer;
        if (command.wants("members")) {
            // Preview: from the command to the first page painted in the window.
            timer.start();
            {
                zv::ReportDocument document(zv::MemberListReport(db, -1), &members);
                zv::Tfrm_Preview preview(document);
                preview.show();
                (void)preview.grab();
                const double firstPageMs = double(timer.nsecsElapsed()) / 1e6;
                std::printf("preview, first page shown:        %8.1f ms (target 1000 ms) %s\n", firstPageMs,
                            firstPageMs <= 1000 ? "ok" : "MISSED");
            }

            const QString pdf = QDir(QDir::tempPath()).filePath(QStringLiteral("zelvanor-bench-tagok.pdf"));
            timer.restart();
            const double pdfCpuStart = cpuS();
            const int pages = zv::WritePdf(zv::MemberListReport(db, -1), &members, pdf);
            const double pdfS = double(timer.nsecsElapsed()) / 1e9;
            std::printf("whole report to PDF:              %8.1f s  (target 30 s) %s, cpu %.1f s\n", pdfS,
                        pdfS <= 30 ? "ok" : "MISSED", cpuS() - pdfCpuStart);
            std::printf("  %d pages, %.0f pages/s, PDF %.1f MB: %s\n", pages, pages / pdfS,
                        double(QFileInfo(pdf).size()) / (1024.0 * 1024.0), qPrintable(pdf));
            const double pdfPeak = peakMb();
            std::printf("peak memory (preview + PDF):      %8.1f MB (target 300 MB) %s\n", pdfPeak,
                        pdfPeak <= 300 ? "ok" : "MISSED");

            // The preview after "Utolsó oldal": every page laid out and kept as primitives.
            timer.restart();
            zv::ReportDocument document(zv::MemberListReport(db, -1), &members);
            document.layoutAll();
            std::printf("preview, every page laid out:     %8.1f s, %d pages, peak memory %.1f MB\n",
                        double(timer.nsecsElapsed()) / 1e9, document.pageCount(), peakMb());
        }

        // Query plus layout to PDF, each opened as its entry opens it.
        const auto queryToPdf = [&](const char* what, const zv::ReportDefinition& def, const QString& sql,
                                    const QStringList& order, const QDate& from, const QDate& to, const char* file) {
            QElapsedTimer t;
            t.start();
            const double cpuStart = cpuS();
            zv::Query q(db);
            q.setSql(sql);
            q.setRowOrder(order);
            if (from.isValid()) {
                q.setParam(QStringLiteral("d1"), from);
                q.setParam(QStringLiteral("d2"), to);
            }
            q.open();
            const double queryS = double(t.nsecsElapsed()) / 1e9;
            const QString out = QDir(QDir::tempPath()).filePath(QString::fromLatin1(file));
            const int n = zv::WritePdf(def, &q, out);
            const double allS = double(t.nsecsElapsed()) / 1e9;
            std::printf("%-34s%8.1f s  (target 10 s) %s, cpu %.1f s: %d rows, query %.1f s, %d pages, PDF %.1f MB\n",
                        what, allS, allS <= 10 ? "ok" : "MISSED", cpuS() - cpuStart, q.recordCount(), queryS, n,
                        double(QFileInfo(out).size()) / (1024.0 * 1024.0));
            // The preview after "Utolsó oldal": every page laid out and kept (packed).
            t.restart();
            zv::ReportDocument document(def, &q);
            document.layoutAll();
            const double previewPeak = peakMb();
            std::printf("  preview, every page laid out:   %8.1f s, %d pages, peak memory %.1f MB (target 300 MB) %s\n",
                        double(t.nsecsElapsed()) / 1e9, document.pageCount(), previewPeak,
                        previewPeak <= 300 ? "ok" : "MISSED");
        };
        if (command.wants("arrears"))
            queryToPdf("arrears to PDF:", zv::ArrearsReport(db), zv::ArrearsSql(), zv::ArrearsOrder(), {}, {},
                       "zelvanor-bench-hatralek.pdf");
        const QDate from(2000, 1, 1);
        if (command.wants("payments"))
            queryToPdf("payments by section to PDF:", zv::PaymentsReport(db, false, from, zv::bench::kBenchToday),
                       zv::PaymentsSql(), zv::PaymentsOrder(), from, zv::bench::kBenchToday,
                       "zelvanor-bench-befizetesek.pdf");
        std::printf("peak memory:                      %8.1f MB\n", peakMb());
    } catch (const zv::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
