// SPDX-License-Identifier: GPL-3.0-or-later
#include "store/dataset.h"

#include "base/error.h"
#include "store/collation.h"
#include "store/database.h"

#include <algorithm>
#include <utility>

namespace zv {

// Resolves the name through fieldByName on every call, which throws for an unknown name. It then
// reads from the view's source, a row number or kBuffer, so a calculated field evaluated during an
// edit sees the typed values rather than the stored row.
QVariant RecordView::value(const QString& fieldName) const
{
    return m_ds.valueFrom(m_source, m_ds.fieldByName(fieldName).index());
}

QString RecordView::asString(const QString& fieldName) const
{
    return textOfValue(value(fieldName));
}

// The attach here is paired with the detach in the destructor.
DataSet::DataSet(Database& db, QObject* parent) : QObject(parent), m_db(&db)
{
    db.attach(this);
}

// m_db can be null, as database() also checks, so detach only runs while the link to the database
// still exists.
DataSet::~DataSet()
{
    if (m_db)
        m_db->detach(this);
}

// Throws rather than dereferencing once m_db is null, so every caller that needs the connection
// fails with an Error instead.
Database& DataSet::database() const
{
    if (!m_db)
        throw Error(QStringLiteral("Az adatbázis-kapcsolat már nem létezik."));
    return *m_db;
}

// Only Inactive fails; Browse, Edit and Insert all count as open.
void DataSet::checkActive() const
{
    if (m_state == State::Inactive)
        throw Error(QStringLiteral("Az adathalmaz nincs megnyitva."));
}

// Posts rather than cancels, so moving keeps the typed values. If post throws, the caller's move
// never happens and the data set stays in Edit or Insert.
void DataSet::checkBrowse()
{
    if (m_state == State::Edit || m_state == State::Insert)
        post();
}

void DataSet::setState(State s)
{
    // Repeated calls with the same state stay silent, so stateChanged means a real change.
    if (m_state == s)
        return;
    m_state = s;
    emit stateChanged();
}

void DataSet::notifyRows()
{
    // While controls are disabled, only a flag is set, so many changes collapse into one
    // rowsChanged at the final enableControls.
    if (m_disableCount > 0)
        m_pendingRows = true;
    else
        emit rowsChanged();
}

void DataSet::notifyRecord()
{
    if (m_disableCount > 0)
        m_pendingRecord = true;
    else
        emit recordChanged();
}

void DataSet::disableControls()
{
    // Calls nest: each disableControls needs its own enableControls before signals flow again.
    ++m_disableCount;
}

void DataSet::enableControls()
{
    // An extra enableControls at zero does nothing instead of going negative, and only the
    // outermost one emits. std::exchange reads and clears each pending flag in one step, so
    // rowsChanged comes before recordChanged, each at most once.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    if (std::exchange(m_pendingRows, false))
        emit rowsChanged();
    if (std::exchange(m_pendingRecord, false))
        emit recordChanged();
}

void DataSet::open()
{
    if (isActive())
        return;
    // database() throws when m_db is null, so this line stops open before openRows is called on a
    // lost connection.
    database().handle();
    openRows();
    const int n = rowCount();
    // With rows the cursor lands on row 0, otherwise on -1 so that recNo() gives 0. bof is set
    // either way, eof only for an empty result.
    m_current = n > 0 ? 0 : -1;
    m_bof = true;
    m_eof = n == 0;
    setState(State::Browse);
    notifyRows();
    notifyRecord();
    emit afterScroll();
}

void DataSet::close()
{
    if (!isActive())
        return;
    // The buffers are dropped without posting, so an edit in progress is lost. The row source is
    // closed before the state turns Inactive.
    m_buffer.clear();
    m_original.clear();
    closeRows();
    m_current = -1;
    m_bof = m_eof = true;
    setState(State::Inactive);
    notifyRows();
    notifyRecord();
}

int DataSet::recordCount() const
{
    // A closed data set reports 0 without asking the row source.
    return isActive() ? rowCount() : 0;
}

int DataSet::recNo() const
{
    // Turns the 0-based cursor into a 1-based count: -1 (no row) becomes 0 and row 0 becomes 1.
    return m_current + 1;
}

void DataSet::moveCursor(int row, bool force)
{
    // Every call in this file passes force as false, so staying on the same row emits neither
    // recordChanged nor afterScroll.
    if (row == m_current && !force)
        return;
    m_current = row;
    notifyRecord();
    emit afterScroll();
}

void DataSet::first()
{
    checkActive();
    checkBrowse();
    const int n = rowCount();
    // bof and eof are set after moveCursor, so afterScroll handlers still see the previous flags.
    // On an empty set the cursor is -1 and both flags end up true.
    moveCursor(n > 0 ? 0 : -1, false);
    m_bof = true;
    m_eof = n == 0;
}

void DataSet::last()
{
    checkActive();
    checkBrowse();
    const int n = rowCount();
    // With 5 rows the cursor goes to row 4. With 0 rows it goes to -1, and bof becomes true as
    // well.
    moveCursor(n - 1, false);
    m_eof = true;
    m_bof = n == 0;
}

void DataSet::next()
{
    checkActive();
    checkBrowse();
    // With 3 rows on row 2, 3 < 3 fails, so the cursor stays, only eof is set and no afterScroll
    // is emitted.
    if (m_current + 1 < rowCount()) {
        moveCursor(m_current + 1, false);
        m_bof = m_eof = false;
    } else {
        m_eof = true;
    }
}

void DataSet::prior()
{
    checkActive();
    checkBrowse();
    // On row 0, or with no row at all, only bof is set and the cursor does not move.
    if (m_current > 0) {
        moveCursor(m_current - 1, false);
        m_bof = m_eof = false;
    } else {
        m_bof = true;
    }
}

void DataSet::moveTo(int row)
{
    checkActive();
    checkBrowse();
    const int n = rowCount();
    if (n == 0)
        return;
    // Out-of-range rows are clamped: with 4 rows, moveTo(10) lands on row 3 and moveTo(-5) on row
    // 0. An empty set ignores the call. Both flags are cleared even at the ends.
    moveCursor(std::clamp(row, 0, n - 1), false);
    m_bof = m_eof = false;
}

void DataSet::rowsReplaced(int current)
{
    const int n = rowCount();
    // The subclass's suggested position is clamped to the new row count. For example, 7 with 5
    // rows left gives row 4. afterScroll follows even when the position did not change.
    m_current = n > 0 ? std::clamp(current, 0, n - 1) : -1;
    m_bof = m_current <= 0;
    m_eof = n == 0;
    notifyRows();
    notifyRecord();
    emit afterScroll();
}

Field* DataSet::findField(const QString& name) const
{
    // The cache is keyed by the exact spelling asked for, so "Name" and "NAME" get separate
    // entries that hold the same index. A miss falls back to a case-insensitive scan and caches
    // the hit. Unknown names are not cached and scan every time.
    if (const auto known = m_fieldIndexByName.constFind(name); known != m_fieldIndexByName.cend())
        return m_fields[size_t(*known)].get();
    for (const auto& f : m_fields) {
        if (f->name().compare(name, Qt::CaseInsensitive) == 0) {
            m_fieldIndexByName.insert(name, f->index());
            return f.get();
        }
    }
    return nullptr;
}

void DataSet::fieldsChanged()
{
    // Must run whenever field positions change, because the cached indexes and the resolved lookup
    // key lists hold old positions.
    m_fieldIndexByName.clear();
    for (const Derived& d : m_derived)
        d.lookupKeys.reset();
}

Field& DataSet::fieldByName(const QString& name) const
{
    if (Field* f = findField(name))
        return *f;
    throw Error(QStringLiteral("Ismeretlen mező: %1").arg(name));
}

QStringList DataSet::fieldNames() const
{
    QStringList names;
    for (const auto& f : m_fields)
        names << f->name();
    return names;
}

QList<int> DataSet::resolveFields(const QString& names) const
{
    QList<int> result;
    // "A; ;B" gives two indexes: split drops the empty parts and the trim check drops the blank
    // ones. An unknown name throws from fieldByName, so no partial list is ever returned.
    for (const QString& n : names.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        if (!n.trimmed().isEmpty())
            result << fieldByName(n.trimmed()).index();
    }
    return result;
}

void DataSet::setStoredFields(const QList<ColumnDef>& columns)
{
    // Existing Field objects are matched by name without regard to case and moved over. They keep
    // their other members, such as m_label, m_format and m_alignment, while index, name, type,
    // size and kind are overwritten. Old fields left unmatched are destroyed with `old`.
    std::vector<std::unique_ptr<Field>> old = std::move(m_fields);
    m_fields.clear();
    const auto take = [&](const QString& name, FieldType type, int size, FieldKind kind) {
        for (auto& f : old) {
            // A taken entry is left null in `old`, so the check keeps one Field from being claimed
            // twice.
            if (f && f->name().compare(name, Qt::CaseInsensitive) == 0) {
                std::unique_ptr<Field> kept = std::move(f);
                kept->m_index = int(m_fields.size());
                kept->m_name = name;
                kept->m_type = type;
                kept->m_size = size;
                kept->m_kind = kind;
                m_fields.push_back(std::move(kept));
                return;
            }
        }
        m_fields.push_back(std::make_unique<Field>(*this, int(m_fields.size()), name, type, size, kind));
    };
    for (const ColumnDef& c : columns)
        take(c.name, c.type, c.size, FieldKind::Data);
    // Stored fields fill indexes 0 to m_storedCount-1, and the derived ones follow in m_derived
    // order. valueFrom relies on this when it maps index minus m_storedCount into m_derived.
    m_storedCount = int(columns.size());
    for (const Derived& d : m_derived)
        take(d.name, d.type, d.size, d.kind);
    // The compiled filter is dropped so that activeFilter builds it again against the new fields.
    m_compiledFilter.reset();
    fieldsChanged();
}

void DataSet::addLookupField(const LookupFieldDef& def)
{
    if (isActive())
        throw Error(QStringLiteral("Új mező csak zárt adathalmazhoz adható."));
    if (findField(def.name))
        throw Error(QStringLiteral("Már van %1 nevű mező.").arg(def.name));
    if (!def.lookupDataSet)
        throw Error(QStringLiteral("A(z) %1 mezőhöz nincs megadva a kereső adathalmaz.").arg(def.name));
    const Field* result = def.lookupDataSet->findField(def.resultField);
    // The type comes from the result field when the lookup data set already knows it, otherwise
    // Alpha. Key names are resolved lazily, so a wrong key name fails only when a value is first
    // read.
    const FieldType type = result ? result->type() : FieldType::Alpha;
    m_derived.push_back({def.name, FieldKind::Lookup, type, def.size, def, {}, {}});
    m_fields.push_back(
        std::make_unique<Field>(*this, int(m_fields.size()), def.name, type, def.size, FieldKind::Lookup));
    fieldsChanged();
}

void DataSet::addCalculatedField(const QString& name, int size, CalcFunction compute)
{
    if (isActive())
        throw Error(QStringLiteral("Új mező csak zárt adathalmazhoz adható."));
    if (findField(name))
        throw Error(QStringLiteral("Már van %1 nevű mező.").arg(name));
    // Calculated fields are always typed Alpha, so valueFrom turns whatever the function returns
    // into text cut to `size`.
    m_derived.push_back({name, FieldKind::Calculated, FieldType::Alpha, size, {}, std::move(compute), {}});
    m_fields.push_back(
        std::make_unique<Field>(*this, int(m_fields.size()), name, FieldType::Alpha, size, FieldKind::Calculated));
    fieldsChanged();
}

QVariant DataSet::valueFrom(int source, int fieldIndex) const
{
    // Stored fields come from the already typed buffer or from the row's stored form via
    // typedFromStored. Derived fields below are computed on every call, with no cache of values.
    if (fieldIndex < m_storedCount) {
        if (source == kBuffer)
            return m_buffer.value(fieldIndex);
        return typedFromStored(m_fields[size_t(fieldIndex)]->type(), storedValue(source, fieldIndex));
    }
    const Field& f = *m_fields[size_t(fieldIndex)];
    const Derived& d = m_derived[size_t(fieldIndex - m_storedCount)];
    QVariant v;
    if (d.kind == FieldKind::Lookup) {
        // The key list is resolved once into the mutable optional; fieldsChanged resets it.
        if (!d.lookupKeys)
            d.lookupKeys = resolveFields(d.lookup.keyFields);
        QVariantList keys;
        for (int k : *d.lookupKeys) {
            // A key may itself be a derived field, read recursively from the same source. Any null
            // key returns null without searching the lookup data set.
            const QVariant key = valueFrom(source, k);
            if (key.isNull())
                return QVariant();
            keys << key;
        }
        v = d.lookup.lookupDataSet->lookup(d.lookup.lookupKeyFields, keys, d.lookup.resultField);
    } else {
        v = d.compute(RecordView(*this, source));
    }
    // Alpha results go through convertForField, which cuts them to the field size and turns empty
    // text into null. Other types pass through as the lookup returned them.
    if (f.type() == FieldType::Alpha)
        return convertForField(FieldType::Alpha, f.size(), v, f.name());
    return v;
}

QVariant DataSet::fieldValue(int fieldIndex) const
{
    // In Edit or Insert the buffer is used even when m_current is -1, for example while inserting
    // into an empty set.
    if (m_state == State::Edit || m_state == State::Insert)
        return valueFrom(kBuffer, fieldIndex);
    if (m_current < 0)
        return QVariant();
    return valueFrom(m_current, fieldIndex);
}

QVariant DataSet::fieldValueAt(int row, int fieldIndex) const
{
    // The buffer check comes first, so a grid shows the row being edited or inserted with its
    // typed values in place of row m_current's stored ones.
    if (row == m_current && (m_state == State::Edit || m_state == State::Insert))
        return valueFrom(kBuffer, fieldIndex);
    if (!isActive() || row < 0 || row >= rowCount())
        return QVariant();
    return valueFrom(row, fieldIndex);
}

void DataSet::setFieldValue(int fieldIndex, const QVariant& value)
{
    const Field& f = field(fieldIndex);
    if (m_state != State::Edit && m_state != State::Insert)
        throw Error(QStringLiteral("A(z) %1 mező csak szerkesztés közben módosítható.").arg(f.name()));
    if (f.isReadOnly())
        throw Error(QStringLiteral("A(z) %1 mező értéke nem módosítható.").arg(f.name()));
    // Conversion happens on entry, so the buffer always holds typed values, and bad input throws
    // before the buffer or the controls change.
    m_buffer[fieldIndex] = convertForField(f.type(), f.size(), value, f.name());
    notifyRecord();
}

void DataSet::insert()
{
    checkActive();
    checkBrowse();
    checkWritable();
    // The new row is m_storedCount nulls, and there is no original because nothing is stored yet.
    // The cursor stays where it was.
    m_buffer = QVariantList(m_storedCount);
    m_original.clear();
    setState(State::Insert);
    notifyRecord();
}

void DataSet::append()
{
    // Behaves exactly like insert; insertRow decides where the row lands at post.
    insert();
}

void DataSet::edit()
{
    checkActive();
    // Calling edit again while editing or inserting keeps the current buffer and does not re-read
    // the row.
    if (m_state == State::Edit || m_state == State::Insert)
        return;
    checkWritable();
    if (m_current < 0)
        throw Error(QStringLiteral("Nincs szerkeszthető sor."));
    // freshRow throws if the row is gone, before anything changes. m_original keeps the stored
    // form that updateRow receives, while the buffer gets typed values.
    m_original = freshRow(m_current);
    m_buffer.clear();
    for (int i = 0; i < m_storedCount; ++i)
        m_buffer << typedFromStored(m_fields[size_t(i)]->type(), m_original.value(i));
    setState(State::Edit);
    notifyRecord();
}

void DataSet::post()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    QVariantList stored;
    // The buffer is converted back to the stored form. If insertRow or updateRow throws, the
    // clearing and state change below never run, so the values and the state are kept.
    for (int i = 0; i < m_storedCount; ++i)
        stored << storedFromTyped(m_fields[size_t(i)]->type(), m_buffer[i]);
    const int before = m_current;
    const bool inserted = m_state == State::Insert;
    const int pos = inserted ? insertRow(stored) : updateRow(m_current, m_original, stored);
    m_buffer.clear();
    m_original.clear();
    const int n = rowCount();
    m_current = n > 0 ? std::clamp(pos, 0, n - 1) : -1;
    // After a post, bof and eof are both false unless the set is now empty.
    m_bof = m_eof = n == 0;
    setState(State::Browse);
    notifyRows();
    notifyRecord();
    emit afterPost();
    if (inserted || m_current != before)
        emit afterScroll(); // a new row is a new current row even at the same place
}

