// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The data-set family: a cursor over rows with browse, edit and insert states, the way the
// windows see a table or a query. Table (table.h) shows the rows of one stored table in an
// order; Query (query.h) the rows of one SELECT.
//
// Rows are numbered from 0 (moveTo, valueAt); recNo() counts from 1 as the record counters
// show it. Every post of a table is committed before post() returns. A post the store refuses
// (a key already taken, a row changed or deleted meanwhile by another copy, a lock held too
// long) throws zv::Error and leaves the data set in its edit or insert state with the values
// typed so far, so the user can correct them or cancel.
//
// Signals: afterScroll after opening, refreshing and every move of the current row;
// afterPost after every successful post; stateChanged when the state changes. rowsChanged and
// recordChanged tell the attached controls (grid model, binders) to show the rows or the current
// row again; disableControls() holds them back until the matching enableControls().
#include "store/field.h"
#include "store/filter.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zv {

class Database;
class DataSet;

// The values of one row as a calculated field sees them.
class RecordView {
public:
    QVariant value(const QString& fieldName) const;
    QString asString(const QString& fieldName) const; // null as the empty text

private:
    friend class DataSet;
    RecordView(const DataSet& ds, int source) : m_ds(ds), m_source(source) {}
    const DataSet& m_ds;
    int m_source;
};

using CalcFunction = std::function<QVariant(const RecordView&)>;

// A field whose value is read from another data set: the row of `lookupDataSet` whose
// `lookupKeyFields` equal this row's `keyFields` gives `resultField`. Field lists are separated
// by ";". A missing row (or a null key) gives null.
struct LookupFieldDef {
    QString name;
    QString keyFields;
    DataSet* lookupDataSet = nullptr;
    QString lookupKeyFields;
    QString resultField;
    int size = 0;
};

struct LocateOptions {
    bool partialKey = false;      // text fields: the value begins with the given text
    bool caseInsensitive = false; // text fields: letter case does not count
};

class DataSet : public QObject {
    Q_OBJECT
public:
    enum class State { Inactive, Browse, Edit, Insert };

    ~DataSet() override;

    Database& database() const;

    void open();
    void close(); // an unsaved edit is discarded
    bool isActive() const { return m_state != State::Inactive; }
    State state() const { return m_state; }

    // Navigation. Moving while editing or inserting posts first.
    int recordCount() const;
    int recNo() const;                           // 1-based position of the current row; 0 when there is none
    int currentRow() const { return m_current; } // 0-based; -1 when there is none
    bool isEmpty() const { return recordCount() == 0; }
    bool bof() const { return m_bof; } // after first(), or prior() on the first row
    bool eof() const { return m_eof; } // after last(), or next() on the last row
    void first();
    void last();
    void next();
    void prior();
    void moveTo(int row);

    // Fields: the stored ones (table columns, query result columns) first, then the lookup and
    // calculated ones in the order they were added. Names are matched without regard to case.
    int fieldCount() const { return int(m_fields.size()); }
    Field& field(int index) const { return *m_fields[size_t(index)]; }
    Field& fieldByName(const QString& name) const; // throws when there is no such field
    Field* findField(const QString& name) const;
    QStringList fieldNames() const;
    // Lookup and calculated fields are added while the data set is closed.
    void addLookupField(const LookupFieldDef& def);
    // A calculated text field of `size` characters.
    void addCalculatedField(const QString& name, int size, CalcFunction compute);

    // Editing. insert() and append() both start a new empty row; it takes its place in the
    // order when posted. post() and cancel() do nothing in browse state.
    void insert();
    void append();
    void edit(); // re-reads the row, so the edit starts from what is stored now
    void post();
    void cancel();
    void remove(); // deletes the current row

    // Filtering (see filter.h). Setting the text parses it (a mistake throws and leaves the
    // filter as it was); it applies while filtered is on. Changing either on an open data set
    // shows the rows that pass and moves to the first.
    void setFilter(const QString& text);
    const QString& filter() const { return m_filterText; }
    void setFiltered(bool on);
    bool isFiltered() const { return m_filtered; }

