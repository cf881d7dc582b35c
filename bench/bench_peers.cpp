// SPDX-License-Identifier: GPL-3.0-or-later
// Each long job beside the bare engine doing the same work, in one run, with the ratio:
//
// - the member list (every field, as the main window sets it up) to delimited text, HTML and
//   .xlsx, beside the sqlite3 library stepping the same SELECT (lookups joined, in name order)
//   and writing the same kind of bytes with fwrite (for .xlsx: the same cells through
//   libxlsxwriter);
// - the import of a 100 000-line file, beside the same rows inserted with one prepared
//   statement in one transaction into another copy of the database;
// - the payments (by section and member, every year) and the arrears to PDF, beside their
//   query alone stepped by the sqlite3 library, and that query beside one pass over dijfizet;
// - with ZV_BENCH_PG_URI naming a server that holds the same register (the maintenance
//   window's Kiszolgálóra moves it there): the member list to delimited text from the server
//   beside COPY ... TO STDOUT through libpq.
//
// The job and its floor run alternately, three times each, and the medians are compared: the
// machine is shared, so absolute times move while the ratio holds. The load average is printed.
//
//   bench_peers [folder [part...]]
//
// Parts: delimited html xlsx import payments arrears server, and preview-payments,
// preview-bykind, preview-arrears, preview-sheets (the preview of each report: its first page,
// then every page laid out, with the peak memory). Without parts every ratio runs here and every
// preview in a process of its own, so each peak is its own.
#include "benchdata.h"

#include "base/allocator.h"
#include "exchange/delimited.h"
#include "exchange/htmlpage.h"
#include "exchange/memberimport.h"
#include "exchange/worksheet.h"
#include "printing/memberreports.h"
#include "printing/paymentreports.h"
#include "report/output.h"
#include "store/query.h"
#include "store/schema.h"
#include "store/statement.h"
#include "store/table.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <libpq-fe.h>
#include <sqlite3.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Milliseconds on the steady clock, which never goes back; its epoch is arbitrary, so only the
// difference of two readings means anything.
double nowMs()
{
    return std::chrono::duration<double, std::milli>(Clock::now().time_since_epoch()).count();
}

