// SPDX-License-Identifier: GPL-3.0-or-later
#include "fees/payments.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "ui/inputdialogs.h"
#include "ui/messageboxes.h"
#include "ui/tickcross.h"
#include "ui/windowparts.h"
#include "ui/datagrid.h"
#include "store/table.h"
#include "fees/feeitems.h"
#include "ui/language.h"
#include "ui/menustyle.h"

#include <QAction>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QToolBar>

namespace zv {

namespace {

// A function-local static, so the printer exists on first use and stays empty until
// SetPaymentListPrinter is called; Tfrm_Befizet reads it when it is built and again when printing.
PaymentListPrinter& paymentListPrinter()
{
    static PaymentListPrinter printer;
    return printer;
}

// The fizetve column: the background, and the paid or unpaid mark instead of the text.
class MarkDelegate : public QStyledItemDelegate {
public:
    MarkDelegate(DataGrid& grid, std::function<bool(int)> unpaid)
        : QStyledItemDelegate(&grid), m_grid(grid), m_unpaid(std::move(unpaid))
    {
    }

    // Only the background and the picture are drawn: text and icon are cleared so the stored "I"
    // or "N" never shows, then the paid or unpaid mark is drawn 16 pixels in from the cell's left
    // edge, at its top.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem opt(option);
        initStyleOption(&opt, index);
        const bool unpaid = m_unpaid(index.row());
        // A selected cell keeps the style's selection colour; otherwise unpaid rows get
        // kUnpaidRowColor and paid rows the grid's colour for the column.
        if (!(opt.state & QStyle::State_Selected))
            opt.backgroundBrush = unpaid ? kUnpaidRowColor : m_grid.columnColor(index.column());
        opt.text.clear();
        opt.icon = QIcon();
        const QWidget* widget = opt.widget;
        QStyle* style = widget ? widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, widget);
        painter->drawPixmap(option.rect.left() + 16, option.rect.top(), Tfrm_Befizet::markPicture(unpaid ? 1 : 0));
    }

private:
    DataGrid& m_grid;
    std::function<bool(int)> m_unpaid;
};

StatementImporter& statementImporter()
{
    static StatementImporter importer;
    return importer;
}

} // namespace

void SetStatementImporter(StatementImporter importer)
{
    statementImporter() = std::move(importer);
}

void SetPaymentListPrinter(PaymentListPrinter printer)
{
    paymentListPrinter() = std::move(printer);
}

QPixmap Tfrm_Befizet::markPicture(int index)
{
    // Both pictures are made once, on the first call; any index other than 0 gives the unpaid
    // cross, so 5 acts like 1.
    static const QPixmap marks[2] = {TickOrCross(true), TickOrCross(false)};
    return marks[index == 0 ? 0 : 1];
}

