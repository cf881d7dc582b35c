// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/query.h"

#include "base/error.h"
#include "store/collation.h"
#include "store/database.h"
#include "store/sqlsplit.h"
#include "store/statement.h"

#include <QSet>

#include <algorithm>
#include <cstring>
#include <limits>
#include <map>
#include <numeric>

namespace zv {

namespace {

// Every write hook and checkWritable end here, so a Query never changes its rows. [[noreturn]]
// lets those overrides that return a value end without a return statement.
[[noreturn]] void readOnly()
{
    throw Error(QStringLiteral("A lekérdezés eredménye csak olvasható."));
}

// Whether a text is empty apart from blanks, comments and semicolons.
bool onlyTrailing(const QString& text)
{
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c.isSpace() || c == u';') {
            ++i;
        } else if (text.mid(i, 2) == u"--") {
            const qsizetype end = text.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? text.size() : end + 1;
        } else if (text.mid(i, 2) == u"/*") {
            const qsizetype end = text.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? text.size() : end + 2;
        } else {
            return false;
        }
    }
    return true;
}

// A packed value: one tag byte, then the value: 8 bytes of an integer or a double, or a length
// (4 bytes) and the UTF-8 bytes of a text or the bytes of a blob. UTF-8 keeps a Hungarian text
// in little more than half the bytes of UTF-16: a report over the fee items holds about a
// million rows.
enum Tag : char { Null, Integer, Real, Text, Blob };

// The UTF-8 form of a text written at `out` (room for three bytes a unit); its length. A lone
// surrogate, which no store gives, becomes U+FFFD as in QString::toUtf8.
qsizetype utf8Of(QStringView text, char* out)
{
    // Each UTF-16 unit takes at most three bytes, and a surrogate pair (two units) takes four, so
    // the three-bytes-a-unit room is always enough. Example: 'ő' (U+0151) gives 0xC5 0x91, because
    // 0x151 >> 6 = 5 and 0x151 & 0x3f = 0x11.
    char* p = out;
    const char16_t* s = text.utf16();
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const char16_t u = s[i];
        if (u < 0x80) {
            *p++ = char(u);
        } else if (u < 0x800) {
            *p++ = char(0xc0 | (u >> 6));
            *p++ = char(0x80 | (u & 0x3f));
        } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(s[i + 1])) {
            // The pre-increment consumes the low surrogate, so the loop does not visit it again.
            const char32_t c = QChar::surrogateToUcs4(u, s[++i]);
            *p++ = char(0xf0 | (c >> 18));
            *p++ = char(0x80 | ((c >> 12) & 0x3f));
            *p++ = char(0x80 | ((c >> 6) & 0x3f));
            *p++ = char(0x80 | (c & 0x3f));
        } else {
            const char16_t c = QChar::isSurrogate(u) ? char16_t(0xfffd) : u;
            *p++ = char(0xe0 | (c >> 12));
            *p++ = char(0x80 | ((c >> 6) & 0x3f));
            *p++ = char(0x80 | (c & 0x3f));
        }
    }
    // The number of bytes written, which pack uses to cut off the unused room.
    return p - out;
}

// A tag and its fixed-size part in one append: a long query packs millions of values.
template <typename T>
void appendTagged(QByteArray& to, Tag tag, const T& value)
{
    // The bytes are copied in host order into one buffer of 1 + sizeof value bytes, for example 9
    // bytes for a qint64, and readRaw reads them back the same way.
    char bytes[1 + sizeof value];
    bytes[0] = tag;
    std::memcpy(bytes + 1, &value, sizeof value);
    to.append(bytes, qsizetype(sizeof bytes));
}

// Packed values start at any byte offset, so memcpy is used where a cast pointer would be
// misaligned.
template <typename T>
T readRaw(const char* p)
{
    T value;
    std::memcpy(&value, p, sizeof value);
    return value;
}

