/*
 * Serves the rows of one SQL query through DataSet, read-only, without reading them all at once.
 * openRows checks that the text is a single statement that gives rows, counts its rows, reads the
 * first 1000 and derives the column definitions from them. storedRow then finds a row in the
 * cached runs of consecutive rows, or reads a new run with LIMIT and OFFSET over the query wrapped
 * as a subquery. Runs are keyed by their first row and stamped from a clock, and the ones used
 * longest ago are dropped once more than kKeptRows rows are held. Every write and filtering
 * throws, and reread drops the cache and counts again.
 */
#include "store/cursorquery.h"

#include "base/error.h"
#include "store/database.h"
#include "store/sqlsplit.h"
#include "store/statement.h"

#include <QSet>

namespace zv {

namespace {

// The first run and every jump read 1000 rows; reading on in order doubles the run up to 65536.
constexpr int kFirstRun = 1000;
constexpr int kLongestRun = 65536;

[[noreturn]] void readOnly()
{
    throw Error(QStringLiteral("A lekérdezés eredménye csak olvasható."));
}

} // namespace

CursorQuery::CursorQuery(Database& db, QObject* parent) : DataSet(db, parent)
{
}

CursorQuery::~CursorQuery()
{
    close();
}

void CursorQuery::setSql(const QString& sql)
{
    if (isActive())
        throw Error(QStringLiteral("A lekérdezés szövege csak zárt lekérdezésben módosítható."));
    // Trailing semicolons go because the text is wrapped in parentheses: "SELECT 1 ;;" becomes
    // "SELECT 1".
    m_sql = sql.trimmed();
    while (m_sql.endsWith(QLatin1Char(';')))
        m_sql = m_sql.chopped(1).trimmed();
}

int CursorQuery::keptRows() const
{
    int kept = 0;
    // The rows held in all runs, measured against kKeptRows.
    for (const auto& [first, run] : m_runs)
        kept += int(run.rows.size());
    return kept;
}

int CursorQuery::countRows() const
{
    const UncollectedStatements usersText;
    // The newlines around the user's text keep a trailing "--" comment from swallowing the closing
    // parenthesis.
    return database().scalar(QStringLiteral("SELECT count(*) FROM (\n%1\n) AS zv_rows").arg(m_sql)).toInt();
}

QList<QVariantList> CursorQuery::readRun(int first, int size) const
{
    const UncollectedStatements usersText;
    Statement st(database().handle(), QStringLiteral("SELECT * FROM (\n%1\n) AS zv_rows LIMIT %2 OFFSET %3").arg(m_sql).arg(size).arg(first));
    ResetGuard guard(st);  // no read lock outlives the run
    QList<QVariantList> rows;
    rows.reserve(size);
    while (st.step()) {
        QVariantList row;
        row.reserve(m_columns);
        for (int i = 0; i < m_columns; ++i)
            row << st.column(i);
        rows << row;
    }
    return rows;
}

void CursorQuery::openRows()
{
    const UncollectedStatements usersText;
    // Prepared only to check the text and to read column names and declared types; the rows come
    // from readRun.
    Statement st(database().handle(), m_sql);
    if (!st.isValid() || st.columnCount() == 0)
        throw Error(QStringLiteral("Az SQL utasítás nem ad vissza sorokat, ezért nem nyitható meg "
                                   "lekérdezésként."));
    // After the first statement, only comments and blanks may follow.
    if (!SkipLeadingComments(st.tail()).trimmed().isEmpty())
        throw Error(QStringLiteral("Egy lekérdezés csak egy SQL utasításból állhat."));
    m_columns = st.columnCount();
    m_count = countRows();
    m_runs.clear();
    m_lastEnd = -1;
    const QList<QVariantList> head = readRun(0, kFirstRun);

    QList<ColumnDef> columns;
    QSet<QString> used;
    for (int i = 0; i < m_columns; ++i) {
        QString name = st.columnName(i);
        // Names are told apart without regard to case: columns "a", "A" and "a" become "a", "A_1"
        // and "a_2".
        for (int k = 1; used.contains(name.toUpper()); ++k)
            name = st.columnName(i) + QStringLiteral("_%1").arg(k);
        used.insert(name.toUpper());
        ColumnDef c{name, FieldType::Alpha, 0};
        if (const QString declared = st.columnDeclType(i); !declared.isEmpty()) {
            c.type = typeFromDeclared(declared, &c.size);
        } else {
            // a computed column: typed by its first value among the first rows; texts of any length
            c.type = FieldType::Memo;
            for (const QVariantList& row : head) {
                const QVariant& v = row[i];
                if (v.isNull())
                    continue;
                // The first non-null value in the head decides: a 64-bit integer gives Integer, a
                // double gives Number, and anything else gives Memo; a column that is null
                // throughout stays Memo.
                c.type = v.typeId() == QMetaType::LongLong ? FieldType::Integer
                         : v.typeId() == QMetaType::Double ? FieldType::Number
                                                            : FieldType::Memo;
                break;
            }
        }
        columns << c;
    }
    setStoredFields(columns);
    // The head is kept as the run at row 0, and m_lastEnd marks its end, so asking for row
    // head.size() next counts as reading on.
    m_runs[0] = Run{head, ++m_clock};
    m_lastEnd = int(head.size());
    m_nextSize = kFirstRun;
}

void CursorQuery::closeRows()
{
    m_runs.clear();
    m_count = 0;
    m_lastEnd = -1;
}

QVariantList CursorQuery::storedRow(int row) const
{
    // upper_bound and one step back find the run starting at or before the row; it is a hit when
    // the row falls within that run, which then gets a fresh use stamp.
    auto at = m_runs.upper_bound(row);
    if (at != m_runs.begin()) {
        --at;
        if (row < at->first + at->second.rows.size()) {
            at->second.used = ++m_clock;
            return at->second.rows[row - at->first];
        }
    }
    // reading on in order takes ever longer runs; a jump starts short, a little before the row
    int first;
    // With the head covering rows 0 to 999, row 1000 reads 2000 rows from 1000, and row 3000 then
    // reads 4000; a jump to row 50000 reads 1000 rows from 49750.
    if (row == m_lastEnd) {
        first = row;
        m_nextSize = std::min(m_nextSize * 2, kLongestRun);
    } else {
        first = std::max(0, row - kFirstRun / 4);
        m_nextSize = kFirstRun;
    }
    QList<QVariantList> rows = readRun(first, m_nextSize);
    // When fewer rows come back than the wanted row needs, the run is padded with rows of
    // m_columns nulls up to that row.
    if (row - first >= rows.size()) {
        // another copy deleted rows since the count: the missing ones show empty
        rows.resize(row - first + 1, QVariantList(m_columns));
    }
    m_lastEnd = first + int(rows.size());
    const QVariantList result = rows[row - first];
    // A run already starting at `first` is replaced by the new one.
    m_runs.erase(first);
    m_runs[first] = Run{std::move(rows), ++m_clock};
    // drop the runs used longest ago, never the one just read
    for (int kept = keptRows(); kept > kKeptRows && m_runs.size() > 1;) {
        auto oldest = m_runs.end();
        for (auto it = m_runs.begin(); it != m_runs.end(); ++it)
            if (it->first != first && (oldest == m_runs.end() || it->second.used < oldest->second.used))
                oldest = it;
        kept -= int(oldest->second.rows.size());
        m_runs.erase(oldest);
    }
    return result;
}

// Every write path ends in readOnly, which never returns, so no value is needed.
QVariantList CursorQuery::freshRow(int)
{
    readOnly();
}

int CursorQuery::insertRow(const QVariantList&)
{
    readOnly();
}

int CursorQuery::updateRow(int, const QVariantList&, const QVariantList&)
{
    readOnly();
}

int CursorQuery::deleteRow(int, const QVariantList&)
{
    readOnly();
}

void CursorQuery::checkWritable() const
{
    readOnly();
}

void CursorQuery::filterChanged()
{
    throw Error(QStringLiteral("A lekérdezés eredménye nem szűrhető."));
}

int CursorQuery::reread(int current)
{
    m_runs.clear();
    m_lastEnd = -1;
    m_count = countRows();
    // Keeps the current row within the new count; with no rows left this gives -1.
    return std::min(current, m_count - 1);
}

} // namespace zv
