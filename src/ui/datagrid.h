// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
// The grid of every list window: a read-only view of a data set with whole-row selection, a row
// indicator, one column painted as the ordering column, optional colours per row, and one row
// per mouse-wheel notch. The grid's current row and the data set's cursor follow each other.
#include <QColor>
#include <QList>
#include <QString>
#include <QPointer>
#include <QTableView>

class QLabel;
class QLineEdit;

#include <functional>
#include <optional>

namespace zv {

class DataSet;
class DataSetModel;
class Error;

struct GridColumn {
    QString field;
    QString title;                     // empty: the field's display label
    int width = -1;                    // pixels; -1 leaves the default
    Qt::Alignment titleAlignment = {}; // none: the title follows the cells
    Qt::Alignment alignment = {};      // of the cells on screen; none: the field's alignment
};

// Colours of a row's cells. The background is not applied in the highlighted ordering column.
struct RowColors {
    QColor text;
    QColor background;
};

class DataGrid : public QTableView {
    Q_OBJECT
public:
    explicit DataGrid(QWidget* parent = nullptr);
    ~DataGrid() override;

    // Shows the data set through a model the grid owns; without columns, every field.
    void setDataSet(DataSet* dataSet, const QList<GridColumn>& columns = {});
    DataSet* dataSet() const;
    DataSetModel* dataSetModel() const { return m_model; }

    // The field name a column shows.
    QString columnField(int column) const;

    // Column background; the window colour unless set.
    QColor columnColor(int column) const;
    void setColumnColor(int column, const QColor& color);
    // The column painted in SortColumnColor, or -1.
    int highlightedColumn() const;

    // Colours for a row (0-based); no value: the row is drawn normally. The selected row is
    // always drawn as selected.
    using RowColorHook = std::function<std::optional<RowColors>(int row)>;
    void setRowColors(RowColorHook hook);
    std::optional<RowColors> rowColors(int row) const;

    // The list window's quick search box: Down in the box moves to the grid, and a letter a-z or
    // a digit typed into the grid moves to the box, lower-cased, with the caret after it. A window
    // shortcut with Ctrl or Alt typed in the box runs even where the box has a binding of its own
    // for the key; undo, cut, copy and paste stay the box's.
    void setSearchBox(QLineEdit* box);

    // Column widths as shares (fractions) of the width that the row indicator, frame and scroll
    // bar leave (`chrome` pixels), set again whenever the grid is resized. Either way (shares or
    // the columns' design widths), a column is never narrower than its title and the values of
    // its first rows at the grid's font: the room comes from the columns that have more than
    // they need.
    void setColumnShares(QList<double> shares, int chrome);

signals:
    void titleClicked(int column);

protected:
    void wheelEvent(QWheelEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;

private:
    void followDataSet();
    void moveRefused(const Error& e);
    void adjustRowHeight();
    void fitColumns();
    int neededWidth(int column) const;

    DataSetModel* m_model = nullptr;
    QList<QColor> m_columnColors;
    RowColorHook m_rowColors;
    QPointer<QLineEdit> m_searchBox;
    QList<double> m_columnShares;
    QList<int> m_designWidths;
    int m_shareChrome = 0;
    int m_wheelRest = 0;
    bool m_syncing = false;
};

// Paints every column of the grid in the window colour and `column` in SortColumnColor.
void HighlightGridColumn(DataGrid& grid, int column);

// The record counter of a list window: `panel` shows "count / position" of the data set after
// each move and each change of its rows.
void ShowRecordCounter(const DataSet& dataSet, QLabel& panel);

} // namespace zv
