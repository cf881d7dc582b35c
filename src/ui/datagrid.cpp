// SPDX-License-Identifier: GPL-3.0-or-later
#include "datagrid.h"

#include "datasetmodel.h"
#include "store/dataset.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "ui/messageboxes.h"

#include <QAction>
#include <QEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include <cmath>

namespace zv {

namespace {

// One notch of a mouse wheel, in eighths of a degree.
constexpr int kWheelNotch = 120;

// Whether a key typed into the search box is the shortcut of one of its window's actions that
// the box would otherwise keep for itself (on X11 Ctrl+E moves a line edit's caret to the end).
// The window wins for keys with Ctrl or Alt; typing, caret keys and the editing keys undo, cut,
// copy and paste stay the box's.
bool isWindowShortcut(const QKeyEvent& key, const QWidget& box)
{
    if (!(key.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
        return false;
    for (const QKeySequence::StandardKey editing :
         {QKeySequence::Undo, QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste}) {
        if (key.matches(editing))
            return false;
    }
    const QKeySequence typed(QKeyCombination(key.modifiers() & ~Qt::KeypadModifier, Qt::Key(key.key())));
    for (const QAction* a : box.window()->actions()) {
        if (a->isEnabled() && a->shortcuts().contains(typed))
            return true;
    }
    return false;
}

// Paints the column colours and the row colours under the grid's standard drawing.
class CellDelegate : public QStyledItemDelegate {
public:
    explicit CellDelegate(DataGrid& grid) : QStyledItemDelegate(&grid), m_grid(grid) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (option->state & QStyle::State_Selected)
            return; // the selected row looks like any selected row
        const int column = index.column();
        QColor background = m_grid.columnColor(column);
        if (const auto colors = m_grid.rowColors(index.row())) {
            option->palette.setColor(QPalette::Text, colors->text);
            if (column != m_grid.highlightedColumn())
                background = colors->background;
        }
        option->backgroundBrush = background;
    }

private:
    DataGrid& m_grid;
};

// The row indicator: a narrow header with a mark on the current row.
class RowIndicator : public QHeaderView {
public:
    explicit RowIndicator(QWidget* parent) : QHeaderView(Qt::Vertical, parent)
    {
        setSectionResizeMode(QHeaderView::Fixed);
        setSectionsClickable(false);
    }

    QSize sizeHint() const override { return {12, QHeaderView::sizeHint().height()}; }

protected:
    void paintSection(QPainter* painter, const QRect& rect, int logicalIndex) const override
    {
        QStyleOptionHeader opt;
        initStyleOption(&opt);
        opt.rect = rect;
        opt.section = logicalIndex;
        style()->drawControl(QStyle::CE_HeaderSection, &opt, painter, this);
        auto* view = static_cast<const QAbstractItemView*>(parentWidget());
        if (view->currentIndex().row() != logicalIndex)
            return;
        const QPoint c = rect.center();
        const int h = std::min(4, rect.height() / 3);
        const QPolygon mark{{c.x() - h / 2, c.y() - h}, {c.x() - h / 2, c.y() + h}, {c.x() + h / 2 + 1, c.y()}};
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(palette().color(QPalette::WindowText));
        painter->drawPolygon(mark);
        painter->restore();
    }
};

} // namespace

DataGrid::DataGrid(QWidget* parent) : QTableView(parent)
{
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(false);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setItemDelegate(new CellDelegate(*this));
    setVerticalHeader(new RowIndicator(this));
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &DataGrid::titleClicked);
    adjustRowHeight();
}

DataGrid::~DataGrid() = default;

void DataGrid::setDataSet(DataSet* dataSet, const QList<GridColumn>& columns)
{
    DataSetModel* old = m_model;
    if (old)
        if (DataSet* previous = old->dataSetIfAlive())
            disconnect(previous, nullptr, this, nullptr);
    m_model = dataSet ? new DataSetModel(*dataSet, this) : nullptr;
    if (m_model) {
        if (!columns.isEmpty()) {
            QStringList fields;
            for (const GridColumn& c : columns)
                fields.append(c.field);
            m_model->setColumns(fields);
        }
        for (int i = 0; i < columns.size(); ++i) {
            if (!columns[i].title.isEmpty())
                m_model->setColumnTitle(i, columns[i].title);
            if (columns[i].alignment)
                m_model->setColumnAlignment(i, columns[i].alignment);
            if (columns[i].titleAlignment)
                m_model->setColumnTitleAlignment(i, columns[i].titleAlignment);
        }
        connect(dataSet, &DataSet::afterScroll, this, &DataGrid::followDataSet);
    }
    setModel(m_model);
    // After the view's and its selection model's own handlers, which forget the current cell:
    // taking the data set's row again at once keeps a later focus-in from moving it to row 1.
    if (m_model) {
        connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::followDataSet);
        connect(m_model, &QAbstractItemModel::modelReset, this, &DataGrid::fitColumns);
    }
    delete old;
    m_columnColors.clear();
    m_designWidths.clear();
    for (const GridColumn& c : columns)
        m_designWidths.append(c.width);
    fitColumns();
    followDataSet();
}