QByteArray loadAverage()
{
    // The load averages as the kernel reports them; where /proc/loadavg cannot be opened, an empty
    // text is printed instead.
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

// The job and its floor alternately, `runs` times each; the medians.
struct Pair {
    // Median of the job's timings, in milliseconds.
    double jobMs;
    // Median of the floor's timings over the same runs, in milliseconds.
    double floorMs;
};

// Sorts its own copy, so the caller's timings keep their run order. The vector must not be empty.
// With an even count the upper of the two middle values is taken; with three runs, say 90, 140 and
// 100, the result is 100.
double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// `before` (untimed) is told whether the job or the floor comes next.
Pair sideBySide(int runs, const std::function<void()>& job, const std::function<void()>& floor,
                const std::function<void(bool job)>& before = {})
{
    // The two vectors grow in step, one entry each per run.
    std::vector<double> jobs, floors;
    for (int i = 0; i < runs; ++i) {
        // The hook runs before the clock is read, so whatever it does, such as restoring a
        // database copy, stays out of both timings.
        if (before)
            before(true);
        double t = nowMs();
        job();
        jobs.push_back(nowMs() - t);
        if (before)
            before(false);
        // The hook ran again just before this reading, between the job and the floor, so each side
        // can start from its own prepared state.
        t = nowMs();
        floor();
        floors.push_back(nowMs() - t);
    }
    // With three runs each median is the middle value, so one run slowed by another user of the
    // machine does not move the result.
    return {median(jobs), median(floors)};
}

void printRatio(const char* job, const char* floor, Pair p, double target)
{
    // How many times the floor's time the job takes: a 150 ms job beside a 100 ms floor gives
    // 1.50, which meets a target of 1.5 and misses 1.2. A floor of zero milliseconds gives an
    // infinite ratio, which is reported as missed.
    const double ratio = p.jobMs / p.floorMs;
    std::printf("%-34s %9.1f ms | %-44s %9.1f ms | %5.2fx (target %.1fx: %s) [load %s]\n", job, p.jobMs, floor,
                p.floorMs, ratio, target, ratio <= target ? "met" : "MISSED", loadAverage().constData());
    // Flushed at once, so this line comes out before the output of any child process started
    // later.
    std::fflush(stdout);
}

// ---- the bare engine ---------------------------------------------------------------------------

class RawDb {
public:
    // Opens the program's store file inside the folder directly through the sqlite3 library,
    // read-only unless writable is asked for. NOMUTEX drops the connection's own locking; each
    // connection here is used from one thread. On failure the library's message is thrown as
    // zv::Error.
    explicit RawDb(const QString& folder, bool writable = false)
    {
        const QByteArray path = QFile::encodeName(
            QDir(folder).filePath(QString::fromLatin1(zv::Database::kStoreFileName)));
        if (sqlite3_open_v2(path.constData(), &m_db,
                            (writable ? SQLITE_OPEN_READWRITE : SQLITE_OPEN_READONLY) | SQLITE_OPEN_NOMUTEX, nullptr)
            != SQLITE_OK)
            throw zv::Error(QStringLiteral("sqlite3_open_v2: %1").arg(QString::fromUtf8(sqlite3_errmsg(m_db))));
        // the program's own connection settings
        exec("PRAGMA synchronous = FULL; PRAGMA cache_size = -16384;");
    }
    // sqlite3_close leaves the connection open and returns busy while a prepared statement is
    // unfinalized, so every statement made here is finalized by its user.
    ~RawDb() { sqlite3_close(m_db); }
    // Runs one or more semicolon-separated statements with no row callback; the library's error
    // text is copied into the thrown error before its buffer is freed.
    void exec(const char* sql)
    {
        char* message = nullptr;
        if (sqlite3_exec(m_db, sql, nullptr, nullptr, &message) != SQLITE_OK) {
            const QString text = QString::fromUtf8(message);
            sqlite3_free(message);
            throw zv::Error(text);
        }
    }
    // Compiles the first statement of the text. The caller owns the result and must finalize it;
    // stepAll does this itself.
    sqlite3_stmt* prepare(const QString& sql)
    {
        sqlite3_stmt* st = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.toUtf8().constData(), -1, &st, nullptr) != SQLITE_OK)
            throw zv::Error(QString::fromUtf8(sqlite3_errmsg(m_db)));
        return st;
    }

private:
    sqlite3* m_db = nullptr;
};

// Bytes gathered and written by the megabyte with fwrite.
class FwriteSink {
public:
    // The file is opened for binary writing at construction. Reserving 2 MiB keeps the buffer from
    // being reallocated while it fills towards the 1 MiB flush threshold.
    explicit FwriteSink(const QString& path) : m_file(std::fopen(QFile::encodeName(path).constData(), "wb"))
    {
        m_buffer.reserve(1 << 21);
    }
    // Writes what is left below the threshold and closes the file, so the output is complete only
    // once the sink is destroyed.
    ~FwriteSink()
    {
        std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file);
        std::fclose(m_file);
    }
    // Appends, and once 1 MiB or more has gathered writes it all in one call: a 300 KiB put onto
    // 900 KiB writes 1.2 MiB at once.
    void put(const char* bytes, size_t n)
    {
        m_buffer.append(bytes, n);
        if (m_buffer.size() >= (1u << 20)) {
            std::fwrite(m_buffer.data(), 1, m_buffer.size(), m_file);
            m_buffer.clear();
        }
    }
    // For NUL-terminated text; the terminator itself is not written.
    void put(const char* text) { put(text, std::strlen(text)); }

private:
    std::FILE* m_file;
    std::string m_buffer;
};

// The member list's rows as the export reads them: every stored field, the two lookups and the
// two calculated fields, in name order.
const QString kMemberRowsSql = QStringLiteral(
    "SELECT u.*, t.Tipus_nev, s.Szakosztaly_nev, CASE WHEN u.Aktiv = 'I' THEN 'Igen' ELSE 'Nem' END, "
    "u.Cim_irsz || ' ' || u.Cim_varos || ', ' || u.Cim_cim "
    "FROM ugyfel u LEFT JOIN tipus t ON t.Tipus = u.Tipus LEFT JOIN szakosztaly s ON s.Szakosztaly = u.Szakosztaly "
    "ORDER BY u.Ugyfel_nev");

