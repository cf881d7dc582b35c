// SPDX-License-Identifier: GPL-3.0-or-later
#include "bank/statementreview.h"

#include "bank/statementpayments.h"
#include "base/error.h"
#include "base/textutil.h"
#include "store/database.h"
#include "store/memorytable.h"
#include "store/schema.h"
#include "ui/datagrid.h"
#include "ui/filedialogs.h"
#include "ui/inputdialogs.h"
#include "ui/language.h"
#include "ui/menustyle.h"
#include "ui/messageboxes.h"
#include "ui/windowparts.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace zv {

namespace {

// Field names of the in-memory grid table. kRow holds the row's index into m_rows, which is how a
// grid line finds its ReviewRow again.
const QString kRow = QStringLiteral("sor");
const QString kDate = QStringLiteral("datum");
const QString kAmount = QStringLiteral("osszeg");
const QString kPayer = QStringLiteral("befizeto");
const QString kMessage = QStringLiteral("kozlemeny");
const QString kMember = QStringLiteral("tag");
const QString kItems = QStringLiteral("tetelek");
const QString kDifference = QStringLiteral("elteres");
const QString kReasons = QStringLiteral("ok");
const QString kCertainty = QStringLiteral("bizonyossag");
const QString kAccepted = QStringLiteral("elfogadva");

// Background colours for accepted rows and listed-only rows; the text colours come from the grid's
// palette.
const QColor kAcceptedRowColor{226, 244, 226};
const QColor kListedRowColor{235, 235, 235};

} // namespace

// Credits come first in statement order, then the skipped entries. A credit whose reference is
// already stored gets only a listedOnly text and no proposal. Any row with a non-empty listedOnly
// can be seen but not accepted.
QList<ReviewRow> ReviewRows(PaymentMatcher& matcher, const BankStatement& statement)
{
    // one shared lock for the many small reads rather than one per statement
    Database::ReadTransaction reading(matcher.database());
    QList<ReviewRow> rows;
    for (const BankEntry& e : statement.credits) {
        ReviewRow row;
        row.entry = e;
        if (matcher.alreadyStored(e.reference))
            row.listedOnly = QStringLiteral("korábban betöltve");
        else
            row.proposal = matcher.propose(e);
        rows << row;
    }
    for (const BankEntry& e : statement.skipped) {
        ReviewRow row;
        row.entry = e;
        // A skipped credit is shown with its currency; any other skipped entry is shown as a
        // debit.
        row.listedOnly = e.credit ? QStringLiteral("más pénznem (%1)").arg(e.currency) : QStringLiteral("terhelés");
        rows << row;
    }
    return rows;
}