// Only LongLong, Double, QString and QByteArray values keep their content. Every other type id,
// including a null QVariant, becomes the single Null tag byte.
void pack(QByteArray& to, const QVariant& stored)
{
    switch (stored.typeId()) {
    case QMetaType::LongLong:
        appendTagged(to, Integer, stored.toLongLong());
        break;
    case QMetaType::Double:
        appendTagged(to, Real, stored.toDouble());
        break;
    case QMetaType::QString: {
        // typeId has already been checked, so the stored QString is read in place rather than
        // converted.
        const QString& text = *static_cast<const QString*>(stored.constData());
        const qsizetype start = to.size();
        // The worst case is reserved first (header plus 3 bytes a unit), the text is encoded, and
        // then the buffer is cut to the real length. Example: "ab" first grows the buffer by 5 + 6
        // bytes and is then cut to 5 + 2 bytes.
        const qsizetype head = 1 + qsizetype(sizeof(quint32));
        to.resize(start + head + 3 * text.size());
        // The pointer is taken after resize because resize may move the buffer.
        char* const at = to.data() + start;
        const qsizetype length = utf8Of(text, at + head);
        at[0] = Text;
        const auto bytes = quint32(length);
        std::memcpy(at + 1, &bytes, sizeof bytes);
        to.truncate(start + head + length);
        break;
    }
    case QMetaType::QByteArray: {
        const QByteArray& bytes = *static_cast<const QByteArray*>(stored.constData());
        // A blob's header is its tag and a 4-byte length; its bytes follow as they are.
        appendTagged(to, Blob, quint32(bytes.size()));
        to.append(bytes);
        break;
    }
    default:
        to.append(Null);
        break;
    }
}

// The packed value at `p`; `next` gets where the following one begins.
QVariant unpack(const char* p, const char** next = nullptr)
{
    // The pointer moves past the tag first. A Null tag, or any unknown one, gives an invalid
    // QVariant and leaves the pointer just after the tag.
    const char tag = *p++;
    QVariant value;
    switch (tag) {
    case Integer:
        value = QVariant(readRaw<qint64>(p));
        p += sizeof(qint64);
        break;
    case Real:
        value = QVariant(readRaw<double>(p));
        p += sizeof(double);
        break;
    case Text: {
        const auto length = readRaw<quint32>(p);
        p += sizeof(quint32);
        value = QVariant(QString::fromUtf8(p, qsizetype(length)));
        p += length;
        break;
    }
    case Blob: {
        const auto length = readRaw<quint32>(p);
        p += sizeof(quint32);
        value = QVariant(QByteArray(p, qsizetype(length)));
        p += length;
        break;
    }
    default:
        break;
    }
    // With `next`, storedRow walks a whole row in one pass instead of skipping from the row start
    // for each column.
    if (next)
        *next = p;
    return value;
}

// Follows the same layout as unpack but builds no value. It is used to reach column k of a row
// cheaply.
const char* skipPacked(const char* p)
{
    switch (*p++) {
    case Integer:
        return p + sizeof(qint64);
    case Real:
        return p + sizeof(double);
    case Text:
    case Blob:
        return p + sizeof(quint32) + readRaw<quint32>(p);
    default:
        return p;
    }
}

// Reading as looked at: the first run, and the longest one reading on in order grows to.
constexpr int kFirstRun = 1000;
// Runs read in order double from kFirstRun up to this cap: 1000, 2000, … 64000, and then 65536
// rather than 128000.
constexpr int kLongestRun = 65536;

} // namespace

// The state of reading as looked at. Runs are keyed by their first row, so map order lets
// lookedAtRow find the only run that can hold a row.
struct Query::Runs {
    struct Run {
        QList<QVariantList> rows;
        // The clock value at the run's last use; the smallest value is dropped first.
        quint64 used = 0;
    };
    QString sql; // the statement without its closing semicolons
    // Counted when opened or reread. rowCount reports it even if other copies change the store
    // later.
    int count = 0;
    std::map<int, Run> byFirst;
    int lastEnd = -1; // the row after the last run read
    // The length of the last run read; it is doubled only when reading continues exactly at
    // lastEnd.
    int nextSize = 0;
    quint64 clock = 0;

