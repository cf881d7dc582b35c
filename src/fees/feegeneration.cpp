// SPDX-License-Identifier: GPL-3.0-or-later
#include "fees/feegeneration.h"

#include "base/error.h"
#include "base/textutil.h"
#include "store/database.h"
#include "store/statement.h"

#include <QDate>

#include <algorithm>
#include <exception>
#include <map>

#include <limits>
#include <optional>
#include <vector>

namespace zv {

namespace {

// Rows read at a time; the due rows among them are written in one transaction. Large enough
// that commits cost little, small enough that other copies wait only a moment for the lock.
constexpr int kChunkRows = 4096;
// Due rows moved by one statement and given their items by another: a server then answers a
// few statements per chunk instead of several per row.
constexpr int kRowsPerStatement = 512;
// A unit whose commit fails is written again in this many parts.
constexpr size_t kShrink = 16;
// The longest list of rows left without an item that one message shows.
constexpr int kListedRows = 20;

struct AssignmentRow {
    qint64 key = 0;
    QVariant member;
    QVariant feeKind;
    QVariant interval;
    QVariant amount;
    QVariant due;
};

// A due row with the month it moves on to, and its place in its unit.
struct DueRow {
    const AssignmentRow* row;
    QString next;
    size_t place;
};

class Run {
public:
    Run(Database& db, const QString& month, const Progress& progress, FeeGenerationResult& result)
        : m_db(db), m_h(db.handle()), m_month(month), m_progress(progress), m_result(result),
          m_read(m_h, QStringLiteral("SELECT ugyfel_fiztip, ugyfel, fiztip, honap, dij, esedekes "
                                     "FROM ugyfel_fiztip WHERE ugyfel_fiztip > ? "
                                     "ORDER BY ugyfel_fiztip LIMIT ?")),
          // The row is moved only while it holds exactly what was read.
          m_move(m_h, QStringLiteral("UPDATE ugyfel_fiztip SET esedekes = ? WHERE ugyfel_fiztip = ? "
                                     "AND ugyfel IS NOT DISTINCT FROM ? AND fiztip IS NOT DISTINCT FROM ? "
                                     "AND honap IS NOT DISTINCT FROM ? AND dij IS NOT DISTINCT FROM ? "
                                     "AND esedekes IS NOT DISTINCT FROM ?")),
          m_add(m_h, itemInsert(1)), m_mark(m_h, QStringLiteral("SAVEPOINT fee_row")),
          m_release(m_h, QStringLiteral("RELEASE fee_row")), m_undo(m_h, QStringLiteral("ROLLBACK TO fee_row"))
    {
    }

    void run()
    {
        qint64 last = std::numeric_limits<qint32>::min(); // keys are 32-bit
        std::vector<AssignmentRow> chunk;
        while (readChunk(last, chunk)) {
            last = chunk.back().key;
            processUnit(chunk.data(), chunk.size());
        }
    }

private:
    static QString itemInsert(int rows)
    {
        return QStringLiteral("INSERT INTO dijfizet (ugyfel, fiztip, esedekes, dij, dat_fizetve, fizetve, bizonylat) "
                              "VALUES ")
               + QStringList(rows, QStringLiteral("(?, ?, ?, ?, NULL, 'N', NULL)")).join(QStringLiteral(", "));
    }

    // Moves each of `rows` due rows that still holds what was read, and names the rows moved.
    // The values are typed, so that a server compares them as the columns' own types.
    static QString manyMoves(int rows)
    {
        return QStringLiteral("UPDATE ugyfel_fiztip SET esedekes = v.column2 FROM (VALUES %1) AS v "
                              "WHERE ugyfel_fiztip.ugyfel_fiztip = v.column1 "
                              "AND ugyfel_fiztip.ugyfel IS NOT DISTINCT FROM v.column3 "
                              "AND ugyfel_fiztip.fiztip IS NOT DISTINCT FROM v.column4 "
                              "AND ugyfel_fiztip.honap IS NOT DISTINCT FROM v.column5 "
                              "AND ugyfel_fiztip.dij IS NOT DISTINCT FROM v.column6 "
                              "AND ugyfel_fiztip.esedekes IS NOT DISTINCT FROM v.column7 "
                              "RETURNING ugyfel_fiztip")
            .arg(QStringList(rows, QStringLiteral("(CAST(? AS INTEGER), ?, CAST(? AS INTEGER), CAST(? AS INTEGER), "
                                                  "CAST(? AS INTEGER), CAST(? AS REAL), ?)"))
                     .join(QStringLiteral(", ")));
    }

