// SPDX-License-Identifier: GPL-3.0-or-later
// Crash soak: a copy of the program is killed with SIGKILL at a random moment while it writes,
// again and again; after each kill the store and the settings file must be whole and every write
// the killed copy was told had succeeded must be there.
//
//   crash_soak [rounds] [folder]      (default 300 rounds in a new temporary folder)
//
// Each round starts a child in one of four kinds of work, in turn, and kills it 0 to 400 ms
// after it is ready to write:
//  - posts: new members appended and one counter row edited through a table, each post
//    reported once it returned;
//  - fees: fee generation month after month over 2,000 assignments, each finished month reported;
//  - settings: the settings file rewritten with a growing counter, each write reported;
//  - new databases: demo databases made one after the other, as a first start makes them.
// After each kill: PRAGMA integrity_check, every reported member there, the counter row at
// least the last reported value, every assignment with exactly one item per month it moved on,
// every reported month generated, the settings file readable with its catalogue and a counter
// at least the last reported one, and every database folder that holds a store complete (settings
// row, administrator, postal codes, demo members). Prints the figures; exits 1 when anything was
// lost or damaged.
#include "base/appcontext.h"
#include "base/error.h"
#include "admin/newdatabase.h"
#include "base/inifile.h"
#include "fees/feegeneration.h"
#include "store/database.h"
#include "store/table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zv;

namespace {

constexpr int kAssignments = 2000;
const QString kFirstMonth = QStringLiteral("202401");

// One line per finished write, appended before the next write starts. A kill cannot take back
// what write() has handed to the system.
class Report {
public:
    // Also tells the parent that the child is ready to write, so the kill falls among writes
    // and not in the start of the process.
    explicit Report(const QString& path)
        : m_fd(::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644))
    {
        QFile ready(path + QStringLiteral(".ready"));
        ready.open(QIODevice::WriteOnly);
    }
    ~Report() { ::close(m_fd); }
    void line(const QByteArray& text)
    {
        const QByteArray l = text + '\n';
        if (::write(m_fd, l.constData(), size_t(l.size())) != l.size())
            std::abort();
    }

private:
    int m_fd;
};

QList<QByteArray> reportLines(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QList<QByteArray> lines = f.readAll().split('\n');
    lines.removeAll(QByteArray());
    return lines;
}

int monthsBetween(const QString& from, const QString& to)
{
    return (to.left(4).toInt() - from.left(4).toInt()) * 12 + to.mid(4, 2).toInt() - from.mid(4, 2).toInt();
}

// --- the children: work until killed ------------------------------------------------------------

[[noreturn]] void postForever(const QString& folder, const QString& reportPath)
{
    Database db;
    db.open(Database::connectionParams(folder));
    Report report(reportPath);
    Table members(db, QStringLiteral("ugyfel"));
    members.open();
    for (;;) {
        const int key = db.NextId(QStringLiteral("ugyfel"), QStringLiteral("Ugyfel"));
        members.append();
        members.fieldByName(QStringLiteral("Ugyfel")).setValue(key);
        members.fieldByName(QStringLiteral("Ugyfel_nev")).setValue(QStringLiteral("Soak Tag %1").arg(key));
        members.fieldByName(QStringLiteral("Sorszam")).setValue(key);
        members.post();
        report.line("member " + QByteArray::number(key));
        // the counter row (key 1) carries the number of the last edit in Szakosztaly
        members.locate(QStringLiteral("Ugyfel"), 1);
        const int next = members.fieldByName(QStringLiteral("Szakosztaly")).asInteger() + 1;
        members.edit();
        members.fieldByName(QStringLiteral("Szakosztaly")).setValue(next);
        members.post();
        report.line("counter " + QByteArray::number(next));
    }
}

[[noreturn]] void generateForever(const QString& folder, const QString& reportPath)
{
    Database db;
    db.open(Database::connectionParams(folder));
    Report report(reportPath);
    for (;;) {
        const QString month = db.scalar(QStringLiteral("SELECT min(esedekes) FROM ugyfel_fiztip")).toString();
        const FeeGenerationResult r = GenerateFees(db, month);
        if (!r.error.isEmpty())
            std::fprintf(stderr, "generation: %s\n", qPrintable(r.error));
        else
            report.line("month " + month.toLatin1());
    }
}

[[noreturn]] void writeSettingsForever(const QString& path, const QString& reportPath)
{
    Report report(reportPath);
    IniFile ini(path);
    for (int i = ini.readInteger(QStringLiteral("Soak"), QStringLiteral("Szamlalo"), 0) + 1;; ++i) {
        ini.update([i](IniDocument& doc) {
            doc.setInteger(QStringLiteral("Soak"), QStringLiteral("Szamlalo"), i);
            doc.setText(QStringLiteral("Soak"), QStringLiteral("Kitoltes"), QString(200 + i % 500, u'x'));
        });
        report.line("settings " + QByteArray::number(i));
    }
}