Tfrm_Befizet::Tfrm_Befizet(Database& db, int memberKey, QWidget* parent)
    : FeeWindow(QStringLiteral("frm_Befizet"), QStringLiteral("Tagdíj fizetések"), {660, 400}, db,
                QStringLiteral("dijfizet"), memberKey, FeeItemFilter(memberKey, false), parent)
{
    // The labels are set on the table's fields, so the grid's column headers built below show
    // them.
    m_tbl->fieldByName(QStringLiteral("dijfizet")).setDisplayLabel(QStringLiteral("azonosító"));
    m_tbl->fieldByName(QStringLiteral("esedekes")).setDisplayLabel(QStringLiteral("esedékes"));
    m_tbl->fieldByName(QStringLiteral("dat_fizetve")).setDisplayLabel(QStringLiteral("dat.fizetve"));
    m_tbl->fieldByName(QStringLiteral("fiztip_nev")).setDisplayLabel(QStringLiteral("jogcím"));

    // Each entry gives the member pointer to fill, the object name, caption, hint, shortcuts,
    // theme icon with its style fallback and the handler; the tool bar and the grid menu below
    // share these same QAction objects, so one setEnabled call affects both.
    makeActions({
        {&aSzur,
         "aSzur",
         QStringLiteral("Szűrés"),
         QStringLiteral("Szűrés"),
         {QKeySequence(Qt::CTRL | Qt::Key_S)},
         "view-filter",
         QStyle::SP_FileDialogListView,
         {}},
        {&aKifizet,
         "aKifizet",
         QStringLiteral("Kifizetés"),
         QStringLiteral("Kifizet"),
         {Qt::Key_F3},
         "emblem-default",
         QStyle::SP_DialogApplyButton,
         [this] { payOrTakeBack(); }},
        DeleteRowAction(
            aTorol, [this] { deleteItem(); }, QStringLiteral("Jogcím törlés"), QStringLiteral("Töröl")),
        PrintAction(
            aNyomtat, [this] { printList(); }, QStringLiteral("Lista név szerint")),
        {&aBankKivonat,
         "aBankKivonat",
         QStringLiteral("Kivonat"),
         QStringLiteral("Banki kivonat betöltése"),
         {},
         "document-import",
         QStyle::SP_DialogOpenButton,
         [this] { importStatement(); }},
        CloseAction(aBezar, [this] { accept(); }),
    });
    // The filter button is a checkable toggle: each change of its checked state rebuilds the
    // filter through toggleUnpaidOnly, and it has no handler of its own.
    aSzur->setCheckable(true);
    connect(aSzur, &QAction::toggled, this, &Tfrm_Befizet::toggleUnpaidOnly);
    // Read once, while the window is built: a printer or importer set while the window is open
    // does not change these buttons until the next window.
    aNyomtat->setEnabled(bool(paymentListPrinter()));
    aBankKivonat->setEnabled(bool(statementImporter()));
    AddActionGroups(*toolBar, {{aSzur}, {aKifizet, aTorol}, {aNyomtat, aBankKivonat}, {aBezar}});
    AddActionGroups(*gridMenu, {{aKifizet, aTorol}, {aNyomtat}, {aBezar}});

    auto* stripRow = new QHBoxLayout(header);
    stripRow->setContentsMargins(8, 2, 8, 2);
    nameLabel = new QLabel(header);
    nameLabel->setObjectName(QStringLiteral("lNev"));
    numberLabel = new QLabel(header);
    numberLabel->setObjectName(QStringLiteral("lSorszam"));
    for (QLabel* label : {nameLabel, numberLabel}) {
        KeepOutOfLanguageFile(*label); // the member's name and number
        label->setFont(HeaderFont());
        label->setTextFormat(Qt::PlainText);
    }
    stripRow->addWidget(nameLabel);
    stripRow->addStretch();
    stripRow->addWidget(numberLabel);

    // fizetve is column 0, the column MarkDelegate is installed on further down; the numbers are
    // the columns' widths.
    grid->setDataSet(m_tbl.get(), {{QStringLiteral("fizetve"), {}, 44},
                                   {QStringLiteral("dijfizet"), {}, -1},
                                   {QStringLiteral("fiztip_nev"), {}, 127},
                                   {QStringLiteral("esedekes"), {}, 62},
                                   {QStringLiteral("dij"), {}, 77},
                                   {QStringLiteral("dat_fizetve"), {}, 77},
                                   {QStringLiteral("bizonylat"), {}, 123}});
    // The last column takes what the window's width leaves.
    grid->horizontalHeader()->setStretchLastSection(true);
    // Unpaid rows get the palette's text colour on kUnpaidRowColor; paid rows return nothing and
    // keep the grid's own colours.
    grid->setRowColors([this](int row) -> std::optional<RowColors> {
        if (!rowUnpaid(row))
            return std::nullopt;
        return RowColors{grid->palette().color(QPalette::Text), kUnpaidRowColor};
    });
    grid->setItemDelegateForColumn(0, new MarkDelegate(*grid, [this](int row) { return rowUnpaid(row); }));
    ApplyLanguage(*this);
    HookOwnerDrawMenus(*this);
}

