// The maintenance program on a large register, measured as a user runs it: `zelvanor-karb` started
// as its own process, its wall time and peak memory (maximum resident set) taken from the system.
//
//   bench_maintenance [store folder]
//
// 1. Conversion ("verziovaltas") of a folder of the earlier generation's tables: the standard
//    benchmark register (100 000 members, 300 000 fee assignments, 1 000 000 fee items, made first
//    when missing) written out as such a folder once, by the tests' table writer; each run
//    converts a fresh copy. Target: at most 30 s and 300 MB.
// 2. The index rebuild ("karbantartas") of a fresh copy of the register itself.
#include "benchdata.h"

#include "store/field.h"
#include "store/schema.h"
#include "store/statement.h"
#include "support/oldfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kRuns = 3;
constexpr double kConversionTargetS = 30;
constexpr double kConversionTargetMb = 300;

struct Measure {
    double seconds = 0;     // wall time
    double cpuSeconds = 0;  // user and system time of the process: what the machine's load does not change
    double peakMb = 0;
};

// Runs the maintenance program on a folder: its time and peak memory; a failure ends the benchmark.
Measure runTool(const char* command, const QString& folder)
{
    QElapsedTimer timer;
    timer.start();
    const pid_t pid = fork();
    if (pid == 0) {
        const QByteArray path = QFile::encodeName(folder);
        const int quiet = ::open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        execl(ZV_KARB_PATH, "zelvanor-karb", command, path.constData(), static_cast<char*>(nullptr));
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (pid < 0 || wait4(pid, &status, 0, &usage) != pid)
        throw zv::Error(QStringLiteral("A karbantartó program nem indítható."));
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    Measure m{double(timer.nsecsElapsed()) / 1e9, seconds(usage.ru_utime) + seconds(usage.ru_stime),
              double(usage.ru_maxrss) / 1024.0};
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        throw zv::Error(QStringLiteral("zelvanor-karb %1 failed (status %2)").arg(QLatin1String(command)).arg(status));
    return m;
}

// A remark for every fifth member, of 40 to 6 000 characters, so the memo file holds values in
// shared blocks and in blocks of their own.
QVariant remarkOf(int member)
{
    if (member % 5 != 0)
        return {};
    const QString line = QStringLiteral("Tagdíját %1-ben átutalással fizeti; a szülő értesítendő. ").arg(1990 + member % 30);
    return line.repeated(1 + (member * 7919) % (member % 50 == 0 ? 100 : 20)).left(6000);
}

// The register written out the way the earlier generation kept it: no settings table, none of
// the upgrade's fields, passwords as typed, and remarks for the members.
void writeOldFolder(const QString& store, const QString& folder)
{
    zv::Database db(QStringLiteral("forras"));
    db.open(zv::Database::connectionParams(store));
    for (const zv::TableDef& def : zv::storeSchema()) {
        if (def.name == u"beallit")
            continue;
        const zv::test::OldTable table = zv::test::OldTable::of(def.name);
        QStringList names;
        QList<zv::FieldType> types;
        for (const zv::test::PxField& f : table.spec.fields) {
            names << f.name;
            types << std::find_if(def.fields.begin(), def.fields.end(), [&](const zv::FieldDef& d) {
                         return d.name == f.name;
                     })->type;
        }
        zv::test::ParadoxWriter writer(table.spec);
        zv::Statement st(db.handle(), QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(names.join(u','), def.name));
        zv::ResetGuard guard(st);
        QVariantList values(names.size());
        while (st.step()) {
            for (int i = 0; i < names.size(); ++i)
                values[i] = names[i] == u"jelszo" ? QVariant(QStringLiteral("admin")) : zv::typedFromStored(types[i], st.column(i));
            if (def.name == u"ugyfel")
                values[names.indexOf(QStringLiteral("Megjegyzes"))] = remarkOf(values[0].toInt());
            writer.addRow(values);
        }
        writer.save(QDir(folder).filePath(table.fileName));
    }
}

QString oldFolderFor(const QString& store)
{
    const QString folder = store + QStringLiteral("-regi-v2");
    const QString marker = QDir(folder).filePath(QStringLiteral("kesz.txt"));
    if (QFileInfo::exists(marker))
        return folder;
    QDir(folder).removeRecursively();
    if (!QDir().mkpath(folder))
        throw zv::Error(QStringLiteral("A mappa nem hozható létre: %1").arg(folder));
    QElapsedTimer timer;
    timer.start();
    writeOldFolder(store, folder);
    QFile done(marker);
    done.open(QIODevice::WriteOnly);
    std::printf("Earlier-generation folder written in %.1f s: %s\n", double(timer.elapsed()) / 1000, qPrintable(folder));
    return folder;
}

void copyFolder(const QString& from, const QString& to)
{
    QDir(to).removeRecursively();
    QDir().mkpath(to);
    for (const QString& name : QDir(from).entryList(QDir::Files)) {
        if (!QFile::copy(QDir(from).filePath(name), QDir(to).filePath(name)))
            throw zv::Error(QStringLiteral("A fájl nem másolható: %1").arg(name));
    }
}

qint64 rows(const QString& folder, const QString& table)
{
    zv::Database db(QStringLiteral("meres"));
    db.open(zv::Database::connectionParams(folder));
    return db.scalar(QStringLiteral("SELECT count(*) FROM %1").arg(table)).toLongLong();
}

void report(const char* what, std::vector<Measure> runs, double targetS, double targetMb)
{
    std::sort(runs.begin(), runs.end(), [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
    const Measure median = runs[runs.size() / 2];
    double peak = 0;
    for (const Measure& m : runs)
        peak = std::max(peak, m.peakMb);
    std::printf("%s: median %.1f s (best %.1f s, CPU %.1f s), peak memory %.0f MB", what, median.seconds,
                runs.front().seconds, median.cpuSeconds, peak);
    if (targetS > 0)
        std::printf(" — target %.0f s / %.0f MB: %s", targetS, targetMb,
                    median.seconds <= targetS && peak <= targetMb ? "met" : "MISSED");
    std::printf("\n");
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0);  // each figure as soon as it is measured
    try {
        const QString store = argc > 1 ? QString::fromLocal8Bit(argv[1]) : zv::bench::LargeDatabase();
        const QString old = oldFolderFor(store);
        qint64 oldBytes = 0;
        for (const QFileInfo& f : QDir(old).entryInfoList(QDir::Files))
            oldBytes += f.size();
        std::printf("Register: %s\nEarlier-generation folder: %s (%.0f MB)\n", qPrintable(store), qPrintable(old),
                    double(oldBytes) / 1048576.0);

        QTemporaryDir work;
        std::vector<Measure> conversions, rebuilds;
        for (int run = 0; run < kRuns; ++run) {
            const QString folder = QDir(work.path()).filePath(QStringLiteral("regi%1").arg(run));
            copyFolder(old, folder);
            const Measure m = runTool("verziovaltas", folder);
            std::printf("conversion %d: %.1f s (CPU %.1f s), %.0f MB; %lld members, %lld fee assignments, %lld fee items\n",
                        run + 1, m.seconds, m.cpuSeconds, m.peakMb, rows(folder, QStringLiteral("ugyfel")),
                        rows(folder, QStringLiteral("ugyfel_fiztip")), rows(folder, QStringLiteral("dijfizet")));
            conversions.push_back(m);
            QDir(folder).removeRecursively();
        }
        for (int run = 0; run < kRuns; ++run) {
            const QString folder = QDir(work.path()).filePath(QStringLiteral("rebuild%1").arg(run));
            zv::bench::CopyBenchDatabase(store, folder);
            const Measure m = runTool("karbantartas", folder);
            std::printf("rebuild %d: %.1f s (CPU %.1f s), %.0f MB\n", run + 1, m.seconds, m.cpuSeconds, m.peakMb);
            rebuilds.push_back(m);
            QDir(folder).removeRecursively();
        }
        report("Conversion", conversions, kConversionTargetS, kConversionTargetMb);
        report("Index rebuild", rebuilds, 0, 0);
    } catch (const zv::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