[[noreturn]] void createForever(const QString& folder, const QString& reportPath)
{
    Report report(reportPath);
    for (int i = int(QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot).size());; ++i) {
        const QString database = QDir(folder).filePath(QStringLiteral("Data%1").arg(i));
        CreateDatabase(database, QStringLiteral("admin"), NewDatabaseContent::Demo);
        report.line("database " + QFile::encodeName(database));
    }
}

// --- the checks after a kill --------------------------------------------------------------------

struct Figures {
    int kills = 0;
    int corruptStores = 0;
    int lostCommits = 0;
    int lostUpdates = 0;
    int halfGenerated = 0; // an assignment whose items and due month disagree
    int damagedSettings = 0;
    int halfMadeDatabases = 0;
    int checkedCommits = 0;
};

bool storeIsWhole(Database& db, Figures& f)
{
    const QString check = db.scalar(QStringLiteral("PRAGMA integrity_check")).toString();
    if (check != u"ok") {
        ++f.corruptStores;
        std::printf("  damaged store: %s\n", qPrintable(check.left(200)));
        return false;
    }
    return true;
}

void checkPosts(const QString& folder, const QString& reportPath, Figures& f)
{
    Database db(QStringLiteral("ellenor"));
    db.open(Database::connectionParams(folder));
    if (!storeIsWhole(db, f))
        return;
    int lastCounter = 0;
    for (const QByteArray& line : reportLines(reportPath)) {
        const QList<QByteArray> parts = line.split(' ');
        if (parts[0] == "member") {
            ++f.checkedCommits;
            if (db.scalar(QStringLiteral("SELECT count(*) FROM ugyfel WHERE Ugyfel = :k"),
                          {{QStringLiteral("k"), parts[1].toInt()}})
                    .toInt()
                != 1) {
                ++f.lostCommits;
                std::printf("  lost member %s\n", parts[1].constData());
            }
        } else if (parts[0] == "counter") {
            ++f.checkedCommits;
            lastCounter = parts[1].toInt();
        }
    }
    const int stored = db.scalar(QStringLiteral("SELECT Szakosztaly FROM ugyfel WHERE Ugyfel = 1")).toInt();
    if (stored < lastCounter) {
        ++f.lostUpdates;
        std::printf("  counter row holds %d, %d was reported\n", stored, lastCounter);
    }
}

void checkFees(const QString& folder, const QString& reportPath, Figures& f)
{
    Database db(QStringLiteral("ellenor"));
    db.open(Database::connectionParams(folder));
    if (!storeIsWhole(db, f))
        return;
    // each assignment belongs to a member of its own: its items are its moves
    const int disagreeing = db.scalar(QStringLiteral("SELECT count(*) FROM ugyfel_fiztip a WHERE "
                                                     "(SELECT count(*) FROM dijfizet d WHERE d.ugyfel = a.ugyfel) != "
                                                     "(CAST(substr(a.esedekes, 1, 4) AS INTEGER) - %1) * 12 "
                                                     "+ CAST(substr(a.esedekes, 5, 2) AS INTEGER) - %2")
                                          .arg(kFirstMonth.left(4).toInt())
                                          .arg(kFirstMonth.mid(4, 2).toInt()))
                                .toInt();
    f.halfGenerated += disagreeing;
    if (disagreeing)
        std::printf("  %d assignments whose items and due month disagree\n", disagreeing);
    const QString due = db.scalar(QStringLiteral("SELECT min(esedekes) FROM ugyfel_fiztip")).toString();
    for (const QByteArray& line : reportLines(reportPath)) {
        ++f.checkedCommits;
        const QString month = QString::fromLatin1(line.split(' ')[1]);
        if (monthsBetween(month, due) <= 0) {
            ++f.lostCommits;
            std::printf("  month %s reported done, but assignments are still due in %s\n", qPrintable(month),
                        qPrintable(due));
        }
    }
}

