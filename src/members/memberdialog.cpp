// SPDX-License-Identifier: GPL-3.0-or-later
#include "memberdialog.h"

#include "base/appcontext.h"
#include "ui/editmask.h"
#include "base/error.h"
#include "ui/messageboxes.h"
#include "ui/windowparts.h"
#include "ui/binders.h"
#include "ui/datepicker.h"
#include "store/database.h"
#include "store/table.h"
#include "masterdata/masterdata.h"
#include "ui/language.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QEvent>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QValidator>

#include <optional>

namespace zv {

namespace {

// Rewrites the box's text in capitals on each validation and accepts every text, so it changes
// only the case and never blocks typing.
class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        // The input is passed by reference, so replacing it changes the text the box keeps and
        // shows.
        input = input.toUpper();
        return Acceptable;
    }
};

// A box with its label above it, added to a row with a share of the row's width.
void addLabelled(QHBoxLayout* row, const char* name, const QString& label, QWidget* box, int stretch)
{
    // Spacing 1 keeps the caption tight on its box. The caption gets the box's parent so it sits
    // on the same page, and the buddy makes its mnemonic focus the box. The stretch is a share: in
    // the first row the name (6) and section (4) columns split their common width 6:4.
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    auto* caption = new QLabel(label, box->parentWidget());
    caption->setObjectName(QLatin1String(name));
    caption->setBuddy(box);
    column->addWidget(caption);
    column->addWidget(box);
    row->addLayout(column, stretch);
}

// A control without a label of its own, level with the boxes of its row.
void addBottomAligned(QHBoxLayout* row, QWidget* control)
{
    // The stretch above the control pushes it to the bottom of the column, level with the boxes
    // under their captions.
    auto* column = new QVBoxLayout;
    column->addStretch();
    column->addWidget(control);
    row->addLayout(column);
}

// The object name equals the field name, so each bound box can be found by its field.
QLineEdit* newBox(QWidget* parent, Table& tbl, const QString& field)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(field);
    bindLineEdit(*box, tbl, field);
    return box;
}

// NoFocus takes the box out of both the Tab order and mouse focus, so its value is changed through
// the picker button beside it, not by typing.
QLineEdit* newReadOnlyBox(QWidget* parent, Table& tbl, const QString& field)
{
    QLineEdit* box = newBox(parent, tbl, field);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

// The pickers are not bound to the table: loadDates copies the row's dates into them and confirm
// copies them back.
OptionalDatePicker* newDatePicker(QWidget* parent, const QString& name)
{
    auto* picker = new OptionalDatePicker(parent);
    picker->setObjectName(name);
    return picker;
}

// No auto-default and a fixed 25-pixel width, with "..." as its caption.
QPushButton* newPickerButton(QWidget* parent, const QString& name, const QString& hint)
{
    auto* button = new QPushButton(QStringLiteral("..."), parent);
    button->setObjectName(name);
    button->setToolTip(hint);
    button->setAutoDefault(false); // Enter passes over it like over a box
    button->setFixedWidth(25);
    return button;
}

} // namespace

