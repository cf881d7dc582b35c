// SPDX-License-Identifier: GPL-3.0-or-later
#include "search.h"

#include "base/error.h"
#include "report/gridprint.h"
#include "ui/messageboxes.h"
#include "ui/windowparts.h"
#include "ui/datagrid.h"
#include "store/query.h"
#include "store/table.h"
#include "ui/language.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

namespace zv {

namespace {

// Gap between the dialog and the main window's lower right corner.
constexpr int kCornerGap = 25;

constexpr int kLongestSearchedField = 75;

// The two looked-up names come from the joins in MemberSearchSql, not from the ugyfel table.
const char* const kSearchedFields[] = {"ugyfel_nev", "szulhely", "telefon",   "mobil",           "cim_irsz",
                                       "cim_varos",  "cim_cim",  "tipus_nev", "szakosztaly_nev", "anya"};

// No auto-default, so Enter presses only the button the constructor or the page switch sets as
// default.
QPushButton* newButton(const QString& caption, const char* name, QWidget* parent)
{
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(QLatin1String(name));
    button->setAutoDefault(false);
    button->setFixedSize(75, 25);
    return button;
}

} // namespace

// All ten conditions share the one :minta parameter, e.g. "(UPPER(anya) LIKE :minta)". The left
// joins keep members without a type or section; their NULL names never match, so such a member is
// found through its other fields.
QString MemberSearchSql()
{
    QStringList conditions;
    for (const char* field : kSearchedFields)
        conditions << QStringLiteral("(UPPER(%1) LIKE :minta)").arg(QLatin1String(field));
    return QStringList{
        QStringLiteral("SELECT"),
        QStringLiteral(" ugyfel.*,"),
        QStringLiteral(" tipus.tipus_nev,"),
        QStringLiteral(" szakosztaly.szakosztaly_nev"),
        QStringLiteral("FROM ugyfel"),
        QStringLiteral(" LEFT OUTER JOIN tipus ON (ugyfel.tipus = tipus.tipus)"),
        QStringLiteral(" LEFT OUTER JOIN szakosztaly ON (ugyfel.szakosztaly = szakosztaly.szakosztaly)"),
        QStringLiteral("WHERE ") + conditions.join(QStringLiteral(" OR ")),
        QStringLiteral("ORDER BY ugyfel_nev COLLATE HUNGARIAN;"),
    }
        .join(u'\n');
}

// Example: "kis" becomes "%KIS%". An empty text gives "%%", which matches any member with at least
// one searched field that is not NULL.
QString MemberSearchPattern(const QString& text)
{
    // QString::toUpper is what the connection's UPPER uses, accented letters included.
    return u'%' + text.toUpper() + u'%';
}

// The dialog owns the query through the unique pointer; the result grid shows its rows.
Tfrm_Keres::Tfrm_Keres(Database& db, QWidget* parent)
    : Dialog(QStringLiteral("frm_Keres"), Place::None, parent), m_qry(std::make_unique<Query>(db))
{
    setWindowTitle(QStringLiteral("Tag keresése"));
    setFixedSize(456, 242);
    m_qry->setObjectName(QStringLiteral("Qry"));

    pages = new QTabWidget(this);
    pages->setObjectName(QStringLiteral("PageControl1"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(4, 4, 4, 4);
    column->addWidget(pages);

    auto* searchPage = new QWidget;
    searchPage->setObjectName(QStringLiteral("TabSheet1"));
    auto* searchLayout = new QVBoxLayout(searchPage);
    auto* caption = new QLabel(QStringLiteral("Keresendő szöveg"), searchPage);
    caption->setObjectName(QStringLiteral("Label1"));
    searchBox = new QLineEdit(searchPage);
    searchBox->setObjectName(QStringLiteral("Edit1"));
    searchBox->setFixedWidth(321);
    // a longer text can match none of the searched fields (the longest holds 75 characters)
    searchBox->setMaxLength(kLongestSearchedField);
    caption->setBuddy(searchBox);
    searchLayout->addWidget(caption);
    searchLayout->addWidget(searchBox);
    searchLayout->addStretch();
    auto* searchButtons = new QHBoxLayout;
    searchButtons->addStretch();
    searchButton = newButton(QStringLiteral("Keres"), "Button1", searchPage);
    closeSearchButton = newButton(QStringLiteral("Bezár"), "Button2", searchPage);
    searchButtons->addWidget(searchButton);
    searchButtons->addWidget(closeSearchButton);
    searchLayout->addLayout(searchButtons);
    pages->addTab(searchPage, QStringLiteral("Keresés"));

    auto* resultPage = new QWidget;
    resultPage->setObjectName(QStringLiteral("TabSheet2"));
    auto* resultLayout = new QHBoxLayout(resultPage);
    grid = new DataGrid(resultPage);
    grid->setObjectName(QStringLiteral("DBGrid1"));
    grid->setFixedWidth(349);
    // Only the name column has a width given; the birth-date column takes none.
    grid->setDataSet(m_qry.get(), {{QStringLiteral("Ugyfel_nev"), QStringLiteral("tag neve"), 200},
                                   {QStringLiteral("Dat_szul"), QStringLiteral("szül.dat")}});
    resultLayout->addWidget(grid);
    auto* resultButtons = new QVBoxLayout;
    printButton = newButton(QStringLiteral("Nyomtat"), "Button5", resultPage);
    // Printing and choosing stay disabled until a search has found rows.
    printButton->setEnabled(false);
    foundButton = newButton(QStringLiteral("Megvan"), "Button3", resultPage);
    foundButton->setEnabled(false);
    closeResultButton = newButton(QStringLiteral("Bezár"), "Button4", resultPage);
    resultButtons->addWidget(printButton);
    resultButtons->addStretch();
    resultButtons->addWidget(foundButton);
    resultButtons->addWidget(closeResultButton);
    resultLayout->addLayout(resultButtons);
    pages->addTab(resultPage, QStringLiteral("Eredmény"));

    connect(searchButton, &QPushButton::clicked, this, &Tfrm_Keres::search);
    connect(closeSearchButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(foundButton, &QPushButton::clicked, this, &Tfrm_Keres::found);
    connect(closeResultButton, &QPushButton::clicked, this, &QDialog::reject);
    // A double-click on a result row does the same as "Megvan".
    connect(grid, &QAbstractItemView::doubleClicked, this, &Tfrm_Keres::found);
    auto* print = new QAction(this);
    ConnectCommand(*print, *this, [this] { PrintGrid(*grid, false, windowTitle()); });
    connect(printButton, &QPushButton::clicked, print, &QAction::trigger);
    // Enter presses the default button of the page in view.
    connect(pages, &QTabWidget::currentChanged, this,
            [this](int page) { (page == 0 ? searchButton : foundButton)->setDefault(true); });
    // currentChanged fires only on a change, so the first page's default button is set here.
    searchButton->setDefault(true);
    ApplyLanguage(*this);
}

// Members are destroyed before the base widget deletes its children, so without this the grid
// would outlive the query it listens to.
Tfrm_Keres::~Tfrm_Keres()
{
    delete grid; // the grid's model listens to the query
}

void Tfrm_Keres::setVisible(bool visible)
{
    // The dialog is placed only when it goes from hidden to shown: with the main window at 100,50
    // and 1000x700, the 456x242 dialog goes to 619,483.
    if (visible && !isVisible()) {
        if (const QWidget* main = parentWidget() ? parentWidget()->window() : nullptr) {
            const QRect area = main->frameGeometry();
            move(area.left() + area.width() - width() - kCornerGap, area.top() + area.height() - height() - kCornerGap);
        }
    }
    Dialog::setVisible(visible);
}

void Tfrm_Keres::showEvent(QShowEvent* event)
{
    if (!event->spontaneous()) {
        pages->setCurrentIndex(0);
        searchBox->setFocus();
    }
    Dialog::showEvent(event);
}

// The query is closed before its SQL is replaced and the pattern is set after it; a failed open
// leaves the query closed and the grid empty.
void Tfrm_Keres::search()
{
    m_qry->close();
    m_qry->setSql(MemberSearchSql());
    m_qry->setParam(QStringLiteral("minta"), MemberSearchPattern(searchBox->text()));
    try {
        m_qry->open();
    } catch (const Error& e) {
        ShowError(e.message(), this);
        return;
    }
    // With no rows the user goes back to the search text, but the buttons may stay enabled from an
    // earlier search; found checks for that.
    if (m_qry->isEmpty()) {
        ShowError(QStringLiteral("Nincs ilyen sor, keresés sikertelen"), this);
        pages->setCurrentIndex(0);
        searchBox->setFocus();
        return;
    }
    foundButton->setEnabled(true);
    printButton->setEnabled(true);
    pages->setCurrentIndex(1);
    grid->setFocus();
}

// Returns a null value when the query is closed or has no current row.
QVariant Tfrm_Keres::chosenKey() const
{
    if (!m_qry->isActive() || m_qry->currentRow() < 0)
        return {};
    return m_qry->fieldByName(QStringLiteral("Ugyfel")).value();
}

void Tfrm_Keres::found()
{
    // After a later search without hits there is nothing to choose; the dialog stays.
    if (chosenKey().isNull())
        return;
    accept();
}

bool SearchMember(Table& members)
{
    QVariant key;
    // The key is read by the second callback; locate is reached only when the dialog was accepted,
    // and its result tells whether the member table moved to that key.
    const bool chosen = RunModal<Tfrm_Keres>([](Tfrm_Keres&) {}, [&key](Tfrm_Keres& f) { key = f.chosenKey(); },
                                             members.database());
    return chosen && members.locate(QStringLiteral("Ugyfel"), key);
}

} // namespace zv
