// SPDX-License-Identifier: GPL-3.0-or-later
// The maintenance program on a large register, measured as a user runs it: `zelvanor-karb` started
// as its own process, its wall time and peak memory (maximum resident set) taken from the system.
//
//   bench_maintenance [store folder [sample folder...]]
//
// 1. Conversion ("verziovaltas") of a folder of the earlier generation's tables: the standard
//    benchmark register (100 000 members, 300 000 fee assignments, 1 000 000 fee items, made first
//    when missing) written out as such a folder once, by the tests' table writer; each run
//    converts a fresh copy. Target: at most 30 s and 300 MB.
//    Beside it, in the same run, the bare reader pxlib reading the same tables and inserting
//    their records into SQLite (one prepared statement per table, one transaction): the
//    conversion's target is at most 1.5 times that.
// 2. The index rebuild ("karbantartas") of a fresh copy of the register itself.
// 3. A second opinion: every value of every table, read by the program's own reader and by
//    pxlib, must agree, on that folder and on the shared sample tables (given as further
//    arguments, or found under ../shared/paradox-samples beside the source).
#include "benchdata.h"

#include "base/codepage.h"
#include "paradox/paradoxtable.h"
#include "store/field.h"
#include "store/schema.h"
#include "store/statement.h"
#include "support/oldfolder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <QDirIterator>

extern "C" { // the header declares C functions without saying so
#include <paradox.h>
}
#include <sqlite3.h>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <exception>
#include <optional>
#include <vector>

