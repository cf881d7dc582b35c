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

class UpperCaseValidator : public QValidator {
public:
    using QValidator::QValidator;
    State validate(QString& input, int&) const override
    {
        input = input.toUpper();
        return Acceptable;
    }
};

// A box with its label above it, added to a row with a share of the row's width.
void addLabelled(QHBoxLayout* row, const QString& label, QWidget* box, int stretch)
{
    auto* column = new QVBoxLayout;
    column->setSpacing(1);
    auto* caption = new QLabel(label, box->parentWidget());
    caption->setBuddy(box);
    column->addWidget(caption);
    column->addWidget(box);
    row->addLayout(column, stretch);
}

// A control without a label of its own, level with the boxes of its row.
void addBottomAligned(QHBoxLayout* row, QWidget* control)
{
    auto* column = new QVBoxLayout;
    column->addStretch();
    column->addWidget(control);
    row->addLayout(column);
}

QLineEdit* newBox(QWidget* parent, Table& tbl, const QString& field)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(field);
    bindLineEdit(*box, tbl, field);
    return box;
}

QLineEdit* newReadOnlyBox(QWidget* parent, Table& tbl, const QString& field)
{
    QLineEdit* box = newBox(parent, tbl, field);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

OptionalDatePicker* newDatePicker(QWidget* parent, const QString& name)
{
    auto* picker = new OptionalDatePicker(parent);
    picker->setObjectName(name);
    return picker;
}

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

Tfrm_Szerkeszt::Tfrm_Szerkeszt(Table& members, QWidget* parent)
    : Dialog(QStringLiteral("frm_Szerkeszt"), Place::Position, parent), m_tbl(members)
{
    setWindowTitle(QStringLiteral("Szerkesztés"));
    setFont(QFont(QStringLiteral("Tahoma"), 8));
    setEnterAsTab(true);

    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    auto* general = new QWidget;
    general->setObjectName(QStringLiteral("TabSheet1"));
    buildGeneralPage(general);
    PageControl1->addTab(general, QStringLiteral("Általános adatok"));

    auto* remarks = new QWidget;
    remarks->setObjectName(QStringLiteral("TabSheet2"));
    auto* remarksLayout = new QVBoxLayout(remarks);
    Megjegyzes = new QPlainTextEdit(remarks);
    Megjegyzes->setObjectName(QStringLiteral("Megjegyzes"));
    QFont mono(QStringLiteral("Courier New"));
    mono.setPixelSize(12);
    Megjegyzes->setFont(mono);
    Megjegyzes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    bindTextEdit(*Megjegyzes, members, QStringLiteral("Megjegyzes"));
    remarksLayout->addWidget(Megjegyzes);
    PageControl1->addTab(remarks, QStringLiteral("Megjegyzés"));

    Button1 = new QPushButton(QStringLiteral("OK"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    Button2 = new QPushButton(QStringLiteral("Mégsem"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    for (QPushButton* b : {Button1, Button2})
        b->setFixedSize(75, 25);
    connect(Button1, &QPushButton::clicked, this, &Tfrm_Szerkeszt::confirm);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(Button1);
    buttons->addWidget(Button2);
    auto* column = new QVBoxLayout(this);
    column->addWidget(PageControl1, 1);
    column->addLayout(buttons);

    const QList<QWidget*> order = {Ugyfel_nev, BitBtn1,   Aktiv,     Sorszam,   Szigszam,
                                   leanynev,   btnUgyfelValaszt,     Szulhely,  dtpDat_szul,
                                   anya,       Cim_irsz,  Cim_varos, Cim_cim,   Telefon,
                                   Mobil,      fax,       emil,      dtpDat_tag, dtpDat_belep,
                                   Dat_kilep,  Megjegyzes, Button1,  Button2};
    for (qsizetype i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    Cim_irsz->installEventFilter(this);

    // The design size, or more when a larger font size needs it.
    applyFontSize();
    setFixedSize(QSize(674, 403).expandedTo(minimumSizeHint()));
}

void Tfrm_Szerkeszt::buildGeneralPage(QWidget* page)
{
    auto* rows = new QVBoxLayout(page);
    auto newRow = [rows] {
        auto* row = new QHBoxLayout;
        rows->addLayout(row);
        return row;
    };

    QHBoxLayout* row = newRow();
    Ugyfel_nev = newBox(page, m_tbl, QStringLiteral("Ugyfel_nev"));
    Ugyfel_nev->setFont(HeaderFont());
    addLabelled(row, QStringLiteral("tag neve"), Ugyfel_nev, 6);
    szakosztaly_nev = newReadOnlyBox(page, m_tbl, QStringLiteral("szakosztaly_nev"));
    addLabelled(row, QStringLiteral("szakosztály"), szakosztaly_nev, 4);
    BitBtn1 = newPickerButton(page, QStringLiteral("BitBtn1"), QStringLiteral("Szakosztály választása"));
    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_Szerkeszt::pickSection);
    addBottomAligned(row, BitBtn1);
    Aktiv = new QCheckBox(QStringLiteral("aktív?"), page);
    Aktiv->setObjectName(QStringLiteral("Aktiv"));
    Aktiv->setLayoutDirection(Qt::RightToLeft); // caption left of the box
    bindCheckBox(*Aktiv, m_tbl, QStringLiteral("Aktiv"));
    addBottomAligned(row, Aktiv);

    row = newRow();
    Sorszam = newBox(page, m_tbl, QStringLiteral("Sorszam"));
    Sorszam->setFont(HeaderFont());
    addLabelled(row, QStringLiteral("sorszám"), Sorszam, 2);
    Szigszam = newBox(page, m_tbl, QStringLiteral("Szigszam"));
    Szigszam->setValidator(new UpperCaseValidator(Szigszam));
    addLabelled(row, QStringLiteral("szig.sz."), Szigszam, 2);
    leanynev = newBox(page, m_tbl, QStringLiteral("leanynev"));
    addLabelled(row, QStringLiteral("leánykori név"), leanynev, 3);
    tipus_nev = newReadOnlyBox(page, m_tbl, QStringLiteral("tipus_nev"));
    addLabelled(row, QStringLiteral("típus"), tipus_nev, 3);
    btnUgyfelValaszt = newPickerButton(page, QStringLiteral("btnUgyfelValaszt"), QStringLiteral("Típus választása"));
    connect(btnUgyfelValaszt, &QPushButton::clicked, this, &Tfrm_Szerkeszt::pickType);
    addBottomAligned(row, btnUgyfelValaszt);
    auto* picture = new QLabel(page);
    picture->setObjectName(QStringLiteral("Image1"));
    picture->setPixmap(QIcon::fromTheme(QStringLiteral("avatar-default"),
                                        style()->standardIcon(QStyle::SP_DirHomeIcon))
                           .pixmap(72, 72));
    picture->setFixedSize(72, 72);
    row->addWidget(picture);

    row = newRow();
    Szulhely = newBox(page, m_tbl, QStringLiteral("Szulhely"));
    addLabelled(row, QStringLiteral("szül.hely"), Szulhely, 4);
    dtpDat_szul = newDatePicker(page, QStringLiteral("dtpDat_szul"));
    addLabelled(row, QStringLiteral("szül.dat."), dtpDat_szul, 2);
    anya = newBox(page, m_tbl, QStringLiteral("anya"));
    addLabelled(row, QStringLiteral("anyja neve"), anya, 4);

    row = newRow();
    Cim_irsz = newBox(page, m_tbl, QStringLiteral("Cim_irsz"));
    addLabelled(row, QStringLiteral("irsz."), Cim_irsz, 1);
    Cim_varos = newBox(page, m_tbl, QStringLiteral("Cim_varos"));
    addLabelled(row, QStringLiteral("város"), Cim_varos, 3);
    Cim_cim = newBox(page, m_tbl, QStringLiteral("Cim_cim"));
    addLabelled(row, QStringLiteral("cím"), Cim_cim, 6);

    row = newRow();
    Telefon = newBox(page, m_tbl, QStringLiteral("Telefon"));
    addLabelled(row, QStringLiteral("telefon"), Telefon, 2);
    Mobil = newBox(page, m_tbl, QStringLiteral("Mobil"));
    addLabelled(row, QStringLiteral("mobil"), Mobil, 2);
    fax = newBox(page, m_tbl, QStringLiteral("fax"));
    addLabelled(row, QStringLiteral("fax"), fax, 2);
    emil = newBox(page, m_tbl, QStringLiteral("emil"));
    addLabelled(row, QStringLiteral("e-mail"), emil, 4);

    row = newRow();
    dtpDat_tag = newDatePicker(page, QStringLiteral("dtpDat_tag"));
    addLabelled(row, QStringLiteral("tagság dat."), dtpDat_tag, 1);
    dtpDat_belep = newDatePicker(page, QStringLiteral("dtpDat_belep"));
    addLabelled(row, QStringLiteral("belép.dat."), dtpDat_belep, 1);
    Dat_kilep = new QLineEdit(page);
    Dat_kilep->setObjectName(QStringLiteral("Dat_kilep"));
    ApplyEditMask(*Dat_kilep, m_tbl.fieldByName(QStringLiteral("Dat_kilep")).editMask());
    bindMaskedEdit(*Dat_kilep, m_tbl, QStringLiteral("Dat_kilep"));
    addLabelled(row, QStringLiteral("kilép.dat"), Dat_kilep, 1);
    row->addStretch(2);

    rows->addStretch();
}

void Tfrm_Szerkeszt::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        loadDates();
        PageControl1->setCurrentIndex(0);
        Ugyfel_nev->setFocus();
    }
    Dialog::showEvent(event);
}

void Tfrm_Szerkeszt::loadDates()
{
    auto load = [this](QDateEdit* picker, const char* field) {
        static_cast<OptionalDatePicker*>(picker)->setValue(
            m_tbl.fieldByName(QLatin1String(field)).asDate());
    };
    load(dtpDat_tag, "Dat_tag");
    load(dtpDat_belep, "Dat_belep");
    load(dtpDat_szul, "Dat_szul");
}

// The masked box hands a leaving date to the row only once it is a whole, real day; what the
// user sees in it must be what the row holds, or "OK" would keep the earlier date unnoticed.
bool Tfrm_Szerkeszt::leavingDateTaken() const
{
    QString digits;
    for (QChar c : Dat_kilep->text()) {
        if (c.isDigit())
            digits += c;
    }
    const QDate held = m_tbl.fieldByName(QStringLiteral("Dat_kilep")).asDate();
    return held.isValid() ? held.toString(QStringLiteral("yyyyMMdd")) == digits : digits.isEmpty();
}

void Tfrm_Szerkeszt::confirm()
{
    if (!leavingDateTaken()) {
        ShowError(QStringLiteral("A kilépés dátuma hiányos, vagy nincs ilyen nap. "
                                 "Írja be teljesen (év/hó/nap), vagy törölje!"),
                  this);
        PageControl1->setCurrentIndex(0);
        Dat_kilep->setFocus();
        return;
    }
    auto store = [this](QDateEdit* picker, const char* field) {
        m_tbl.fieldByName(QLatin1String(field)).setValue(static_cast<OptionalDatePicker*>(picker)->value());
    };
    store(dtpDat_tag, "Dat_tag");
    store(dtpDat_belep, "Dat_belep");
    store(dtpDat_szul, "Dat_szul");
    accept();
}

bool Tfrm_Szerkeszt::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == Cim_irsz && event->type() == QEvent::FocusOut) {
        try {
            FillTownFromPostalCode(m_tbl);
        } catch (const Error& e) {
            ShowError(e.message(), this);
        }
    }
    return Dialog::eventFilter(watched, event);
}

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
    Szulhely->setFocus();
}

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
    Aktiv->setFocus();
}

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

