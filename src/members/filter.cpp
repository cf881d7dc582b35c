// SPDX-License-Identifier: GPL-3.0-or-later
#include "filter.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "ui/messageboxes.h"
#include "store/table.h"
#include "masterdata/masterdata.h"
#include "ui/language.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv {

// Each ticked part is appended with a leading " and ". A leading one is removed afterwards. For
// example, section unticked, type 2 ticked and active ticked give " and (tipus=2) and
// (aktiv='I')", which becomes "(tipus=2) and (aktiv='I')". Nothing ticked gives the empty text.
QString BuildFilterText(bool bySection, int sectionKey, bool byType, int typeKey, bool activeOnly)
{
    QString text;
    if (bySection)
        text = QStringLiteral("(szakosztaly=%1)").arg(sectionKey);
    if (byType)
        text += QStringLiteral(" and (tipus=%1)").arg(typeKey);
    if (activeOnly)
        text += QStringLiteral(" and (aktiv='I')");
    // A leading " and " is only possible when the section part is missing; the 5 characters
    // removed are exactly " and ".
    if (text.startsWith(QLatin1String(" and ")))
        text.remove(0, 5);
    return text;
}

namespace {

QCheckBox* newCheckBox(const QString& caption, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    // Right-to-left layout only moves the caption to the left of the box; the caption's text is
    // unchanged.
    box->setLayoutDirection(Qt::RightToLeft); // caption left of the box
    return box;
}

// The name boxes only display a picked name: they are read-only and take no focus, so neither Tab
// nor Enter stops on them.
QLineEdit* newNameBox(const char* name, QWidget* parent)
{
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    return box;
}

QPushButton* newButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    return button;
}

} // namespace

Tfrm_Szur::Tfrm_Szur(Database& db, QWidget* parent)
    : Dialog(QStringLiteral("frm_Szur"), Place::Position, parent), m_db(db)
{
    setWindowTitle(QStringLiteral("Szűrés"));
    setEnterAsTab(true);

    bySectionCheck = newCheckBox(QStringLiteral("Szakosztály"), "CheckBox1", this);
    sectionName = newNameBox("Edit1", this);
    sectionPicker = newButton(QStringLiteral("..."), "BitBtn1", this);
    sectionPicker->setToolTip(QStringLiteral("Szakosztály választása"));
    byTypeCheck = newCheckBox(QStringLiteral("Tagság típus"), "CheckBox2", this);
    typeName = newNameBox("Edit2", this);
    typePicker = newButton(QStringLiteral("..."), "BitBtn2", this);
    typePicker->setToolTip(QStringLiteral("Típus választása"));
    activeOnlyCheck = newCheckBox(QStringLiteral("Csak aktív tagok"), "CheckBox3", this);
    activeOnlyCheck->setChecked(true);
    filterButton = newButton(QStringLiteral("Szűrés"), "Button1", this);
    cancelButton = newButton(QStringLiteral("Mégsem"), "Button2", this);
    for (QPushButton* b : {sectionPicker, typePicker}) {
        b->setFixedWidth(25);
        // Without auto-default, the picker buttons do not become the default button when focused.
        b->setAutoDefault(false); // Enter passes over it like over a box
    }
    for (QPushButton* b : {filterButton, cancelButton})
        b->setFixedSize(75, 25);

    auto* grid = new QGridLayout;
    grid->addWidget(bySectionCheck, 0, 0);
    grid->addWidget(sectionName, 0, 1);
    grid->addWidget(sectionPicker, 0, 2);
    grid->addWidget(byTypeCheck, 1, 0);
    grid->addWidget(typeName, 1, 1);
    grid->addWidget(typePicker, 1, 2);
    grid->addWidget(activeOnlyCheck, 2, 0);
    grid->setColumnStretch(1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(NewDialogPicture(this, QStringLiteral("view-filter"), QStyle::SP_FileDialogListView));
    bottom->addStretch();
    bottom->addWidget(filterButton);
    bottom->addWidget(cancelButton);

    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addStretch();
    column->addLayout(bottom);

    connect(sectionPicker, &QPushButton::clicked, this, &Tfrm_Szur::pickSection);
    connect(typePicker, &QPushButton::clicked, this, &Tfrm_Szur::pickType);
    connect(filterButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);

    // The tab chain leaves out the two name boxes, which cannot take the focus anyway.
    for (auto [from, to] : {std::pair<QWidget*, QWidget*>{bySectionCheck, sectionPicker},
                            {sectionPicker, byTypeCheck},
                            {byTypeCheck, typePicker},
                            {typePicker, activeOnlyCheck},
                            {activeOnlyCheck, filterButton},
                            {filterButton, cancelButton}})
        setTabOrder(from, to);
    bySectionCheck->setFocus();

    ApplyLanguage(*this);
    applyFontSize();
    // The design size 347×196 is only a floor: a larger font that raises the minimum size hint
    // grows the dialog.
    setFixedSize(QSize(347, 196).expandedTo(minimumSizeHint()));
}

// The current keys are used as they stand, so a section box ticked by hand without a pick gives
// "(szakosztaly=0)".
QString Tfrm_Szur::filterText() const
{
    return BuildFilterText(bySectionCheck->isChecked(), m_sectionKey, byTypeCheck->isChecked(), m_typeKey,
                           activeOnlyCheck->isChecked());
}

// The section list opens in pick mode on the key picked so far. A result of -1 means nothing was
// accepted, and then the key, the name and the tick all stay as they were.
void Tfrm_Szur::pickSection()
{
    QString name;
    try {
        const int key = ShowSectionsNamed(m_db, m_sectionKey, true, name);
        if (key == -1)
            return;
        m_sectionKey = key;
    } catch (const Error& e) {
        ShowError(e.message(), this);
        return;
    }
    // A successful pick also ticks the box and moves the focus on to the type row, as Enter would.
    sectionName->setText(name);
    byTypeCheck->setFocus();
    bySectionCheck->setChecked(true);
}

// Works like pickSection, for the types; after a pick the focus moves on to the active-only box.
void Tfrm_Szur::pickType()
{
    QString name;
    try {
        const int key = ShowTypesNamed(m_db, m_typeKey, true, name);
        if (key == -1)
            return;
        m_typeKey = key;
    } catch (const Error& e) {
        ShowError(e.message(), this);
        return;
    }
    typeName->setText(name);
    activeOnlyCheck->setFocus();
    byTypeCheck->setChecked(true);
}

bool AskMemberFilter(Database& db, QString& filterText, int& sectionKey, int& typeKey)
{
    return RunModal<Tfrm_Szur>([](Tfrm_Szur&) {},
                               [&](Tfrm_Szur& f) {
                                   filterText = f.filterText();
                                   sectionKey = f.sectionKey();
                                   typeKey = f.typeKey();
                               },
                               db);
}

void SwitchMemberFilter(Table& members, QAction& mark)
{
    // The member table's filter switch is the state; the mark only shows it.
    if (members.isFiltered()) {
        // Switching off resets FilterSection only; FilterType keeps its last value.
        app().FilterSection = -1;
        members.setFiltered(false);
    } else {
        QString text;
        AppContext& ctx = app();
        // The dialog's keys are written straight into the application context, and only when the
        // filter is confirmed.
        if (AskMemberFilter(members.database(), text, ctx.FilterSection, ctx.FilterType)) {
            members.setFilter(text);
            members.setFiltered(true);
        }
    }
    // The mark is set from the table itself, so after a cancelled dialog it shows the filter as
    // still off.
    mark.setChecked(members.isFiltered());
}

} // namespace zv