    // Moves to the first row, in the current order, whose fields (";"-separated) hold the
    // values; false (staying put) when there is none. The options apply to text fields; other
    // fields match exactly, and a value that cannot be one of theirs (letters for a number or
    // a date) simply finds nothing.
    bool locate(const QString& fields, const QVariantList& values, LocateOptions options = {});
    bool locate(const QString& field, const QVariant& value, LocateOptions options = {});
    // The value of `resultField` in the first row whose `keyFields` hold `keyValues`, without
    // moving the cursor; null when there is none.
    virtual QVariant lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultField);

    // Re-reads the rows (showing other copies' changes), staying on the same row when it is
    // still there, otherwise on the same position.
    void refresh();

    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // Used by Field and the grid model.
    QVariant fieldValue(int fieldIndex) const;
    QVariant fieldValueAt(int row, int fieldIndex) const;
    void setFieldValue(int fieldIndex, const QVariant& value);

signals:
    void afterScroll();
    void afterPost();
    void rowsChanged();
    void recordChanged();
    void stateChanged();

protected:
    explicit DataSet(Database& db, QObject* parent = nullptr);

    struct ColumnDef {
        QString name;
        FieldType type;
        int size;
    };
    // Sets the stored fields; Field objects of the same name are kept (with their settings).
    void setStoredFields(const QList<ColumnDef>& columns);
    int storedFieldCount() const { return m_storedCount; }

    // The filter in force (filtered and not empty), bound to the stored fields.
    const CompiledFilter* activeFilter() const;
    // Resolves a field name in a filter: only stored fields can be filtered on.
    const Field& filterField(const QString& name) const;

    // What the kinds of data sets do.
    virtual void openRows() = 0;
    virtual void closeRows() = 0;
    virtual int rowCount() const = 0;
    // The stored values of a row, in stored-field order (see statement.h for their form).
    virtual QVariantList storedRow(int row) const = 0;
    // One stored value of a row; kinds that can reach it without the whole row override it.
    virtual QVariant storedValue(int row, int fieldIndex) const { return storedRow(row).value(fieldIndex); }
    // The row as stored now, for an edit; throws when it is gone.
    virtual QVariantList freshRow(int row) = 0;
    // Writing; each returns the position of the affected row afterwards (or where the cursor
    // goes when the row is gone from view). Read-only kinds throw.
    virtual int insertRow(const QVariantList& stored) = 0;
    virtual int updateRow(int row, const QVariantList& original, const QVariantList& stored) = 0;
    virtual int deleteRow(int row, const QVariantList& original) = 0;
    // Re-reads after a change of the filter; the cursor goes to the first row.
    virtual void filterChanged() = 0;
    // Re-reads; returns the new position of the row that was at `current`.
    virtual int reread(int current) = 0;
    // The first row matching; fields are stored or derived field indexes. The default visits
    // every row; values are typed (text for partial locates).
    virtual int findRow(const QList<int>& fields, const QVariantList& values, LocateOptions options);
    // Frees prepared statements before the connection closes.
    virtual void releaseStatements() {}
    // Throws for kinds whose rows cannot be changed.
    virtual void checkWritable() const {}

    // Whether a field's typed value matches a located value.
    static bool locateMatches(const Field& field, const QVariant& value, const QVariant& wanted, LocateOptions options);
    // Sets the cursor after a change of the rows and tells the controls.
    void rowsReplaced(int current);

private:
    friend class Database;
    friend class RecordView;
    static constexpr int kBuffer = -2; // the edit buffer as a value source

    QVariant valueFrom(int source, int fieldIndex) const;
    QList<int> resolveFields(const QString& names) const;
    void notifyRows();
    void notifyRecord();
    void setState(State s);
    void checkActive() const;
    void checkBrowse(); // posts a pending edit
    void moveCursor(int row, bool force);

    Database* m_db;
    std::vector<std::unique_ptr<Field>> m_fields;
    int m_storedCount = 0;
    // Field indexes by the names asked for, so calculated fields and expressions that name their
    // fields on every row do not compare every field's name each time.
    mutable QHash<QString, int> m_fieldIndexByName;
    struct Derived {
        QString name;
        FieldKind kind;
        FieldType type;
        int size;
        LookupFieldDef lookup;
        CalcFunction compute;
        mutable std::optional<QList<int>> lookupKeys; // lookup.keyFields resolved on first use
    };
    std::vector<Derived> m_derived;
    void fieldsChanged();

    State m_state = State::Inactive;
    int m_current = -1;
    bool m_bof = true;
    bool m_eof = true;
    QVariantList m_buffer;   // typed values of the stored fields while editing or inserting
    QVariantList m_original; // stored values of the row when the edit began

    QString m_filterText;
    bool m_filtered = false;
    FilterExpression m_filterExpr;
    mutable std::unique_ptr<CompiledFilter> m_compiledFilter;

    int m_disableCount = 0;
    bool m_pendingRows = false;
    bool m_pendingRecord = false;
};

} // namespace zv