// The Alpha widths of the memory table match the cuts writeRow makes (70, 140, 90, 120, 80). kRow
// and kAccepted are kept in the table but are not grid columns.
Tfrm_BankKivonat::Tfrm_BankKivonat(Database& db, const BankStatement& statement, QWidget* parent)
    : ListWindow(QStringLiteral("frm_BankKivonat"), QStringLiteral("Banki kivonat"), {900, 480}, parent), m_db(db),
      m_statement(statement), m_matcher(db),
      m_tbl(std::make_unique<MemoryTable>(db, QList<MemoryColumn>{{kRow, FieldType::Integer},
                                                                  {kDate, FieldType::Date},
                                                                  {kAmount, FieldType::Number},
                                                                  {kPayer, FieldType::Alpha, 70},
                                                                  {kMessage, FieldType::Alpha, 140},
                                                                  {kMember, FieldType::Alpha, 90},
                                                                  {kItems, FieldType::Alpha, 120},
                                                                  {kDifference, FieldType::Number},
                                                                  {kReasons, FieldType::Alpha, 80},
                                                                  {kCertainty, FieldType::Alpha, 20},
                                                                  {kAccepted, FieldType::Alpha, 1}}))
{
    // Each action works on the current grid row through current(), except Mind elfogad, which
    // walks all rows, and Könyvelés, which stores every accepted row.
    makeActions({
        {&aElfogad,
         "aElfogad",
         QStringLiteral("Elfogad"),
         QStringLiteral("A javaslat elfogadása"),
         {Qt::Key_F3},
         "emblem-default",
         QStyle::SP_DialogApplyButton,
         [this] { acceptCurrent(); }},
        {&aMindElfogad,
         "aMindElfogad",
         QStringLiteral("Mind elfogad"),
         QStringLiteral("Minden biztos javaslat elfogadása"),
         {QKeySequence(Qt::CTRL | Qt::Key_A)},
         "checkbox-checked",
         QStyle::SP_DialogYesButton,
         [this] { acceptAllCertain(); }},
        {&aNyitva,
         "aNyitva",
         QStringLiteral("Nyitva hagy"),
         QStringLiteral("A tétel nyitva marad"),
         {Qt::Key_F4},
         "edit-undo",
         QStyle::SP_DialogNoButton,
         [this] { leaveCurrentOpen(); }},
        {&aTag,
         "aTag",
         QStringLiteral("Tag"),
         QStringLiteral("Másik tag választása"),
         {Qt::Key_F5},
         "system-users",
         QStyle::SP_DirHomeIcon,
         [this] { askMember(); }},
        {&aTetelek,
         "aTetelek",
         QStringLiteral("Tételek"),
         QStringLiteral("A kifizetett tételek"),
         {Qt::Key_F6},
         "view-list-details",
         QStyle::SP_FileDialogDetailedView,
         [this] { askItems(); }},
        {&aKonyvel,
         "aKonyvel",
         QStringLiteral("Könyvelés"),
         QStringLiteral("Az elfogadott tételek kifizetése"),
         {QKeySequence(Qt::CTRL | Qt::Key_Return)},
         "document-save",
         QStyle::SP_DialogSaveButton,
         [this] { storeAccepted(); }},
        CloseAction(aBezar, [this] { reject(); }),
    });

    addToolBar({{aElfogad, aMindElfogad, aNyitva}, {aTag, aTetelek}, {aKonyvel}, {aBezar}});
    header = addHeaderPanel(Qt::AlignLeft | Qt::AlignVCenter);
    KeepOutOfLanguageFile(*header); // the statement's name and totals
    // The grid offers the accept and leave-open actions, then the member and item choices.
    addGrid({{aElfogad, aNyitva}, {aTag, aTetelek}});
    grid->setDataSet(m_tbl.get(), {{kDate, QStringLiteral("dátum"), 80},
                                   {kAmount, QStringLiteral("összeg"), 80},
                                   {kPayer, QStringLiteral("befizető"), 140},
                                   {kMessage, QStringLiteral("közlemény"), 160},
                                   {kMember, QStringLiteral("tag"), 150},
                                   {kItems, QStringLiteral("tételek"), 110},
                                   {kDifference, QStringLiteral("eltérés"), 70},
                                   {kReasons, QStringLiteral("indok"), 150},
                                   {kCertainty, QStringLiteral("bizonyosság"), 80}});
    m_tbl->fieldByName(kAmount).setDisplayFormat(QStringLiteral("### ### ##0.##"));
    m_tbl->fieldByName(kDifference).setDisplayFormat(QStringLiteral("### ### ##0.##"));
    // Listed-only rows are drawn in the placeholder colour on grey, and accepted rows on green. An
    // index outside m_rows keeps the default colours.
    grid->setRowColors([this](int row) -> std::optional<RowColors> {
        const int index = m_tbl->fieldByName(kRow).valueAt(row).toInt();
        if (index < 0 || index >= m_rows.size())
            return std::nullopt;
        if (!m_rows[index].listedOnly.isEmpty())
            return RowColors{grid->palette().color(QPalette::PlaceholderText), kListedRowColor};
        if (m_rows[index].accepted)
            return RowColors{grid->palette().color(QPalette::Text), kAcceptedRowColor};
        return std::nullopt;
    });
    // Double-clicking a row triggers the same action as F3.
    connect(grid, &QAbstractItemView::doubleClicked, aElfogad, &QAction::trigger);
    // showTotals writes into the second status panel, which this call creates.
    addStatusBar(*m_tbl, {77, 300});

    // m_rows must be built before fill(), because fill writes one table row per ReviewRow.
    m_rows = ReviewRows(m_matcher, m_statement);
    fill();
    ApplyLanguage(*this);
    HookOwnerDrawMenus(*this);
}