    // Whether the typed comparison of a group reads the row's values as they are stored: the
    // file store keeps any value in any column, and such a row is compared as it is, alone.
    static bool typedAsStored(const AssignmentRow& row)
    {
        const auto whole = [](const QVariant& v) {
            return v.isNull() || v.typeId() == QMetaType::LongLong || v.typeId() == QMetaType::Int;
        };
        return whole(row.member) && whole(row.feeKind) && whole(row.interval)
               && (whole(row.amount) || row.amount.typeId() == QMetaType::Double)
               && row.due.typeId() == QMetaType::QString;
    }

    Statement& cached(std::map<int, Statement>& cache, int rows, QString (*text)(int))
    {
        auto it = cache.find(rows);
        if (it == cache.end())
            it = cache.emplace(rows, Statement(m_h, text(rows))).first;
        return it->second;
    }

    bool readChunk(qint64 after, std::vector<AssignmentRow>& rows)
    {
        rows.clear();
        m_read.bindAll({after, kChunkRows});
        ResetGuard guard(m_read); // no read lock is kept while writing
        while (m_read.step())
            rows.push_back({m_read.columnInt64(0), m_read.column(1), m_read.column(2), m_read.column(3),
                            m_read.column(4), m_read.column(5)});
        return !rows.empty();
    }

    // What one unit of rows did; it counts in the result only once it is committed.
    struct UnitResult {
        int visited = 0;
        int created = 0;
        int movedMeanwhile = 0;
        QList<UnadvancedAssignment> unadvanced;
        std::vector<size_t> unadvancedPlaces;

        // A row failed at `place`: the unit ends before it.
        void endBefore(size_t place)
        {
            visited = int(place);
            while (!unadvancedPlaces.empty() && unadvancedPlaces.back() >= place) {
                unadvancedPlaces.pop_back();
                unadvanced.removeLast();
            }
        }
    };

    void keep(const UnitResult& unit)
    {
        m_result.visited += unit.visited;
        m_result.created += unit.created;
        m_result.movedMeanwhile += unit.movedMeanwhile;
        m_result.unadvanced += unit.unadvanced;
    }

    // Visits the rows of a unit, then writes its due rows in one transaction. A break in the
    // visit (the progress throwing) keeps the rows before it; a row the store refuses
    // keeps the rows before that row. A commit the store refuses (another copy's read lock held
    // past the wait, a disk too full for the unit's journal) undoes the whole unit; it is then
    // written again in smaller units, down to single rows, so that the rows a smaller unit gets
    // through are kept, and what the result counts is what is stored.
    void processUnit(const AssignmentRow* rows, size_t count)
    {
        const int visitedBefore = m_result.visited;
        UnitResult unit;
        std::vector<DueRow> due;
        std::exception_ptr brokenOff;
        for (size_t i = 0; i < count; ++i) {
            const AssignmentRow& row = rows[i];
            try {
                m_progress.setStep(visitedBefore + unit.visited + 1);
            } catch (...) {
                brokenOff = std::current_exception();
                break;
            }
            if (row.due.toString() == m_month) {
                UnadvancedAssignment::Reason why{};
                if (const std::optional<QString> next = NextDueMonth(m_month, row.interval, &why)) {
                    due.push_back({&row, *next, i});
                } else {
                    unit.unadvanced.append({int(row.key), row.member, row.feeKind, why, row.interval});
                    unit.unadvancedPlaces.push_back(i);
                }
            }
            ++unit.visited;
        }
        if (due.empty()) {
            keep(unit);
            if (brokenOff)
                std::rethrow_exception(brokenOff);
            return;
        }
        std::optional<Database::WriteTransaction> txn(std::in_place, m_db);
        bool whole = true; // false once a row is half written and could not be undone
        size_t failedAt = count;
        try {
            writeDue(due, txn, unit, whole, failedAt);
        } catch (...) {
            // What is done before the refused row stays, as one commit.
            unit.endBefore(failedAt);
            if (whole && m_db.inTransaction() && tryCommit(*txn))
                keep(unit);
            throw;
        }
        if (tryCommit(*txn)) {
            keep(unit);
            if (brokenOff)
                std::rethrow_exception(brokenOff);
            return;
        }
        txn.reset(); // rolls the unit back
        if (brokenOff)
            std::rethrow_exception(brokenOff);
        if (count == 1)
            throw Error(m_commitError);
        const size_t part = std::max<size_t>(1, count / kShrink);
        for (size_t from = 0; from < count; from += part)
            processUnit(rows + from, std::min(part, count - from));
    }