DataSet* DataGrid::dataSet() const
{
    return m_model ? m_model->dataSetIfAlive() : nullptr;
}

QString DataGrid::columnField(int column) const
{
    return m_model ? m_model->columnField(column) : QString();
}

QColor DataGrid::columnColor(int column) const
{
    if (column >= 0 && column < m_columnColors.size() && m_columnColors[column].isValid())
        return m_columnColors[column];
    return palette().color(QPalette::Base);
}

void DataGrid::setColumnColor(int column, const QColor& color)
{
    if (column < 0)
        return;
    if (m_columnColors.size() <= column)
        m_columnColors.resize(column + 1);
    m_columnColors[column] = color;
    viewport()->update();
}

int DataGrid::highlightedColumn() const
{
    for (int i = 0; i < m_columnColors.size(); ++i) {
        if (m_columnColors[i] == app().SortColumnColor)
            return i;
    }
    return -1;
}

void DataGrid::setRowColors(RowColorHook hook)
{
    m_rowColors = std::move(hook);
    viewport()->update();
}

std::optional<RowColors> DataGrid::rowColors(int row) const
{
    return m_rowColors ? m_rowColors(row) : std::nullopt;
}

void DataGrid::followDataSet()
{
    DataSet* ds = dataSet();
    if (!ds || m_syncing)
        return;
    const int row = ds->isActive() ? ds->currentRow() : -1;
    m_syncing = true;
    if (row < 0) {
        setCurrentIndex({});
    } else {
        const int column = std::max(0, currentIndex().column());
        setCurrentIndex(model()->index(row, column));
    }
    m_syncing = false;
    verticalHeader()->viewport()->update();
}

void DataGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous)
{
    QTableView::currentChanged(current, previous);
    verticalHeader()->viewport()->update();
    DataSet* ds = dataSet();
    if (m_syncing || !ds || !ds->isActive() || !current.isValid() || current.row() == ds->currentRow())
        return;
    m_syncing = true;
    try {
        ds->moveTo(current.row());
    } catch (const Error& e) {
        m_syncing = false;
        moveRefused(e);
        return;
    }
    m_syncing = false;
}

void DataGrid::moveRefused(const Error& e)
{
    // Moving posts a pending edit; when the store refuses it the typed row stays current, and
    // the grid goes back to it once the click or key that moved it is done.
    ShowError(e.message(), this);
    QMetaObject::invokeMethod(this, &DataGrid::followDataSet, Qt::QueuedConnection);
}

void DataGrid::wheelEvent(QWheelEvent* event)
{
    // A notch moves the current row one step, up for a turn away from the user.
    m_wheelRest += event->angleDelta().y();
    event->accept();
    DataSet* ds = dataSet();
    while (std::abs(m_wheelRest) >= kWheelNotch) {
        const bool up = m_wheelRest > 0;
        m_wheelRest += up ? -kWheelNotch : kWheelNotch;
        if (!ds || !ds->isActive())
            continue;
        try {
            if (up)
                ds->prior();
            else
                ds->next();
        } catch (const Error& e) {
            m_wheelRest = 0;
            moveRefused(e);
            return;
        }
    }
}

void DataGrid::keyboardSearch(const QString&)
{
    // typing does not move a read-only grid
}

void DataGrid::setSearchBox(QLineEdit* box)
{
    if (m_searchBox)
        m_searchBox->removeEventFilter(this);
    m_searchBox = box;
    if (box)
        box->installEventFilter(this);
}