// The widgets are built first, then the Tab order, then the language and the size; setTabOrder
// needs every widget in the list to exist already.
Tfrm_Szerkeszt::Tfrm_Szerkeszt(Table& members, QWidget* parent)
    : Dialog(QStringLiteral("frm_Szerkeszt"), Place::Position, parent), m_tbl(members)
{
    setWindowTitle(QStringLiteral("Szerkesztés"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    // Enter moves to the next control; the picker buttons are built without auto-default so Enter
    // does not press them.
    setEnterAsTab(true);

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    auto* general = new QWidget;
    general->setObjectName(QStringLiteral("TabSheet1"));
    buildGeneralPage(general);
    pages->addTab(general, QStringLiteral("Általános adatok"));

    auto* remarks = new QWidget;
    remarks->setObjectName(QStringLiteral("TabSheet2"));
    auto* remarksLayout = new QVBoxLayout(remarks);
    remarksBox = NewMemoBox(*remarks, QStringLiteral("Megjegyzes"));
    bindTextEdit(*remarksBox, members, QStringLiteral("Megjegyzes"));
    remarksLayout->addWidget(remarksBox);
    pages->addTab(remarks, QStringLiteral("Megjegyzés"));

    okButton = new QPushButton(QStringLiteral("OK"), this);
    okButton->setObjectName(QStringLiteral("Button1"));
    cancelButton = new QPushButton(QStringLiteral("Mégsem"), this);
    cancelButton->setObjectName(QStringLiteral("Button2"));
    for (QPushButton* b : {okButton, cancelButton})
        b->setFixedSize(75, 25);
    connect(okButton, &QPushButton::clicked, this, &Tfrm_Szerkeszt::confirm);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(okButton);
    buttons->addWidget(cancelButton);
    auto* column = new QVBoxLayout(this);
    column->addWidget(pages, 1);
    column->addLayout(buttons);

    // The read-only sectionName and typeName take no focus, so they are left out of this list.
    const QList<QWidget*> order = {nameBox,    sectionPicker,  activeCheck, numberBox, idCardBox,     maidenNameBox,
                                   typePicker, birthPlaceBox,  birthDate,   motherBox, postalCodeBox, townBox,
                                   streetBox,  phoneBox,       mobileBox,   faxBox,    emailBox,      membershipDate,
                                   entryDate,  leavingDateBox, remarksBox,  okButton,  cancelButton};
    // Starting at 1 chains each widget to the one before it: 23 widgets give 22 setTabOrder calls.
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    // Only the focus-out of this box is watched; eventFilter uses it to fill the town.
    postalCodeBox->installEventFilter(this);

    // The design size, or more when a larger font size needs it.
    ApplyLanguage(*this);
    // The font size is applied before the fixed size, so minimumSizeHint already reflects it;
    // expandedTo takes the larger value in each dimension, e.g. a hint of 700x380 gives 700x403.
    applyFontSize();
    setFixedSize(QSize(674, 403).expandedTo(minimumSizeHint()));
}

// Builds six rows of labelled boxes; the closing stretch keeps the rows at the top of the page.
void Tfrm_Szerkeszt::buildGeneralPage(QWidget* page)
{
    auto* rows = new QVBoxLayout(page);
    auto newRow = [rows] {
        auto* row = new QHBoxLayout;
        rows->addLayout(row);
        return row;
    };

    QHBoxLayout* row = newRow();
    nameBox = newBox(page, m_tbl, QStringLiteral("Ugyfel_nev"));
    nameBox->setFont(HeaderFont());
    addLabelled(row, "Label1", QStringLiteral("tag neve"), nameBox, 6);
    sectionName = newReadOnlyBox(page, m_tbl, QStringLiteral("szakosztaly_nev"));
    addLabelled(row, "Label2", QStringLiteral("szakosztály"), sectionName, 4);
    sectionPicker = newPickerButton(page, QStringLiteral("BitBtn1"), QStringLiteral("Szakosztály választása"));
    connect(sectionPicker, &QPushButton::clicked, this, &Tfrm_Szerkeszt::pickSection);
    addBottomAligned(row, sectionPicker);
    activeCheck = new QCheckBox(QStringLiteral("aktív?"), page);
    activeCheck->setObjectName(QStringLiteral("Aktiv"));
    activeCheck->setLayoutDirection(Qt::RightToLeft); // caption left of the box
    bindCheckBox(*activeCheck, m_tbl, QStringLiteral("Aktiv"));
    addBottomAligned(row, activeCheck);

    row = newRow();
    numberBox = newBox(page, m_tbl, QStringLiteral("Sorszam"));
    numberBox->setFont(HeaderFont());
    addLabelled(row, "Label3", QStringLiteral("sorszám"), numberBox, 2);
    idCardBox = newBox(page, m_tbl, QStringLiteral("Szigszam"));
    // The box is the validator's parent, so the box owns it.
    idCardBox->setValidator(new UpperCaseValidator(idCardBox));
    addLabelled(row, "Label4", QStringLiteral("szig.sz."), idCardBox, 2);
    maidenNameBox = newBox(page, m_tbl, QStringLiteral("leanynev"));
    addLabelled(row, "Label5", QStringLiteral("leánykori név"), maidenNameBox, 3);
    typeName = newReadOnlyBox(page, m_tbl, QStringLiteral("tipus_nev"));
    addLabelled(row, "Label6", QStringLiteral("típus"), typeName, 3);
    typePicker = newPickerButton(page, QStringLiteral("btnUgyfelValaszt"), QStringLiteral("Típus választása"));
    connect(typePicker, &QPushButton::clicked, this, &Tfrm_Szerkeszt::pickType);
    addBottomAligned(row, typePicker);
    auto* picture = new QLabel(page);
    picture->setObjectName(QStringLiteral("Image1"));
    // When the icon theme has no avatar icon, the style's home-folder icon is shown instead.
    picture->setPixmap(QIcon::fromTheme(QStringLiteral("avatar-default"), style()->standardIcon(QStyle::SP_DirHomeIcon))
                           .pixmap(72, 72));
    picture->setFixedSize(72, 72);
    row->addWidget(picture);

    row = newRow();
    birthPlaceBox = newBox(page, m_tbl, QStringLiteral("Szulhely"));
    addLabelled(row, "Label7", QStringLiteral("szül.hely"), birthPlaceBox, 4);
    birthDate = newDatePicker(page, QStringLiteral("dtpDat_szul"));
    addLabelled(row, "Label8", QStringLiteral("szül.dat."), birthDate, 2);
    motherBox = newBox(page, m_tbl, QStringLiteral("anya"));
    addLabelled(row, "Label9", QStringLiteral("anyja neve"), motherBox, 4);

    row = newRow();
    postalCodeBox = newBox(page, m_tbl, QStringLiteral("Cim_irsz"));
    addLabelled(row, "Label10", QStringLiteral("irsz."), postalCodeBox, 1);
    townBox = newBox(page, m_tbl, QStringLiteral("Cim_varos"));
    addLabelled(row, "Label11", QStringLiteral("város"), townBox, 3);
    streetBox = newBox(page, m_tbl, QStringLiteral("Cim_cim"));
    addLabelled(row, "Label12", QStringLiteral("cím"), streetBox, 6);

    row = newRow();
    phoneBox = newBox(page, m_tbl, QStringLiteral("Telefon"));
    addLabelled(row, "Label13", QStringLiteral("telefon"), phoneBox, 2);
    mobileBox = newBox(page, m_tbl, QStringLiteral("Mobil"));
    addLabelled(row, "Label14", QStringLiteral("mobil"), mobileBox, 2);
    faxBox = newBox(page, m_tbl, QStringLiteral("fax"));
    addLabelled(row, "Label15", QStringLiteral("fax"), faxBox, 2);
    emailBox = newBox(page, m_tbl, QStringLiteral("emil"));
    addLabelled(row, "Label16", QStringLiteral("e-mail"), emailBox, 4);

    row = newRow();
    membershipDate = newDatePicker(page, QStringLiteral("dtpDat_tag"));
    addLabelled(row, "Label17", QStringLiteral("tagság dat."), membershipDate, 1);
    entryDate = newDatePicker(page, QStringLiteral("dtpDat_belep"));
    addLabelled(row, "Label18", QStringLiteral("belép.dat."), entryDate, 1);
    // The leaving date is a masked text box, not a picker, so it can stay empty; its mask comes
    // from the field itself.
    leavingDateBox = new MaskedDateBox(page);
    leavingDateBox->setObjectName(QStringLiteral("Dat_kilep"));
    ApplyEditMask(*leavingDateBox, m_tbl.fieldByName(QStringLiteral("Dat_kilep")).editMask());
    bindMaskedEdit(*leavingDateBox, m_tbl, QStringLiteral("Dat_kilep"));
    addLabelled(row, "Label19", QStringLiteral("kilép.dat"), leavingDateBox, 1);
    // The stretch fills the rest of the row, so the three date columns keep a narrow width.
    row->addStretch(2);

    rows->addStretch();
}

// A show requested by the program is not spontaneous, one from the window system (such as
// restoring the window) is; only the first reloads the dates and resets page and focus, so a
// restore keeps what the user changed in the pickers.
void Tfrm_Szerkeszt::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        loadDates();
        pages->setCurrentIndex(0);
        nameBox->setFocus();
    }
    Dialog::showEvent(event);
}