    bool tryCommit(Database::WriteTransaction& txn)
    {
        try {
            txn.commit();
            return true;
        } catch (const Error& e) {
            m_commitError = e.message();
            return false;
        }
    }

    // Stores the items and the moved due months, a statement's worth of rows at a time, in key
    // order. When a group's statement is refused (which spoils the whole transaction on a
    // server), the unit's writes are undone and done again row by row, so that the refused row
    // is named and the rows before it are kept. `failedAt` is the place of the row being written.
    void writeDue(const std::vector<DueRow>& due, std::optional<Database::WriteTransaction>& txn, UnitResult& unit,
                  bool& whole, size_t& failedAt)
    {
        size_t from = 0;
        bool refused = false;
        while (from < due.size() && !refused) {
            size_t to = from;
            while (to < due.size() && to - from < size_t(kRowsPerStatement) && typedAsStored(*due[to].row))
                ++to;
            failedAt = due[from].place;
            if (to == from) {
                processDue(due[from], unit, whole);
                ++from;
                continue;
            }
            try {
                writeGroup(due, from, to, unit);
                from = to;
            } catch (const Error&) {
                refused = true;
            }
        }
        if (!refused)
            return;
        txn.reset();
        txn.emplace(m_db);
        unit.created = 0;
        unit.movedMeanwhile = 0;
        for (const DueRow& row : due) {
            failedAt = row.place;
            processDue(row, unit, whole);
        }
    }

    void writeGroup(const std::vector<DueRow>& due, size_t from, size_t to, UnitResult& unit)
    {
        const int rows = int(to - from);
        Statement& move = cached(m_moves, rows, &Run::manyMoves);
        QVariantList values;
        values.reserve(rows * 7);
        for (size_t i = from; i < to; ++i) {
            const AssignmentRow& r = *due[i].row;
            values << r.key << due[i].next << r.member << r.feeKind << r.interval << r.amount << r.due;
        }
        move.bindAll(values);
        std::vector<qint64> moved;
        {
            ResetGuard guard(move);
            while (move.step())
                moved.push_back(move.columnInt64(0));
        }
        std::sort(moved.begin(), moved.end());
        values.clear();
        int created = 0;
        for (size_t i = from; i < to; ++i) {
            const AssignmentRow& r = *due[i].row;
            if (!std::binary_search(moved.begin(), moved.end(), r.key))
                continue;
            values << r.member << r.feeKind << m_month << r.amount;
            ++created;
        }
        if (created > 0) {
            Statement& add = cached(m_adds, created, &Run::itemInsert);
            add.bindAll(values);
            add.run();
        }
        unit.created += created;
        unit.movedMeanwhile += rows - created;
    }

    // Stores one row's item and its moved due month together.
    void processDue(const DueRow& due, UnitResult& unit, bool& whole)
    {
        const AssignmentRow& row = *due.row;
        m_mark.run();
        try {
            m_move.bindAll({due.next, row.key, row.member, row.feeKind, row.interval, row.amount, row.due});
            m_move.run();
            if (m_move.changes() == 0) {
                ++unit.movedMeanwhile;
                m_release.run();
                return;
            }
            m_add.bindAll({row.member, row.feeKind, m_month, row.amount});
            m_add.run();
            m_release.run();
            ++unit.created;
        } catch (...) {
            try {
                m_undo.run();
                m_release.run();
            } catch (const Error&) {
                whole = false;
            }
            throw;
        }
    }