struct ProposedKeys {
    int key;
    int number;
};

bool valueTaken(Database& db, const QString& sql, int value)
{
    return db.scalar(sql, {{QStringLiteral("v"), value}}).toInt() > 0;
}

// After a new member was refused: when another copy has meanwhile stored a member with the
// proposed key, the row gets the next free one (and the next number, if the user kept the
// proposed number and that is taken too), so "OK" can store it. Returns whether it did.
bool renewTakenKeys(Table& members, ProposedKeys& proposed)
{
    Database& db = members.database();
    Field& key = members.fieldByName(QStringLiteral("Ugyfel"));
    if (!valueTaken(db, QStringLiteral("SELECT COUNT(*) FROM ugyfel WHERE ugyfel = :v"), key.asInteger()))
        return false;
    proposed.key = db.NextId(QStringLiteral("ugyfel"), QStringLiteral("ugyfel"));
    key.setValue(proposed.key);
    Field& number = members.fieldByName(QStringLiteral("Sorszam"));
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
    for (;;) {
        const auto nothing = [](Tfrm_Szerkeszt&) {};
        if (!RunModal<Tfrm_Szerkeszt>(nothing, nothing, members)) {
            members.cancel();
            return false;
        }
        try {
            members.post();
            return true;
        } catch (const Error& refused) {
            QString message = refused.message();
            try {
                if (proposed && renewTakenKeys(members, *proposed))
                    message += QStringLiteral("\nAz új tag ezért új azonosítót kapott, az OK gombbal mentheti.");
            } catch (const Error&) {
                // the first message says enough; the user may try again or cancel
            }
            ShowError(message, QApplication::activeWindow());
        }
    }
}

} // namespace

bool AddMember(Table& members)
{
    Database& db = members.database();
    ProposedKeys proposed{};
    try {
        proposed.key = db.NextId(QStringLiteral("ugyfel"), QStringLiteral("ugyfel"));
        proposed.number = db.NextId(QStringLiteral("ugyfel"), QStringLiteral("sorszam"));
        members.insert();
        const QDate day = today();
        const std::pair<const char*, QVariant> initial[] = {
            {"Ugyfel", proposed.key},     {"Sorszam", proposed.number},
            {"Cim_varos", app().Beall.AlapVaros},
            {"Dat_belep", day},           {"Dat_tag", day},
            {"Dat_szul", day},            {"Aktiv", QStringLiteral("I")},
        };
        for (const auto& [field, value] : initial)
            members.fieldByName(QLatin1String(field)).setValue(value);
    } catch (const Error& e) {
        members.cancel();
        ShowError(e.message(), QApplication::activeWindow());
        return false;
    }
    return editInDialog(members, proposed);
}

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
    return editInDialog(members, std::nullopt);
}

bool DeleteMember(Table& members)
{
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