// The delimited floor writes the member rows as the export reads them. Each field is followed by a
// semicolon, the last one too, and each row ends with CR LF.
void floorDelimited(const QString& folder, const QString& out)
{
    RawDb db(folder);
    sqlite3_stmt* st = db.prepare(kMemberRowsSql);
    // Declared after the connection, so it is destroyed first and its last bytes are written
    // before the database is closed.
    FwriteSink sink(out);
    const int n = sqlite3_column_count(st);
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            // SQL NULL gives a null pointer, which writes an empty field.
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            const size_t length = size_t(sqlite3_column_bytes(st, i));
            // A field holding a semicolon, a quote, CR or LF is quoted, with each inner quote
            // doubled: a"b;c becomes "a""b;c". Other text is written as it is.
            if (text && std::strpbrk(text, ";\"\r\n")) {
                sink.put("\"");
                // Copies one byte at a time, writing a quote as two quotes.
                for (size_t k = 0; k < length; ++k)
                    sink.put(text[k] == '"' ? "\"\"" : &text[k], text[k] == '"' ? 2 : 1);
                sink.put("\"");
            } else if (text) {
                sink.put(text, length);
            }
            sink.put(";", 1);
        }
        sink.put("\r\n", 2);
    }
    sqlite3_finalize(st);
}

// The HTML floor writes only the four columns the page shows. Each row becomes a tr of four td
// cells opened with fixed width and font markup, and the text is escaped for HTML.
void floorHtml(const QString& folder, const QString& out)
{
    RawDb db(folder);
    sqlite3_stmt* st = db.prepare(
        QStringLiteral("SELECT u.Sorszam, u.Ugyfel_nev, s.Szakosztaly_nev, u.Dat_tag FROM ugyfel u "
                       "LEFT JOIN szakosztaly s ON s.Szakosztaly = u.Szakosztaly ORDER BY u.Ugyfel_nev"));
    FwriteSink sink(out);
    // One opening per column, in the SELECT's order; the first right-aligns the serial number.
    static const char* const starts[] = {"    <td width=\"13%\"><font face=\"Verdana\" size=\"1\"><p align=\"right\">",
                                         "    <td width=\"24%\"><font face=\"Verdana\" size=\"1\">",
                                         "    <td width=\"15%\"><font face=\"Verdana\" size=\"1\">",
                                         "    <td width=\"18%\"><font face=\"Verdana\" size=\"1\">"};
    while (sqlite3_step(st) == SQLITE_ROW) {
        sink.put("  <tr>\r\n");
        for (int i = 0; i < 4; ++i) {
            sink.put(starts[i]);
            const char* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
            // NULL is written as an empty cell.
            for (const char* c = text ? text : ""; *c; ++c) {
                // The four characters with meaning in markup or attribute values become entities;
                // every other byte, multi-byte UTF-8 included, is copied unchanged.
                switch (*c) {
                case '&':
                    sink.put("&amp;", 5);
                    break;
                case '<':
                    sink.put("&lt;", 4);
                    break;
                case '>':
                    sink.put("&gt;", 4);
                    break;
                case '"':
                    sink.put("&quot;", 6);
                    break;
                default:
                    sink.put(c, 1);
                }
            }
            sink.put("</font></td>\r\n");
        }
        sink.put("  </tr>\r\n");
    }
    sqlite3_finalize(st);
}

