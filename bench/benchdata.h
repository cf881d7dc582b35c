// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The large databases of the benchmarks: a club register with realistic Hungarian members, their
// fee assignments and years of fee items, always the same for the same size. Kept in a header:
// every .cpp here is a program.
//
//   const QString folder = zv::bench::LargeDatabase();          // 100 000 members, made once
//   zv::bench::MakeBenchDatabase(folder, {2000, 6000, 20000});  // any size in any folder
//
// A database is made the way the program makes a new one (schema, postal codes, settings row,
// administrator "rendszergazda" with the password "admin"), then filled with prepared inserts in
// one transaction. A folder that already holds a finished database of the same size from this
// generator is reused as it is; a benchmark that changes rows should work on a copy
// (CopyBenchDatabase), so the next run starts from the same rows.
//
// What is in it, reckoned back from kBenchToday (2026-12-01):
// - the demo club's master data (4 membership types, 4 fee kinds: monthly, quarterly, yearly and
//   the one-off summer camp) and its sections plus a sixth, "Vízilabda";
// - ugyfel: the demo's made-up members (family names by frequency, accented given names,
//   married "-né" names, addresses from the postal-code table, birth and joining dates, about
//   12 % inactive), spread over the six sections;
// - ugyfel_fiztip: assignments spread evenly over the members, distinct fee kinds while a member
//   has at most four; each is next due in its own month from 202612 on: monthly fees 202612,
//   quarterly and yearly ones on their cycle from the member's joining month, the camp (every
//   12 months) 202707;
// - dijfizet: the past fee items of those assignments, spread evenly over the members and stored
//   month by month as fee generation writes them, so one member's items lie scattered through
//   the table; items of the last three months are paid by half the members, older ones by most.
#include "admin/demodata.h"
#include "admin/newdatabase.h"
#include "base/error.h"
#include "exchange/exportfile.h"
#include "exchange/htmlpage.h"
#include "exchange/memberimport.h"
#include "store/database.h"
#include "store/schema.h"
#include "store/statement.h"
#include "store/table.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>
#include <vector>