    // Drops the rows and the in-order position only. sql, count, nextSize and clock stay, so each
    // caller sets count itself.
    void forget()
    {
        byFirst.clear();
        lastEnd = -1;
    }
};

Query::Query(Database& db, QObject* parent) : DataSet(db, parent) {}

// The fields of a result: its columns, a name met a second time with "_1" ("_2", ...) appended;
// a column taken from a table has that field's type, a computed one is typed by `computed`.
auto Query::resultFields(Statement& st, const std::function<void(int column, ColumnDef& field)>& computed)
    -> QList<ColumnDef>
{
    // Names are compared in upper case, and each candidate suffix is built on the column's own
    // name. Example: ugyfel, ugyfel, UGYFEL become ugyfel, ugyfel_1, UGYFEL_2, because UGYFEL_1 is
    // already taken.
    QList<ColumnDef> columns;
    QSet<QString> used;
    for (int i = 0; i < st.columnCount(); ++i) {
        QString name = st.columnName(i);
        for (int k = 1; used.contains(name.toUpper()); ++k)
            name = st.columnName(i) + QStringLiteral("_%1").arg(k);
        used.insert(name.toUpper());
        ColumnDef c{name, FieldType::Alpha, 0};
        // A non-empty declared type is mapped by typeFromDeclared, which also sets the size.
        // Otherwise the callback decides.
        if (const QString declared = st.columnDeclType(i); !declared.isEmpty())
            c.type = typeFromDeclared(declared, &c.size);
        else
            computed(i, c);
        columns << c;
    }
    return columns;
}

Query::~Query()
{
    close();
}

void Query::setSql(const QString& sql)
{
    // The SQL, the reading mode and the row order decide which rows are read, so they change only
    // while the query is closed.
    if (isActive())
        throw Error(QStringLiteral("A lekérdezés szövege csak zárt lekérdezésben módosítható."));
    m_sql = sql;
}

void Query::setReading(Reading reading)
{
    if (isActive())
        throw Error(QStringLiteral("A lekérdezés olvasásának módja csak zárt lekérdezésben módosítható."));
    // The reading mode is kept only as whether m_runs exists; every method branches on that
    // pointer.
    if (reading == Reading::AsLookedAt)
        m_runs = std::make_unique<Runs>();
    else
        m_runs.reset();
}

int Query::keptRows() const
{
    int kept = 0;
    if (m_runs) {
        for (const auto& [first, run] : m_runs->byFirst)
            kept += int(run.rows.size());
    }
    return kept;
}

void Query::setParam(const QString& name, const QVariant& value)
{
    // ":d1", "d1" and " D1" give the same key. Parameters may be set while the query is open; they
    // are bound at the next readRows, such as a reread.
    QString key = name.trimmed();
    if (key.startsWith(QLatin1Char(':')))
        key.remove(0, 1);
    m_params.insert(key.toUpper(), value);
}

void Query::setRowOrder(const QStringList& columns)
{
    if (isActive())
        throw Error(QStringLiteral("A lekérdezés sorrendje csak zárt lekérdezésben módosítható."));
    m_rowOrder = columns;
}

void Query::checkWritable() const
{
    readOnly();
}