// The .xlsx floor writes the member rows' cells through libxlsxwriter: a header row of column
// names, then one row per member below it.
void floorXlsx(const QString& folder, const QString& out)
{
    RawDb db(folder);
    sqlite3_stmt* st = db.prepare(kMemberRowsSql);
    lxw_workbook_options options{};
    // In constant-memory mode the library writes each row to disk as soon as a later row is begun,
    // so rows must go in ascending order, as they do here.
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(QFile::encodeName(out).constData(), &options);
    lxw_worksheet* sheet = workbook_add_worksheet(book, "Munka1");
    const int n = sqlite3_column_count(st);
    // The header row comes from the result's column names, which are available after prepare and
    // before the first step.
    for (int i = 0; i < n; ++i)
        worksheet_write_string(sheet, 0, lxw_col_t(i), sqlite3_column_name(st, i), nullptr);
    lxw_row_t row = 1;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            // Integers and reals become numeric cells, text becomes a string cell, and NULL or
            // blobs leave the cell empty.
            switch (sqlite3_column_type(st, i)) {
            case SQLITE_INTEGER:
            case SQLITE_FLOAT:
                worksheet_write_number(sheet, row, lxw_col_t(i), sqlite3_column_double(st, i), nullptr);
                break;
            case SQLITE_TEXT:
                worksheet_write_string(sheet, row, lxw_col_t(i),
                                       reinterpret_cast<const char*>(sqlite3_column_text(st, i)), nullptr);
                break;
            default:
                break;
            }
        }
        ++row;
    }
    sqlite3_finalize(st);
    // Writes the workbook's remaining parts, closes the file and frees the book.
    workbook_close(book);
}

// Steps a query to its end reading every column, as a reader of its rows must; the row count.
int stepAll(sqlite3_stmt* st)
{
    // The total is volatile, so the reads of each column are not optimised away although the total
    // is never used. Text is fetched as UTF-16, as a Qt reader would hold it. Other values are
    // fetched as 64-bit integers, and their value is added rather than a size.
    int rows = 0;
    const int n = sqlite3_column_count(st);
    volatile size_t bytes = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int i = 0; i < n; ++i) {
            if (sqlite3_column_type(st, i) == SQLITE_TEXT)
                bytes = bytes + size_t(sqlite3_column_bytes16(st, i));
            else
                bytes = bytes + size_t(sqlite3_column_int64(st, i));
        }
        ++rows;
    }
    // The statement is finalized here, so a caller hands it over and must not use it again.
    sqlite3_finalize(st);
    return rows;
}

// The sql is taken by value because removing its semicolons changes it. A new connection is opened
// on every call, so opening it counts in each floor run.
int floorQuery(const QString& folder, QString sql, const QDate& from, const QDate& to)
{
    RawDb db(folder);
    sqlite3_stmt* st = db.prepare(sql.remove(QLatin1Char(';')));
    // A period is bound only when a start is given; the arrears query has none. A parameter
    // missing from the statement gives index 0, which the library rejects without stopping the
    // query.
    if (from.isValid()) {
        const QByteArray a = from.toString(Qt::ISODate).toUtf8(), b = to.toString(Qt::ISODate).toUtf8();
        // SQLITE_TRANSIENT makes the library copy the dates. This is needed because a and b are
        // destroyed at the end of this block, before the statement is stepped.
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":d1"), a.constData(), -1, SQLITE_TRANSIENT);
        sqlite3_bind_text(st, sqlite3_bind_parameter_index(st, ":d2"), b.constData(), -1, SQLITE_TRANSIENT);
    }
    return stepAll(st);
}

// ---- the program's side ------------------------------------------------------------------------

struct ReportJob {
    // Label printed in the results.
    const char* name;
    // The report that WritePdf and the preview lay out.
    zv::ReportDefinition definition;
    // The report's query text, run both by zv::Query and, with only its semicolons removed, by the
    // floor.
    QString sql;
    // Passed to setRowOrder before the query opens.
    QStringList order;
    // The period bound as d1 and d2; invalid dates bind nothing.
    QDate from, to;
};

// Start of every period reported here; the end is the bench's fixed today.
const QDate kFrom(2000, 1, 1);

ReportJob paymentsJob(zv::Database& db)
{
    return {"payments by section to PDF",
            zv::PaymentsReport(db, false, kFrom, zv::bench::kBenchToday),
            zv::PaymentsSql(),
            zv::PaymentsOrder(),
            kFrom,
            zv::bench::kBenchToday};
}

