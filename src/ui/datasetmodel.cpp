// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/datasetmodel.h"

#include "base/error.h"
#include "store/dataset.h"
#include "store/statement.h"
#include "ui/messageboxes.h"

#include <QTimer>

namespace zv {

// The row count is read once here and changes only in rowsChanged or when the data set is
// destroyed. m_dataSet is a QPointer, so it turns null once the set is gone, and fieldAt,
// columnCount and the slots check it.
DataSetModel::DataSetModel(DataSet& dataSet, QObject* parent)
    : QAbstractTableModel(parent), m_dataSet(&dataSet), m_rows(dataSet.recordCount())
{
    connect(&dataSet, &DataSet::rowsChanged, this, &DataSetModel::rowsChanged);
    connect(&dataSet, &DataSet::recordChanged, this, &DataSetModel::recordChanged);
    // Resetting to zero rows when the data set is destroyed keeps an attached view from asking the
    // freed set for cells.
    connect(&dataSet, &QObject::destroyed, this, [this] {
        beginResetModel();
        m_rows = 0;
        endResetModel();
    });
}

void DataSetModel::setColumns(const QStringList& fields)
{
    // Titles are kept by column position, so they are dropped here; otherwise they would label
    // whichever fields now hold those positions.
    beginResetModel();
    m_columns = fields;
    m_titles.clear();
    endResetModel();
}

void DataSetModel::setColumnTitle(int column, const QString& title)
{
    if (column < 0 || column >= columnCount())
        return;
    // The list is padded with empty titles up to the column. Setting column 3 first leaves columns
    // 0 to 2 empty, and headerData shows labels for them.
    while (m_titles.size() <= column)
        m_titles.append(QString());
    m_titles[column] = title;
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void DataSetModel::setColumnTitleAlignment(int column, Qt::Alignment alignment)
{
    // Kept by column number in a hash that setColumns does not clear.
    m_titleAlignments.insert(column, alignment);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

void DataSetModel::setColumnAlignment(int column, Qt::Alignment alignment)
{
    m_alignments.insert(column, alignment);
    emit headerDataChanged(Qt::Horizontal, column, column);
}

Qt::Alignment DataSetModel::columnAlignment(int column, const Field& field) const
{
    // The field's own alignment applies unless the column has one set.
    return m_alignments.value(column, field.alignment());
}

QString DataSetModel::columnField(int column) const
{
    // With a chosen list, the name comes from the list even when the data set has no such field. A
    // column past the list gives the empty string.
    if (!m_columns.isEmpty())
        return m_columns.value(column);
    const Field* f = fieldAt(column);
    return f ? f->name() : QString();
}

Field* DataSetModel::fieldAt(int column) const
{
    if (!m_dataSet)
        return nullptr;
    // With no list, column n is the data set's nth field. With a list, the field is found by name,
    // so a name the data set lacks gives null.
    if (m_columns.isEmpty())
        return column >= 0 && column < m_dataSet->fieldCount() ? &m_dataSet->field(column) : nullptr;
    return m_dataSet->findField(m_columns.value(column));
}

int DataSetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DataSetModel::columnCount(const QModelIndex& parent) const
{
    if (parent.isValid())
        return 0;
    if (!m_columns.isEmpty())
        return int(m_columns.size());
    return m_dataSet ? m_dataSet->fieldCount() : 0;
}

QVariant DataSetModel::data(const QModelIndex& index, int role) const
{
    const Field* f = fieldAt(index.column());
    // Between a change of the data set and the reset, a view may ask for rows beyond m_rows; they
    // are answered empty.
    if (!f || index.row() >= m_rows)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        // While another copy holds the store locked, each read would wait the whole busy time:
        // after the first one fails no cell is read until the user says to try again.
        if (m_locked)
            return QVariant();
        try {
            return f->displayTextAt(index.row());
        } catch (const Error& e) {
            // Only the busy message sets the lock; any other Error leaves just this cell empty.
            if (e.message() == busyMessage()) {
                m_locked = true;
                // not from inside the view's painting
                QTimer::singleShot(0, const_cast<DataSetModel*>(this), &DataSetModel::askToRetry);
            }
            return QVariant(); // a row deleted by another copy shows empty until the next refresh
        }
    case Qt::TextAlignmentRole:
        return QVariant(columnAlignment(index.column(), *f));
    default:
        return QVariant();
    }
}

QVariant DataSetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal)
        return QAbstractTableModel::headerData(section, orientation, role);
    const Field* f = fieldAt(section);
    switch (role) {
    case Qt::DisplayRole: {
        const QString title = m_titles.value(section);
        if (!title.isEmpty())
            return title;
        return f ? f->displayLabel() : m_columns.value(section);
    }
    case Qt::TextAlignmentRole: {
        const auto set = m_titleAlignments.constFind(section);
        if (set != m_titleAlignments.cend())
            return QVariant(*set | Qt::AlignVCenter);
        // A column aligned right and top gets its title right and vertically centred; only the
        // horizontal bits are kept.
        return f ? QVariant((columnAlignment(section, *f) & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter) : QVariant();
    }
    default:
        return QVariant();
    }
}

void DataSetModel::askToRetry()
{
    // This guard stops a second queued call from asking again while the first question is still
    // open.
    if (m_asking)
        return;
    m_asking = true;
    const bool retry = AskYesNo(busyMessage() + QStringLiteral("\n\nÚjra megpróbálja beolvasni a sorokat?"),
                                QStringLiteral("Az adatbázis foglalt"));
    m_asking = false;
    if (!retry)
        return; // the cells stay empty; the next refresh or change of rows reads them again
    m_locked = false;
    // Signalling every cell makes the view read them all again. It is skipped for an empty table,
    // where index(-1, ...) would not be valid.
    if (m_rows > 0 && columnCount() > 0)
        emit dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
}

void DataSetModel::rowsChanged()
{
    // The reset reads every cell anew, so a lock found on the old rows no longer stops reading.
    m_locked = false;
    beginResetModel();
    m_rows = m_dataSet ? m_dataSet->recordCount() : 0;
    endResetModel();
}

void DataSetModel::recordChanged()
{
    // Only the current row's values change without the rows changing.
    const int row = m_dataSet ? m_dataSet->currentRow() : -1;
    // A current row of -1 or one past the model's rows emits nothing.
    if (row >= 0 && row < m_rows && columnCount() > 0)
        emit dataChanged(index(row, 0), index(row, columnCount() - 1));
}

} // namespace zv