Tfrm_BankKivonat::~Tfrm_BankKivonat() = default;

// Controls stay disabled during the appends. Sorting on kRow puts the grid back into the order of
// m_rows, and first() makes row 0 current.
void Tfrm_BankKivonat::fill()
{
    m_tbl->open();
    m_tbl->disableControls();
    for (int i = 0; i < m_rows.size(); ++i) {
        m_tbl->append();
        m_tbl->fieldByName(kRow).setValue(i);
        writeRow(m_rows[i]);
        m_tbl->post();
    }
    m_tbl->setSortField(kRow);
    m_tbl->enableControls();
    m_tbl->first();
    showTotals();
}

// Writes into the table's current record, so the caller must already have it in append or edit
// state.
void Tfrm_BankKivonat::writeRow(const ReviewRow& row)
{
    const BankEntry& e = row.entry;
    const Proposal& p = row.proposal;
    m_tbl->fieldByName(kDate).setValue(e.booked);
    m_tbl->fieldByName(kAmount).setValue(double(e.cents) / 100.0);
    m_tbl->fieldByName(kPayer).setValue(e.payerName.left(70));
    m_tbl->fieldByName(kMessage).setValue(e.message.left(140));
    QString member;
    // A chosen member is shown as "name (number)", or by name alone when the member has no number.
    // With no member chosen and several candidates, the count is shown instead, for example "3 tag
    // lehet".
    if (p.member > 0) {
        const QVariant number = m_matcher.memberNumber(p.member);
        member = number.isNull()
                     ? m_matcher.memberName(p.member)
                     : QStringLiteral("%1 (%2)").arg(m_matcher.memberName(p.member)).arg(number.toLongLong());
    } else if (p.candidates.size() > 1) {
        member = QStringLiteral("%1 tag lehet").arg(p.candidates.size());
    }
    m_tbl->fieldByName(kMember).setValue(member.left(90));
    m_tbl->fieldByName(kItems).setValue(p.dueMonths.join(QStringLiteral(", ")).left(120));
    // The difference is shown only for a matched row whose item total differs. For example,
    // 1,000,000 cents paid against 900,000 cents of items shows 1000, and a positive value means
    // more was paid than the items ask.
    if (row.listedOnly.isEmpty() && p.member > 0 && p.itemCents != e.cents)
        m_tbl->fieldByName(kDifference).setValue(double(e.cents - p.itemCents) / 100.0);
    else
        m_tbl->fieldByName(kDifference).clear();
    m_tbl->fieldByName(kReasons).setValue(
        (row.listedOnly.isEmpty() ? p.reasons.join(QStringLiteral(", ")) : row.listedOnly).left(80));
    // An accepted row shows "elfogadva" in place of its certainty, and a listed-only row shows
    // nothing.
    m_tbl->fieldByName(kCertainty)
        .setValue(row.listedOnly.isEmpty() ? (row.accepted ? QStringLiteral("elfogadva") : CertaintyText(p.certainty))
                                           : QString());
    m_tbl->fieldByName(kAccepted).setValue(row.accepted ? QStringLiteral("I") : QStringLiteral("N"));
}

// Rewrites the row with the given m_rows index and refreshes the totals. If no grid row carries
// that index, it does nothing.
void Tfrm_BankKivonat::showRow(int index)
{
    if (!m_tbl->locate(kRow, index))
        return;
    m_tbl->edit();
    writeRow(m_rows[index]);
    m_tbl->post();
    showTotals();
}

// The header counts every credit, including the ones already stored, plus the certain proposals,
// whether accepted or not. The status panel sums only the accepted rows.
void Tfrm_BankKivonat::showTotals()
{
    int accepted = 0;
    int certain = 0;
    qint64 cents = 0;
    for (const ReviewRow& row : std::as_const(m_rows)) {
        if (row.accepted) {
            ++accepted;
            cents += row.entry.cents;
        }
        if (row.listedOnly.isEmpty() && row.proposal.certainty == Certainty::Certain)
            ++certain;
    }
    header->setText(QStringLiteral("  %1: %2 jóváírás, %3 biztos javaslat")
                        .arg(m_statement.id)
                        .arg(m_statement.credits.size())
                        .arg(certain));
    if (statusPanels.size() > 1)
        statusPanels[1]->setText(QStringLiteral("Elfogadva: %1 tétel, %2 Ft").arg(accepted).arg(FormatCents(cents)));
}