void Query::readRows()
{
    // Reads the whole result at once: it prepares one statement, binds the parameters, packs each
    // row into blocks, notes where each row starts, and then orders the rows and types the fields.
    Statement st(database().handle(), m_sql);
    if (!st.isValid() || st.columnCount() == 0)
        throw Error(QStringLiteral("Az SQL utasítás nem ad vissza sorokat, ezért nem nyitható meg "
                                   "lekérdezésként."));
    // The tail is the text after the first statement. "SELECT 1; SELECT 2" is refused here.
    if (!onlyTrailing(st.tail()))
        throw Error(QStringLiteral("Egy lekérdezés csak egy SQL utasításból állhat."));
    st.bindNamed(m_params);
    const int n = st.columnCount();
    constexpr qsizetype kBlockBytes = 1 << 20;
    constexpr std::size_t kRowsPerProgress = 512;
    std::vector<QByteArray> blocks(1);
    blocks.back().reserve(kBlockBytes);
    std::vector<quint64> rowStarts;
    // What a computed column is typed by: its first value that is not null, its longest text.
    std::vector<int> firstType(size_t(n), QMetaType::UnknownType);
    std::vector<int> longest(size_t(n), 1);
    {
        ResetGuard guard(st);
        while (st.step()) {
            QByteArray& block = blocks.back();
            qsizetype start = block.size();
            for (int i = 0; i < n; ++i) {
                const QVariant v = st.column(i);
                // Every column is packed, null included, so each row holds exactly n tagged
                // values.
                pack(block, v);
                if (v.isNull())
                    continue;
                if (firstType[size_t(i)] == QMetaType::UnknownType)
                    firstType[size_t(i)] = v.typeId();
                if (v.typeId() == QMetaType::QString)
                    longest[size_t(i)] = std::max(longest[size_t(i)],
                                                  int(static_cast<const QString*>(v.constData())->size()));
            }
            // When this row pushes the block past 1 MiB, the row moves to a new block. Example: a
            // block of 1,048,000 bytes plus a 1,000-byte row exceeds 1,048,576, so the row starts
            // the next block at offset 0. A row that begins its block stays there whatever its
            // size.
            if (block.size() > kBlockBytes && start > 0) {
                // the block is full: this row begins the next one
                QByteArray next = block.mid(start);
                block.truncate(start);
                block.squeeze();
                next.reserve(std::max(kBlockBytes, next.size()));
                blocks.push_back(std::move(next));
                start = 0;
            }
            // The block index goes in the high 32 bits and the offset in the low 32 bits, which
            // packedRow splits. Example: block 2, offset 100 gives 8589934692.
            rowStarts.push_back(quint64(blocks.size() - 1) << 32 | quint64(start));
            // Every 512 rows the progress step is set. A stop throws, and openRows then closes the
            // query.
            if (rowStarts.size() % kRowsPerProgress == 0) {
                m_readProgress.setStep(int(rowStarts.size()));
                if (m_readProgress.stopRequested())
                    throw Error(QStringLiteral("A lekérdezés megállt."));
            }
        }
    }
    blocks.back().squeeze();
    QStringList names;
    for (int i = 0; i < n; ++i)
        names << st.columnName(i);
    // The members are replaced only after stepping ends, so a stop during a reread leaves the
    // earlier rows as they were.
    m_blocks = std::move(blocks);
    m_rowStarts = std::move(rowStarts);
    m_columns = n;
    // Ordering uses SQLite's own names, not the suffixed ones, so an order column with a repeated
    // name matches its first occurrence.
    orderRows(names);
    setStoredFields(resultFields(st, [&](int i, ColumnDef& c) {
        const int type = firstType[size_t(i)];
        // The first non-null value decides the type. A column that is all null, or holds texts,
        // becomes Alpha sized by its longest text in UTF-16 units.
        c.type = type == QMetaType::LongLong     ? FieldType::Integer
                 : type == QMetaType::Double     ? FieldType::Number
                 : type == QMetaType::QByteArray ? FieldType::Memo
                                                 : FieldType::Alpha;
        if (c.type == FieldType::Alpha)
            c.size = longest[size_t(i)];
    }));
}