// The casts rely on each of the three pickers having been created by newDatePicker.
void Tfrm_Szerkeszt::loadDates()
{
    auto load = [this](QDateEdit* picker, const char* field) {
        static_cast<OptionalDatePicker*>(picker)->setValue(m_tbl.fieldByName(QLatin1String(field)).asDate());
    };
    load(membershipDate, "Dat_tag");
    load(entryDate, "Dat_belep");
    load(birthDate, "Dat_szul");
}

// The masked box hands a leaving date to the row only once it is a whole, real day; what the
// user sees in it must be what the row holds, or "OK" would keep the earlier date unnoticed.
bool Tfrm_Szerkeszt::leavingDateTaken() const
{
    // Example: the row holds 2020/05/01 and the box was changed to an incomplete "2020/05/3_"; the
    // row still holds May 1, the shown text does not read as that day, so this returns false. With
    // no date in the row only a blank box passes.
    const MaskedDate shown = ReadMaskedDate(leavingDateBox->text());
    const QDate held = m_tbl.fieldByName(QStringLiteral("Dat_kilep")).asDate();
    return held.isValid() ? shown.date == held : shown.blank;
}

// The checks come first and the pickers are written back only after both pass, so a refused "OK"
// leaves the row's dates as they were and the dialog open.
void Tfrm_Szerkeszt::confirm()
{
    if (!BoundBoxesHold(*this))
        return;
    if (!leavingDateTaken()) {
        ShowError(QStringLiteral("A kilépés dátuma hiányos, vagy nincs ilyen nap. "
                                 "Írja be teljesen (év/hó/nap), vagy törölje!"),
                  this);
        // The leaving date is on the first page, which may not be in view when "OK" is pressed
        // from the remarks page.
        pages->setCurrentIndex(0);
        leavingDateBox->setFocus();
        return;
    }
    auto store = [this](QDateEdit* picker, const char* field) {
        m_tbl.fieldByName(QLatin1String(field)).setValue(static_cast<OptionalDatePicker*>(picker)->value());
    };
    store(membershipDate, "Dat_tag");
    store(entryDate, "Dat_belep");
    store(birthDate, "Dat_szul");
    accept();
}