namespace zv::bench {

struct BenchSize {
    int members = 100000;
    int assignments = 300000;
    int items = 1000000;
    bool operator==(const BenchSize&) const = default;
};

inline const QDate kBenchToday{2026, 12, 1};

// A folder under the system's temporary folder, one per size.
inline QString DefaultBenchFolder(const BenchSize& size = {})
{
    return QDir(QDir::tempPath())
        .filePath(QStringLiteral("zelvanor-bench-%1-%2-%3").arg(size.members).arg(size.assignments).arg(size.items));
}

namespace detail {

// Written before generating ("keszul ...") and again when done ("kesz ..."): it tells a finished
// database of a given size from an interrupted one, and marks the folder as the generator's.
constexpr const char* kMarkerFile = "zelvanor-bench.txt";
// Raised whenever the generated rows change, so that older databases are made again.
constexpr int kGeneratorVersion = 1;
constexpr unsigned kMemberSeed = 20240917u;
constexpr std::uint64_t kFeeSeed = 20240918u;

inline QString markerText(const BenchSize& size, bool done)
{
    return QStringLiteral("%1 v%2 %3 %4 %5\n")
        .arg(done ? QStringLiteral("kesz") : QStringLiteral("keszul"))
        .arg(kGeneratorVersion)
        .arg(size.members)
        .arg(size.assignments)
        .arg(size.items);
}

inline void writeMarker(const QString& folder, const BenchSize& size, bool done)
{
    QFile f(QDir(folder).filePath(QString::fromLatin1(kMarkerFile)));
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(markerText(size, done).toLatin1()) < 0)
        throw Error(QStringLiteral("A jelzőfájl nem írható: %1").arg(f.fileName()));
}

inline QString readMarker(const QString& folder)
{
    QFile f(QDir(folder).filePath(QString::fromLatin1(kMarkerFile)));
    return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
}

inline QStringList storeFiles()
{
    const QString store = QString::fromLatin1(Database::kStoreFileName);
    return {store, store + QStringLiteral("-journal"), QString::fromLatin1(Database::kLockFileName),
            QString::fromLatin1(kMarkerFile)};
}

// splitmix64: the same numbers on every platform and library.
class Rng {
public:
    explicit Rng(std::uint64_t seed) : m_state(seed) {}
    std::uint64_t next()
    {
        std::uint64_t z = (m_state += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    int below(int n) { return int(next() % std::uint64_t(n)); }
    bool percent(int p) { return below(100) < p; }

private:
    std::uint64_t m_state;
};

// Months are counted as year * 12 + (month - 1).
inline int monthIndex(const QDate& d)
{
    return d.year() * 12 + d.month() - 1;
}
inline QString monthText(int index)
{
    return QStringLiteral("%1%2").arg(index / 12).arg(index % 12 + 1, 2, 10, QLatin1Char('0'));
}

struct FeeKind {
    int key;
    int months; // between two items
    double amount;
    bool oneOff;
};

inline std::vector<FeeKind> readFeeKinds(Database& db)
{
    std::vector<FeeKind> kinds;
    Statement st(db.handle(), QStringLiteral("SELECT fiztip, ido, osszeg, eseti FROM fiztip ORDER BY fiztip"));
    ResetGuard guard(st);
    while (st.step()) {
        // A one-off fee (the summer camp) comes round once a year.
        const bool oneOff = st.column(3).toString() == u"I";
        kinds.push_back(
            {int(st.columnInt64(0)), oneOff ? 12 : int(st.columnInt64(1)), st.column(2).toDouble(), oneOff});
    }
    if (kinds.empty())
        throw Error(QStringLiteral("Nincs díjtípus a tesztadatbázisban."));
    return kinds;
}

struct Assignment {
    int kind; // index into the fee kinds
    int due;  // month of the next item
};

// Members go in with the demo's own generator, spread over six sections.
inline std::vector<int> insertMembers(Database& db, Rng& rng, int count)
{
    std::vector<DemoMember> members = MakeDemoMembers(count, kMemberSeed, kBenchToday);
    db.exec(QStringLiteral("INSERT INTO szakosztaly (Szakosztaly_nev) VALUES ('Vízilabda')"));
    const int sixth = db.scalar(QStringLiteral("SELECT MAX(Szakosztaly) FROM szakosztaly")).toInt();
    std::vector<int> joined;
    joined.reserve(members.size());
    for (DemoMember& m : members) {
        if (rng.below(6) == 0)
            m.section = sixth;
        joined.push_back(monthIndex(m.joined));
    }
    AppendMembers(db, members);
    return joined;
}

// Assignments of every member, stored member by member.
inline std::vector<std::vector<Assignment>> insertAssignments(Database& db, Rng& rng, const BenchSize& size,
                                                              const std::vector<FeeKind>& kinds,
                                                              const std::vector<int>& joined)
{
    const int first = monthIndex(kBenchToday);
    const int camp = monthIndex(QDate(kBenchToday.year() + 1, 7, 1)); // next summer
    std::vector<std::vector<Assignment>> all(size_t(size.members));
    Statement st(
        db.handle(),
        QStringLiteral("INSERT INTO ugyfel_fiztip (ugyfel, fiztip, honap, dij, esedekes) VALUES (?, ?, ?, ?, ?)"));
    const int n = int(kinds.size());
    for (int m = 0; m < size.members; ++m) {
        const int count = size.assignments / size.members + (m < size.assignments % size.members ? 1 : 0);
        const int start = rng.below(n);
        for (int t = 0; t < count; ++t) {
            const int kind = (start + t) % n;
            const FeeKind& k = kinds[size_t(kind)];
            // The first month of the member's cycle (from the joining month) not yet generated.
            const int due = k.oneOff ? camp : first + ((joined[size_t(m)] - first) % k.months + k.months) % k.months;
            all[size_t(m)].push_back({kind, due});
            st.bindAll({m + 1, k.key, k.months, k.amount, monthText(due)});
            st.run();
        }
    }
    return all;
}

// The fee items behind the assignments, stored month by month as fee generation writes them.
inline void insertItems(Database& db, Rng& rng, const BenchSize& size, const std::vector<FeeKind>& kinds,
                        const std::vector<std::vector<Assignment>>& assignments)
{
    struct Item {
        int member;
        int kind;
        int month;
        int paidAfter; // days after the first of the month; -1 unpaid
    };
    std::vector<Item> items;
    items.reserve(size_t(size.items));
    const int recent = monthIndex(kBenchToday) - 3;
    for (int m = 0; m < size.members; ++m) {
        const int count = size.items / size.members + (m < size.items % size.members ? 1 : 0);
        // A member without assignments keeps the items of a fee assigned once.
        const std::vector<Assignment> own = assignments[size_t(m)].empty()
                                                ? std::vector<Assignment>{{0, monthIndex(kBenchToday)}}
                                                : assignments[size_t(m)];
        for (int t = 0; t < count; ++t) {
            const Assignment& a = own[size_t(t) % own.size()];
            const int month = a.due - kinds[size_t(a.kind)].months * (t / int(own.size()) + 1);
            const bool paid = rng.percent(month < recent ? 93 : 50);
            items.push_back({m + 1, a.kind, month, paid ? rng.below(41) : -1});
        }
    }
    std::stable_sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
        return a.month != b.month ? a.month < b.month : a.member < b.member;
    });
    Statement st(db.handle(),
                 QStringLiteral("INSERT INTO dijfizet (ugyfel, fiztip, esedekes, dij, dat_fizetve, fizetve, bizonylat) "
                                "VALUES (?, ?, ?, ?, ?, ?, ?)"));
    int receipt = 0;
    for (const Item& it : items) {
        QVariant paidOn, number;
        if (it.paidAfter >= 0) {
            const QDate day = QDate(it.month / 12, it.month % 12 + 1, 1).addDays(it.paidAfter);
            paidOn = day;
            number = QStringLiteral("PT-%1/%2").arg(day.year()).arg(++receipt, 7, 10, QLatin1Char('0'));
        }
        const FeeKind& k = kinds[size_t(it.kind)];
        st.bindAll({it.member, k.key, monthText(it.month), k.amount, paidOn,
                    paidOn.isNull() ? QStringLiteral("N") : QStringLiteral("I"), number});
        st.run();
    }
}

inline void generate(const QString& folder, const BenchSize& size)
{
    CreateDatabase(folder, QStringLiteral("admin"));
    Database db(QStringLiteral("benchdata"));
    db.open(Database::connectionParams(folder));
    // Nothing to protect while generating: a crash leaves the marker unfinished, and the next
    // run starts again.
    db.exec(QStringLiteral("PRAGMA synchronous = OFF"));
    db.exec(QStringLiteral("PRAGMA cache_size = -262144"));
    Rng rng(kFeeSeed);
    Database::WriteTransaction txn(db);
    FillDemoClub(db);
    const std::vector<int> joined = insertMembers(db, rng, size.members);
    const std::vector<FeeKind> kinds = readFeeKinds(db);
    const auto assignments = insertAssignments(db, rng, size, kinds, joined);
    insertItems(db, rng, size, kinds, assignments);
    txn.commit();
}

} // namespace detail