// Every action on the current row starts here, so an empty table stops it with a message.
int Tfrm_BankKivonat::currentIndex() const
{
    if (m_tbl->isEmpty())
        throw Error(QStringLiteral("A kivonatban nincs tétel."));
    return m_tbl->fieldByName(kRow).value().toInt();
}

// Refuses listed-only rows, so accepting, choosing a member or choosing items is impossible on
// them.
ReviewRow& Tfrm_BankKivonat::current()
{
    ReviewRow& row = m_rows[currentIndex()];
    if (!row.listedOnly.isEmpty())
        throw Error(QStringLiteral("Ez a tétel nem fogadható el: %1.").arg(row.listedOnly));
    return row;
}

// Only a chosen member is required. An empty item list is accepted, and the entry is then stored
// as the member's with nothing paid.
void Tfrm_BankKivonat::acceptCurrent()
{
    ReviewRow& row = current();
    if (row.proposal.member <= 0)
        throw Error(QStringLiteral("Válasszon tagot a tételhez (Tag)!"));
    row.accepted = true;
    showRow(currentIndex());
}

// Rows with a Certain proposal are accepted; rows already accepted and listed-only rows are left
// alone.
void Tfrm_BankKivonat::acceptAllCertain()
{
    for (int i = 0; i < m_rows.size(); ++i) {
        ReviewRow& row = m_rows[i];
        if (row.listedOnly.isEmpty() && !row.accepted && row.proposal.certainty == Certainty::Certain) {
            row.accepted = true;
            showRow(i);
        }
    }
}

// Only clears the flag; the proposal stays as it was, so the row can be accepted again unchanged.
void Tfrm_BankKivonat::leaveCurrentOpen()
{
    current().accepted = false;
    showRow(currentIndex());
}

// Choosing a member replaces the reasons with the manual mark. The items are proposed afresh from
// the member's open items by the entry's amount, and the amount reason is added only if that finds
// any. The accepted flag is not touched.
void Tfrm_BankKivonat::chooseMember(int member)
{
    ReviewRow& row = current();
    Proposal& p = row.proposal;
    p.member = member;
    p.reasons = {QStringLiteral("kézzel választva")};
    const QList<int> items = ItemsPaidBy(m_matcher.openItems(member), row.entry.cents);
    if (!items.isEmpty())
        p.reasons << kReasonAmount;
    setItems(p, items);
    showRow(currentIndex());
}

// Hand-picked items drop the amount reason. "tételek kézzel" is added only when the member was not
// already chosen by hand.
void Tfrm_BankKivonat::chooseItems(const QList<int>& items)
{
    ReviewRow& row = current();
    Proposal& p = row.proposal;
    if (p.member <= 0)
        throw Error(QStringLiteral("Előbb válasszon tagot a tételhez (Tag)!"));
    setItems(p, items);
    p.reasons.removeAll(kReasonAmount);
    if (!p.reasons.contains(QStringLiteral("kézzel választva")))
        p.reasons << QStringLiteral("tételek kézzel");
    showRow(currentIndex());
}

// Keeps the open items' order and skips keys that are not among them. For example, chosen keys {7,
// 99} where only 7 is open leave items {7}, with that item's cents and due month.
void Tfrm_BankKivonat::setItems(Proposal& proposal, const QList<int>& items)
{
    proposal.items.clear();
    proposal.itemCents = 0;
    proposal.dueMonths.clear();
    for (const OpenItem& item : m_matcher.openItems(proposal.member)) {
        if (items.contains(item.key)) {
            proposal.items << item.key;
            proposal.itemCents += item.cents;
            proposal.dueMonths << item.dueMonth;
        }
    }
}