    Database& m_db;
    Connection* m_h;
    const QString& m_month;
    const Progress& m_progress;
    FeeGenerationResult& m_result;
    Statement m_read;
    Statement m_move;
    Statement m_add;
    Statement m_mark;
    Statement m_release;
    Statement m_undo;
    std::map<int, Statement> m_moves;
    std::map<int, Statement> m_adds;
    QString m_commitError;
};

QString reasonText(const UnadvancedAssignment& row, const QString& month)
{
    switch (row.reason) {
    case UnadvancedAssignment::Reason::NoInterval:
        return QStringLiteral("nincs megadva, hány havonta esedékes");
    case UnadvancedAssignment::Reason::IntervalNotWhole:
        return QStringLiteral("a havi gyakorisága (\u201e%1\u201d) nem egész szám").arg(row.interval.toString());
    case UnadvancedAssignment::Reason::BeyondTheCalendar:
        return QStringLiteral("a következő esedékes hónap a 9999. év utánra (vagy az 1. év elé) esne");
    case UnadvancedAssignment::Reason::NotAMonth:
        break;
    }
    return QStringLiteral("a(z) \u201e%1\u201d nem valódi hónap").arg(month);
}

QString nameOr(Database& db, const QString& sql, const QVariant& key, const QString& fallback)
{
    const QString name = key.isNull() ? QString() : db.scalar(sql, {{QStringLiteral("k"), key}}).toString();
    return name.isEmpty() ? fallback : name;
}

} // namespace

std::optional<QString> NextDueMonth(const QString& month, const QVariant& interval, UnadvancedAssignment::Reason* why)
{
    using Reason = UnadvancedAssignment::Reason;
    const auto fail = [why](Reason reason) -> std::optional<QString> {
        if (why)
            *why = reason;
        return std::nullopt;
    };
    constexpr qint64 kLongest = 9999 * 12;
    const int type = interval.typeId();
    if (interval.isNull())
        return fail(Reason::NoInterval);
    if (type != QMetaType::LongLong && type != QMetaType::Int)
        return fail(Reason::IntervalNotWhole);
    const int year = TextToIntLoose(month.mid(0, 4));
    const int monthOfYear = TextToIntLoose(month.mid(4, 2));
    if (year < 1 || year > 9999 || monthOfYear < 1 || monthOfYear > 12)
        return fail(Reason::NotAMonth);
    const qint64 months = interval.toLongLong();
    if (months > kLongest || months < -kLongest)
        return fail(Reason::BeyondTheCalendar);
    const QDate next = QDate(year, monthOfYear, 1).addMonths(int(months));
    if (!next.isValid() || next.year() < 1 || next.year() > 9999)
        return fail(Reason::BeyondTheCalendar);
    return next.toString(QStringLiteral("yyyyMM"));
}

FeeGenerationResult GenerateFees(Database& db, const QString& month, const Progress& progress)
{
    FeeGenerationResult result;
    try {
        progress.setTotal(db.scalar(QStringLiteral("SELECT count(*) FROM ugyfel_fiztip")).toInt());
        Run(db, month, progress, result).run();
    } catch (const Error& e) {
        result.error = e.message();
    }
    return result;
}

QString FeeGenerationMessage(Database& db, const QString& month, const FeeGenerationResult& result)
{
    QStringList parts;
    if (!result.error.isEmpty()) {
        parts << QStringLiteral("A tagdíjak generálása hiba miatt megszakadt:\n%1\n"
                                "Az addig elkészült %2 tétel és a díjak új esedékes hónapja megmaradt.")
                     .arg(result.error)
                     .arg(result.created);
    }
    if (result.movedMeanwhile > 0) {
        parts << QStringLiteral("%1 díjhoz nem készült tétel, mert egy másik felhasználó a generálás közben "
                                "módosította. Futtassa újra a(z) „%2” hónap generálását: az azóta is "
                                "esedékes díjak akkor elkészülnek.")
                     .arg(result.movedMeanwhile)
                     .arg(month);
    }
    if (!result.unadvanced.isEmpty()) {
        QStringList lines;
        lines << QStringLiteral("%1 díjhoz nem készült tétel, mert a következő esedékes hónapja nem "
                                "számítható ki:")
                     .arg(result.unadvanced.size());
        for (const UnadvancedAssignment& row : result.unadvanced.mid(0, kListedRows)) {
            const QString member = nameOr(db, QStringLiteral("SELECT Ugyfel_nev FROM ugyfel WHERE Ugyfel = :k"),
                                          row.member, QStringLiteral("tag %1").arg(row.member.toString()));
            const QString kind = nameOr(db, QStringLiteral("SELECT fiztip_nev FROM fiztip WHERE fiztip = :k"),
                                        row.feeKind, QStringLiteral("jogcím %1").arg(row.feeKind.toString()));
            const QString why = reasonText(row, month);
            lines << QStringLiteral("  %1 \u2013 %2: %3").arg(member, kind, why);
        }
        if (result.unadvanced.size() > kListedRows)
            lines << QStringLiteral("  \u2026 és még %1 díj").arg(result.unadvanced.size() - kListedRows);
        lines << QStringLiteral("Törölje, majd vegye fel újra ezeket a díjakat a tag díjainál.");
        parts << lines.join(u'\n');
    }
    return parts.join(QStringLiteral("\n\n"));
}

} // namespace zv
