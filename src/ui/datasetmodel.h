// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// Shows any data set in a QTableView: one row per row of the data set, one column per chosen
// field. Cells show the field's display text (display formats applied) with the field's
// alignment; column titles are the display labels unless set. The model follows the data set:
// it resets when the rows change and repaints the current row when its values change.
// A row that cannot be read because another copy holds the store locked stops all reading and
// asks the user whether to try again, instead of freezing the window cell by cell.
#include "store/dataset.h"

#include <QAbstractTableModel>
#include <QHash>
#include <QPointer>
#include <QStringList>

namespace zv {

class Field;

class DataSetModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit DataSetModel(DataSet& dataSet, QObject* parent = nullptr);

    DataSet& dataSet() const { return *m_dataSet; }
    // Null once the data set is gone (a window may free its table before its grid).
    DataSet* dataSetIfAlive() const { return m_dataSet.data(); }

    // The fields shown, by name; the empty list shows every field of the data set.
    void setColumns(const QStringList& fields);
    // A title other than the field's display label; the empty text goes back to the label.
    void setColumnTitle(int column, const QString& title);
    // Where a column's title stands; unless set, it follows the column's alignment.
    void setColumnTitleAlignment(int column, Qt::Alignment alignment);
    // Where a column's cells stand on screen; unless set, the field's alignment, which printing
    // and the exports follow.
    void setColumnAlignment(int column, Qt::Alignment alignment);
    QString columnField(int column) const; // the field name a column shows

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

private:
    Field* fieldAt(int column) const;
    Qt::Alignment columnAlignment(int column, const Field& field) const;
    void rowsChanged();
    void recordChanged();
    void askToRetry();

    QPointer<DataSet> m_dataSet;
    QStringList m_columns; // empty: every field
    QStringList m_titles;
    QHash<int, Qt::Alignment> m_titleAlignments;
    QHash<int, Qt::Alignment> m_alignments;
    int m_rows = 0;
    mutable bool m_locked = false; // a read found the store locked; no cell is read till a retry
    bool m_asking = false;
};

} // namespace zv
