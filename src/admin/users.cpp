// SPDX-License-Identifier: GPL-3.0-or-later
#include "users.h"

#include "dialoglayout.h"
#include "store/passwords.h"
#include "rights.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "store/database.h"
#include "store/table.h"
#include "ui/binders.h"
#include "ui/datagrid.h"
#include "ui/messageboxes.h"
#include "ui/tickcross.h"
#include "ui/windowparts.h"
#include "ui/menustyle.h"

#include <QAction>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QShowEvent>
#include <QStyledItemDelegate>

#include <cmath>

namespace zv {

namespace {

// Shown on its own by refusal() and as the prefix of each Error caught in store(); the three field
// names below are shared by both classes.
const QString kIncomplete = QStringLiteral("Hiányos adat megadás");
const QString kCode = QStringLiteral("felhasznalo");
const QString kPassword = QStringLiteral("jelszo");
const QString kAdministrator = QStringLiteral("rendszergazda");

// Draws a rights cell as its picture instead of the letter, 32 pixels from the cell's left.
class RightDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints the cell's usual background, selection and focus from a copy of the option whose text
    // is cleared, so the letter never shows, then draws the picture on top at the cell's top edge:
    // "I" gets the tick, and any other value, empty included, gets the cross.
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QStyleOptionViewItem cleared = option;
        initStyleOption(&cleared, index);
        cleared.text.clear();
        QStyle* style = cleared.widget ? cleared.widget->style() : QApplication::style();
        style->drawControl(QStyle::CE_ItemViewItem, &cleared, painter, cleared.widget);
        // Function-local statics, so both pictures are built on the first paint and then shared by
        // every cell of both columns.
        static const QPixmap yes = TickOrCross(true);
        static const QPixmap no = TickOrCross(false);
        painter->drawPixmap(option.rect.left() + 32, option.rect.top(),
                            index.data(Qt::DisplayRole).toString() == u"I" ? yes : no);
    }
};

// The password field holds a hash, so a non-empty value means a password was set; it reads
// whichever row the table currently stands on.
bool hasPassword(const Table& users)
{
    return !users.fieldByName(kPassword).asString().isEmpty();
}

} // namespace

Tfrm_Felhasznalo::Tfrm_Felhasznalo(Database& db, QWidget* parent)
    : ListWindow(QStringLiteral("frm_Felhasznalo"), QStringLiteral("Felhasználók adatai"), {560, 380}, parent),
      m_db(db), m_tbl(std::make_unique<Table>(db, QStringLiteral("felhasznalo")))
{
    // Set before open() at the end of the constructor, so the first load already comes sorted by
    // code.
    m_tbl->setOrderFields(kCode);

    makeActions({
        NewRowAction(
            aUj, [this] { newUser(); }, QStringLiteral("Új Felhasználó"), {}, "list-add-user"),
        EditRowAction(aSzerkeszt, [this] { editUser(); }, {Qt::Key_Return, Qt::Key_Enter}),
        DeleteRowAction(aTorol, [this] { deleteUser(); }),
        CloseAction(aBezar, [this] { reject(); }),
    });

    addToolBar({{aUj, aSzerkeszt, aTorol}, {aBezar}});
    header = addHeaderPanel();
    header->setText(QStringLiteral("Felhasználók  "));

    addGrid({{aUj, aSzerkeszt, aTorol}, {aBezar}});
    // The widths given here for code and name are only the starting ones, because eventFilter
    // recomputes columns 0 and 1 on every resize; the picture columns 2 and 3 keep theirs.
    grid->setDataSet(m_tbl.get(), {{kCode, QStringLiteral("kód"), 141},
                                   {QStringLiteral("felhasznalo_nev"), QStringLiteral("felhasználó"), 174},
                                   {kAdministrator, QStringLiteral("Rendszergazda"), 77},
                                   {QStringLiteral("torzsszerkeszt"), QStringLiteral("törzs.szerkeszt"), 90}});
    // One delegate serves both rights columns, and because the grid is its parent it is deleted
    // with the grid.
    auto* rights = new RightDelegate(grid);
    grid->setItemDelegateForColumn(2, rights);
    grid->setItemDelegateForColumn(3, rights);
    // Without this, eventFilter would never see the grid's Resize events.
    grid->installEventFilter(this);
    // Double-click goes through the same action as Enter, so editUser's empty-table check applies
    // to both.
    connect(grid, &QAbstractItemView::doubleClicked, aSzerkeszt, &QAction::trigger);

    addStatusBar(*m_tbl);

    m_tbl->open();
    HookOwnerDrawMenus(*this);
}