void DataSet::cancel()
{
    if (m_state != State::Edit && m_state != State::Insert)
        return;
    m_buffer.clear();
    m_original.clear();
    setState(State::Browse);
    notifyRecord();
}

void DataSet::remove()
{
    checkActive();
    checkWritable();
    // In Insert state, remove only discards the new row. In Edit state, the unposted changes are
    // cancelled before the stored row is deleted.
    if (m_state == State::Insert) {
        cancel();
        return;
    }
    cancel();
    if (m_current < 0)
        throw Error(QStringLiteral("Nincs törölhető sor."));
    // The stored values are read before the delete and given to deleteRow as the original. Its
    // returned position then goes to rowsReplaced.
    const QVariantList original = storedRow(m_current);
    rowsReplaced(deleteRow(m_current, original));
}

const Field& DataSet::filterField(const QString& name) const
{
    const Field* f = findField(name);
    if (!f)
        throw Error(QStringLiteral("A szűrőfeltételben ismeretlen mező szerepel: %1").arg(name));
    // Lookup and calculated fields are rejected, so a filter only ever names stored columns.
    if (f->kind() != FieldKind::Data)
        throw Error(QStringLiteral("A szűrőfeltételben csak tárolt mező szerepelhet: %1").arg(name));
    return *f;
}