void DataGrid::keyPressEvent(QKeyEvent* event)
{
    if (m_searchBox) {
        const QString typed = event->text().toLower();
        if (typed.size() == 1) {
            const char16_t c = typed.at(0).unicode();
            if ((c >= u'a' && c <= u'z') || (c >= u'0' && c <= u'9')) {
                m_searchBox->setFocus();
                m_searchBox->setText(typed);
                m_searchBox->setCursorPosition(1);
                return;
            }
        }
    }
    QTableView::keyPressEvent(event);
}

bool DataGrid::eventFilter(QObject* watched, QEvent* event)
{
    // the key test first: while the box is being destroyed it still sends events, and reading
    // the guarded pointer then would cast a half-destroyed object
    if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down
        && watched == m_searchBox) {
        setFocus();
        return true;
    }
    // left unaccepted, the key goes on to the window's shortcut
    if (event->type() == QEvent::ShortcutOverride && watched == m_searchBox
        && isWindowShortcut(*static_cast<QKeyEvent*>(event), *m_searchBox)) {
        event->ignore();
        return true;
    }
    return QTableView::eventFilter(watched, event);
}

void DataGrid::changeEvent(QEvent* event)
{
    QTableView::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        adjustRowHeight();
        fitColumns();
    }
}

void DataGrid::setColumnShares(QList<double> shares, int chrome)
{
    m_columnShares = std::move(shares);
    m_shareChrome = chrome;
}

void DataGrid::resizeEvent(QResizeEvent* event)
{
    QTableView::resizeEvent(event);
    fitColumns();
}

int DataGrid::neededWidth(int column) const
{
    // the text, the style's margins on both sides and room for the order marker
    constexpr int kTitleMargin = 12;
    constexpr int kCellMargin = 8;
    constexpr int kRowsLookedAt = 50;
    const QAbstractItemModel& m = *model();
    int needed = horizontalHeader()->fontMetrics().horizontalAdvance(m.headerData(column, Qt::Horizontal).toString())
                 + kTitleMargin;
    const int rows = std::min(m.rowCount(), kRowsLookedAt);
    for (int row = 0; row < rows; ++row)
        needed = std::max(needed,
                          fontMetrics().horizontalAdvance(m.index(row, column).data().toString()) + kCellMargin);
    return needed;
}

void DataGrid::fitColumns()
{
    if (!model())
        return;
    if (m_columnShares.isEmpty()) {
        for (int i = 0; i < m_designWidths.size() && i < model()->columnCount(); ++i) {
            if (m_designWidths[i] >= 0)
                setColumnWidth(i, std::max(m_designWidths[i], neededWidth(i)));
        }
        return;
    }
    const int columns = std::min(int(m_columnShares.size()), model()->columnCount());
    const int rest = width() - m_shareChrome;
    QList<int> widths, needed;
    int missing = 0, spare = 0;
    for (int i = 0; i < columns; ++i) {
        widths.append(int(std::lround(rest * m_columnShares[i])));
        needed.append(neededWidth(i));
        missing += std::max(0, needed[i] - widths[i]);
        spare += std::max(0, widths[i] - needed[i]);
    }
    for (int i = 0; i < columns; ++i) {
        if (widths[i] < needed[i]) {
            widths[i] = needed[i];
        } else if (missing > 0 && spare > 0) {
            // each wide column gives up room in proportion to what it can spare
            const int slack = widths[i] - needed[i];
            widths[i] -= std::min(slack, int(std::ceil(double(missing) * slack / spare)));
        }
        setColumnWidth(i, widths[i]);
    }
}

void DataGrid::adjustRowHeight()
{
    verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
}

void HighlightGridColumn(DataGrid& grid, int column)
{
    const QColor window = grid.palette().color(QPalette::Base);
    const int columns = grid.model() ? grid.model()->columnCount() : 0;
    for (int i = 0; i < columns; ++i)
        grid.setColumnColor(i, i == column ? app().SortColumnColor : window);
}

void ShowRecordCounter(const DataSet& dataSet, QLabel& panel)
{
    auto show = [&dataSet, &panel] {
        panel.setText(QStringLiteral("%1 / %2").arg(dataSet.recordCount()).arg(dataSet.recNo()));
    };
    QObject::connect(&dataSet, &DataSet::afterScroll, &panel, show);
    QObject::connect(&dataSet, &DataSet::rowsChanged, &panel, show);
}

} // namespace zv