ReportJob byKindJob(zv::Database& db)
{
    return {"payments by fee kind",
            zv::PaymentsByTitleReport(db, kFrom, zv::bench::kBenchToday),
            zv::PaymentsByTitleSql(),
            zv::PaymentsByTitleOrder(),
            kFrom,
            zv::bench::kBenchToday};
}

ReportJob arrearsJob(zv::Database& db)
{
    // The arrears report takes no period, so both dates stay invalid.
    return {"arrears to PDF", zv::ArrearsReport(db), zv::ArrearsSql(), zv::ArrearsOrder(), {}, {}};
}

// Prepares a program query as the job runs it: text, row order, the period if any, then open.
void openReportQuery(zv::Query& q, const ReportJob& job)
{
    q.setSql(job.sql);
    q.setRowOrder(job.order);
    if (job.from.isValid()) {
        q.setParam(QStringLiteral("d1"), job.from);
        q.setParam(QStringLiteral("d2"), job.to);
    }
    q.open();
}

// Three comparisons for one report, each over three alternating runs. First, the whole job (query
// opened, rows counted, PDF written) beside the raw query. Second, the program's query alone
// beside the same raw query. Third, the raw query beside one read of every dijfizet row.
void reportRatios(zv::Database& db, const QString& folder, const ReportJob& job, const QString& pdf)
{
    int pages = 0, rows = 0;
    const Pair whole = sideBySide(
        3,
        [&] {
            zv::Query q(db);
            openReportQuery(q, job);
            // rows and pages keep the last run's values and are printed after the timings.
            rows = q.recordCount();
            pages = zv::WritePdf(job.definition, &q, pdf);
        },
        [&] { floorQuery(folder, job.sql, job.from, job.to); });
    std::printf("(%d rows, %d pages)\n", rows, pages);
    printRatio(job.name, "its query stepped by sqlite3", whole, 1.5);
    const Pair query = sideBySide(
        3,
        [&] {
            zv::Query q(db);
            openReportQuery(q, job);
        },
        [&] { floorQuery(folder, job.sql, job.from, job.to); });
    printRatio("  its query read and ordered", "its query stepped by sqlite3", query, 1.2);
    // One connection for the third comparison's floor, opened outside the timing; each floor run
    // prepares and steps a new statement, which stepAll finalizes.
    RawDb raw(folder);
    const Pair pass = sideBySide(
        3, [&] { floorQuery(folder, job.sql, job.from, job.to); },
        [&] { stepAll(raw.prepare(QStringLiteral("SELECT * FROM dijfizet"))); });
    printRatio("  its query stepped by sqlite3", "one pass over dijfizet", pass, 1.0);
}

// The preview of a report: the first page after the query, every page laid out, the peak memory
// and what stays in use once the preview is closed.
void preview(zv::Database& db, const char* name, const zv::ReportDefinition& definition, const zv::DataSet* rows,
             double queryMs)
{
    // Both times printed below are measured from this one start, so the whole-layout time includes
    // the first page.
    const double start = nowMs();
    {
        // The document lives in this block, so it is gone before the memory still in use is
        // measured.
        zv::ReportDocument document(definition, rows);
        document.ensurePage(0);
        const double firstMs = nowMs() - start;
        // firstMs covers building the document and laying out page 0.
        std::printf("%-22s query %8.1f ms, first page %7.1f ms (target 300 ms: %s) [load %s]\n", name, queryMs, firstMs,
                    firstMs <= 300 ? "met" : "MISSED", loadAverage().constData());
        document.layoutAll();
        // VmHWM is the peak resident memory of the whole process so far, which is why each preview
        // needs a process of its own to show its own peak.
        std::printf("%-22s every page laid out %8.1f ms, %d pages, peak %.1f MB (target 300 MB: %s)\n", name,
                    nowMs() - start, document.pageCount(), zv::bench::StatusMb("VmHWM"),
                    zv::bench::StatusMb("VmHWM") <= 300 ? "met" : "MISSED");
    }
    (void)db;
    zv::ReturnFreedMemory();
    // VmRSS, the resident memory now, is read after the document is destroyed and
    // ReturnFreedMemory has run.
    std::printf("%-22s in use after closing: %.1f MB\n", name, zv::bench::StatusMb("VmRSS"));
    std::fflush(stdout);
}

