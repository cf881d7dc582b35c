// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/table.h"

#include "base/error.h"
#include "store/collation.h"
#include "store/statement.h"

#include <QSet>

#include <algorithm>
#include <deque>
#include <numeric>
#include <optional>
#include <string>
#include <string_view>
#include <thread>
#include <unordered_map>

namespace zv {

namespace {

// When a read would take the cache past this many rows, cachedRow empties the whole cache first
// rather than dropping single rows. So with 2000 rows cached, a block of 64 clears it, and only
// the new block stays.
constexpr int kCacheRows = 2048;
// The block size for the folder store. On a server it is also the most rows readFewRows reads
// whole at open: it asks for one row more, and that extra row tells it the filter gives too many.
constexpr int kReadAheadRows = 64;
// From this many rows up, readRows sorts the two halves of its permutation on two threads and then
// merges them.
constexpr size_t kSortHalvesOnTwoThreadsRows = 50000;
// Caps the map of distinct texts in readRowKeys. Once it is full, each text not yet in the map is
// converted on its own and is not shared. Texts already in the map are still shared.
constexpr size_t kSharedTexts = 1 << 17; // distinct texts shared while reading an order's keys
// On a server every statement is a round trip: rows read one after another come in larger blocks.
constexpr int kServerReadAheadRows = 512;
// An answer is kept only for a single integer key on the plan's own statement. Once a plan holds
// this many answers, no new answer is kept until the read view changes and the answers are
// cleared.
constexpr int kKeptAnswers = 4096; // lookup answers per plan

// A null equals only a null, and values of different stored types always differ, even where they
// would convert equal. So a qint64 1 and a double 1.0 count as a change, and updateRow writes that
// column.
bool sameStored(const QVariant& a, const QVariant& b)
{
    if (a.isNull() || b.isNull())
        return a.isNull() == b.isNull();
    if (a.typeId() != b.typeId())
        return false;
    return a == b;
}

bool isText(FieldType t)
{
    // Only these two types are compared through the collation in an order, and only they are
    // searched by folded or prefix text in findRow.
    return t == FieldType::Alpha || t == FieldType::Memo;
}

// The stored values of the row a statement stands on, after its first column (the row's key).
QVariantList StoredValuesAfterKey(Statement& st)
{
    // The row id is the first column selected, so column i+1 becomes element i. Element k then
    // matches stored field k, because the callers select columnList(true) after the row id.
    const int n = st.columnCount();
    QVariantList values;
    values.reserve(n - 1);
    for (int i = 1; i < n; ++i)
        values << st.column(i);
    return values;
}
} // namespace

// Every column of the table becomes a stored field, AutoInc ones included, in the table's column
// order. The order then starts as the primary key.
Table::Table(Database& db, const QString& tableName, QObject* parent)
    : DataSet(db, parent), m_info(db.tableInfo(tableName))
{
    QList<ColumnDef> columns;
    for (const ColumnInfo& c : m_info.columns)
        columns.append({c.name, c.type, c.size});
    setStoredFields(columns);
    setOrderFields(QString());
}

Table::~Table()
{
    // The data set is closed first; the prepared statements the table holds are dropped after it.
    close();
    releaseStatements();
}

void Table::releaseStatements()
{
    // Every one of these is rebuilt on demand. fetch and fetchBlock prepare their statement again
    // when it is null, and lookupPlan builds a new plan when its key is missing.
    m_fetch.reset();
    m_fetchBlock.reset();
    m_lookupPlans.clear();
    m_filteredLookups.clear();
}

QString Table::columnList(bool withAutoInc) const
{
    // Quoted names in field order. Without AutoInc they become the column list of insertRow and
    // appendRows, whose values are bound in the same order so the store assigns those columns. For
    // fields Id (AutoInc), Name and City, false gives the quoted Name and City.
    QStringList names;
    for (int i = 0; i < storedFieldCount(); ++i) {
        if (withAutoInc || field(i).type() != FieldType::AutoInc)
            names << quoteIdentifier(field(i).name());
    }
    return names.join(QStringLiteral(", "));
}

void Table::setOrderFields(const QString& fields)
{
    QList<IndexField> parts;
    // Names are separated by ';' and blank parts are skipped, so "Name; ;City" gives Name then
    // City, both ascending. An empty or blank text falls back to the primary key, also ascending,
    // with no index name.
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (const QString& n : names) {
        if (!n.trimmed().isEmpty())
            parts.append({n.trimmed(), false});
    }
    if (parts.isEmpty()) {
        for (const QString& k : m_info.primaryKey)
            parts.append({k, false});
    }
    setOrder(parts, QString());
}

void Table::setOrderIndex(const QString& indexName)
{
    // The index's fields, with their directions, become the order; the index name is kept for the
    // caller.
    setOrder(database().indexFields(m_info.name, indexName), indexName);
}

void Table::setOrder(const QList<IndexField>& fields, const QString& indexName)
{
    std::vector<OrderPart> order;
    for (const IndexField& f : fields) {
        const Field* field = findField(f.name);
        // Unknown and non-data fields throw before anything changes, so a bad order leaves the
        // current order and rows in place.
        if (!field || field->kind() != FieldKind::Data)
            throw Error(QStringLiteral("A(z) %1 tábla nem rendezhető a(z) %2 mező szerint.").arg(m_info.name, f.name));
        // The row id ends every order anyway, so an ascending key on it ends the list.
        if (field->index() == m_info.rowidColumn && !f.descending)
            break;
        order.push_back({field->index(), f.descending, isText(field->type())});
    }
    if (isActive())
        post();
    const qint64 currentId = currentRow() >= 0 ? m_rowids[size_t(currentRow())] : -1;
    m_order = std::move(order);
    m_orderIndex = indexName;
    if (!isActive())
        return;
    readRows();
    const auto it = std::find(m_rowids.begin(), m_rowids.end(), currentId);
    // If the current row no longer shows, or there was none, position 0 becomes current.
    rowsReplaced(it == m_rowids.end() ? 0 : int(it - m_rowids.begin()));
}

QStringList Table::orderFields() const
{
    QStringList names;
    for (const OrderPart& p : m_order)
        names << field(p.field).name();
    return names;
}

void Table::setExclusive(bool on)
{
    // Only a closed table may change this, because openRows takes the exclusive use at open time.
    if (isActive())
        throw Error(QStringLiteral("A kizárólagos használat csak zárt táblán állítható."));
    m_exclusive = on;
}

QString Table::whereFilter(QVariantList& binds) const
{
    // The filter's values are appended to binds, so the caller must bind them in the order its SQL
    // text has them. With no filter this returns an empty text and adds no values.
    const CompiledFilter* f = activeFilter();
    return f ? QStringLiteral(" WHERE ") + f->toSql(binds) : QString();
}

Table::SortValue Table::sortValue(const QVariant& stored)
{
    // Integers and doubles share one class, so 2 and 2.5 compare as numbers. Text gets its
    // case-folded head for findRow. A blob is ordered by its hex digits as text and gets no head
    // here. Any other value, a null among them, keeps the default class, which compareKeys orders
    // by class alone.
    SortValue v;
    switch (stored.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::Double:
        v.cls = SortValue::Number;
        v.number = stored.toDouble();
        break;
    case QMetaType::QString:
        v.cls = SortValue::Text;
        v.text = stored.toString();
        v.head = textHead(v.text, 4);
        break;
    case QMetaType::QByteArray:
        v.cls = SortValue::Text;
        v.text = QString::fromLatin1(stored.toByteArray().toHex());
        break;
    default:
        break;
    }
    return v;
}

quint64 Table::textHead(const QString& text, qsizetype length)
{
    quint64 head = 0;
    // Always four slots of 16 bits, with the first character in the highest bits. Slots at or past
    // length, or past the text, are zero. "Kiss" with length 4 packs k,i,s,s. "Ki" with length 2
    // gives ('k'<<48)|('i'<<32). findRow masks heads built from up to four characters this same
    // way.
    for (qsizetype i = 0; i < 4; ++i)
        head = (head << 16) | (i < length && i < text.size() ? text[i].toCaseFolded().unicode() : 0);
    return head;
}

template <typename Collated>
int Table::compareKeys(const SortValue* a, const SortValue* b, Collated collated) const
{
    // Parts are compared in order. Different classes compare by class; numbers compare
    // numerically; texts use the callback for collated parts and plain UTF-16 comparison for the
    // rest. A descending part flips the sign. Zero means every part is equal, and callers then
    // break the tie by row id. With no parts, null pointers are never read.
    for (size_t j = 0; j < m_order.size(); ++j) {
        int c = 0;
        if (a[j].cls != b[j].cls)
            c = a[j].cls < b[j].cls ? -1 : 1;
        else if (a[j].cls == SortValue::Number)
            c = a[j].number < b[j].number ? -1 : (a[j].number > b[j].number ? 1 : 0);
        else if (a[j].cls == SortValue::Text)
            c = m_order[j].collated ? collated(j) : a[j].text.compare(b[j].text);
        if (c != 0)
            return m_order[j].descending ? -c : c;
    }
    return 0;
}

// Returns false when more than kReadAheadRows rows match. Nothing is then added to rowids, keys or
// the cache, and readRows falls back to reading keys only. On true, every row's whole values go
// into the cache, so showing these rows needs no further statement.
bool Table::readFewRows(std::vector<qint64>& rowids, std::vector<SortValue>& keys)
{
    // no ORDER BY: the rows are put in order here, and with a LIMIT the server might walk
    // the whole key index in order rather than read the few rows the filter's index gives
    QVariantList binds;
    const QString sql = QStringLiteral("SELECT %1, %2 FROM %3%4 LIMIT %5")
                            .arg(m_info.rowidName, columnList(true), quoteIdentifier(m_info.name), whereFilter(binds))
                            .arg(kReadAheadRows + 1);
    Statement st(database().handle(), sql);
    st.bindAll(binds);
    ResetGuard guard(st);
    std::vector<std::pair<qint64, QVariantList>> rows;
    while (st.step()) {
        if (rows.size() == size_t(kReadAheadRows))
            return false;
        rows.emplace_back(st.columnInt64(0), StoredValuesAfterKey(st));
    }
    // Sorted by row id so that, with no order, the rows stand as readRowKeys's ORDER BY would give
    // them. With an order, readRows sorts them again by the key values.
    std::sort(rows.begin(), rows.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [rowid, values] : rows) {
        rowids.push_back(rowid);
        for (const OrderPart& p : m_order)
            keys.push_back(sortValue(values.value(p.field)));
        m_cache.insert(rowid, values);
    }
    return true;
}

void Table::readRowKeys(std::vector<qint64>& rowids, std::vector<SortValue>& keys) const
{
    QStringList cols{m_info.rowidName};
    // Selects the row id, then one column per order part, so column j+1 holds part j.
    for (const OrderPart& p : m_order)
        cols << quoteIdentifier(field(p.field).name());
    QVariantList binds;
    // With an order the rows are sorted here (equal ones by row id), so the store may read them
    // in any order: from an index holding the order's fields, which is far smaller than the table.
    QString sql = QStringLiteral("SELECT %1 FROM %2%3")
                      .arg(cols.join(QStringLiteral(", ")), quoteIdentifier(m_info.name), whereFilter(binds));
    if (m_order.empty())
        sql += QStringLiteral(" ORDER BY ") + m_info.rowidName;
    Statement st(database().handle(), sql);
    st.bindAll(binds);
    ResetGuard guard(st);
    const size_t m = m_order.size();
    // Equal texts are made into strings once and shared (a million members have under a
    // hundred thousand names); the bytes of each text kept are its key here.
    std::unordered_map<std::string_view, SortValue> readTexts;
    std::deque<std::string> readTextBytes;
    while (st.step()) {
        rowids.push_back(st.columnInt64(0));
        for (size_t j = 0; j < m; ++j) {
            const int column = int(j) + 1;
            // Only a text value comes back as bytes; every other value goes through sortValue. The
            // bytes stay valid only until the next step, so a copy is made before they serve as a
            // map key.
            const std::optional<QByteArrayView> text = st.columnText(column);
            if (!text) {
                keys.push_back(sortValue(st.column(column)));
                continue;
            }
            const std::string_view bytes(text->data(), size_t(text->size()));
            auto known = readTexts.find(bytes);
            if (known == readTexts.end()) {
                const SortValue value = sortValue(QVariant(QString::fromUtf8(*text)));
                if (readTexts.size() >= kSharedTexts) {
                    keys.push_back(value);
                    continue;
                }
                // The key views the copy kept in the deque. Appending to a deque never moves its
                // elements, so earlier views stay valid.
                known = readTexts.emplace(readTextBytes.emplace_back(bytes), value).first;
            }
            // Copying the shared value makes each equal text reuse the same characters. rankTexts
            // relies on this, since it keys distinct texts by their character pointer.
            keys.push_back(known->second);
        }
    }
}

void Table::rankTexts(const std::vector<SortValue>& keys, size_t part, std::vector<quint32>& ranks, size_t slot,
                      size_t partsRanked)
{
    // For one order part, each text row's slot in ranks (rows × partsRanked, row-major) is
    // replaced by the dense rank of its text under Hungarian collation. Slots of non-text rows are
    // left alone. compareKeys only calls the collated callback when both sides are text.
    const size_t m = m_order.size();
    const size_t rows = keys.size() / m;
    // by where the text's characters are: equal texts read at the open share them, and equal
    // texts that do not are ranked alike all the same
    QHash<std::pair<const QChar*, qsizetype>, quint32> distinctIndex;
    std::vector<QCollatorSortKey> distinctKeys;
    for (size_t i = 0; i < rows; ++i) {
        const SortValue& v = keys[i * m + part];
        if (v.cls != SortValue::Text)
            continue;
        const qsizetype known = distinctIndex.size();
        // operator[] inserts 0 for a new pointer; the map's growth is how a new distinct text is
        // detected. Collation keys are cached by text content in m_collationKeys until the table
        // closes, so a reread does not compute them again.
        quint32& index = distinctIndex[{v.text.constData(), v.text.size()}];
        if (distinctIndex.size() != known) {
            index = quint32(distinctKeys.size());
            auto collation = m_collationKeys.constFind(v.text);
            if (collation == m_collationKeys.cend())
                collation = m_collationKeys.insert(v.text, hungarianSortKey(v.text));
            distinctKeys.push_back(*collation);
        }
        // For now this holds the index into distinctKeys; the loop at the end turns it into a
        // rank.
        ranks[i * partsRanked + slot] = index;
    }
    std::vector<quint32> inOrder(distinctKeys.size());
    std::iota(inOrder.begin(), inOrder.end(), 0u);
    std::sort(inOrder.begin(), inOrder.end(),
              [&](quint32 a, quint32 b) { return distinctKeys[a].compare(distinctKeys[b]) < 0; });
    // texts the order holds equal ("Kiss", "KISS") share a rank
    std::vector<quint32> rankOf(distinctKeys.size());
    quint32 rank = 0;
    // Dense ranks over the sorted keys: A, A', B, C where A and A' compare equal give 0, 0, 1, 2.
    // Two texts with separate characters but equal keys therefore still share a rank.
    for (size_t j = 0; j < inOrder.size(); ++j) {
        if (j > 0 && distinctKeys[inOrder[j - 1]].compare(distinctKeys[inOrder[j]]) != 0)
            ++rank;
        rankOf[inOrder[j]] = rank;
    }
    for (size_t i = 0; i < rows; ++i) {
        if (keys[i * m + part].cls == SortValue::Text)
            ranks[i * partsRanked + slot] = rankOf[ranks[i * partsRanked + slot]];
    }
}

void Table::readRows()
{
    // Fills m_rowids and m_keys in display order. m_keys holds m values per row, in step with
    // m_rowids, and the row id breaks ties. With no order, m_keys is empty and the rows stay in
    // row id order.
    m_cache.clear();
    std::vector<qint64> rowids;
    std::vector<SortValue> keys;
    // On a server each statement is a round trip, which costs more than a few rows read
    // before they are shown; in the folder store a statement is cheap and every row read is a
    // page read, so it reads only the keys and the rows when they are shown.
    if (!database().isServer() || !readFewRows(rowids, keys))
        readRowKeys(rowids, keys);
    const size_t m = m_order.size();
    if (m == 0) {
        m_rowids = std::move(rowids);
        m_keys.clear();
        return;
    }
    // Each collated part's texts are ranked once among its distinct texts (a million members
    // have under a hundred thousand names), so the rows sort by whole numbers, not by collation
    // keys behind two pointers each.
    std::vector<size_t> collatedParts;
    for (size_t j = 0; j < m; ++j) {
        if (m_order[j].collated)
            collatedParts.push_back(j);
    }
    const size_t c = collatedParts.size();
    // One slot per row for each collated part; collatedIndex maps a part to its slot.
    std::vector<quint32> ranks(rowids.size() * c);
    for (size_t k = 0; k < c; ++k)
        rankTexts(keys, collatedParts[k], ranks, k, c);
    std::vector<int> collatedIndex(m, -1); // part -> its place among the collated parts
    for (size_t k = 0; k < c; ++k)
        collatedIndex[collatedParts[k]] = int(k);
    std::vector<size_t> perm(rowids.size());
    std::iota(perm.begin(), perm.end(), 0);
    const auto before = [&](size_t x, size_t y) {
        const int r = compareKeys(&keys[x * m], &keys[y * m], [&](size_t part) {
            const size_t k = size_t(collatedIndex[part]);
            const quint32 a = ranks[x * c + k];
            const quint32 b = ranks[y * c + k];
            return a < b ? -1 : (a > b ? 1 : 0);
        });
        // The row id makes this a total order, so the result is the same on every read. placeRow's
        // binary search breaks ties the same way, so both agree on where a row belongs.
        return r != 0 ? r < 0 : rowids[x] < rowids[y];
    };
    // Opening a very large table is mostly this sort: its halves are sorted side by side (the
    // comparison only reads) and merged.
    if (perm.size() >= kSortHalvesOnTwoThreadsRows && std::thread::hardware_concurrency() > 1) {
        const auto middle = perm.begin() + std::ptrdiff_t(perm.size() / 2);
        // Each half is sorted on its own thread; both only read the shared keys and ranks. At
        // 50000 rows each half holds 25000.
        std::thread firstHalf([&] { std::sort(perm.begin(), middle, before); });
        std::sort(middle, perm.end(), before);
        firstHalf.join();
        std::inplace_merge(perm.begin(), middle, perm.end(), before);
    } else {
        std::sort(perm.begin(), perm.end(), before);
    }
    m_rowids.resize(perm.size());
    for (size_t i = 0; i < perm.size(); ++i)
        m_rowids[i] = rowids[perm[i]];
    // The keys are put in order where they are, cycle by cycle: a second array of them would
    // be as large again (48 MB for a million members).
    std::vector<SortValue> held(m);
    // Position i must receive row perm[i]; each cycle is followed once, and perm[to]=to marks
    // slots already done. With perm [2,0,1]: row 0 is held, row 2 moves to slot 0, row 1 to slot
    // 2, and row 0 goes to slot 1.
    for (size_t i = 0; i < perm.size(); ++i) {
        if (perm[i] == i)
            continue;
        std::move(keys.begin() + qsizetype(i * m), keys.begin() + qsizetype((i + 1) * m), held.begin());
        size_t to = i;
        while (perm[to] != i) {
            const size_t from = perm[to];
            std::move(keys.begin() + qsizetype(from * m), keys.begin() + qsizetype((from + 1) * m),
                      keys.begin() + qsizetype(to * m));
            perm[to] = to;
            to = from;
        }
        std::move(held.begin(), held.end(), keys.begin() + qsizetype(to * m));
        perm[to] = to;
    }
    m_keys = std::move(keys);
}

void Table::openRows()
{
    // The exclusive use is taken before reading. If the read throws, it is released again, so a
    // failed open holds nothing.
    if (m_exclusive)
        m_exclusiveUse = std::make_unique<Database::ExclusiveUse>(database(),
                                                                  QStringLiteral("A(z) %1 tábla").arg(m_info.name));
    try {
        readRows();
    } catch (...) {
        m_exclusiveUse.reset();
        throw;
    }
}

void Table::closeRows()
{
    m_rowids.clear();
    m_keys.clear();
    m_cache.clear();
    // The collation key cache is dropped here, and so is the exclusive use taken at open.
    m_collationKeys.clear();
    m_exclusiveUse.reset();
}

bool Table::fetch(qint64 rowid, QVariantList& row) const
{
    // Prepared on first use and kept; its statement is released by releaseStatements. The row
    // comes back as every stored field in field order, with no row id column. On false, row is
    // left as it was.
    if (!m_fetch) {
        m_fetch = std::make_unique<Statement>(
            database().handle(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 = ?")
                                     .arg(columnList(true), quoteIdentifier(m_info.name), m_info.rowidName));
    }
    m_fetch->bind(1, rowid);
    ResetGuard guard(*m_fetch);
    if (!m_fetch->step())
        return false;
    row.clear();
    const int n = m_fetch->columnCount();
    row.reserve(n);
    for (int i = 0; i < n; ++i)
        row << m_fetch->column(i);
    return true;
}

const QVariantList* Table::RowCache::find(qint64 rowid) const
{
    // The last hit is remembered for the common case of reading several fields of one row. The
    // pointer points into the hash, which is why insert, remove and clear forget it.
    if (m_last && m_lastId == rowid)
        return m_last;
    const auto it = m_rows.constFind(rowid);
    if (it == m_rows.cend())
        return nullptr;
    m_lastId = rowid;
    m_last = &*it;
    return m_last;
}

void Table::RowCache::insert(qint64 rowid, const QVariantList& row)
{
    m_last = nullptr;
    m_rows.insert(rowid, row);
}

void Table::RowCache::remove(qint64 rowid)
{
    m_last = nullptr;
    m_rows.remove(rowid);
}

void Table::RowCache::clear()
{
    m_last = nullptr;
    m_rows.clear();
}

int Table::readAheadRows() const
{
    return database().isServer() ? kServerReadAheadRows : kReadAheadRows;
}

void Table::fetchBlock(int first, int count) const
{
    const int blockRows = readAheadRows();
    if (!m_fetchBlock) {
        // One placeholder per block row, prepared once with the block size in force at that time.
        const QString marks = QStringList(blockRows, QStringLiteral("?")).join(QStringLiteral(", "));
        m_fetchBlock = std::make_unique<Statement>(
            database().handle(), QStringLiteral("SELECT %1, %2 FROM %3 WHERE %1 IN (%4)")
                                     .arg(m_info.rowidName, columnList(true), quoteIdentifier(m_info.name), marks));
    }
    for (int k = 0; k < blockRows; ++k)
        m_fetchBlock->bind(k + 1, k < count ? QVariant(m_rowids[size_t(first) + size_t(k)]) : QVariant());
    ResetGuard guard(*m_fetchBlock);
    while (m_fetchBlock->step())
        m_cache.insert(m_fetchBlock->columnInt64(0), StoredValuesAfterKey(*m_fetchBlock));
}

// The returned reference points into the cache and lasts only until the cache next changes.
const QVariantList& Table::cachedRow(int row) const
{
    const qint64 rowid = m_rowids[size_t(row)];
    if (const QVariantList* known = m_cache.find(rowid))
        return *known;
    // Rows read one after another (an export, a report, a grid paged down) are read ahead in
    // blocks: one statement for many rows instead of one for each.
    const int count = row == m_nextReadRow ? std::min(readAheadRows(), rowCount() - row) : 1;
    if (m_cache.size() + count > kCacheRows)
        m_cache.clear();
    if (count > 1) {
        fetchBlock(row, count);
    } else {
        QVariantList values;
        if (fetch(rowid, values))
            m_cache.insert(rowid, values);
    }
    m_nextReadRow = row + count;
    if (const QVariantList* known = m_cache.find(rowid))
        return *known;
    // The list of nulls has one entry per stored field, so callers indexing by field still get a
    // list of the right length.
    m_cache.insert(rowid, QVariantList(storedFieldCount())); // deleted by another copy meanwhile
    return *m_cache.find(rowid);
}

QVariantList Table::storedRow(int row) const
{
    return cachedRow(row);
}

QVariant Table::storedValue(int row, int fieldIndex) const
{
    // An index past the stored fields gives a null QVariant through value().
    return cachedRow(row).value(fieldIndex);
}

QVariantList Table::freshRow(int row)
{
    // Always read from the store, bypassing the cache, and the cache is refreshed with the result.
    // A row that is gone is also dropped from the cache before the throw.
    const qint64 rowid = m_rowids[size_t(row)];
    QVariantList values;
    if (!fetch(rowid, values)) {
        m_cache.remove(rowid);
        throw Error(QStringLiteral("Ezt a sort időközben egy másik felhasználó törölte."));
    }
    m_cache.insert(rowid, values);
    return values;
}

void Table::throwPostError(int code, const QString& message, const QVariantList& stored) const
{
    // Turns the store's code into a Hungarian message. For a key conflict each named column shows
    // as "field = posted value", and a name that is not a column shows as written. Without a
    // colon, indexOf gives -1 and the whole message is parsed.
    if (isKeyTakenCode(code)) {
        // the store names the key as "table.field, table.field"
        QStringList parts;
        const qsizetype colon = message.indexOf(QLatin1Char(':'));
        for (QString name : message.mid(colon + 1).split(QLatin1Char(','))) {
            name = name.trimmed().section(QLatin1Char('.'), -1);
            const int i = m_info.columnIndex(name);
            parts << (i < 0 ? name
                            : QStringLiteral("%1 = %2").arg(
                                field(i).name(), textOfValue(typedFromStored(field(i).type(), stored.value(i)))));
        }
        throw Error(QStringLiteral("Kulcsütközés: a(z) %1 táblában már van sor ezzel a kulccsal (%2).")
                        .arg(m_info.name, parts.join(QStringLiteral(", "))));
    }
    if (isNotNullCode(code)) {
        const QString name = message.section(QLatin1Char('.'), -1).trimmed();
        throw Error(QStringLiteral("A(z) %1 mező nem maradhat üres.").arg(name));
    }
    throw Error(storeErrorMessage(code, message));
}

void Table::throwConflict(qint64 rowid) const
{
    QVariantList row;
    // The row is read again to tell a change by another user from a deletion.
    if (fetch(rowid, row))
        throw Error(QStringLiteral("Ezt a sort időközben egy másik felhasználó módosította, ezért a "
                                   "változtatás nem menthető. Vonja vissza a szerkesztést, és "
                                   "próbálja újra a friss adatokkal!"));
    throw Error(QStringLiteral("Ezt a sort időközben egy másik felhasználó törölte."));
}

std::optional<QVariantList> Table::readForPlacing(qint64 rowid) const
{
    QVariantList row;
    // nullopt means the row is gone or fails the active filter, and placeRow then takes it out of
    // the view. The filter's values are bound after the row id, as they follow it in the SQL.
    if (!fetch(rowid, row))
        return std::nullopt;
    QVariantList binds{rowid};
    if (const CompiledFilter* f = activeFilter()) {
        Statement st(database().handle(), QStringLiteral("SELECT 1 FROM %1 WHERE %2 = ? AND %3")
                                              .arg(quoteIdentifier(m_info.name), m_info.rowidName, f->toSql(binds)));
        st.bindAll(binds);
        ResetGuard guard(st);
        if (!st.step())
            return std::nullopt;
    }
    return row;
}

int Table::placeRow(qint64 rowid, const std::optional<QVariantList>& stored, int oldPos)
{
    // Puts a row where readRows would have sorted it, and returns its position. Texts are compared
    // with compareHungarian here, not with ranks, and ties again go by row id. oldPos -1 means a
    // new row. nullopt removes the row, returning oldPos or, for a row never listed, the current
    // row.
    const size_t m = m_order.size();
    std::vector<SortValue> key;
    if (stored) {
        for (const OrderPart& p : m_order)
            key.push_back(sortValue(stored->value(p.field)));
        m_cache.insert(rowid, *stored);
    }
    // <0 when the row at `pos` comes before the placed one
    const auto compareAt = [&](size_t pos) {
        // With no order, a stays null and compareKeys compares nothing, so only the row id
        // decides.
        const SortValue* a = m == 0 ? nullptr : &m_keys[pos * m];
        const int c = compareKeys(a, key.data(),
                                  [&](size_t part) { return compareHungarian(a[part].text, key[part].text); });
        // Never 0: at every position compared, the placed row id is absent (after the erase) or
        // that of a neighbour, which differs from it.
        return c != 0 ? c : (m_rowids[pos] < rowid ? -1 : 1);
    };
    // A change that leaves the row between its neighbours (most do) keeps its place: taking a row
    // out of a million and putting it back would move every row after it twice.
    if (stored && oldPos >= 0 && (oldPos == 0 || compareAt(size_t(oldPos) - 1) < 0)
        && (size_t(oldPos) + 1 >= m_rowids.size() || compareAt(size_t(oldPos) + 1) > 0)) {
        m_rowids[size_t(oldPos)] = rowid;
        std::move(key.begin(), key.end(), m_keys.begin() + qsizetype(size_t(oldPos) * m));
        return oldPos;
    }
    if (oldPos >= 0) {
        m_rowids.erase(m_rowids.begin() + oldPos);
        m_keys.erase(m_keys.begin() + qsizetype(size_t(oldPos) * m),
                     m_keys.begin() + qsizetype(size_t(oldPos + 1) * m));
    }
    if (!stored)
        return oldPos >= 0 ? oldPos : currentRow();
    size_t lo = 0, hi = m_rowids.size();
    // A lower bound: the first position whose row comes after the placed one. Placing C into A, B,
    // D gives 2.
    while (lo < hi) {
        const size_t mid = (lo + hi) / 2;
        if (compareAt(mid) < 0)
            lo = mid + 1;
        else
            hi = mid;
    }
    m_rowids.insert(m_rowids.begin() + qsizetype(lo), rowid);
    m_keys.insert(m_keys.begin() + qsizetype(lo * m), key.begin(), key.end());
    return int(lo);
}

int Table::insertRow(const QVariantList& stored)
{
    QStringList marks;
    QVariantList values;
    for (int i = 0; i < storedFieldCount(); ++i) {
        // Values are bound in columnList(false) order. RETURNING gives the row id the store
        // assigned.
        if (field(i).type() != FieldType::AutoInc) {
            marks << QStringLiteral("?");
            values << stored[i];
        }
    }
    qint64 rowid = 0;
    std::optional<QVariantList> placed;
    {
        Database::WriteTransaction txn(database());
        Statement st(database().handle(), QStringLiteral("INSERT INTO %1 (%2) VALUES (%3) RETURNING %4")
                                              .arg(quoteIdentifier(m_info.name), columnList(false),
                                                   marks.join(QStringLiteral(", ")), m_info.rowidName));
        st.bindAll(values);
        const int rc = st.tryStep();
        // tryStep is used so that a refusal can be reported with the posted values in
        // throwPostError's message.
        if (rc != kStepRow)
            throwPostError(rc, st.errorMessage(), stored);
        rowid = st.columnInt64(0);
        st.reset();
        // read back before the commit: once committed, a post must not fail
        placed = readForPlacing(rowid);
        txn.commit();
    }
    return placeRow(rowid, placed, -1);
}

int Table::updateRow(int row, const QVariantList& original, const QVariantList& stored)
{
    QStringList sets;
    QVariantList binds;
    for (int i = 0; i < storedFieldCount(); ++i) {
        // Only columns that changed are written. When none did, the store is not touched and the
        // row keeps its place.
        if (field(i).type() != FieldType::AutoInc && !sameStored(stored[i], original.value(i))) {
            sets << quoteIdentifier(field(i).name()) + QStringLiteral(" = ?");
            binds << stored[i];
        }
    }
    if (sets.isEmpty())
        return row;
    const qint64 rowid = m_rowids[size_t(row)];
    QStringList same;
    binds << rowid;
    // The original value of every stored field is required, so if another user changed any column,
    // no row matches and throwConflict reports it. The bound values follow the SQL: SET values,
    // then the row id, then these conditions' values.
    for (int i = 0; i < storedFieldCount(); ++i)
        same << equalsCondition(field(i).name(), original.value(i), binds);
    const int idColumn = m_info.rowidColumn;
    // Editing a visible row id column moves the row: changing it from 7 to 12 reads back and
    // places row 12.
    const qint64 newId = idColumn >= 0 && !stored[idColumn].isNull() ? stored[idColumn].toLongLong() : rowid;
    std::optional<QVariantList> placed;
    {
        Database::WriteTransaction txn(database());
        Statement st(database().handle(), QStringLiteral("UPDATE %1 SET %2 WHERE %3 = ? AND %4")
                                              .arg(quoteIdentifier(m_info.name), sets.join(QStringLiteral(", ")),
                                                   m_info.rowidName, same.join(QStringLiteral(" AND "))));
        st.bindAll(binds);
        const int rc = st.tryStep();
        // An UPDATE gives no rows, so success is kStepDone.
        if (rc != kStepDone)
            throwPostError(rc, st.errorMessage(), stored);
        st.reset();
        if (st.changes() == 0)
            throwConflict(rowid);
        // read back before the commit: once committed, a post must not fail
        placed = readForPlacing(newId);
        txn.commit();
    }
    // The cache entry under the old row id is dropped; readForPlacing's row goes in under the new
    // one.
    m_cache.remove(rowid);
    return placeRow(newId, placed, row);
}

int Table::deleteRow(int row, const QVariantList& original)
{
    const qint64 rowid = m_rowids[size_t(row)];
    QStringList same;
    QVariantList binds{rowid};
    // Uses the same check of every original value as updateRow. run throws on a store error,
    // unlike tryStep.
    for (int i = 0; i < storedFieldCount(); ++i)
        same << equalsCondition(field(i).name(), original.value(i), binds);
    {
        Database::WriteTransaction txn(database());
        Statement st(database().handle(),
                     QStringLiteral("DELETE FROM %1 WHERE %2 = ? AND %3")
                         .arg(quoteIdentifier(m_info.name), m_info.rowidName, same.join(QStringLiteral(" AND "))));
        st.bindAll(binds);
        st.run();
        if (st.changes() == 0)
            throwConflict(rowid);
        txn.commit();
    }
    const size_t m = m_order.size();
    m_rowids.erase(m_rowids.begin() + row);
    // The index now holds the next row, and that index is what the caller gets back.
    m_keys.erase(m_keys.begin() + qsizetype(size_t(row) * m), m_keys.begin() + qsizetype(size_t(row + 1) * m));
    m_cache.remove(rowid);
    return row;
}

void Table::filterChanged()
{
    readRows();
}

int Table::reread(int current)
{
    // The current row is kept by row id. If it is gone, the same index is returned.
    const qint64 currentId = current >= 0 ? m_rowids[size_t(current)] : -1;
    readRows();
    const auto it = std::find(m_rowids.begin(), m_rowids.end(), currentId);
    return it == m_rowids.end() ? current : int(it - m_rowids.begin());
}

int Table::findRow(const QList<int>& fields, const QVariantList& values, LocateOptions options)
{
    for (int f : fields) {
        // A calculated field cannot be searched in SQL, so the generic search of the data set
        // handles the whole request.
        if (f >= storedFieldCount())
            return DataSet::findRow(fields, values, options);
    }
    // The usual quick search: a prefix of the first order field, found among the sort values.
    if (fields.size() == 1 && options.partialKey && options.caseInsensitive && !m_order.empty()
        && m_order[0].field == fields[0] && m_order[0].collated && !values[0].isNull()) {
        const QString prefix = values[0].toString();
        // Heads are compared masked to the prefix length. For "Ki", n is 2 and the mask keeps the
        // top 32 bits, so "Kiss" matches. n of 0 is handled apart because shifting by 64 bits is
        // undefined, and an empty prefix then matches the first text row. Past four characters,
        // startsWith checks the rest.
        const qsizetype n = std::min<qsizetype>(prefix.size(), 4);
        const quint64 want = textHead(prefix, n);
        const quint64 mask = n == 0 ? 0 : ~quint64(0) << (16 * (4 - n));
        const size_t m = m_order.size();
        for (size_t i = 0; i < m_rowids.size(); ++i) {
            const SortValue& v = m_keys[i * m];
            if ((v.head & mask) == want && v.cls == SortValue::Text
                && (prefix.size() <= 4 || v.text.startsWith(prefix, Qt::CaseInsensitive)))
                return int(i);
        }
        return -1;
    }
    QStringList conds;
    QVariantList binds;
    for (int k = 0; k < fields.size(); ++k) {
        const Field& f = field(fields[k]);
        const QString col = quoteIdentifier(f.name());
        // Case-insensitive text compares zv_fold of the column with the foldCase of the value. A
        // partial key matches when the value stands at the start. Nulls and other types use
        // equalsCondition.
        if (isText(f.type()) && !values[k].isNull()) {
            const bool ci = options.caseInsensitive;
            const QString target = ci ? QStringLiteral("zv_fold(%1)").arg(col) : col;
            conds << (options.partialKey ? QStringLiteral("instr(%1, ?) = 1").arg(target)
                                         : target + QStringLiteral(" = ?"));
            binds << (ci ? foldCase(values[k].toString()) : values[k].toString());
        } else {
            conds << equalsCondition(f.name(), storedFromTyped(f.type(), values[k]), binds);
        }
    }
    QString where = conds.join(QStringLiteral(" AND "));
    // the filter's values bind after the conditions', so its SQL comes after them too
    if (const CompiledFilter* filter = activeFilter())
        where += QStringLiteral(" AND (") + filter->toSql(binds) + QStringLiteral(")");
    Statement st(
        database().handle(),
        QStringLiteral("SELECT %1 FROM %2 WHERE %3").arg(m_info.rowidName, quoteIdentifier(m_info.name), where));
    st.bindAll(binds);
    ResetGuard guard(st);
    QSet<qint64> hits;
    while (st.step())
        hits.insert(st.columnInt64(0));
    if (hits.isEmpty())
        return -1;
    // The store returns matching row ids in any order; the first one in display order wins. It
    // returns -1 when no match is listed.
    for (size_t i = 0; i < m_rowids.size(); ++i) {
        if (hits.contains(m_rowids[i]))
            return int(i);
    }
    return -1;
}

Table::LookupPlan& Table::lookupPlan(const QString& keyFields, const QString& resultField) const
{
    // asked for once a row by an export or a report: found without making a text of the two
    const std::pair<QString, QString> key(keyFields, resultField);
    // The plan lives in m_lookupPlans. The returned reference is valid until that map changes, for
    // example when releaseStatements clears it.
    if (const auto known = m_lookupPlans.find(key); known != m_lookupPlans.end())
        return *known;
    LookupPlan plan;
    const Field& result = fieldByName(resultField);
    plan.result = result.index();
    plan.stored = result.kind() == FieldKind::Data;
    QStringList conds;
    for (const QString& name : keyFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const Field& f = fieldByName(name.trimmed());
        plan.keys << f.index();
        plan.stored = plan.stored && f.kind() == FieldKind::Data;
        conds << quoteIdentifier(f.name()) + QStringLiteral(" = ?");
    }
    // Only when the result and every key are data fields is a statement prepared, with one "= ?"
    // per key. Otherwise lookup falls back to the data set's own lookup.
    if (plan.stored) {
        plan.statement = std::make_shared<Statement>(
            database().handle(), QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                                     .arg(quoteIdentifier(result.name()), quoteIdentifier(m_info.name),
                                          conds.join(QStringLiteral(" AND "))));
    }
    return *m_lookupPlans.insert(key, plan);
}

QVariant Table::lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultField)
{
    LookupPlan& plan = lookupPlan(keyFields, resultField);
    if (plan.keys.size() != keyValues.size())
        throw Error(QStringLiteral("A keresett mezők és értékek száma eltér."));
    QVariantList binds;
    // Key values are converted to their fields' types first. One that cannot convert can match no
    // row, so the answer is null, for stored and other plans alike.
    for (int k = 0; k < plan.keys.size(); ++k) {
        const Field& f = field(plan.keys[k]);
        try {
            binds << storedFromTyped(f.type(), convertForField(f.type(), f.size(), keyValues[k], f.name()));
        } catch (const Error&) {
            return QVariant();
        }
    }
    if (!plan.stored)
        return DataSet::lookup(keyFields, keyValues, resultField);
    const Field& result = field(plan.result);
    Statement* st = plan.statement.get();
    const CompiledFilter* filter = activeFilter();
    const bool nullKey = std::any_of(binds.cbegin(), binds.cend(), [](const QVariant& v) { return v.isNull(); });
    // "= ?" never matches a null, and the filter adds its own conditions, so the SQL is built
    // here. Its prepared statement is kept under its text, so the same shape is prepared only
    // once.
    if (filter || nullKey) {
        QStringList conds;
        QVariantList keyBinds;
        for (int k = 0; k < plan.keys.size(); ++k)
            conds << equalsCondition(field(plan.keys[k]).name(), binds[k], keyBinds);
        if (filter)
            conds << filter->toSql(keyBinds);
        binds = keyBinds;
        const QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE %3 LIMIT 1")
                                .arg(quoteIdentifier(result.name()), quoteIdentifier(m_info.name),
                                     conds.join(QStringLiteral(" AND ")));
        std::shared_ptr<Statement>& prepared = m_filteredLookups[sql];
        if (!prepared)
            prepared = std::make_shared<Statement>(database().handle(), sql);
        st = prepared.get();
    }
    const quint64 view = database().stableReadView();
    // Answers are kept only for the plan's own statement, a nonzero read view and one integer key.
    // They are dropped when the view changes, and a null answer for a missing row is kept too.
    const bool answerKept = st == plan.statement.get() && view != 0 && binds.size() == 1
                            && binds[0].typeId() == QMetaType::LongLong;
    if (answerKept) {
        if (plan.answersView != view) {
            plan.answers.clear();
            plan.answersView = view;
        }
        if (const auto known = plan.answers.constFind(binds[0].toLongLong()); known != plan.answers.cend())
            return *known;
    }
    st->bindAll(binds);
    ResetGuard guard(*st);
    QVariant answer = st->step() ? typedFromStored(result.type(), st->column(0)) : QVariant();
    if (answerKept && plan.answers.size() < kKeptAnswers)
        plan.answers.insert(binds[0].toLongLong(), answer);
    return answer;
}

void Table::emptyTable()
{
    // A pending edit is cancelled, not posted, and the rows are deleted in one transaction. If the
    // table is open, its lists and cache are emptied and position 0 becomes current.
    cancel();
    {
        Database::WriteTransaction txn(database());
        Statement(database().handle(), QStringLiteral("DELETE FROM %1").arg(quoteIdentifier(m_info.name))).run();
        txn.commit();
    }
    if (isActive()) {
        m_rowids.clear();
        m_keys.clear();
        m_cache.clear();
        rowsReplaced(0);
    }
}

Table::AppendResult Table::appendRows(DataSet& source)
{
    // Source field i goes into field i. AutoInc fields are skipped and assigned by the store, and
    // fields past the source's count are null.
    if (&source == this)
        throw Error(QStringLiteral("Egy tábla sorai nem fűzhetők önmagához."));
    if (isActive())
        post();
    QStringList marks;
    for (int i = 0; i < storedFieldCount(); ++i) {
        if (field(i).type() != FieldType::AutoInc)
            marks << QStringLiteral("?");
    }
    AppendResult result;
    {
        Database::WriteTransaction txn(database());
        Statement st(database().handle(),
                     QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                         .arg(quoteIdentifier(m_info.name), columnList(false), marks.join(QStringLiteral(", "))));
        const int rows = source.recordCount();
        const int sourceFields = source.fieldCount();
        for (int r = 0; r < rows; ++r) {
            QVariantList values;
            try {
                for (int i = 0; i < storedFieldCount(); ++i) {
                    const Field& f = field(i);
                    if (f.type() == FieldType::AutoInc)
                        continue;
                    const QVariant v = i < sourceFields ? source.fieldValueAt(r, i) : QVariant();
                    values << storedFromTyped(f.type(), convertForField(f.type(), f.size(), v, f.name()));
                }
            } catch (const Error&) {
                ++result.notMoved;
                continue;
            }
            st.bindAll(values);
            // a refused row must not take the rows before it along (a server ends the whole
            // transaction on an error)
            std::optional<Database::WriteTransaction> row(std::in_place, database());
            const int rc = st.tryStep();
            // Reset right after the step, so the statement is ready for the next row's values
            // whatever the outcome.
            st.reset();
            if (rc == kStepDone) {
                row->commit();
                ++result.moved;
            } else if (isConstraintCode(rc) || isMismatchCode(rc)) {
                ++result.notMoved;
            } else {
                row.reset();
                // a copy: the commit may reset the statement and its message
                const QString message = st.errorMessage(); // NOLINT(performance-unnecessary-copy-initialization)
                // Keep what is copied so far, as a row-by-row copy would.
                txn.commit();
                throw Error(storeErrorMessage(rc, message));
            }
        }
        txn.commit();
    }
    if (isActive())
        refresh();
    return result;
}

} // namespace zv