// Defined here rather than in the header because unique_ptr<Table> needs Table to be complete
// where it is destroyed.
Tfrm_Felhasznalo::~Tfrm_Felhasznalo() = default;

// Worked: a 561-pixel grid leaves 361, half of that is 180.5, which rounds to the even 180; a
// 563-pixel grid gives 181.5 and so 182. Both the code and the name column get this width.
int Tfrm_Felhasznalo::NameColumnWidth(int gridWidth)
{
    // rounded to the nearest, an exact half to the even neighbour (the default rounding mode)
    return int(std::nearbyint((gridWidth - 200) * 0.5));
}

bool Tfrm_Felhasznalo::eventFilter(QObject* watched, QEvent* event)
{
    // Only the grid's Resize is acted on; every event is still handed to the base class's filter,
    // and its answer is returned.
    if (watched == grid && event->type() == QEvent::Resize) {
        const int width = NameColumnWidth(grid->width());
        grid->setColumnWidth(0, width);
        grid->setColumnWidth(1, width);
    }
    return Dialog::eventFilter(watched, event);
}

void Tfrm_Felhasznalo::showEvent(QShowEvent* event)
{
    // Spontaneous shows come from the window system, such as restoring a minimized window, so only
    // a show made by the program moves focus to the grid.
    if (!event->spontaneous())
        grid->setFocus();
    Dialog::showEvent(event);
}

void Tfrm_Felhasznalo::newUser()
{
    // Both rights are set to N on the appended row before the dialog opens; the dialog then sees
    // the Insert state and requires a password.
    m_tbl->append();
    m_tbl->fieldByName(kAdministrator).setValue(QStringLiteral("N"));
    m_tbl->fieldByName(QStringLiteral("torzsszerkeszt")).setValue(QStringLiteral("N"));
    runEditDialog();
}

void Tfrm_Felhasznalo::editUser()
{
    // An empty table has nothing to edit. edit() puts the row in Edit state, which the dialog
    // reads to remember the stored code and administrator status.
    if (m_tbl->isEmpty())
        return;
    m_tbl->edit();
    runEditDialog();
}

void Tfrm_Felhasznalo::runEditDialog()
{
    // The dialog works on this same table row, and its OK button posts the row through store().
    RunModal<Tfrm_FelhasznaloSzerkeszt>([](Tfrm_FelhasznaloSzerkeszt&) {}, [](Tfrm_FelhasznaloSzerkeszt&) {}, *m_tbl);
    // stored by "OK" already, or discarded here
    m_tbl->cancel();
}