const CompiledFilter* DataSet::activeFilter() const
{
    // Returns nullptr when filtering is off or the expression is empty. Otherwise it compiles once
    // and caches the result until setFilter or setStoredFields resets it.
    if (!m_filtered || m_filterExpr.isEmpty())
        return nullptr;
    if (!m_compiledFilter) {
        m_compiledFilter = std::make_unique<CompiledFilter>(
            m_filterExpr, [this](const QString& name) -> const Field& { return filterField(name); });
    }
    return m_compiledFilter.get();
}

void DataSet::setFilter(const QString& text)
{
    // Parse errors throw before any member changes.
    FilterExpression expr = FilterExpression::parse(text);
    // The trial compile runs only when stored fields exist, because names cannot be checked before
    // then. Its result is thrown away.
    if (m_storedCount > 0) {
        // Checks the field names and literals now, while the caller can still react.
        CompiledFilter(expr, [this](const QString& name) -> const Field& { return filterField(name); });
    }
    // A pending edit is posted only when the change will replace the visible rows.
    if (isActive() && m_filtered)
        checkBrowse();
    m_filterText = text;
    m_filterExpr = std::move(expr);
    m_compiledFilter.reset();
    // On a closed or unfiltered data set, the new text is only stored.
    if (isActive() && m_filtered) {
        filterChanged();
        rowsReplaced(0);
    }
}