// Errors are shown here rather than thrown, since an exception must not leave an event filter
// through Qt's event loop; the base filter still runs, so the focus-out goes on as usual.
bool Tfrm_Szerkeszt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == postalCodeBox && event->type() == QEvent::FocusOut) {
        try {
            FillTownFromPostalCode(m_tbl);
        } catch (const Error& e) {
            ShowError(e.message(), this);
        }
    }
    return Dialog::eventFilter(watched, event);
}

// ShowTypes returns -1 when no type was chosen, which leaves the key as it was. Focus then moves
// to the birth place, the box after the picker in the Tab order.
void Tfrm_Szerkeszt::pickType()
{
    Field& type = m_tbl.fieldByName(QStringLiteral("Tipus"));
    try {
        const int key = ShowTypes(m_tbl.database(), type.asInteger(), true);
        if (key != -1)
            type.setValue(key);
    } catch (const Error& e) {
        ShowError(e.message(), this);
    }
    birthPlaceBox->setFocus();
}

// Same as pickType for the section key; focus moves to the active check box, which follows this
// picker in the Tab order.
void Tfrm_Szerkeszt::pickSection()
{
    Field& section = m_tbl.fieldByName(QStringLiteral("Szakosztaly"));
    try {
        const int key = ShowSections(m_tbl.database(), section.asInteger(), true);
        if (key != -1)
            section.setValue(key);
    } catch (const Error& e) {
        ShowError(e.message(), this);
    }
    activeCheck->setFocus();
}

// Example: the town holds the AlapVaros default and the code box holds a code; the town becomes
// the varos of the first irsz row with that code. When the query yields no value (found is
// invalid) the town stays.
void FillTownFromPostalCode(Table& members)
{
    Field& town = members.fieldByName(QStringLiteral("Cim_varos"));
    const QString current = town.asString();
    if (!current.isEmpty() && current != app().Beall.AlapVaros)
        return;
    const QString code = members.fieldByName(QStringLiteral("Cim_irsz")).asString();
    if (code.isEmpty())
        return;
    // The first row in the postal-code table's own order, as its data set would find it.
    const QVariant found = members.database().scalar(
        QStringLiteral("SELECT varos FROM irsz WHERE irsz = :code ORDER BY Id LIMIT 1"),
        {{QStringLiteral("code"), code}});
    if (found.isValid())
        town.setValue(found);
}