void Tfrm_BankKivonat::askMember()
{
    // Runs before the prompt so that a listed-only row is refused without asking.
    current(); // refuses a listed-only row before asking
    QString typed;
    if (!AskText(QStringLiteral("Tag választás"), QStringLiteral("A tag sorszáma vagy azonosítója:"), typed))
        return;
    bool ok = false;
    const qint64 number = typed.trimmed().toLongLong(&ok);
    // Text that is not a number gives an empty list and the "no such member" message. One number
    // can match several members when it is one member's sequence number and another's key.
    const QList<int> members = ok ? m_matcher.membersByNumber(number) : QList<int>();
    if (members.isEmpty())
        throw Error(QStringLiteral("Nincs „%1” sorszámú vagy azonosítójú tag.").arg(typed.trimmed()));
    if (members.size() > 1)
        throw Error(QStringLiteral("A(z) %1 több tagé is (sorszám és azonosító); adja meg a másikat!").arg(number));
    chooseMember(members.first());
}

void Tfrm_BankKivonat::askItems()
{
    const ReviewRow& row = current();
    if (row.proposal.member <= 0)
        throw Error(QStringLiteral("Előbb válasszon tagot a tételhez (Tag)!"));
    QList<int> chosen;
    // The dialog gets the member's open items, the current choice and the entry's amount, for its
    // running difference.
    RunModal<Tfrm_BankTetelek>([](Tfrm_BankTetelek&) {}, [&](Tfrm_BankTetelek& w) { chosen = w.chosenItems(); },
                               m_matcher.openItems(row.proposal.member), row.proposal.items, row.entry.cents);
    // chooseItems runs only when the list changed, so reopening and closing the dialog keeps the
    // reasons as they were.
    if (chosen != row.proposal.items)
        chooseItems(chosen);
}

// Every accepted row is stored in one AcceptStatementPayments call. If any entry is refused, the
// error propagates before accept(), the window stays open and the marks are kept.
void Tfrm_BankKivonat::storeAccepted()
{
    QList<AcceptedEntry> accepted;
    for (const ReviewRow& row : std::as_const(m_rows))
        if (row.accepted)
            accepted.append({row.entry, row.proposal.member, row.proposal.items});
    if (accepted.isEmpty())
        throw Error(QStringLiteral("Nincs elfogadott tétel."));
    m_paidItems = AcceptStatementPayments(m_db, m_statement.id, accepted);
    ShowInfo(QStringLiteral("%1 banki tétel tárolva, %2 díjtétel kifizetve.").arg(accepted.size()).arg(m_paidItems),
             this);
    accept();
}

// List lines are added in the order of open, so line i stands for m_open[i]. chosenItems and
// showSum both rely on this.
Tfrm_BankTetelek::Tfrm_BankTetelek(const QList<OpenItem>& open, const QList<int>& chosen, qint64 cents, QWidget* parent)
    : Dialog(QStringLiteral("frm_BankTetelek"), Place::None, parent), m_open(open), m_cents(cents)
{
    setWindowTitle(QStringLiteral("Kifizetett tételek"));
    auto* column = new QVBoxLayout(this);
    amountLabel = new QLabel(this);
    amountLabel->setObjectName(QStringLiteral("Label1"));
    KeepOutOfLanguageFile(*amountLabel); // the amounts
    itemList = new QListWidget(this);
    itemList->setObjectName(QStringLiteral("ListBox1"));
    for (const OpenItem& item : open) {
        auto* line = new QListWidgetItem(QStringLiteral("%1   %2 Ft").arg(item.dueMonth, FormatCents(item.cents)),
                                         itemList);
        line->setFlags(line->flags() | Qt::ItemIsUserCheckable);
        line->setCheckState(chosen.contains(item.key) ? Qt::Checked : Qt::Unchecked);
    }
    // Each check or uncheck recomputes the sum line.
    connect(itemList, &QListWidget::itemChanged, this, &Tfrm_BankTetelek::showSum);
    auto* buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Button1"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Mégsem"), this);
    cancelButton->setObjectName(QStringLiteral("Button2"));
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    column->addWidget(amountLabel);
    column->addWidget(itemList);
    column->addLayout(buttons);
    showSum();
    ApplyLanguage(*this);
}