void previewQueryReport(zv::Database& db, const ReportJob& job)
{
    // The query time covers building the Query and opening it; the Query then serves as the
    // preview's rows.
    const double start = nowMs();
    zv::Query q(db);
    openReportQuery(q, job);
    preview(db, job.name, job.definition, &q, nowMs() - start);
}

// The server comparison runs the program's own delimited export, reading the register from the
// server, beside a COPY of the same rows. The COPY goes through a separate libpq connection, and
// each side writes its own file.
void serverExport(const QByteArray& uri, const QString& out)
{
    zv::Database db;
    db.open(zv::Database::connectionParams(QString::fromUtf8(uri)));
    zv::bench::MemberList list(db);
    const QList<int> fields = zv::AllFieldIndexes(list.members);
    // A second connection for the floor, opened once outside the timing.
    PGconn* conn = PQconnectdb(uri.constData());
    if (PQstatus(conn) != CONNECTION_OK)
        throw zv::Error(QString::fromUtf8(PQerrorMessage(conn)));
    const Pair p = sideBySide(
        3, [&] { zv::WriteDelimited(list.members, fields, {}, out); },
        [&] {
            // the same rows and fields as the folder's floor, the two calculated ones included
            PGresult* r = PQexec(conn, "COPY (SELECT u.*, t.tipus_nev, s.szakosztaly_nev, "
                                       "CASE WHEN u.aktiv = 'I' THEN 'Igen' ELSE 'Nem' END, "
                                       "u.cim_irsz || ' ' || u.cim_varos || ', ' || u.cim_cim FROM ugyfel u "
                                       "LEFT JOIN tipus t ON t.tipus = u.tipus LEFT JOIN szakosztaly s "
                                       "ON s.szakosztaly = u.szakosztaly ORDER BY u.ugyfel_nev) "
                                       "TO STDOUT (FORMAT csv, DELIMITER ';')");
            // PQexec's result only reports that the copy has begun; the rows follow through
            // PQgetCopyData.
            PQclear(r);
            FwriteSink sink(out + QStringLiteral(".copy"));
            char* line = nullptr;
            int n = 0;
            // With async set to 0, each call waits for a row and returns its byte count. At the
            // end of the copy it returns -1, and on error -2; both end the loop.
            while ((n = PQgetCopyData(conn, &line, 0)) > 0) {
                sink.put(line, size_t(n));
                // Each row buffer is allocated by libpq and freed here once written.
                PQfreemem(line);
            }
            // Reads the copy's final status so the connection can take the next command; the
            // status is not checked.
            PQclear(PQgetResult(conn));
        });
    PQfinish(conn);
    printRatio("server: member list to delimited", "COPY ... TO STDOUT through libpq", p, 1.2);
}

} // namespace