namespace {

// The key and number AddMember put into the new row; renewTakenKeys updates them, so a second
// refusal compares against the latest proposal.
struct ProposedKeys {
    int key;
    int number;
};

bool valueTaken(Database& db, const QString& sql, int value)
{
    // True when the query counts at least one row with the value.
    return db.scalar(sql, {{QStringLiteral("v"), value}}).toInt() > 0;
}

// After a new member was refused: when another copy has meanwhile stored a member with the
// proposed key, the row gets the next free one (and the next number, if the user kept the
// proposed number and that is taken too), so "OK" can store it. Returns whether it did.
bool renewTakenKeys(Table& members, ProposedKeys& proposed)
{
    // Example: the proposal was key 120, number 120, and another copy stored key 120 first. The
    // row gets the key NextId now gives; the number is renewed only if the box still holds 120 and
    // 120 is taken, while a number the user typed stays.
    Database& db = members.database();
    Field& key = members.fieldByName(QStringLiteral("Ugyfel"));
    if (!valueTaken(db, QStringLiteral("SELECT COUNT(*) FROM ugyfel WHERE ugyfel = :v"), key.asInteger()))
        return false;
    proposed.key = db.NextId(QStringLiteral("ugyfel"), QStringLiteral("ugyfel"));
    key.setValue(proposed.key);
    Field& number = members.fieldByName(QStringLiteral("Sorszam"));
    // The null check keeps an emptied number box from being taken as the kept proposal.
    if (!number.isNull() && number.asInteger() == proposed.number
        && valueTaken(db, QStringLiteral("SELECT COUNT(*) FROM ugyfel WHERE sorszam = :v"), proposed.number)) {
        proposed.number = db.NextId(QStringLiteral("ugyfel"), QStringLiteral("sorszam"));
        number.setValue(proposed.number);
    }
    return true;
}

// Shows the dialog until the row is stored or the user cancels. A refused store shows the
// store's message and the dialog again with everything typed.
bool editInDialog(Table& members, std::optional<ProposedKeys> proposed)
{
    // Each round shows a new dialog on the same row, so what was typed is still in the row when
    // the dialog comes back after a refusal.
    for (;;) {
        // No setup or readout is needed: the dialog works on the row itself.
        const auto nothing = [](Tfrm_Szerkeszt&) {};
        if (!RunModal<Tfrm_Szerkeszt>(nothing, nothing, members)) {
            // Cancel drops the insert or edit of the row.
            members.cancel();
            return false;
        }
        try {
            members.post();
            return true;
        } catch (const Error& refused) {
            QString message = refused.message();
            // A failure while renewing the keys is swallowed, so the store's own message is still
            // the one shown.
            try {
                if (proposed && renewTakenKeys(members, *proposed))
                    message += QStringLiteral("\nAz új tag ezért új azonosítót kapott, az OK gombbal mentheti.");
            } catch (const Error&) {
                // the first message says enough; the user may try again or cancel
            }
            // There is no parent widget here, so the message goes over the active window.
            ShowError(message, QApplication::activeWindow());
        }
    }
}

} // namespace

// Both keys are fetched before the insert; any failure while preparing the row cancels it and
// shows the message instead of opening the dialog.
bool AddMember(Table& members)
{
    Database& db = members.database();
    // Zero-initialised, so both values are set even if the first NextId throws.
    ProposedKeys proposed{};
    try {
        proposed.key = db.NextId(QStringLiteral("ugyfel"), QStringLiteral("ugyfel"));
        proposed.number = db.NextId(QStringLiteral("ugyfel"), QStringLiteral("sorszam"));
        members.insert();
        const QDate day = today();
        const std::pair<const char*, QVariant> initial[] = {
            {"Ugyfel", proposed.key},
            {"Sorszam", proposed.number},
            {"Cim_varos", app().Beall.AlapVaros},
            {"Dat_belep", day},
            {"Dat_tag", day},
            {"Dat_szul", day},
            {"Aktiv", QStringLiteral("I")},
        };
        for (const auto& [field, value] : initial)
            members.fieldByName(QLatin1String(field)).setValue(value);
    } catch (const Error& e) {
        members.cancel();
        ShowError(e.message(), QApplication::activeWindow());
        return false;
    }
    // Passing the proposal lets a refused store renew a key taken in the meantime.
    return editInDialog(members, proposed);
}

// On an empty table there is no row to edit, so the command falls back to AddMember.
bool EditMember(Table& members)
{
    if (members.isEmpty())
        return AddMember(members);
    try {
        members.edit();
    } catch (const Error& e) {
        ShowError(e.message(), QApplication::activeWindow());
        return false;
    }
    // No proposal is passed: an edited member keeps its key when the store refuses it.
    return editInDialog(members, std::nullopt);
}

bool DeleteMember(Table& members)
{
    // Answering no leaves the table untouched and returns false.
    if (!AskYesNo(QStringLiteral("Valóban töröljem a sort?"), QStringLiteral("Megerősítés"),
                  QApplication::activeWindow()))
        return false;
    try {
        members.remove();
    } catch (const Error& e) {
        ShowError(e.message(), QApplication::activeWindow());
        return false;
    }
    return true;
}

} // namespace zv
