// SPDX-License-Identifier: GPL-3.0-or-later
#include "masterdatawindow.h"

#include "masterdata.h"

#include "base/error.h"
#include "report/gridprint.h"
#include "ui/messageboxes.h"
#include "ui/windowparts.h"
#include "ui/binders.h"
#include "ui/datagrid.h"
#include "store/table.h"
#include "ui/language.h"
#include "ui/menustyle.h"

#include <QAction>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

namespace zv {

// Width of the grid's row indicator, frame and scroll bar, left out of the column shares.
constexpr int kGridChrome = 40;

// Builds the whole window from the configuration: the table and its display formats, then the
// actions, tool bar, header with optional search box, grid and status bar. The actions must exist
// before setPickMode and the refusal check, because both work on them.
MasterDataWindow::MasterDataWindow(const MasterDataConfig& config, Database& db, QWidget* parent)
    : ListWindow(config.name, config.caption, config.size, parent), m_config(config), m_db(db),
      m_tbl(std::make_unique<Table>(db, config.table))
{
    // The order fields are joined into one text, so an order of {"tipus_nev", "tipus"} becomes
    // "tipus_nev;tipus".
    m_tbl->setOrderFields(config.order.join(u';'));
    for (const MasterDataColumn& column : config.columns)
        if (!column.format.isEmpty())
            m_tbl->fieldByName(column.field).setDisplayFormat(column.format);

    // Without a search field, searchBox and aKeres both stay nullptr.
    const bool search = !config.searchField.isEmpty();
    QList<WindowAction> actions = {
        NewRowAction(
            aUj, [this] { newRow(); }, QStringLiteral("Új sor")),
        EditRowAction(aSzerkeszt, [this] { editRow(); }),
        DeleteRowAction(
            aTorol, [this] { deleteRow(); }, config.deleteCaption, QStringLiteral("Sor törlése")),
    };
    // "Kereső" is made only for a window with a quick search; Ctrl+F then only moves the focus to
    // the search box (see the connection below).
    if (search)
        actions << WindowAction{&aKeres,
                                "aKeres",
                                QStringLiteral("Kereső"),
                                {},
                                {QKeySequence(Qt::CTRL | Qt::Key_F)},
                                "edit-find",
                                QStyle::SP_FileDialogContentsView,
                                {}};
    // Without printing, aNyomtat stays nullptr in the tool bar and grid groups.
    if (config.printable)
        actions << PrintAction(aNyomtat, [this] { PrintGrid(*grid, false, windowTitle()); });
    // "Elfogad" takes Return and Enter as its keys and closes the window with accept, which is
    // what the pick result rests on.
    actions << WindowAction{&aElfogad,
                            "aElfogad",
                            QStringLiteral("Elfogad"),
                            {},
                            {Qt::Key_Return, Qt::Key_Enter},
                            "dialog-ok",
                            QStyle::SP_DialogOkButton,
                            [this] { accept(); }}
            << CloseAction(aBezar, [this] { reject(); });
    makeActions(actions);
    // Every window starts in browse mode with "Elfogad" hidden and disabled, until
    // setPickMode(true) is called.
    setPickMode(false);
    // The refusal is read once, when the window is built: the three editing actions stay disabled
    // for its whole life, and their hints show the reason instead.
    if (const QString refusal = MasterDataEditRefusal(); !refusal.isEmpty()) {
        for (QAction* a : {aUj, aSzerkeszt, aTorol}) {
            a->setEnabled(false);
            a->setStatusTip(refusal);
            a->setToolTip(refusal);
        }
    }

    addToolBar({{aUj, aSzerkeszt, aTorol}, {aNyomtat}, {aElfogad, aBezar}}, config.buttonWidth);

    header = addHeaderPanel();
    header->setText(config.caption + QStringLiteral("  "));
    if (search) {
        auto* headerRow = new QHBoxLayout(header);
        headerRow->setContentsMargins(2, 2, 2, 2);
        searchBox = new QLineEdit(header);
        searchBox->setObjectName(QStringLiteral("Edit1"));
        searchBox->setFont(QFont(QStringLiteral("Tahoma"), 8));
        searchBox->setFixedWidth(121);
        connect(searchBox, &QLineEdit::textChanged, this, &MasterDataWindow::quickSearch);
        // The shortcut focus reason is passed so the box behaves as if it had been reached from
        // the keyboard.
        connect(aKeres, &QAction::triggered, this, [this] { searchBox->setFocus(Qt::ShortcutFocusReason); });
        headerRow->addWidget(searchBox);
        headerRow->addStretch();
    }

    addGrid({{aUj, aSzerkeszt, aTorol}, {aKeres}, {aNyomtat}, {aElfogad, aBezar}});
    QList<GridColumn> gridColumns;
    QList<double> shares;
    for (const MasterDataColumn& c : config.columns) {
        gridColumns << GridColumn{c.field, c.title, -1, c.titleAlignment};
        // A percent becomes a fraction: a share of 60 gives 0.6 of the grid's width less
        // kGridChrome, so 240 pixels in a 440-pixel grid.
        shares << c.share / 100.0;
    }
    grid->setDataSet(m_tbl.get(), gridColumns);
    grid->setColumnShares(shares, kGridChrome);
    // This is nullptr for a window without a quick search.
    grid->setSearchBox(searchBox);
    connect(grid, &QAbstractItemView::doubleClicked, this, &MasterDataWindow::gridDoubleClicked);

    addStatusBar(*m_tbl);
    ApplyLanguage(*this);
    HookOwnerDrawMenus(*this);
}

MasterDataWindow::~MasterDataWindow() = default;

void MasterDataWindow::setPickMode(bool on)
{
    m_pickMode = on;
    aElfogad->setEnabled(on);
    aElfogad->setVisible(on);
}

// An integer key is always located exactly. A name key is located with its own options only when
// it is not empty, so an empty name leaves the cursor on the first row.
void MasterDataWindow::openTable(const QVariant& key)
{
    m_tbl->open();
    if (!m_config.keyIsName)
        m_tbl->locate(m_config.keyField, key);
    else if (const QString name = key.toString(); !name.isEmpty())
        m_tbl->locate(m_config.keyField, name, LocateOptions{false, true});
}

void MasterDataWindow::showEvent(QShowEvent* event)
{
    // Only a show the program asks for sets the highlight and the focus; a spontaneous show from
    // the window system, such as a restore, keeps the focus where the user left it.
    if (!event->spontaneous()) {
        if (m_config.highlightFirstColumn)
            HighlightGridColumn(*grid, 0);
        if (searchBox) {
            ApplyFontSize(*searchBox);
            searchBox->setFocus();
        } else {
            grid->setFocus();
        }
    }
    // The base class still gets every show event, spontaneous or not.
    Dialog::showEvent(event);
}

void MasterDataWindow::quickSearch(const QString& text)
{
    // Clearing the box leaves the cursor on the row it last reached.
    if (text.isEmpty())
        return;
    try {
        m_tbl->locate(m_config.searchField, text, LocateOptions{true, true});
    } catch (const Error&) {
        // the search box only moves the cursor; a row it cannot reach is not worth a message
    }
}

// The same double-click accepts the row in pick mode and opens the edit dialog in browse mode.
void MasterDataWindow::gridDoubleClicked()
{
    (m_pickMode ? aElfogad : aSzerkeszt)->trigger();
}

// A refused change stays refused when its action is reached another way.
static void checkEditAllowed()
{
    // The refusal text becomes the Error's message, and it is thrown before any table change.
    if (const QString refusal = MasterDataEditRefusal(); !refusal.isEmpty())
        throw Error(refusal);
}

// The key comes from NextId before insert, so a failing NextId leaves the table as it was. cancel
// in the handler undoes an insert that was started but whose values failed. Without
// newKeyFromNextId, the key stays 0 and is never written.
void MasterDataWindow::newRow()
{
    checkEditAllowed();
    try {
        const int key = m_config.newKeyFromNextId.isEmpty() ? 0
                                                            : m_db.NextId(m_config.table, m_config.newKeyFromNextId);
        m_tbl->insert();
        if (!m_config.newKeyFromNextId.isEmpty())
            m_tbl->fieldByName(m_config.newKeyFromNextId).setValue(key);
        for (const auto& [field, value] : m_config.newRowValues)
            m_tbl->fieldByName(field).setValue(value);
    } catch (const Error& e) {
        m_tbl->cancel();
        ShowError(e.message(), this);
        return;
    }
    // The dialog is reached only once the row is in insert mode with its preset values.
    runEditDialog();
}

// Edit mode is entered before the dialog opens, so a row that cannot be edited shows its error and
// no dialog.
void MasterDataWindow::editRow()
{
    checkEditAllowed();
    try {
        m_tbl->edit();
    } catch (const Error& e) {
        ShowError(e.message(), this);
        return;
    }
    runEditDialog();
}

void MasterDataWindow::runEditDialog()
{
    // Both callbacks are empty; config and table are handed on to the MasterDataEdit constructor.
    RunModal<MasterDataEdit>([](MasterDataEdit&) {}, [](MasterDataEdit&) {}, m_config, *m_tbl);
    // stored by "OK" already, or discarded here
    m_tbl->cancel();
}

// The confirmation comes after the permission check, so a refused user is never asked. A failed
// remove shows the store's message and keeps the row.
void MasterDataWindow::deleteRow()
{
    checkEditAllowed();
    if (!AskYesNo(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"), this))
        return;
    try {
        m_tbl->remove();
    } catch (const Error& e) {
        ShowError(e.message(), this);
    }
}

MasterDataEdit::MasterDataEdit(const MasterDataConfig& config, Table& table, QWidget* parent)
    : Dialog(config.name + QStringLiteral("_Szerkeszt"), Place::Position, parent), m_config(config), m_tbl(table)
{
    setWindowTitle(config.editCaption);
    setFixedSize(config.editSize);
    // Enter moves between the boxes instead of pressing "OK".
    setEnterAsTab(true);

    // Only text boxes get labels, so for boxes Text, YesNo, Text the labels are Label1 and Label2.
    int labelNo = 0;
    for (const MasterDataBox& box : config.boxes) {
        QWidget* w = nullptr;
        if (box.kind == MasterDataBox::Kind::YesNo) {
            auto* check = new QCheckBox(box.label, this);
            bindCheckBox(*check, table, box.field);
            w = check;
        } else {
            auto* label = new QLabel(box.label, this);
            label->setObjectName(QStringLiteral("Label%1").arg(++labelNo));
            if (box.boldLabel)
                label->setFont(HeaderFont());
            // The box's place is kept with its label so placeLabels can lay the label out again
            // after a font change.
            m_labels.append({label, box.place});
            auto* edit = new QLineEdit(this);
            bindLineEdit(*edit, table, box.field);
            w = edit;
        }
        w->setObjectName(box.field);
        w->setGeometry(box.place);
        boxes << w;
    }

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Button1"));
    // Both buttons are 75×25; "Mégsem" starts 87 pixels to the right, leaving a 12-pixel gap.
    okButton->setGeometry(config.buttonsAt.x(), config.buttonsAt.y(), 75, 25);
    cancelButton = new QPushButton(QStringLiteral("Mégsem"), this);
    cancelButton->setObjectName(QStringLiteral("Button2"));
    cancelButton->setGeometry(config.buttonsAt.x() + 87, config.buttonsAt.y(), 75, 25);
    connect(okButton, &QPushButton::clicked, this, &MasterDataEdit::store);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // Inserting "Mégsem" and then "OK" at the same index puts "OK" first. For boxes A, B, C and
    // buttonsAfterBox 2, the order is A, B, OK, Mégsem, C. The index must lie between 0 and the
    // box count.
    QList<QWidget*> order = boxes;
    order.insert(config.buttonsAfterBox, cancelButton);
    order.insert(config.buttonsAfterBox, okButton);
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    ApplyLanguage(*this);
    // The list is never empty, since the two buttons are always in it; with buttonsAfterBox 0,
    // "OK" gets the first focus.
    order.first()->setFocus();
    // The labels are measured last, once their texts and fonts have been set above.
    placeLabels();
}

// A new font changes every label's size hint, so the labels are laid out again.
void MasterDataEdit::changeEvent(QEvent* event)
{
    Dialog::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        placeLabels();
}

// Above its box, at least as wide as the box and as wide as its text at the window's font.
void MasterDataEdit::placeLabels()
{
    // For a box at (10, 30), 100 wide, and a label hint of 60×16, the label goes to (10, 12), 100
    // wide and 16 high: 30 − 16 − 2 = 12.
    for (const auto& [label, box] : m_labels) {
        const QSize text = label->sizeHint();
        label->setGeometry(box.left(), box.top() - text.height() - 2, std::max(box.width(), text.width()),
                           text.height());
    }
}

void MasterDataEdit::store()
{
    // The bound boxes are checked first; if they fail, nothing is posted and the dialog stays
    // open.
    if (!BoundBoxesHold(*this))
        return;
    try {
        // accept runs only after post succeeds. A thrown Error skips it, so the row stays in its
        // insert or edit mode with everything typed.
        m_tbl.post();
        accept();
    } catch (const Error& e) {
        // The general text and the store's message are joined with CR LF, so the store's message
        // appears on its own line.
        ShowError(m_config.incompleteDataMessage ? QStringLiteral("Hiányos, vagy hibás adatmegadás\r\n") + e.message()
                                                 : e.message(),
                  this);
    }
}

} // namespace zv