QList<int> Tfrm_BankTetelek::chosenItems() const
{
    QList<int> items;
    for (int i = 0; i < itemList->count(); ++i)
        if (itemList->item(i)->checkState() == Qt::Checked)
            items << m_open[i].key;
    return items;
}

void Tfrm_BankTetelek::showSum()
{
    qint64 sum = 0;
    for (int i = 0; i < itemList->count(); ++i)
        if (itemList->item(i)->checkState() == Qt::Checked)
            sum += m_open[i].cents;
    // For example, a payment of 10000 Ft with 9000 Ft checked shows a difference of 1000 Ft; a
    // negative difference means more is checked than was paid.
    amountLabel->setText(QStringLiteral("Befizetés: %1 Ft, kijelölve: %2 Ft, eltérés: %3 Ft")
                             .arg(FormatCents(m_cents), FormatCents(sum), FormatCents(m_cents - sum)));
}

// The editable bank box lists the stored mappings; picking one fills every field from it. A typed
// new bank name keeps the fields as they are.
Tfrm_BankOszlop::Tfrm_BankOszlop(const QList<BankColumnMapping>& stored, const QStringList& firstLines, QWidget* parent)
    : Dialog(QStringLiteral("frm_BankOszlop"), Place::None, parent), m_stored(stored)
{
    setWindowTitle(QStringLiteral("Kivonat oszlopai"));
    auto* column = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    bankBox = new QComboBox(this);
    bankBox->setObjectName(QStringLiteral("ComboBox1"));
    bankBox->setEditable(true);
    for (const BankColumnMapping& m : stored)
        bankBox->addItem(m.bank);
    delimiterEdit = new QLineEdit(this);
    delimiterEdit->setObjectName(QStringLiteral("Edit1"));
    delimiterEdit->setMaxLength(1);
    headerLinesBox = new QSpinBox(this);
    headerLinesBox->setObjectName(QStringLiteral("SpinEdit1"));
    headerLinesBox->setRange(0, 50);
    int label = 0;
    const auto addRow = [&](const QString& text, QWidget* box) {
        auto* caption = new QLabel(text, this);
        caption->setObjectName(QStringLiteral("Label%1").arg(++label));
        caption->setBuddy(box);
        form->addRow(caption, box);
    };
    addRow(QStringLiteral("Bank:"), bankBox);
    addRow(QStringLiteral("Elválasztó:"), delimiterEdit);
    addRow(QStringLiteral("Fejléc sorai:"), headerLinesBox);
    const QStringList columnCaptions = {QStringLiteral("Könyvelés dátuma:"),  QStringLiteral("Összeg:"),
                                        QStringLiteral("Pénznem:"),           QStringLiteral("Befizető neve:"),
                                        QStringLiteral("Befizető számlája:"), QStringLiteral("Közlemény:"),
                                        QStringLiteral("Banki hivatkozás:")};
    // Seven column boxes, in the order of the columns arrays in showMapping and mapping(). Their
    // minimum 0 is shown as "nincs".
    for (int i = 0; i < columnCaptions.size(); ++i) {
        auto* box = new QSpinBox(this);
        box->setObjectName(QStringLiteral("SpinEdit%1").arg(i + 2));
        box->setRange(0, 99);
        box->setSpecialValueText(QStringLiteral("nincs"));
        columnBoxes << box;
        addRow(columnCaptions[i], box);
    }
    column->addLayout(form);
    sampleText = new QPlainTextEdit(this);
    sampleText->setObjectName(QStringLiteral("Memo1"));
    sampleText->setReadOnly(true);
    sampleText->setLineWrapMode(QPlainTextEdit::NoWrap);
    // The first lines of the file are shown read-only, without wrapping, so the columns can be
    // counted while filling the form.
    sampleText->setPlainText(firstLines.join(u'\n'));
    column->addWidget(sampleText);
    auto* buttons = new QHBoxLayout;
    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Button1"));
    okButton->setDefault(true);
    cancelButton = new QPushButton(QStringLiteral("Mégsem"), this);
    cancelButton->setObjectName(QStringLiteral("Button2"));
    connect(okButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    column->addLayout(buttons);
    // Edited text that matches no stored entry gives no valid index and changes nothing.
    connect(bankBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        if (index >= 0 && index < m_stored.size())
            showMapping(m_stored[index]);
    });
    // With no stored mapping, the form starts from a default BankColumnMapping.
    showMapping(stored.isEmpty() ? BankColumnMapping{} : stored.first());
    resize(520, 560);
    ApplyLanguage(*this);
}