// Makes the database in `folder` unless it already holds a finished one of this size from this
// generator; true when it was made now. A folder holding some other database is refused and
// left alone.
inline bool MakeBenchDatabase(const QString& folder, const BenchSize& size = {})
{
    if (size.members <= 0 || size.assignments < 0 || size.items < 0)
        throw Error(QStringLiteral("Hibás méret: a tagok száma legyen pozitív, a többi nem negatív."));
    const QDir dir(folder);
    const QString marker = detail::readMarker(folder);
    const bool hasStore = QFileInfo::exists(dir.filePath(QString::fromLatin1(Database::kStoreFileName)));
    if (hasStore && marker == detail::markerText(size, true))
        return false;
    if (hasStore && marker.isEmpty())
        throw Error(QStringLiteral("A mappában olyan adatbázis van, amelyet nem a tesztadat-készítő hozott létre: %1")
                        .arg(folder));
    if (!QDir().mkpath(folder))
        throw Error(QStringLiteral("A mappa nem hozható létre: %1").arg(folder));
    for (const QString& name : detail::storeFiles())
        QFile::remove(dir.filePath(name));
    detail::writeMarker(folder, size, false);
    detail::generate(folder, size);
    detail::writeMarker(folder, size, true);
    return true;
}

// The command line of a benchmark made of parts, `bench [folder [part...]]`: without parts every
// part runs.
struct PartsCommandLine {
    explicit PartsCommandLine(const QStringList& arguments) : folder(arguments.value(1)), parts(arguments.mid(2)) {}
    bool wants(const char* part) const { return parts.isEmpty() || parts.contains(QLatin1String(part)); }
    QString folder; // empty: the standard one
    QStringList parts;
};