void checkSettings(const QString& path, const QString& reportPath, Figures& f)
{
    const QList<QByteArray> lines = reportLines(reportPath);
    const int reported = lines.isEmpty() ? 0 : lines.last().split(' ')[1].toInt();
    f.checkedCommits += int(lines.size());
    const IniDocument doc = IniFile(path).read();
    const int stored = doc.integer(QStringLiteral("Soak"), QStringLiteral("Szamlalo"), 0);
    if (doc.text(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1")).isEmpty() || stored < reported) {
        ++f.damagedSettings;
        std::printf("  settings file: counter %d (reported %d), catalogue \"%s\"\n", stored, reported,
                    qPrintable(doc.text(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1"))));
    }
}

void checkNewDatabases(const QString& folder, const QString& reportPath, Figures& f)
{
    f.checkedCommits += int(reportLines(reportPath).size());
    for (const QString& name : QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString database = QDir(folder).filePath(name);
        if (!QFileInfo::exists(QDir(database).filePath(QString::fromLatin1(Database::kStoreFileName))))
            continue; // an empty folder: a start makes the database in it
        Database db(QStringLiteral("ellenor"));
        db.open(Database::connectionParams(database));
        if (!storeIsWhole(db, f))
            continue;
        if (db.scalar(QStringLiteral("SELECT count(*) FROM beallit")).toInt() != 1
            || db.scalar(QStringLiteral("SELECT count(*) FROM felhasznalo")).toInt() != 1
            || db.scalar(QStringLiteral("SELECT count(*) FROM irsz")).toInt() < 3000
            || db.scalar(QStringLiteral("SELECT count(*) FROM ugyfel")).toInt() == 0) {
            ++f.halfMadeDatabases;
            std::printf("  half-made database: %s\n", qPrintable(database));
        }
    }
}

// --- the soak -----------------------------------------------------------------------------------

void prepare(const QDir& root)
{
    Database::createStore(root.filePath(QStringLiteral("posts")));
    {
        Database db;
        db.open(Database::connectionParams(root.filePath(QStringLiteral("posts"))));
        db.exec(QStringLiteral(
            "INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam, Szakosztaly) VALUES (1, 'Számláló', 1, 0)"));
    }
    Database::createStore(root.filePath(QStringLiteral("fees")));
    {
        Database db;
        db.open(Database::connectionParams(root.filePath(QStringLiteral("fees"))));
        db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) "
                               "INSERT INTO ugyfel_fiztip (ugyfel, fiztip, honap, dij, esedekes) "
                               "SELECT i, 1, 1, 1000, '%2' FROM n")
                    .arg(kAssignments)
                    .arg(kFirstMonth));
    }
    IniFile(root.filePath(QStringLiteral("Zelvanor.ini")))
        .writeText(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1"),
                   QStringLiteral("1. Teszt adatbázis;/adat/Data;"));
}

int soak(int rounds, const QString& folder)
{
    const QDir root(folder);
    if (!QFileInfo::exists(root.filePath(QStringLiteral("posts"))))
        prepare(root);
    const QString self = QCoreApplication::applicationFilePath();
    const char* const kinds[] = {"posts", "fees", "settings", "databases"};
    Figures f;
    QRandomGenerator random(20261213);
    for (int round = 0; round < rounds; ++round) {
        const char* kind = kinds[round % 4];
        const QString report = root.filePath(QStringLiteral("%1.report").arg(QLatin1String(kind)));
        const QString target = QByteArray(kind) == "settings" ? root.filePath(QStringLiteral("Zelvanor.ini"))
                                                              : root.filePath(QLatin1String(kind));
        QDir().mkpath(QByteArray(kind) == "databases" ? target : root.path());
        const QString ready = report + QStringLiteral(".ready");
        QFile::remove(ready);
        const pid_t child = ::fork();
        if (child == 0) {
            ::execl(QFile::encodeName(self).constData(), "crash_soak", "--child", kind,
                    QFile::encodeName(target).constData(), QFile::encodeName(report).constData(), nullptr);
            ::_exit(127);
        }
        for (int waited = 0; !QFileInfo::exists(ready) && waited < 30000; waited += 5)
            QThread::msleep(5);
        QThread::msleep(random.bounded(400));
        ::kill(child, SIGKILL);
        int status = 0;
        ::waitpid(child, &status, 0);
        if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
            ++f.kills;
        else
            std::printf("round %d: the %s child ended by itself (status %d)\n", round, kind, status);
        try {
            if (QByteArray(kind) == "posts")
                checkPosts(target, report, f);
            else if (QByteArray(kind) == "fees")
                checkFees(target, report, f);
            else if (QByteArray(kind) == "settings")
                checkSettings(target, report, f);
            else
                checkNewDatabases(target, report, f);
        } catch (const Error& e) {
            ++f.corruptStores;
            std::printf("round %d (%s): %s\n", round, kind, qPrintable(e.message()));
        }
        if ((round + 1) % 30 == 0)
            std::printf("%d rounds, %d kills so far\n", round + 1, f.kills);
        std::fflush(stdout);
    }
    std::printf("\nkills: %d\ncorrupt stores: %d\nlost commits: %d (reported writes checked, summed over "
                "the rounds: %d)\nlost updates: %d\nassignments half generated: %d\ndamaged settings files: %d\n"
                "half-made new databases: %d\n",
                f.kills, f.corruptStores, f.lostCommits, f.checkedCommits, f.lostUpdates, f.halfGenerated,
                f.damagedSettings, f.halfMadeDatabases);
    return f.corruptStores + f.lostCommits + f.lostUpdates + f.halfGenerated + f.damagedSettings + f.halfMadeDatabases
                   == 0
               ? 0
               : 1;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    try {
        if (args.size() == 4 && args[0] == u"--child") {
            if (args[1] == u"posts")
                postForever(args[2], args[3]);
            if (args[1] == u"fees")
                generateForever(args[2], args[3]);
            if (args[1] == u"databases")
                createForever(args[2], args[3]);
            writeSettingsForever(args[2], args[3]);
        }
        const int rounds = args.value(0, QStringLiteral("300")).toInt();
        QTemporaryDir temporary;
        const QString folder = args.size() > 1 ? args[1] : temporary.path();
        QDir().mkpath(folder);
        std::printf("crash soak: %d rounds in %s\n", rounds, qPrintable(folder));
        return soak(rounds, folder);
    } catch (const Error& e) {
        std::fprintf(stderr, "%s\n", qPrintable(e.message()));
        return 2;
    }
}