void Tfrm_Felhasznalo::deleteUser()
{
    if (m_tbl->isEmpty())
        return;
    m_tbl->refresh(); // judge the row as stored now
    const QString code = m_tbl->fieldByName(kCode).asString();
    // Deleting the logged-in user is refused only while login is required; the error is thrown, so
    // the row stays and no question is asked.
    if (app().Beall.LoginRequired && code == app().Beall.CurrentUser)
        throw Error(QStringLiteral("A bejelentkezett felhasználó nem törölhető."));
    // Only an administrator who has a password can block deletion, and only when
    // AdministratorsWithPassword, given this code, answers 0.
    if (m_tbl->fieldByName(kAdministrator).asString() == u"I" && hasPassword(*m_tbl)
        && AdministratorsWithPassword(m_db, code) == 0)
        throw Error(QStringLiteral("Az utolsó rendszergazda nem törölhető: nélküle senki sem kezelhetné a "
                                   "felhasználókat."));
    // Asked only after both refusals, so the user is never asked about a row that may not go.
    if (!AskYesNo(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"), this))
        return;
    m_tbl->remove();
}

Tfrm_FelhasznaloSzerkeszt::Tfrm_FelhasznaloSzerkeszt(Table& users, QWidget* parent)
    : Dialog(QStringLiteral("frm_FelhasznaloSzerkeszt"), Place::Position, parent), m_tbl(users)
{
    setWindowTitle(QStringLiteral("Felhasználó adatainak szerkesztése"));
    setEnterAsTab(true);
    // Only Edit state has a stored code to remember; for a new row m_storedCode stays empty, and
    // both refusal and store rely on that.
    if (users.state() == DataSet::State::Edit)
        m_storedCode = users.fieldByName(kCode).asString();
    // Counts as an administrator only when the stored row is one and has a password hash, which is
    // the same rule deleteUser uses.
    m_wasAdministrator = users.state() == DataSet::State::Edit && users.fieldByName(kAdministrator).asString() == u"I"
                         && hasPassword(users);

    // created in tab order
    codeBox = new QLineEdit(this);
    codeBox->setObjectName(QStringLiteral("edtKod"));
    codeBox->setFont(HeaderFont());
    bindLineEdit(*codeBox, users, kCode);
    administratorBox = new QCheckBox(QStringLiteral("Rendszergazda"), this);
    administratorBox->setObjectName(QStringLiteral("chkRendszergazda"));
    bindCheckBox(*administratorBox, users, kAdministrator);
    masterDataBox = new QCheckBox(QStringLiteral("Törzsadattárakat szerkesztheti"), this);
    masterDataBox->setObjectName(QStringLiteral("chkTorzsszerkeszt"));
    bindCheckBox(*masterDataBox, users, QStringLiteral("torzsszerkeszt"));
    // not bound: the field holds the hash, and an empty box keeps it
    passwordBox = new QLineEdit(this);
    passwordBox->setObjectName(QStringLiteral("edtJelszo"));
    // Both boxes take at most kPasswordLength characters; the typed text is hashed only in
    // store().
    passwordBox->setMaxLength(kPasswordLength);
    confirmationBox = new QLineEdit(this);
    confirmationBox->setObjectName(QStringLiteral("edtJelszo2"));
    confirmationBox->setMaxLength(kPasswordLength);
    for (QLineEdit* box : {passwordBox, confirmationBox}) {
        box->setEchoMode(QLineEdit::Password);
        box->setStyleSheet(QStringLiteral("lineedit-password-character: 42")); // "*"
    }
    nameBox = new QLineEdit(this);
    nameBox->setObjectName(QStringLiteral("edtNev"));
    bindLineEdit(*nameBox, users, QStringLiteral("felhasznalo_nev"));
    // Only editing gets the hint, since a new user has to type a password.
    if (users.state() == DataSet::State::Edit) {
        const QString keep = QStringLiteral("üresen hagyva a jelszó nem változik");
        passwordBox->setPlaceholderText(keep);
        passwordBox->setToolTip(keep);
    }

    auto* grid = new QGridLayout;
    grid->addWidget(NamedLabel(QStringLiteral("kód"), QStringLiteral("Label1"), this), 0, 0);
    grid->addWidget(codeBox, 0, 1);
    grid->addWidget(NamedLabel(QStringLiteral("felhasználó neve"), QStringLiteral("Label2"), this), 1, 0);
    grid->addWidget(nameBox, 1, 1);
    grid->addWidget(administratorBox, 2, 1);
    grid->addWidget(masterDataBox, 3, 1);
    grid->addWidget(NamedLabel(QStringLiteral("jelszó"), QStringLiteral("Label3"), this), 4, 0);
    grid->addWidget(passwordBox, 4, 1);
    grid->addWidget(NamedLabel(QStringLiteral("jelszó még egyszer"), QStringLiteral("Label4"), this), 5, 0);
    grid->addWidget(confirmationBox, 5, 1);
    codeBox->setMinimumWidth(220);
    LayOutEditDialog(*this, grid, okButton, cancelButton);

    // Tab goes through the rights and the passwords before the buttons, and the name comes last
    // although it sits in the second row.
    SetTabOrder(
        {codeBox, administratorBox, masterDataBox, passwordBox, confirmationBox, okButton, cancelButton, nameBox});
    // OK only runs store(), which closes the dialog through accept(), so a refused row keeps the
    // dialog open.
    connect(okButton, &QPushButton::clicked, this, &Tfrm_FelhasznaloSzerkeszt::store);
    codeBox->setFocus();
}

// The checks run in a fixed order and the first failure wins: missing code (or missing password
// for a new row), then differing boxes, then a taken code, then losing the last administrator. For
// example, an edit with both password boxes empty passes the first two checks and keeps the stored
// password.
QString Tfrm_FelhasznaloSzerkeszt::refusal()
{
    const QString code = m_tbl.fieldByName(kCode).asString();
    const bool isNew = m_tbl.state() == DataSet::State::Insert;
    if (code.isEmpty() || (isNew && passwordBox->text().isEmpty()))
        return kIncomplete;
    if (passwordBox->text() != confirmationBox->text())
        return QStringLiteral("Hibás jelszó megadás");
    Database& db = m_tbl.database();
    // The database is asked only for a new row or a changed code, so an unchanged row never finds
    // itself as a duplicate.
    if ((isNew || code != m_storedCode)
        && db.scalar(QStringLiteral("SELECT count(*) FROM felhasznalo WHERE felhasznalo = :kod"),
                     {{QStringLiteral("kod"), code}})
                   .toInt()
               > 0)
        return QStringLiteral("Ez a kód már foglalt.");
    // Refused only when a password-holding administrator is unticked and
    // AdministratorsWithPassword, given the code as stored, answers 0.
    if (m_wasAdministrator && !administratorBox->isChecked() && AdministratorsWithPassword(db, m_storedCode) == 0)
        return QStringLiteral("Az utolsó rendszergazda nem veszítheti el a jogát: nélküle senki sem kezelhetné a "
                              "felhasználókat.");
    return {};
}

void Tfrm_FelhasznaloSzerkeszt::store()
{
    try {
        if (const QString why = refusal(); !why.isEmpty()) {
            ShowError(why, this);
            return;
        }
        // An empty box leaves the stored hash untouched, and a typed password replaces it.
        if (!passwordBox->text().isEmpty()) {
            Field& password = m_tbl.fieldByName(kPassword);
            // A password field narrower than the hash means an older database layout, so storing
            // is refused rather than writing a hash that would not fit.
            if (password.size() < kPasswordHashLength)
                throw Error(QStringLiteral("Az adatbázis egy korábbi programváltozattal készült. Frissítse a "
                                           "karbantartó programmal (zelvanor-karb)."));
            password.setValue(HashPassword(passwordBox->text()));
        }
        // Read before post() and compared afterwards with the stored code, so renaming the current
        // user carries the new code over.
        const QString code = m_tbl.fieldByName(kCode).asString();
        m_tbl.post();
        // renaming oneself keeps one's rights
        if (!m_storedCode.isEmpty() && m_storedCode == app().Beall.CurrentUser)
            app().Beall.CurrentUser = code;
        accept();
    } catch (const Error& e) {
        // Any Error from the checks, the hashing or post() ends up here: the message is shown
        // after kIncomplete, and the dialog stays open with its input.
        ShowError(kIncomplete + QStringLiteral("\r\n") + e.message(), this);
    }
}

void ShowUsers(Database& db)
{
    // RequireAdministrator runs before the window and its table are created.
    RequireAdministrator(db);
    RunModal<Tfrm_Felhasznalo>([](Tfrm_Felhasznalo&) {}, [](Tfrm_Felhasznalo&) {}, db);
}

} // namespace zv