// The standard database for `members` members (three fee assignments and ten fee items each) in
// its default folder, made when missing; returns the folder.
inline QString LargeDatabase(int members = 100000)
{
    const BenchSize size{members, 3 * members, 10 * members};
    QString folder = DefaultBenchFolder(size);
    MakeBenchDatabase(folder, size);
    return folder;
}

// Copies a benchmark database into `to`, replacing what is there, for benchmarks that change rows.
inline void CopyBenchDatabase(const QString& from, const QString& to)
{
    const QDir src(from), dst(to);
    if (!QDir().mkpath(to))
        throw Error(QStringLiteral("A mappa nem hozható létre: %1").arg(to));
    for (const QString& name : detail::storeFiles())
        QFile::remove(dst.filePath(name));
    for (const QString& name :
         {QString::fromLatin1(Database::kStoreFileName), QString::fromLatin1(detail::kMarkerFile)}) {
        if (!QFile::copy(src.filePath(name), dst.filePath(name)))
            throw Error(QStringLiteral("A fájl nem másolható: %1").arg(src.filePath(name)));
    }
}

// A line of /proc/self/status in MB ("VmHWM", "VmRSS"); -1 when it cannot be read.
inline double StatusMb(const char* key)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : f.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(line.indexOf(':') + 1).trimmed().split(' ').value(0).toDouble() / 1024.0;
    }
    return -1;
}

// The member list as the main window sets it up: every field, ordered by name, with its lookups.
struct MemberList {
    explicit MemberList(Database& db)
        : types(db, QStringLiteral("tipus")), sections(db, QStringLiteral("szakosztaly")),
          members(db, QStringLiteral("ugyfel"))
    {
        types.setOrderFields(QStringLiteral("Tipus"));
        sections.setOrderFields(QStringLiteral("Szakosztaly_nev"));
        setupMemberFields(members, types, sections);
        members.fieldByName(QStringLiteral("Sorszam")).setDisplayFormat(QStringLiteral("00000"));
        members.setOrderFields(QStringLiteral("ugyfel_nev"));
        types.open();
        sections.open();
        members.open();
    }
    Table types, sections, members;
};

// The member list's HTML page: the member grid's four columns.
inline HtmlPage MemberHtmlPage(const DataSet& members)
{
    HtmlPage page;
    page.title = QStringLiteral("Tagsági lista");
    page.listWidth = 448;
    page.columns = {{members.fieldByName(QStringLiteral("Sorszam")).index(), QStringLiteral("sorszám"), 60},
                    {members.fieldByName(QStringLiteral("Ugyfel_nev")).index(), QStringLiteral("egyesületi tag"), 108},
                    {members.fieldByName(QStringLiteral("szakosztaly_nev")).index(), QStringLiteral("szakosztály"), 65},
                    {members.fieldByName(QStringLiteral("Dat_tag")).index(), QStringLiteral("tagság dat."), 80}};
    return page;
}

// An import file of the 18 items of every member, as a spreadsheet would save them.
inline QByteArray ImportFileOf(const DataSet& members)
{
    const QStringList& names = ImportFieldNames();
    QByteArray file = names.join(QLatin1Char(';')).toUtf8() + "\r\n";
    for (int r = 0; r < members.recordCount(); ++r) {
        QStringList items;
        for (const QString& n : names)
            items << textOfValue(members.fieldByName(n).valueAt(r));
        file += items.join(QLatin1Char(';')).toUtf8() + "\r\n";
    }
    return file;
}

} // namespace zv::bench