namespace {

constexpr int kRuns = 3;
constexpr double kConversionTargetS = 30;
constexpr double kConversionTargetMb = 300;

struct Measure {
    double seconds = 0;    // wall time
    double cpuSeconds = 0; // user and system time of the process: what the machine's load does not change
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
    const QString line = QStringLiteral("Tagdíját %1-ben átutalással fizeti; a szülő értesítendő. ")
                             .arg(1990 + member % 30);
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
        zv::Statement st(db.handle(),
                         QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid").arg(names.join(u','), def.name));
        zv::ResetGuard guard(st);
        QVariantList values(names.size());
        while (st.step()) {
            for (int i = 0; i < names.size(); ++i)
                values[i] = names[i] == u"jelszo" ? QVariant(QStringLiteral("admin"))
                                                  : zv::typedFromStored(types[i], st.column(i));
            if (def.name == u"ugyfel")
                values[names.indexOf(QStringLiteral("Megjegyzes"))] = remarkOf(values[0].toInt());
            writer.addRow(values);
        }
        writer.save(QDir(folder).filePath(table.fileName));
    }
}

QString oldFolderFor(const QString& store)
{
    QString folder = store + QStringLiteral("-regi-v2");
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
    std::printf("Earlier-generation folder written in %.1f s: %s\n", double(timer.elapsed()) / 1000,
                qPrintable(folder));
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

// ---- pxlib -------------------------------------------------------------------------------------

// One table opened by pxlib, texts given in UTF-8.
class PxTable {
public:
    explicit PxTable(const QString& path) : m_doc(PX_new())
    {
        if (PX_open_file(m_doc, QFile::encodeName(path).constData()) < 0)
            throw zv::Error(QStringLiteral("pxlib cannot open %1").arg(path));
        // The memo files stay closed: pxlib 0.6.8 overruns a buffer of its own (the stack
        // guard aborts) opening the memo files of the test-side writer, so memo values are
        // left out of the comparison.
        m_textsInUtf8 = PX_set_targetencoding(m_doc, "UTF-8") >= 0;
    }
    bool textsInUtf8() const { return m_textsInUtf8; }
    ~PxTable()
    {
        PX_close(m_doc);
        PX_delete(m_doc);
    }
    int fieldCount() { return PX_get_num_fields(m_doc); }
    int recordCount() { return PX_get_num_records(m_doc); }
    pxfield_t* fields() { return PX_get_fields(m_doc); }
    // Calls `use` with the values of every record.
    template <typename Use>
    void forEachRecord(Use&& use)
    {
        const int n = fieldCount();
        for (int r = 0; r < recordCount(); ++r) {
            pxval_t** values = PX_retrieve_record(m_doc, r);
            if (!values)
                continue;
            use(values);
            for (int i = 0; i < n; ++i) {
                if (values[i]->type != pxfShort && values[i]->type != pxfLong && !values[i]->isnull
                    && (values[i]->type == pxfAlpha || values[i]->type == pxfMemoBLOb
                        || values[i]->type == pxfFmtMemoBLOb || values[i]->type == pxfBLOb
                        || values[i]->type == pxfGraphic || values[i]->type == pxfOLE || values[i]->type == pxfBCD
                        || values[i]->type == pxfBytes))
                    m_doc->free(m_doc, values[i]->value.str.val);
                m_doc->free(m_doc, values[i]);
            }
            m_doc->free(m_doc, values);
        }
    }

private:
    pxdoc_t* m_doc;
    bool m_textsInUtf8 = false;
};

QDate dateOfSdn(long days)
{
    int y = 0, m = 0, d = 0;
    PX_SdnToGregorian(days + 1721425, &y, &m, &d);
    return QDate(y, m, d);
}

// pxlib reads every table of a folder and inserts its records into a new SQLite file: plain
// columns, one prepared INSERT per table, one transaction; the record count.
qint64 pxlibIntoSqlite(const QString& folder, const QString& target)
{
    QFile::remove(target);
    sqlite3* db = nullptr;
    sqlite3_open_v2(QFile::encodeName(target).constData(), &db,
                    SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
    sqlite3_exec(db, "PRAGMA synchronous = FULL; BEGIN", nullptr, nullptr, nullptr);
    qint64 records = 0;
    for (const QFileInfo& file :
         QDir(folder).entryInfoList({QStringLiteral("*.DB"), QStringLiteral("*.db")}, QDir::Files)) {
        PxTable table(file.filePath());
        const int n = table.fieldCount();
        pxfield_t* fields = table.fields();
        QStringList columns, marks;
        for (int i = 0; i < n; ++i) {
            columns << QStringLiteral("\"%1\"").arg(QString::fromLatin1(fields[i].px_fname));
            marks << QStringLiteral("?");
        }
        const QString name = file.completeBaseName();
        sqlite3_exec(db, QStringLiteral("CREATE TABLE \"%1\" (%2)").arg(name, columns.join(u',')).toUtf8().constData(),
                     nullptr, nullptr, nullptr);
        sqlite3_stmt* insert = nullptr;
        sqlite3_prepare_v2(
            db, QStringLiteral("INSERT INTO \"%1\" VALUES (%2)").arg(name, marks.join(u',')).toUtf8().constData(), -1,
            &insert, nullptr);
        table.forEachRecord([&](pxval_t** values) {
            for (int i = 0; i < n; ++i) {
                const pxval_t* v = values[i];
                char date[11];
                if (v->isnull) {
                    sqlite3_bind_null(insert, i + 1);
                    continue;
                }
                switch (v->type) {
                case pxfShort:
                case pxfLong:
                case pxfAutoInc:
                case pxfLogical:
                case pxfTime:
                    sqlite3_bind_int64(insert, i + 1, v->value.lval);
                    break;
                case pxfNumber:
                case pxfCurrency:
                case pxfTimestamp:
                    sqlite3_bind_double(insert, i + 1, v->value.dval);
                    break;
                case pxfDate: {
                    int y = 0, m = 0, d = 0;
                    PX_SdnToGregorian(v->value.lval + 1721425, &y, &m, &d);
                    std::snprintf(date, sizeof date, "%04d-%02d-%02d", y, m, d);
                    sqlite3_bind_text(insert, i + 1, date, 10, SQLITE_TRANSIENT);
                    break;
                }
                case pxfAlpha:
                case pxfMemoBLOb:
                case pxfFmtMemoBLOb:
                case pxfBCD:
                    sqlite3_bind_text(insert, i + 1, v->value.str.val, v->value.str.len, SQLITE_TRANSIENT);
                    break;
                default:
                    sqlite3_bind_blob(insert, i + 1, v->value.str.val, v->value.str.len, SQLITE_TRANSIENT);
                }
            }
            sqlite3_step(insert);
            sqlite3_reset(insert);
            ++records;
        });
        sqlite3_finalize(insert);
    }
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return records;
}

// A value as text for comparing the two readers.
QString canonical(const QVariant& v)
{
    if (v.isNull())
        return QStringLiteral("<null>");
    switch (v.typeId()) {
    case QMetaType::Double:
        return QString::number(v.toDouble(), 'g', 15);
    case QMetaType::QDate:
        return v.toDate().toString(Qt::ISODate);
    case QMetaType::QTime:
        return v.toTime().toString(QStringLiteral("HH:mm:ss.zzz"));
    case QMetaType::QDateTime:
        return v.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    case QMetaType::Bool:
        return v.toBool() ? QStringLiteral("1") : QStringLiteral("0");
    case QMetaType::QByteArray:
        return QString::fromLatin1(v.toByteArray().toHex());
    default:
        return v.toString();
    }
}

// pxlib's value as the program's reader gives it; nothing for the kinds not compared (memos,
// binary, graphic, OLE, bytes, BCD, whose decimals pxlib 0.6.8 reads as 0, and the texts of a
// table whose code page pxlib's iconv lacks).
std::optional<QString> pxCanonical(const pxval_t* v, bool textsInUtf8)
{
    // pxlib tells no empty value of these kinds: it gives the smallest number, no date or time
    const QString null = QStringLiteral("<null>");
    if (v->isnull)
        return null;
    switch (v->type) {
    case pxfShort:
        return v->value.lval == -32768 ? null : QString::number(v->value.lval);
    case pxfLong:
    case pxfAutoInc:
        return v->value.lval == -2147483648L ? null : QString::number(v->value.lval);
    case pxfLogical:
        return QString::number(v->value.lval != 0 ? 1 : 0);
    case pxfNumber:
    case pxfCurrency:
        return QString::number(v->value.dval, 'g', 15);
    case pxfDate: {
        const QDate d = dateOfSdn(v->value.lval);
        return v->value.lval == 0 || !d.isValid() ? null : d.toString(Qt::ISODate);
    }
    case pxfTime: {
        const QTime t = QTime::fromMSecsSinceStartOfDay(int(v->value.lval));
        return t.isValid() ? t.toString(QStringLiteral("HH:mm:ss.zzz")) : null;
    }
    case pxfTimestamp: {
        if (v->value.dval == 0)
            return null;
        const qint64 ms = qint64(v->value.dval);
        const qint64 day = ms / 86400000;
        return QDateTime(dateOfSdn(long(day)), QTime::fromMSecsSinceStartOfDay(int(ms - day * 86400000)), Qt::UTC)
            .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    }
    case pxfAlpha:
        if (!textsInUtf8)
            return std::nullopt;
        return QString::fromUtf8(v->value.str.val, qsizetype(std::strlen(v->value.str.val)));
    default:
        return std::nullopt;
    }
}

struct Agreement {
    qint64 compared = 0, differing = 0, notCompared = 0;
};

// Every value of a table by both readers; the first differences are printed.
Agreement compareReaders(const QString& path)
{
    Agreement a;
    zv::ParadoxFile own(path);
    const zv::ParadoxTable& table = own.table();
    zv::ParadoxCursor cursor(table);
    PxTable px(path);
    const int n = px.fieldCount();
    if (n != table.fields().size()) {
        std::printf("  %s: pxlib sees %d fields, the program %lld\n", qPrintable(path), n,
                    qlonglong(table.fields().size()));
        a.differing = 1;
        return a;
    }
    px.forEachRecord([&](pxval_t** values) {
        if (!cursor.next()) {
            ++a.differing;
            return;
        }
        for (int i = 0; i < n; ++i) {
            const std::optional<QString> theirs = pxCanonical(values[i], px.textsInUtf8());
            if (!theirs) {
                ++a.notCompared;
                continue;
            }
            const QVariant mine = cursor.value(i);
            ++a.compared;
            // nor an empty number from 0
            const zv::ParadoxType type = table.fields()[i].type();
            if (mine.isNull() && *theirs == u"0" && (type == zv::ParadoxType::Number || type == zv::ParadoxType::Money))
                continue;
            if (canonical(mine) != *theirs && ++a.differing <= 5)
                std::printf("  %s record %lld field %s: program \"%s\", pxlib \"%s\"\n",
                            qPrintable(QFileInfo(path).fileName()), qlonglong(cursor.position()),
                            qPrintable(table.fields()[i].name), qPrintable(canonical(mine).left(60)),
                            qPrintable(theirs->left(60)));
        }
    });
    if (cursor.next())
        ++a.differing; // the program reads more records
    return a;
}

void secondOpinion(const QStringList& folders)
{
    Agreement all;
    int tables = 0, refused = 0;
    for (const QString& folder : folders) {
        QDirIterator it(folder, {QStringLiteral("*.db"), QStringLiteral("*.DB")}, QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            try {
                const Agreement a = compareReaders(path);
                all.compared += a.compared;
                all.differing += a.differing;
                all.notCompared += a.notCompared;
                ++tables;
            } catch (const zv::Error& e) {
                ++refused;
                std::printf("  %s: not compared (%s)\n", qPrintable(path),
                            qPrintable(e.message().section(u'\n', 0, 0)));
            }
        }
    }
    std::printf("Second opinion (pxlib): %d tables, %lld values compared, %lld differing, %lld of kinds not "
                "compared (memo, binary, graphic, OLE, bytes, BCD, texts pxlib cannot recode), %d tables not read\n",
                tables, all.compared, all.differing, all.notCompared, refused);
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IOLBF, 0); // each figure as soon as it is measured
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
        std::vector<double> yardsticks;
        for (int run = 0; run < kRuns; ++run) {
            const QString folder = QDir(work.path()).filePath(QStringLiteral("regi%1").arg(run));
            copyFolder(old, folder);
            const Measure m = runTool("verziovaltas", folder);
            std::printf(
                "conversion %d: %.1f s (CPU %.1f s), %.0f MB; %lld members, %lld fee assignments, %lld fee items\n",
                run + 1, m.seconds, m.cpuSeconds, m.peakMb, rows(folder, QStringLiteral("ugyfel")),
                rows(folder, QStringLiteral("ugyfel_fiztip")), rows(folder, QStringLiteral("dijfizet")));
            conversions.push_back(m);
            QDir(folder).removeRecursively();
            QElapsedTimer timer;
            timer.start();
            const qint64 records = pxlibIntoSqlite(old, QDir(work.path()).filePath(QStringLiteral("pxlib.sqlite")));
            yardsticks.push_back(double(timer.nsecsElapsed()) / 1e9);
            std::printf("pxlib into SQLite %d: %.1f s, %lld records\n", run + 1, yardsticks.back(), records);
        }
        std::sort(yardsticks.begin(), yardsticks.end());
        std::vector<Measure> sorted = conversions;
        std::sort(sorted.begin(), sorted.end(),
                  [](const Measure& a, const Measure& b) { return a.seconds < b.seconds; });
        const double ratio = sorted[sorted.size() / 2].seconds / yardsticks[yardsticks.size() / 2];
        std::printf("Conversion against pxlib into SQLite: %.1f s vs %.1f s, %.2fx (target 1.5x: %s)\n",
                    sorted[sorted.size() / 2].seconds, yardsticks[yardsticks.size() / 2], ratio,
                    ratio <= 1.5 ? "met" : "MISSED");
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
        QStringList samples{old};
        for (int i = 2; i < argc; ++i)
            samples << QString::fromLocal8Bit(argv[i]);
        const QString shared = QStringLiteral(ZV_SOURCE_DIR "/../shared/paradox-samples");
        if (argc <= 2 && QFileInfo::exists(shared))
            samples << shared;
        secondOpinion(samples);
    } catch (const zv::Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}