void Tfrm_Befizet::setMember(const QString& name, const QVariant& number)
{
    nameLabel->setText(name);
    // The number is formatted as a double with the "00000" pattern, so 42 shows as 00042; a null
    // number leaves the label empty.
    numberLabel->setText(number.isNull() ? QString() : formatNumber(number.toDouble(), QStringLiteral("00000")));
}

bool Tfrm_Befizet::rowUnpaid(int row) const
{
    // Reads the fizetve value of the given row directly, without moving the current record, so
    // painting any row never disturbs the user's position.
    return IsUnpaidMark(m_tbl->fieldByName(QStringLiteral("fizetve")).valueAt(row));
}

void Tfrm_Befizet::toggleUnpaidOnly(bool on)
{
    try {
        // A refused filter only shows the message; the check state of aSzur is not reverted.
        m_tbl->setFilter(FeeItemFilter(m_member, on));
        m_tbl->setFiltered(true);
    } catch (const Error& e) {
        ShowError(e.message(), this);
    }
}

void Tfrm_Befizet::refused(const QString& message)
{
    // Any open edit is dropped first so the refresh starts from browse state; a failing refresh is
    // swallowed so the user still sees the message that explains the refusal.
    m_tbl->cancel();
    try {
        m_tbl->refresh();
    } catch (const Error&) {
        // the message below is what matters; the rows show again on the next move
    }
    ShowError(message, this);
}

void Tfrm_Befizet::payOrTakeBack()
{
    try {
        // The row is checked against what the user sees before any question is asked, so a row
        // changed by another copy is refused without a dialog.
        EditShownRow(*m_tbl);
    } catch (const Error& e) {
        refused(e.message());
        return;
    }
    try {
        // The choice follows the fizetve value of the row as stored now, which EditShownRow has
        // just shown to equal the displayed one.
        if (IsUnpaidMark(m_tbl->fieldByName(QStringLiteral("fizetve")).value())) {
            QDate date = today();
            QString receipt;
            // Both the date and the receipt number must be confirmed; cancelling either leaves the
            // edit open, and the cancel below closes it.
            if (AskDate(date)
                && AskText(QStringLiteral("Bizonylatszám"), QStringLiteral("Add meg a bizonylatszámot!"), receipt)) {
                StorePaid(*m_tbl, date, receipt);
            }
        } else if (AskYesNo(QStringLiteral("Valóban törlöd a kifizetést?"), QStringLiteral("Megerősítés"), this)) {
            StoreUnpaid(*m_tbl);
        }
        // When StorePaid or StoreUnpaid throws, this line is skipped and refused() cancels the
        // open edit instead.
        m_tbl->cancel(); // a question or dialog cancelled: nothing changes
    } catch (const Error& e) {
        refused(e.message());
    }
}

void Tfrm_Befizet::deleteItem()
{
    // The delete is confirmed first; a refused delete goes through refused(), so the rows shown
    // are reloaded as stored now.
    if (!AskYesNo(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"), this))
        return;
    try {
        m_tbl->remove();
    } catch (const Error& e) {
        refused(e.message());
    }
}

void Tfrm_Befizet::printList()
{
    const PaymentListPrinter& print = paymentListPrinter();
    if (!print)
        return;
    // The proposed period runs from one calendar month back to today; the user may change both
    // ends, and -1 asks for the list without a section.
    auto [from, to] = PaymentListPeriod(today());
    if (AskPeriod(from, to))
        print(-1, m_member, from, to);
}

void Tfrm_Befizet::importStatement()
{
    const StatementImporter& import = statementImporter();
    if (!import)
        return;
    import(m_tbl->database(), this);
    m_tbl->refresh();
}

void ShowPayments(Database& db, int memberKey, const QString& name, const QVariant& number)
{
    // The first callback fills the strip and opens the rows before the window is used; db and
    // memberKey go with the call.
    RunModal<Tfrm_Befizet>(
        [&](Tfrm_Befizet& w) {
            w.setMember(name, number);
            w.openTable();
        },
        [](Tfrm_Befizet&) {}, db, memberKey);
}

} // namespace zv