void DataSet::setFiltered(bool on)
{
    if (m_filtered == on)
        return;
    // A pending edit is posted before the rows it belongs to are replaced.
    if (isActive())
        checkBrowse();
    m_filtered = on;
    if (isActive()) {
        filterChanged();
        rowsReplaced(0);
    }
}

bool DataSet::locateMatches(const Field& field, const QVariant& value, const QVariant& wanted, LocateOptions options)
{
    // Non-text fields use typedValuesEqual. For text, a null wanted value matches only null. With
    // both options, "Alma" against "al" folds both sides and startsWith succeeds.
    const bool text = field.type() == FieldType::Alpha || field.type() == FieldType::Memo;
    if (!text)
        return typedValuesEqual(value, wanted);
    if (wanted.isNull())
        return value.isNull();
    if (value.isNull())
        return false;
    QString a = textOfValue(value);
    QString b = wanted.toString();
    if (options.caseInsensitive) {
        a = foldCase(a);
        b = foldCase(b);
    }
    return options.partialKey ? a.startsWith(b) : a == b;
}

int DataSet::findRow(const QList<int>& fields, const QVariantList& values, LocateOptions options)
{
    const int n = rowCount();
    // A linear scan in the current row order; `all` stops checking a row's fields at the first
    // mismatch.
    for (int row = 0; row < n; ++row) {
        bool all = true;
        for (int k = 0; k < fields.size() && all; ++k)
            all = locateMatches(field(fields[k]), fieldValueAt(row, fields[k]), values[k], options);
        if (all)
            return row;
    }
    return -1;
}