// Each order column becomes one double per row. Rows are then sorted by these keys column by
// column, and only the row starts are permuted; the packed bytes stay where they are.
void Query::orderRows(const QStringList& columnNames)
{
    if (m_rowOrder.isEmpty())
        return;
    std::vector<int> columns;
    for (const QString& name : m_rowOrder) {
        int found = -1;
        for (int i = 0; i < columnNames.size() && found < 0; ++i) {
            if (columnNames[i].compare(name, Qt::CaseInsensitive) == 0)
                found = i;
        }
        if (found < 0)
            throw Error(QStringLiteral("A lekérdezés eredményében nincs „%1” oszlop.").arg(name));
        columns.push_back(found);
    }
    // Every value of an order column becomes a number that sorts like it: a text its rank among
    // the column's distinct texts in Hungarian order, a number itself; an empty value sorts first.
    const size_t rows = m_rowStarts.size();
    const size_t parts = columns.size();
    // -infinity puts null and empty text before any number or text rank.
    std::vector<double> keys(rows * parts, -std::numeric_limits<double>::infinity());
    for (size_t k = 0; k < parts; ++k) {
        // the texts are looked at where they are packed (tag, length and bytes), not copied
        QHash<QByteArrayView, std::vector<quint32>> rowsOfText;
        for (size_t r = 0; r < rows; ++r) {
            const char* p = packedRow(int(r));
            for (int i = 0; i < columns[k]; ++i)
                p = skipPacked(p);
            if (*p == Text) {
                // An empty text keeps its -infinity key.
                if (readRaw<quint32>(p + 1) > 0)
                    rowsOfText[QByteArrayView(p, skipPacked(p) - p)].push_back(quint32(r));
            } else if (*p != Null) {
                keys[r * parts + k] = unpack(p).toDouble();
            }
        }
        if (rowsOfText.isEmpty())
            continue;
        struct Distinct {
            QCollatorSortKey key;
            const std::vector<quint32>* rows;
        };
        std::vector<Distinct> distinct;
        distinct.reserve(size_t(rowsOfText.size()));
        for (auto it = rowsOfText.cbegin(); it != rowsOfText.cend(); ++it)
            distinct.push_back({hungarianSortKey(unpack(it.key().data()).toString()), &it.value()});
        std::sort(distinct.begin(), distinct.end(),
                  [](const Distinct& a, const Distinct& b) { return a.key.compare(b.key) < 0; });
        // The rank grows only when a key differs from the previous one, so texts that collate
        // equal share a rank. Example: sorted keys A, A′ (equal to A), B get 0, 0, 1.
        double rank = 0;
        for (size_t i = 0; i < distinct.size(); ++i) {
            if (i > 0 && distinct[i - 1].key.compare(distinct[i].key) != 0)
                ++rank;
            for (quint32 r : *distinct[i].rows)
                keys[r * parts + k] = rank;
        }
    }
    std::vector<quint32> order(rows);
    std::iota(order.begin(), order.end(), 0u);
    // std::sort is not stable, so equal keys fall back to the stored index, which keeps the
    // statement's order.
    std::sort(order.begin(), order.end(), [&](quint32 a, quint32 b) {
        const double* x = &keys[a * parts];
        const double* y = &keys[b * parts];
        for (size_t k = 0; k < parts; ++k) {
            if (x[k] != y[k])
                return x[k] < y[k];
        }
        return a < b;
    });
    std::vector<quint64> starts(rows);
    for (size_t i = 0; i < rows; ++i)
        starts[i] = m_rowStarts[order[i]];
    m_rowStarts = std::move(starts);
}

void Query::applyFilter()
{
    const CompiledFilter* filter = activeFilter();
    m_useVisible = filter != nullptr;
    m_visible.clear();
    if (!filter)
        return;
    const int rows = int(m_rowStarts.size());
    for (int r = 0; r < rows; ++r) {
        if (filter->matches([&](const Field& f) {
                // A field at or past the packed columns sees a null value. Each value is converted
                // to its field's type before the filter tests it.
                const QVariant stored = f.index() < m_columns ? unpackedValue(r, f.index()) : QVariant();
                return typedFromStored(f.type(), stored);
            }))
            m_visible.push_back(r);
    }
}

