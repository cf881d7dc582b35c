// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// A data set on one stored table, in an order given by a field list or by a named index.
//
//   Table members(db, "ugyfel");
//   members.setOrderFields("ugyfel_nev");        // or setOrderIndex("idx_ugyfel_nev")
//   members.setFilter("(szakosztaly=3) and (aktiv='I')");
//   members.setFiltered(true);
//   members.open();
//
// Text fields order in Hungarian alphabetical order without regard to case, other fields by
// value; nulls come first, equal rows in the order they were stored. The data set holds only
// the row ids in order (and the sort values), and reads whole rows when they are shown, so a
// large table opens fast; on a server, rows no more than a block are read whole as it opens,
// in one round trip. A filter becomes a bound WHERE condition.
//
// Posts are written through at once, each in its own committed transaction. An update or
// delete succeeds only while the stored row still holds what this copy read; otherwise it is
// refused with a Hungarian message (changed or deleted meanwhile by another copy). A key already
// taken is refused with a message naming the key.
#include "store/database.h"
#include "store/dataset.h"

#include <QCollatorSortKey>
#include <QHash>

#include <memory>
#include <optional>
#include <vector>

namespace zv {

class Statement;

class Table : public DataSet {
    Q_OBJECT
public:
    // The table may be named with its classic file name too ("ugyfel.DB"); it must exist.
    Table(Database& db, const QString& tableName, QObject* parent = nullptr);
    ~Table() override;

    const QString& tableName() const { return m_info.name; }

    // Orders by the stored fields of a ";"-separated list ("ugyfel;doknev"); the empty list
    // orders by the key (by storing order when the table has none). On an open table the
    // current row stays current.
    void setOrderFields(const QString& fields);
    // Orders by the fields of a named index of the table, descending where the index is.
    void setOrderIndex(const QString& indexName);
    QStringList orderFields() const;
    const QString& orderIndex() const { return m_orderIndex; }

    // Exclusive use (set while closed): opening is refused while another copy has the database
    // open, and no other copy can open it while this table is open.
    void setExclusive(bool on);
    bool isExclusive() const { return m_exclusive; }

    // Deletes every row of the table.
    void emptyTable();

    // Appends the rows of another data set, its fields matched to this table's fields by
    // position. Rows that break a key or whose values do not fit are left out and counted.
    struct AppendResult {
        int moved = 0;
        int notMoved = 0;
    };
    AppendResult appendRows(DataSet& source);

    QVariant lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultField) override;

protected:
    void openRows() override;
    void closeRows() override;
    int rowCount() const override { return int(m_rowids.size()); }
    QVariantList storedRow(int row) const override;
    QVariant storedValue(int row, int fieldIndex) const override;
    QVariantList freshRow(int row) override;
    int insertRow(const QVariantList& stored) override;
    int updateRow(int row, const QVariantList& original, const QVariantList& stored) override;
    int deleteRow(int row, const QVariantList& original) override;
    void filterChanged() override;
    int reread(int current) override;
    int findRow(const QList<int>& fields, const QVariantList& values, LocateOptions options) override;
    void releaseStatements() override;

private:
    struct OrderPart {
        int field;
        bool descending;
        bool collated; // text: Hungarian order without regard to case
    };
    struct SortValue {
        enum Class : quint8 { Null, Number, Text };
        Class cls = Null;
        double number = 0;
        QString text;
        quint64 head = 0; // the first four characters case-folded, for fast prefix searches
    };
    static quint64 textHead(const QString& text, qsizetype length);