bool DataSet::locate(const QString& fields, const QVariantList& values, LocateOptions options)
{
    checkActive();
    checkBrowse();
    const QList<int> idx = resolveFields(fields);
    // An empty field list or a count mismatch with the values throws rather than returning false.
    if (idx.isEmpty() || idx.size() != values.size())
        throw Error(QStringLiteral("A keresett mezők és értékek száma eltér."));
    QVariantList wanted;
    for (int k = 0; k < idx.size(); ++k) {
        const Field& f = field(idx[k]);
        const bool text = f.type() == FieldType::Alpha || f.type() == FieldType::Memo;
        // For text fields, empty text becomes null, so locating "" finds a row whose field is
        // null. A non-text value that fails conversion makes locate return false without moving.
        if (text) {
            const QString t = textOfValue(values[k]);
            wanted << (t.isEmpty() ? QVariant() : QVariant(t));
        } else {
            try {
                wanted << convertForField(f.type(), f.size(), values[k], f.name());
            } catch (const Error&) {
                return false;
            }
        }
    }
    const int row = findRow(idx, wanted, options);
    if (row < 0)
        return false;
    moveCursor(row, false);
    m_bof = m_eof = false;
    return true;
}

bool DataSet::locate(const QString& field, const QVariant& value, LocateOptions options)
{
    return locate(field, QVariantList{value}, options);
}

QVariant DataSet::lookup(const QString& keyFields, const QVariantList& keyValues, const QString& resultField)
{
    // A closed lookup data set gives null rather than throwing.
    if (!isActive())
        return QVariant();
    const QList<int> idx = resolveFields(keyFields);
    if (idx.size() != keyValues.size())
        throw Error(QStringLiteral("A keresett mezők és értékek száma eltér."));
    QVariantList wanted;
    for (int k = 0; k < idx.size(); ++k) {
        const Field& f = field(idx[k]);
        try {
            // Unlike locate, text keys also go through convertForField, so Alpha keys are cut to
            // the field size, and the search is exact and case-sensitive. With no key fields, the
            // first row matches.
            wanted << convertForField(f.type(), f.size(), keyValues[k], f.name());
        } catch (const Error&) {
            return QVariant();
        }
    }
    const int row = findRow(idx, wanted, {});
    // An unknown result field throws only once a row has been found.
    return row < 0 ? QVariant() : fieldValueAt(row, fieldByName(resultField).index());
}

void DataSet::refresh()
{
    checkActive();
    checkBrowse();
    // reread receives the current row and returns its new position, which rowsReplaced clamps.
    rowsReplaced(reread(m_current));
}

} // namespace zv