int Query::countRows() const
{
    const UncollectedStatements usersText;
    // The user's text sits on its own lines inside the subquery, so a trailing "--" comment in it
    // cannot swallow the closing parenthesis.
    return database().scalar(QStringLiteral("SELECT count(*) FROM (\n%1\n) AS zv_rows").arg(m_runs->sql)).toInt();
}

// Reads rows first to first+size-1 of the subquery. Example: first 2000, size 4000 gives rows
// 2000–5999. It returns fewer rows near the end, or when rows have gone since the count.
QList<QVariantList> Query::readRun(int first, int size) const
{
    const UncollectedStatements usersText;
    Statement st(
        database().handle(),
        QStringLiteral("SELECT * FROM (\n%1\n) AS zv_rows LIMIT %2 OFFSET %3").arg(m_runs->sql).arg(size).arg(first));
    ResetGuard guard(st); // no read lock outlives the run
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

void Query::openLookedAt()
{
    Q_ASSERT_X(m_rowOrder.isEmpty(), "Query", "a query read as looked at has no row order of its own");
    const UncollectedStatements usersText;
    Runs& runs = *m_runs;
    // Closing semicolons are stripped because the text is placed inside a subquery. Example:
    // "SELECT * FROM ugyfel; ;" becomes "SELECT * FROM ugyfel".
    runs.sql = m_sql.trimmed();
    while (runs.sql.endsWith(QLatin1Char(';')))
        runs.sql = runs.sql.chopped(1).trimmed();
    Statement st(database().handle(), runs.sql);
    if (!st.isValid() || st.columnCount() == 0)
        throw Error(QStringLiteral("Az SQL utasítás nem ad vissza sorokat, ezért nem nyitható meg "
                                   "lekérdezésként."));
    // The semicolons are already gone, so only comments and blanks may follow the statement.
    if (!SkipLeadingComments(st.tail()).trimmed().isEmpty())
        throw Error(QStringLiteral("Egy lekérdezés csak egy SQL utasításból állhat."));
    // This is set before readRun, which reads m_columns values per row.
    m_columns = st.columnCount();
    runs.count = countRows();
    runs.forget();
    const QList<QVariantList> head = readRun(0, kFirstRun);

    setStoredFields(resultFields(st, [&head](int i, ColumnDef& c) {
        // typed by its first value among the first rows; texts of any length
        c.type = FieldType::Memo;
        for (const QVariantList& row : head) {
            const QVariant& v = row[i];
            if (v.isNull())
                continue;
            c.type = v.typeId() == QMetaType::LongLong ? FieldType::Integer
                     : v.typeId() == QMetaType::Double ? FieldType::Number
                                                       : FieldType::Memo;
            break;
        }
    }));
    // The first rows become the run at 0. lastEnd equals their count, so asking next for the row
    // after them counts as reading on in order.
    runs.byFirst[0] = Runs::Run{head, ++runs.clock};
    runs.lastEnd = int(head.size());
    runs.nextSize = kFirstRun;
}

QVariantList Query::lookedAtRow(int row) const
{
    Runs& runs = *m_runs;
    // upper_bound gives the first run starting after the row, so only the run before it can hold
    // the row. Example: runs at 0 (1000 rows) and 5000, row 1200: the run at 0 is checked, and
    // 1200 ≥ 1000 means a miss.
    auto at = runs.byFirst.upper_bound(row);
    if (at != runs.byFirst.begin()) {
        --at;
        if (row < at->first + at->second.rows.size()) {
            at->second.used = ++runs.clock;
            return at->second.rows[row - at->first];
        }
    }
    // reading on in order takes ever longer runs; a jump starts short, a little before the row
    int first;
    // Reading on doubles the run size. A jump starts a quarter of kFirstRun earlier. Example: a
    // jump to row 10000 reads 1000 rows from 9750.
    if (row == runs.lastEnd) {
        first = row;
        runs.nextSize = std::min(runs.nextSize * 2, kLongestRun);
    } else {
        first = std::max(0, row - kFirstRun / 4);
        runs.nextSize = kFirstRun;
    }
    QList<QVariantList> rows = readRun(first, runs.nextSize);
    // Example: a run from 9750 returns only 100 rows, so asking for row 10000 pads it to 251 rows
    // of m_columns nulls.
    if (row - first >= rows.size()) {
        // another copy deleted rows since the count: the missing ones show empty
        rows.resize(row - first + 1, QVariantList(m_columns));
    }
    runs.lastEnd = first + int(rows.size());
    QVariantList result = rows[row - first];
    // A run that starts at the same row is replaced. Runs that start elsewhere may overlap this
    // one.
    runs.byFirst.erase(first);
    runs.byFirst[first] = Runs::Run{std::move(rows), ++runs.clock};
    // drop the runs used longest ago, never the one just read
    for (int kept = keptRows(); kept > kKeptRows && runs.byFirst.size() > 1;) {
        auto oldest = runs.byFirst.end();
        for (auto it = runs.byFirst.begin(); it != runs.byFirst.end(); ++it)
            if (it->first != first && (oldest == runs.byFirst.end() || it->second.used < oldest->second.used))
                oldest = it;
        kept -= int(oldest->second.rows.size());
        runs.byFirst.erase(oldest);
    }
    return result;
}

void Query::openRows()
{
    if (m_runs) {
        openLookedAt();
        return;
    }
    // A failed read clears what was partly read, then rethrows.
    try {
        readRows();
        applyFilter();
    } catch (...) {
        closeRows();
        throw;
    }
}

void Query::closeRows()
{
    // m_runs itself stays, so the reading mode survives closing.
    if (m_runs) {
        m_runs->forget();
        m_runs->count = 0;
    }
    m_blocks.clear();
    m_rowStarts.clear();
    m_visible.clear();
    m_useVisible = false;
}

int Query::rowCount() const
{
    if (m_runs)
        return m_runs->count;
    return m_useVisible ? int(m_visible.size()) : int(m_rowStarts.size());
}

QVariant Query::unpackedValue(int storedIndex, int fieldIndex) const
{
    const char* p = packedRow(storedIndex);
    for (int i = 0; i < fieldIndex; ++i)
        p = skipPacked(p);
    return unpack(p);
}

QVariantList Query::storedRow(int row) const
{
    if (m_runs)
        return lookedAtRow(row);
    QVariantList values;
    values.reserve(m_columns);
    // With a filter, the row number is mapped through m_visible to its stored index.
    const char* p = packedRow(storedIndex(row));
    for (int i = 0; i < m_columns; ++i)
        values << unpack(p, &p);
    return values;
}

QVariant Query::storedValue(int row, int fieldIndex) const
{
    // value() gives an invalid QVariant for a field index outside the row.
    if (m_runs)
        return lookedAtRow(row).value(fieldIndex);
    return fieldIndex < m_columns ? unpackedValue(storedIndex(row), fieldIndex) : QVariant();
}

// Like insertRow, updateRow and deleteRow below, this always throws, so callers never get a row to
// edit.
QVariantList Query::freshRow(int)
{
    readOnly();
}

int Query::insertRow(const QVariantList&)
{
    readOnly();
}

int Query::updateRow(int, const QVariantList&, const QVariantList&)
{
    readOnly();
}

int Query::deleteRow(int, const QVariantList&)
{
    readOnly();
}

void Query::filterChanged()
{
    // Runs are read straight from the store and have no filtered index list, so filtering is
    // refused.
    if (m_runs)
        throw Error(QStringLiteral("A lekérdezés eredménye nem szűrhető."));
    applyFilter();
}

int Query::reread(int current)
{
    // The cached runs are dropped and the rows recounted. current is clamped to the last row; an
    // empty result gives -1.
    if (m_runs) {
        m_runs->forget();
        m_runs->count = countRows();
        return std::min(current, m_runs->count - 1);
    }
    // Parameters, order and filter are applied afresh. current is returned as it is, even when
    // fewer rows come back.
    readRows();
    applyFilter();
    return current;
}

} // namespace zv