int main(int argc, char** argv)
{
    zv::KeepFreedMemory(); // as the program does
    QApplication app(argc, argv);
    const zv::bench::PartsCommandLine command(app.arguments());
    try {
        // An empty folder on the command line means the bench's large database.
        const QString source = command.folder.isEmpty() ? zv::bench::LargeDatabase() : command.folder;
        // Everything written here lies in a temporary folder, removed when main returns, and the
        // jobs work on a copy of the source database.
        QTemporaryDir work;
        const QString folder = work.filePath(QStringLiteral("db"));
        zv::bench::CopyBenchDatabase(source, folder);
        std::printf("bench_peers on %s, load average %s\n", qPrintable(source), loadAverage().constData());
        zv::Database db;
        db.open(zv::Database::connectionParams(folder));
        // The member list is loaded only for the parts that read it, and before any timing.
        std::unique_ptr<zv::bench::MemberList> list;
        if (command.wants("delimited") || command.wants("html") || command.wants("xlsx") || command.wants("import")
            || command.wants("preview-sheets"))
            list = std::make_unique<zv::bench::MemberList>(db);

        if (list)
            std::printf("member list: %d rows, %d fields\n", list->members.recordCount(), list->members.fieldCount());
        if (command.wants("delimited")) {
            const QList<int> fields = zv::AllFieldIndexes(list->members);
            const QString out = work.filePath(QStringLiteral("tagok.csv"));
            const Pair p = sideBySide(
                3, [&] { zv::WriteDelimited(list->members, fields, {}, out); },
                [&] { floorDelimited(folder, out + QStringLiteral(".floor")); });
            printRatio("member list to delimited text", "sqlite3 SELECT + fwrite", p, 1.2);
        }
        if (command.wants("html")) {
            // The page description is built once, outside the timings.
            const zv::HtmlPage page = zv::bench::MemberHtmlPage(list->members);
            const QString out = work.filePath(QStringLiteral("tagok.htm"));
            const Pair p = sideBySide(
                3, [&] { zv::WriteHtmlPage(list->members, page, out); },
                [&] { floorHtml(folder, out + QStringLiteral(".floor")); });
            printRatio("member list to HTML", "sqlite3 SELECT + fwrite", p, 1.2);
        }
        if (command.wants("xlsx")) {
            const QList<int> fields = zv::AllFieldIndexes(list->members);
            const QString out = work.filePath(QStringLiteral("tagok.xlsx"));
            const Pair p = sideBySide(
                3, [&] { zv::WriteWorksheet(list->members, fields, out); },
                [&] { floorXlsx(folder, work.filePath(QStringLiteral("floor.xlsx"))); });
            printRatio("member list to .xlsx", "sqlite3 SELECT + libxlsxwriter", p, 1.2);
        }
        if (command.wants("import")) {
            const QStringList& names = zv::ImportFieldNames();
            const QByteArray file = zv::bench::ImportFileOf(list->members);
            // the rows the import stores, read back once, are what the floor inserts
            const QString columns = QStringLiteral("Ugyfel, Aktiv, ") + names.join(QStringLiteral(", "));
            // The highest member id before importing; every id above it belongs to imported rows.
            // An empty table gives NULL, read as 0, so the first new id is 1.
            const int firstNew = db.scalar(QStringLiteral("SELECT MAX(Ugyfel) FROM ugyfel")).toInt() + 1;
            const QString jobCopy = work.filePath(QStringLiteral("import-job"));
            const QString floorCopy = work.filePath(QStringLiteral("import-floor"));
            // Opens a connection under its own name on the given copy and imports the decoded file
            // into it. The value ImportMembers returns is printed as the count of imported
            // members.
            const auto importInto = [&](const QString& copy) {
                zv::Database target(QStringLiteral("importjob"));
                target.open(zv::Database::connectionParams(copy));
                return zv::ImportMembers(target, zv::DecodeImportText(file));
            };
            std::vector<std::vector<QVariant>> rows;
            // One untimed import into a fresh copy gives the stored rows the floor will insert and
            // the count printed below.
            zv::bench::CopyBenchDatabase(source, jobCopy);
            const int added = importInto(jobCopy);
            {
                zv::Database target(QStringLiteral("importrows"));
                target.open(zv::Database::connectionParams(jobCopy));
                // The new rows in id order, with the id, Aktiv and the import's fields: the column
                // order the floor's INSERT uses.
                zv::Statement st(target.handle(),
                                 QStringLiteral("SELECT %1 FROM ugyfel WHERE Ugyfel >= %2 ORDER BY Ugyfel")
                                     .arg(columns)
                                     .arg(firstNew));
                zv::ResetGuard guard(st);
                while (st.step()) {
                    std::vector<QVariant> row;
                    for (int i = 0; i < st.columnCount(); ++i)
                        row.push_back(st.column(i));
                    rows.push_back(std::move(row));
                }
            }
            // Before each run, the copy that side writes to is replaced by a fresh one from the
            // source. Every run thus starts from the same database, and the copying is not timed.
            const Pair p = sideBySide(
                3, [&] { importInto(jobCopy); },
                [&] {
                    RawDb raw(floorCopy, true);
                    // IMMEDIATE takes the write lock at once, and the single transaction around
                    // all inserts means one commit.
                    raw.exec("BEGIN IMMEDIATE");
                    QStringList marks;
                    // One placeholder per column: the id, Aktiv and each import field.
                    for (int i = 0; i < names.size() + 2; ++i)
                        marks << QStringLiteral("?");
                    sqlite3_stmt* insert = raw.prepare(QStringLiteral("INSERT INTO ugyfel (%1) VALUES (%2)")
                                                           .arg(columns, marks.join(QLatin1Char(','))));
                    std::vector<QByteArray> texts;
                    // Each row rebinds every column, so no value from the previous row is left
                    // bound after reset.
                    for (const auto& row : rows) {
                        for (size_t i = 0; i < row.size(); ++i) {
                            const QVariant& v = row[i];
                            const int at = int(i) + 1;
                            // NULL, integers and reals bind as such; anything else is bound as
                            // UTF-16 text with SQLITE_STATIC. That holds because the QString lives
                            // in rows, which outlives the step.
                            if (v.isNull())
                                sqlite3_bind_null(insert, at);
                            else if (v.typeId() == QMetaType::LongLong)
                                sqlite3_bind_int64(insert, at, v.toLongLong());
                            else if (v.typeId() == QMetaType::Double)
                                sqlite3_bind_double(insert, at, v.toDouble());
                            else
                                sqlite3_bind_text16(insert, at, static_cast<const QString*>(v.constData())->utf16(), -1,
                                                    SQLITE_STATIC);
                        }
                        if (sqlite3_step(insert) != SQLITE_DONE)
                            throw zv::Error(QStringLiteral("floor insert failed"));
                        // Reset readies the statement to step again and keeps its bindings.
                        sqlite3_reset(insert);
                    }
                    sqlite3_finalize(insert);
                    raw.exec("COMMIT");
                },
                [&](bool job) { zv::bench::CopyBenchDatabase(source, job ? jobCopy : floorCopy); });
            std::printf("(imported %d members, the floor %zu)\n", added, rows.size());
            printRatio("100 000-line file imported", "one prepared INSERT, one transaction", p, 1.3);
        }
        if (command.wants("payments"))
            reportRatios(db, folder, paymentsJob(db), work.filePath(QStringLiteral("befizetesek.pdf")));
        if (command.wants("arrears"))
            reportRatios(db, folder, arrearsJob(db), work.filePath(QStringLiteral("hatralek.pdf")));
        if (command.wants("server")) {
            // Empty when the variable is unset.
            const QByteArray uri = qgetenv("ZV_BENCH_PG_URI");
            if (uri.isEmpty())
                std::printf("server: ZV_BENCH_PG_URI names no server holding the register; skipped\n");
            else
                serverExport(uri, work.filePath(QStringLiteral("server.csv")));
        }

        // Each preview in a process of its own when all parts run, so each peak is its own.
        const QStringList previews{QStringLiteral("preview-payments"), QStringLiteral("preview-bykind"),
                                   QStringLiteral("preview-arrears"), QStringLiteral("preview-sheets")};
        // With no parts, this program runs again once per preview and waits for each child. It
        // passes the source folder, so each child makes its own copy.
        if (command.parts.isEmpty()) {
            for (const QString& p : previews) {
                // Flushed so lines buffered here come out before the child's.
                std::fflush(stdout);
                QProcess::execute(QCoreApplication::applicationFilePath(), {source, p});
            }
        } else {
            if (command.parts.contains(previews[0]))
                previewQueryReport(db, paymentsJob(db));
            if (command.parts.contains(previews[1]))
                previewQueryReport(db, byKindJob(db));
            if (command.parts.contains(previews[2]))
                previewQueryReport(db, arrearsJob(db));
            // The member list was loaded above because preview-sheets was asked for; its loading
            // is not counted, hence 0 ms for the query.
            if (command.parts.contains(previews[3]))
                preview(db, "member data sheets", zv::MemberSheetReport(db), &list->members, 0);
        }
    } catch (const zv::Error& e) {
        // A zv::Error thrown by any part ends the run with its message on stderr and exit status
        // 1.
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 1;
    }
    return 0;
}