void Tfrm_BankOszlop::showMapping(const BankColumnMapping& m)
{
    bankBox->setEditText(m.bank);
    delimiterEdit->setText(QString(m.delimiter));
    headerLinesBox->setValue(m.headerLines);
    // The order must match columnCaptions, since box i gets columns[i].
    const int columns[] = {m.dateColumn,    m.amountColumn,  m.currencyColumn, m.nameColumn,
                           m.accountColumn, m.messageColumn, m.referenceColumn};
    for (int i = 0; i < columnBoxes.size(); ++i)
        columnBoxes[i]->setValue(columns[i]);
}

BankColumnMapping Tfrm_BankOszlop::mapping() const
{
    BankColumnMapping m;
    m.bank = bankBox->currentText().trimmed();
    // An empty delimiter field gives ';'; otherwise only its first character counts.
    m.delimiter = delimiterEdit->text().isEmpty() ? QChar(u';') : delimiterEdit->text()[0];
    m.headerLines = headerLinesBox->value();
    int* columns[] = {&m.dateColumn,    &m.amountColumn,  &m.currencyColumn, &m.nameColumn,
                      &m.accountColumn, &m.messageColumn, &m.referenceColumn};
    for (int i = 0; i < columnBoxes.size(); ++i)
        *columns[i] = columnBoxes[i]->value();
    return m;
}

// Returns the number of fee items paid. It is 0 when the file dialog or the column dialog is
// cancelled, and also when the review window closes without storing.
int ImportBankStatement(Database& db, QWidget* owner)
{
    const QStringList tables = db.tableNames();
    // Table names are compared case-insensitively. A database missing any bank table is refused
    // before a file is asked for.
    for (const QString& table : bankTableNames())
        if (!tables.contains(table, Qt::CaseInsensitive))
            throw Error(QStringLiteral("Az adatbázis még nem tud banki kivonatot fogadni. Futtassa a zelvanor-karb "
                                       "programban a „Verzióváltás” lépést!"));
    FileDialogRequest request;
    request.title = QStringLiteral("Banki kivonat betöltése");
    request.filters = {QStringLiteral("Banki kivonat (*.xml *.csv *.txt)"), QStringLiteral("Minden fájl (*)")};
    const QString path = AskOpenFile(request, owner);
    if (path.isEmpty())
        return 0;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("A kivonat nem nyitható meg: %1\n%2").arg(path, file.errorString()));
    const QByteArray bytes = file.readAll();
    BankStatement statement;
    // XML is read as camt.053. Any other file needs a column mapping chosen by the user.
    if (LooksLikeXml(bytes)) {
        statement = ReadCamt053(bytes);
    } else {
        BankColumnMapping mapping;
        if (!RunModal<Tfrm_BankOszlop>([](Tfrm_BankOszlop&) {}, [&](Tfrm_BankOszlop& w) { mapping = w.mapping(); },
                                       StoredColumnMappings(db), FirstLines(bytes, 12)))
            return 0;
        // read first: a mapping that does not fit the file is not remembered
        statement = ReadDelimitedStatement(bytes, mapping, QFileInfo(path).fileName());
        StoreColumnMapping(db, mapping);
    }
    // A statement without an id takes the file name, which AcceptStatementPayments stores cut to
    // 35 characters.
    if (statement.id.isEmpty())
        statement.id = QFileInfo(path).fileName();
    int paid = 0;
    // paidItems() is read from the window after it closes.
    RunModal<Tfrm_BankKivonat>([](Tfrm_BankKivonat&) {}, [&](Tfrm_BankKivonat& w) { paid = w.paidItems(); }, db,
                               statement);
    return paid;
}

} // namespace zv