    void setOrder(const QList<IndexField>& fields, const QString& indexName);
    // The rows in order, by the filter when one applies (their ids and sort values).
    void readRows();
    // Reads the rows whole, with their sort values, when there are no more than a block of them
    // (a member's fee items, a master-data table): one statement in place of one for the keys
    // and more for the rows shown. False when there are more; nothing is kept then.
    bool readFewRows(std::vector<qint64>& rowids, std::vector<SortValue>& keys);
    void readRowKeys(std::vector<qint64>& rowids, std::vector<SortValue>& keys) const;
    // Puts at `ranks[row * partsRanked + slot]` the place of each row's text of an order part
    // among the part's distinct texts in Hungarian order, equal texts at the same place.
    void rankTexts(const std::vector<SortValue>& keys, size_t part, std::vector<quint32>& ranks, size_t slot,
                   size_t partsRanked);
    static SortValue sortValue(const QVariant& stored);
    // Compares two rows' sort values; `collated(part)` compares the texts of a collated part.
    template <typename Collated>
    int compareKeys(const SortValue* a, const SortValue* b, Collated collated) const;
    // Reads a row as stored now; false when it is gone.
    bool fetch(qint64 rowid, QVariantList& row) const;
    // Puts a stored row (after insert or update) into the order; `oldPos` is its place before,
    // or -1. Returns where the cursor goes.
    int placeRow(qint64 rowid, const std::optional<QVariantList>& stored, int oldPos);
    // The row as stored now, or nothing when it is gone or the filter hides it.
    std::optional<QVariantList> readForPlacing(qint64 rowid) const;
    QString whereFilter(QVariantList& binds) const;
    [[noreturn]] void throwPostError(int code, const QString& message, const QVariantList& stored) const;
    [[noreturn]] void throwConflict(qint64 rowid) const;
    QString columnList(bool withAutoInc) const;

    TableInfo m_info;
    std::vector<OrderPart> m_order;
    QString m_orderIndex;
    bool m_exclusive = false;
    std::unique_ptr<Database::ExclusiveUse> m_exclusiveUse;

    std::vector<qint64> m_rowids;
    std::vector<SortValue> m_keys; // m_order.size() values per row, in row order

    mutable std::unique_ptr<Statement> m_fetch;
    // Rows read lately, by row id. A row's fields are read one after another, so the row asked
    // for last is kept at hand.
    class RowCache {
    public:
        const QVariantList* find(qint64 rowid) const;
        void insert(qint64 rowid, const QVariantList& row);
        void remove(qint64 rowid);
        void clear();
        qsizetype size() const { return m_rows.size(); }

    private:
        QHash<qint64, QVariantList> m_rows;
        mutable qint64 m_lastId = 0;
        mutable const QVariantList* m_last = nullptr; // valid until the hash changes
    };
    const QVariantList& cachedRow(int row) const;
    // How many rows walked one after another are read with one statement (more on a server).
    int readAheadRows() const;
    // Reads `count` rows from row `first` on into the cache with one statement.
    void fetchBlock(int first, int count) const;
    mutable std::unique_ptr<Statement> m_fetchBlock;
    mutable int m_nextReadRow = -1; // the row after those read last: reading it reads ahead
    mutable RowCache m_cache;
    // Lookups by key and result field names: the fields resolved and the statement prepared once.
    struct LookupPlan {
        int result = -1;
        QList<int> keys;
        bool stored = false;                  // result and keys are stored fields: answered by the store
        std::shared_ptr<Statement> statement; // when no filter applies and no key is null
        // Answers by a whole-number key, kept while the store's read view stays stable
        // (Database::stableReadView): an export asks for the same few sections 100 000 times.
        QHash<qint64, QVariant> answers;
        quint64 answersView = 0;
    };
    LookupPlan& lookupPlan(const QString& keyFields, const QString& resultField) const;
    mutable QHash<std::pair<QString, QString>, LookupPlan> m_lookupPlans; // by key fields and result field
    mutable QHash<QString, std::shared_ptr<Statement>> m_filteredLookups; // filtered or by a null key, by their SQL
    // Collation keys by text, kept while the table is open: a change of order, a refresh or a
    // filter sorts the same names again without asking the collator.
    QHash<QString, QCollatorSortKey> m_collationKeys;
};

} // namespace zv
