#include "filter.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "ui/messageboxes.h"
#include "store/table.h"
#include "masterdata/masterdata.h"

#include <QAction>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace zv {

QString BuildFilterText(bool bySection, int sectionKey, bool byType, int typeKey, bool activeOnly)
{
    QString text;
    if (bySection)
        text = QStringLiteral("(szakosztaly=%1)").arg(sectionKey);
    if (byType)
        text += QStringLiteral(" and (tipus=%1)").arg(typeKey);
    if (activeOnly)
        text += QStringLiteral(" and (aktiv='I')");
    if (text.startsWith(QLatin1String(" and ")))
        text.remove(0, 5);
    return text;
}

namespace {

QCheckBox* newCheckBox(const QString& caption, const char* name, QWidget* parent)
{
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QLatin1String(name));
    box->setLayoutDirection(Qt::RightToLeft); // caption left of the box
    return box;
}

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

    CheckBox1 = newCheckBox(QStringLiteral("Szakosztály"), "CheckBox1", this);
    Edit1 = newNameBox("Edit1", this);
    BitBtn1 = newButton(QStringLiteral("..."), "BitBtn1", this);
    BitBtn1->setToolTip(QStringLiteral("Szakosztály választása"));
    CheckBox2 = newCheckBox(QStringLiteral("Tagság típus"), "CheckBox2", this);
    Edit2 = newNameBox("Edit2", this);
    BitBtn2 = newButton(QStringLiteral("..."), "BitBtn2", this);
    BitBtn2->setToolTip(QStringLiteral("Típus választása"));
    CheckBox3 = newCheckBox(QStringLiteral("Csak aktív tagok"), "CheckBox3", this);
    CheckBox3->setChecked(true);
    Button1 = newButton(QStringLiteral("Szűrés"), "Button1", this);
    Button2 = newButton(QStringLiteral("Mégsem"), "Button2", this);
    for (QPushButton* b : {BitBtn1, BitBtn2}) {
        b->setFixedWidth(25);
        b->setAutoDefault(false); // Enter passes over it like over a box
    }
    for (QPushButton* b : {Button1, Button2})
        b->setFixedSize(75, 25);

    auto* grid = new QGridLayout;
    grid->addWidget(CheckBox1, 0, 0);
    grid->addWidget(Edit1, 0, 1);
    grid->addWidget(BitBtn1, 0, 2);
    grid->addWidget(CheckBox2, 1, 0);
    grid->addWidget(Edit2, 1, 1);
    grid->addWidget(BitBtn2, 1, 2);
    grid->addWidget(CheckBox3, 2, 0);
    grid->setColumnStretch(1, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addWidget(NewDialogPicture(this, QStringLiteral("view-filter"), QStyle::SP_FileDialogListView));
    bottom->addStretch();
    bottom->addWidget(Button1);
    bottom->addWidget(Button2);

    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addStretch();
    column->addLayout(bottom);

    connect(BitBtn1, &QPushButton::clicked, this, &Tfrm_Szur::pickSection);
    connect(BitBtn2, &QPushButton::clicked, this, &Tfrm_Szur::pickType);
    connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(Button2, &QPushButton::clicked, this, &QDialog::reject);

    for (auto [from, to] : {std::pair<QWidget*, QWidget*>{CheckBox1, BitBtn1}, {BitBtn1, CheckBox2},
                            {CheckBox2, BitBtn2}, {BitBtn2, CheckBox3}, {CheckBox3, Button1},
                            {Button1, Button2}})
        setTabOrder(from, to);
    CheckBox1->setFocus();

    applyFontSize();
    setFixedSize(QSize(347, 196).expandedTo(minimumSizeHint()));
}

QString Tfrm_Szur::filterText() const
{
    return BuildFilterText(CheckBox1->isChecked(), m_sectionKey, CheckBox2->isChecked(), m_typeKey,
                           CheckBox3->isChecked());
}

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
    Edit1->setText(name);
    CheckBox2->setFocus();
    CheckBox1->setChecked(true);
}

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
    Edit2->setText(name);
    CheckBox3->setFocus();
    CheckBox2->setChecked(true);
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
        app().FilterSection = -1;
        members.setFiltered(false);
    } else {
        QString text;
        AppContext& ctx = app();
        if (AskMemberFilter(members.database(), text, ctx.FilterSection, ctx.FilterType)) {
            members.setFilter(text);
            members.setFiltered(true);
        }
    }
    mark.setChecked(members.isFiltered());
}

} // namespace zv
