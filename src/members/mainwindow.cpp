// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainwindow.h"

#include "mainactions.h"
#include "membercard.h"
#include "memberlist.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "ui/filedialogs.h"
#include "base/jpegfit.h"
#include "ui/messageboxes.h"
#include "base/paths.h"
#include "base/settings.h"
#include "ui/windowparts.h"
#include "store/database.h"
#include "ui/datagrid.h"
#include "store/schema.h"
#include "store/table.h"
#include "ui/menustyle.h"
#include "ui/language.h"

#include <QAction>
#include <QCloseEvent>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTabBar>
#include <QToolBar>
#include <QToolTip>
#include <QVBoxLayout>

namespace zv {

namespace {

// The name field is the default ordering: the constructor, openMemberList and every letter tab go
// back to it, with kByName as its status label.
const QString kNameField = QStringLiteral("ugyfel_nev");
const QString kByName = QStringLiteral("név");

// Status bar panel widths in pixels, indexed like the panels: the counter, the ordering, the hint
// line and the empty panel.
constexpr int kPanelWidths[4] = {70, 150, 200, 50};
constexpr int kCounterPanel = 0;

// Width of the grid's row indicator, frame and scroll bar, left out of the column shares.
constexpr int kGridChrome = 33;

// Colours of a row whose Aktiv field is "N": grey text on a pale background. kHintColor is the
// tool tip background.
const QColor kInactiveText{128, 128, 128};
const QColor kInactiveBackground{255, 239, 232};
const QColor kHintColor{255, 218, 181};

} // namespace

// The three tables are created at once but stay closed until openMemberList; "tipus" and
// "szakosztaly" are the lookup sources for the member table.
Tfrm_Main::Tfrm_Main(Database& db, QWidget* parent)
    : QMainWindow(parent), m_db(db), m_tblTip(std::make_unique<Table>(db, QStringLiteral("tipus"))),
      m_tblSzak(std::make_unique<Table>(db, QStringLiteral("szakosztaly"))),
      m_tbl(std::make_unique<Table>(db, QStringLiteral("ugyfel")))
{
    setObjectName(QStringLiteral("frm_Main"));
    setWindowTitle(QStringLiteral("Zelvanor"));
    resize(849, 736);

    m_tblTip->setObjectName(QStringLiteral("TblTip"));
    m_tblSzak->setObjectName(QStringLiteral("TblSzak"));
    m_tbl->setObjectName(QStringLiteral("Tbl"));
    setupFields();

    // The actions must exist before buildLayout, because the menus and tool bars are filled from
    // this window's child actions. They must also exist before wireActions, which disables every
    // named one.
    CreateMainActions(this);
    buildLayout();
    wireActions();

    // QToolTip's palette is application-wide, so every tool tip in the program gets this
    // background and black text.
    QPalette tips = QToolTip::palette();
    tips.setColor(QPalette::ToolTipBase, kHintColor);
    tips.setColor(QPalette::ToolTipText, Qt::black);
    QToolTip::setPalette(tips);
}

Tfrm_Main::~Tfrm_Main()
{
    // The data sets go before the child widgets; nothing may listen to them by then.
    m_tbl->disconnect(this);
    // Members are destroyed after this body and child widgets after that, in the base destructor.
    // Without this delete the grid would still point at m_tbl after the unique_ptr had freed it.
    delete m_grid;
}

void Tfrm_Main::setupFields()
{
    m_tblTip->setOrderFields(QStringLiteral("Tipus"));
    m_tblSzak->setOrderFields(QStringLiteral("Szakosztaly_nev"));
    setupMemberFields(*m_tbl, *m_tblTip, *m_tblSzak);

    // Display labels keyed by field name; these are the captions other views read through
    // displayLabel, for example titleClicked for the status text.
    const std::pair<const char*, const char*> labels[] = {
        {"Ugyfel_nev", "tag"},      {"Sorszam", "sorszám"},       {"Tipus", "típus"},
        {"Szulhely", "szül.hely"},  {"Dat_szul", "szül.dat."},    {"Telefon", "telefon"},
        {"Cim_irsz", "irsz."},      {"Cim_varos", "város"},       {"Cim_cim", "cím"},
        {"Szigszam", "szig.sz."},   {"Dat_tag", "tagság dat."},   {"Dat_belep", "belép.dat."},
        {"Dat_kilep", "kilép.dat"}, {"Megjegyzes", "megjegyzés"}, {"leanynev", "leánykori név"},
    };
    for (const auto& [field, label] : labels)
        m_tbl->fieldByName(QLatin1String(field)).setDisplayLabel(QString::fromUtf8(label));
    Field& number = m_tbl->fieldByName(QStringLiteral("Sorszam"));
    number.setDisplayFormat(QStringLiteral("00000"));

    connect(m_tbl.get(), &DataSet::afterScroll, this, &Tfrm_Main::afterScroll);
    // The card also refreshes on record, row-set and state changes, not only on scroll, so edits
    // and inserts show without moving the cursor.
    for (auto signal : {&DataSet::recordChanged, &DataSet::rowsChanged, &DataSet::stateChanged})
        connect(m_tbl.get(), signal, this, [this] { m_card->showRow(*m_tbl); });
}

void Tfrm_Main::buildLayout()
{
    BuildMainMenu(*menuBar(), *this);

    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("Panel1"));
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    auto* smallBar = new QToolBar(central);
    smallBar->setObjectName(QStringLiteral("ToolBar1"));
    BuildSmallToolBar(*smallBar, *this);
    column->addWidget(smallBar);

    // The header is a label so its caption centres over the whole width, the search box at its left.
    m_header = NewHeaderPanel(*central, QStringLiteral("Panel3"), Qt::AlignCenter);
    auto* headerRow = new QHBoxLayout(m_header);
    headerRow->setContentsMargins(2, 2, 2, 2);
    m_search = new QLineEdit(m_header);
    m_search->setObjectName(QStringLiteral("Edit1"));
    // The search box uses the header font and the highlight colour for its text. Its status tip
    // also serves as its tool tip.
    m_search->setFont(HeaderFont());
    m_search->setFixedWidth(121);
    QPalette searchColors = m_search->palette();
    searchColors.setColor(QPalette::Text, palette().color(QPalette::Active, QPalette::Highlight));
    m_search->setPalette(searchColors);
    m_search->setStatusTip(QStringLiteral("Sorrend szerinti keresés"));
    m_search->setToolTip(m_search->statusTip());
    // Each keystroke searches at once; see quickSearch for the empty and closed-table cases.
    connect(m_search, &QLineEdit::textChanged, this, &Tfrm_Main::quickSearch);
    headerRow->addWidget(m_search);
    headerRow->addStretch();
    column->addWidget(m_header);

    auto* mainBar = new QToolBar(central);
    mainBar->setObjectName(QStringLiteral("ToolBar2"));
    BuildMainToolBar(*mainBar, *this);
    column->addWidget(mainBar);

    auto* body = new QHBoxLayout;
    body->setSpacing(4);
    auto* left = new QVBoxLayout;
    left->setSpacing(0);
    m_grid = new DataGrid(central);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    // the number is centred in the grid only: printing and the exports align it as a number
    m_grid->setDataSet(m_tbl.get(), {{QStringLiteral("Sorszam"), QStringLiteral("sorszám"), 60, {}, Qt::AlignCenter},
                                     {QStringLiteral("Ugyfel_nev"), QStringLiteral("egyesületi tag"), 108},
                                     {QStringLiteral("szakosztaly_nev"), QStringLiteral("szakosztály"), 65},
                                     {QStringLiteral("Dat_tag"), QStringLiteral("tagság dat.")}});
    // Colours are chosen per row from the Aktiv field. Null or any value other than "N" returns
    // nullopt, which keeps the grid's normal colours.
    m_grid->setRowColors([this](int row) -> std::optional<RowColors> {
        const QVariant active = m_tbl->fieldByName(QStringLiteral("Aktiv")).valueAt(row);
        if (!active.isNull() && active.toString() == u"N")
            return RowColors{kInactiveText, kInactiveBackground};
        return std::nullopt;
    });
    // The four shares add up to 0.99 of the width left after the kGridChrome pixels. With an
    // 833-pixel grid, 800 pixels are shared, giving the name column 352.
    m_grid->setColumnShares({0.12, 0.44, 0.25, 0.18}, kGridChrome);
    m_grid->setSearchBox(m_search);
    connect(m_grid, &DataGrid::titleClicked, this, &Tfrm_Main::titleClicked);
    // A double click acts like the edit command, but only while aSzerkeszt is enabled, so a
    // refused or unconnected edit does nothing.
    connect(m_grid, &DataGrid::doubleClicked, this, [this] {
        if (QAction* edit = action(QStringLiteral("aSzerkeszt")); edit->isEnabled())
            edit->trigger();
    });
    BuildGridMenu(*NewGridPopupMenu(*m_grid), *this);
    left->addWidget(m_grid, 1);

    m_tabs = new QTabBar(central);
    m_tabs->setObjectName(QStringLiteral("TabControl1"));
    m_tabs->setShape(QTabBar::RoundedSouth);
    m_tabs->setExpanding(false);
    m_tabs->setDrawBase(false);
    // Eight letter ranges; the signal is connected only after the tabs exist and the first is
    // current, so building them triggers no search.
    for (const char* tab : {"A-C", "D-F", "G-I", "J-L", "M-O", "P-R", "S-U", "V-Z"})
        m_tabs->addTab(QString::fromLatin1(tab));
    m_tabs->setCurrentIndex(0);
    connect(m_tabs, &QTabBar::currentChanged, this, &Tfrm_Main::letterTabChosen);
    left->addWidget(m_tabs);
    body->addLayout(left, 1);

    auto* rightPanel = new QWidget(central);
    rightPanel->setObjectName(QStringLiteral("Panel2"));
    m_rightPanel = rightPanel;
    // m_rightPanel is set first because fitRightPanel reads it. event() checks it for null because
    // a font change can arrive before this point.
    fitRightPanel();
    auto* right = new QVBoxLayout(rightPanel);
    right->setContentsMargins(0, 0, 0, 0);
    m_card = new MemberCard(rightPanel);
    connect(m_card, &MemberCard::emailClicked, this, [this] {
        try {
            // The address comes from the current row's Emil field. MailAddress may throw Error,
            // which is shown instead of the generic failure text.
            if (!QDesktopServices::openUrl(MailAddress(m_tbl->fieldByName(QStringLiteral("Emil")).asString())))
                ShowError(QStringLiteral("A levelezőprogram nem indítható el."), this);
        } catch (const Error& e) {
            ShowError(e.message(), this);
        }
    });
    right->addWidget(m_card);
    m_photo = new QLabel(rightPanel);
    m_photo->setObjectName(QStringLiteral("Image4"));
    KeepOutOfLanguageFile(*m_photo); // the member's photo
    m_photo->setAlignment(Qt::AlignCenter);
    m_photo->setMinimumSize(1, 1);
    // An ignored size policy keeps a large photo from widening or lengthening the panel; the
    // pixmap is only centred in the space it gets.
    m_photo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    QSizePolicy keepPlace = m_photo->sizePolicy();
    keepPlace.setRetainSizeWhenHidden(true); // the buttons stay at the bottom
    m_photo->setSizePolicy(keepPlace);
    m_photo->hide();
    right->addWidget(m_photo, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* choose = new QPushButton(QStringLiteral("Kép választás"), rightPanel);
    choose->setObjectName(QStringLiteral("Button1"));
    connect(choose, &QPushButton::clicked, this, &Tfrm_Main::choosePhoto);
    buttons->addWidget(choose);
    auto* remove = new QPushButton(QStringLiteral("Kép törlés"), rightPanel);
    remove->setObjectName(QStringLiteral("Button2"));
    connect(remove, &QPushButton::clicked, this, &Tfrm_Main::deletePhoto);
    buttons->addWidget(remove);
    right->addLayout(buttons);
    body->addWidget(rightPanel);
    column->addLayout(body, 1);

    m_progress = new QProgressBar(central);
    m_progress->setObjectName(QStringLiteral("ProgressBar1"));
    m_progress->hide();
    column->addWidget(m_progress);

    setCentralWidget(central);

    statusBar()->setObjectName(QStringLiteral("StatusBar1"));
    // The status bar gets four plain-text labels; statusText and setStatusText index them
    // directly, so the panel must be between 0 and 3.
    for (int i = 0; i < 4; ++i) {
        m_panels[i] = new QLabel(statusBar());
        m_panels[i]->setObjectName(QStringLiteral("StatusBar1Panel%1").arg(i));
        // the record counter of a large club ("123456 / 123456") is wider than its panel: that
        // panel grows to show it whole
        if (i == kCounterPanel)
            m_panels[i]->setMinimumWidth(kPanelWidths[i]);
        else
            m_panels[i]->setFixedWidth(kPanelWidths[i]);
        m_panels[i]->setTextFormat(Qt::PlainText);
        statusBar()->addWidget(m_panels[i]);
    }
}

void Tfrm_Main::wireActions()
{
    // Each later window adds its command here (or through enableAction from its own module);
    // until then its action stays disabled.
    for (QAction* a : findChildren<QAction*>(QString(), Qt::FindDirectChildrenOnly)) {
        // Unnamed actions, such as separators, keep their state; every named action starts
        // disabled until enableAction connects it.
        if (!a->objectName().isEmpty())
            a->setEnabled(false);
    }
    // Only these five commands are handled by the window itself; the rest come from the
    // installers.
    enableAction(QStringLiteral("aFrissit"), [this] { m_tbl->refresh(); });
    enableAction(QStringLiteral("aBetuNovel"), [this] { fontSizeStep(FontSizeUp); });
    enableAction(QStringLiteral("aBetuCsokkent"), [this] { fontSizeStep(FontSizeDown); });
    enableAction(QStringLiteral("aTerkep"), [this] { StartDocument(currentMapAddress()); });
    enableAction(QStringLiteral("aBezar"), [this] { close(); });
}

QAction* Tfrm_Main::action(const QString& name) const
{
    return findChild<QAction*>(name, Qt::FindDirectChildrenOnly);
}

void Tfrm_Main::enableAction(const QString& name, std::function<void()> handler)
{
    QAction* a = action(name);
    if (!a)
        throw Error(QStringLiteral("Nincs ilyen parancs: %1").arg(name));
    // Dropping earlier triggered connections lets a second enableAction replace the handler
    // instead of running both.
    disconnect(a, &QAction::triggered, nullptr, nullptr);
    ConnectCommand(*a, *this, std::move(handler));
    // "connected" and "refused" together decide the enabled state: the action is enabled only when
    // a handler is connected and no refusal is pending. This holds whichever of enableAction and
    // refuseAction is called first.
    a->setProperty("connected", true);
    a->setEnabled(!a->property("refused").toBool());
}

void Tfrm_Main::refuseAction(const QString& name, const QString& reason)
{
    QAction* a = action(name);
    if (!a)
        throw Error(QStringLiteral("Nincs ilyen parancs: %1").arg(name));
    // The original hint is saved once, on the first refusal, so later calls can restore it. For
    // example, refuseAction("aUj", "reason") shows the reason and disables the action, and
    // refuseAction("aUj", "") brings back the saved hint and re-enables it if connected.
    if (!a->property("hint").isValid())
        a->setProperty("hint", a->statusTip());
    const QString hint = reason.isEmpty() ? a->property("hint").toString() : reason;
    a->setStatusTip(hint);
    a->setToolTip(hint);
    a->setProperty("refused", !reason.isEmpty());
    a->setEnabled(reason.isEmpty() && a->property("connected").toBool());
}

void Tfrm_Main::refreshMemberList()
{
    // The lookup tables are refreshed before the member table, so its lookup fields read current
    // values.
    m_tblTip->refresh();
    m_tblSzak->refresh();
    m_tbl->refresh();
}

QString Tfrm_Main::statusText(int panel) const
{
    return m_panels[panel]->text();
}

void Tfrm_Main::setStatusText(int panel, const QString& text)
{
    m_panels[panel]->setText(text);
}

void Tfrm_Main::openMemberList()
{
    m_tblTip->open();
    m_tblSzak->open();
    // The ordering is set before open, so the first read already comes in name order.
    orderBy(kNameField, kByName);
    m_tbl->open();
    app().FilterSection = -1;
}

void Tfrm_Main::orderBy(const QString& field, const QString& statusLabel)
{
    // Three things are kept in step: the table's order, status panel 1 and the stored SortField
    // that quickSearch searches on.
    m_tbl->setOrderFields(field);
    setStatusText(1, QStringLiteral("Sorrend: ") + statusLabel);
    app().Beall.SortField = field;
}

void Tfrm_Main::titleClicked(int column)
{
    const QString field = m_grid->columnField(column);
    // SortFieldForColumn gives the field the table sorts by for this grid column. The status bar
    // shows the column field's display label, such as "tag" for Ugyfel_nev.
    orderBy(SortFieldForColumn(field), m_tbl->fieldByName(field).displayLabel());
    HighlightGridColumn(*m_grid, column);
    m_search->setFocus();
}

void Tfrm_Main::quickSearch(const QString& text)
{
    // An emptied box leaves the cursor where it is, and nothing is searched while the table is
    // closed.
    if (text.isEmpty() || !m_tbl->isActive())
        return;
    try {
        m_tbl->locate(app().Beall.SortField, text, {true, true});
    } catch (const Error&) {
        // a text that the ordering field cannot hold finds nothing
    }
}

void Tfrm_Main::letterTabChosen(int index)
{
    // The first letter of the tab text is tried, then the next two code points, stopping at the
    // first that locate finds. For "D-F" that is D, then E, then F. The name ordering is restored
    // first so the search follows the name field.
    const QChar first = m_tabs->tabText(index).at(0);
    orderBy(kNameField, kByName);
    for (int step = 0; step < 3; ++step) {
        if (m_tbl->locate(kNameField, QString(QChar(first.unicode() + step)), {true, true}))
            break;
    }
}

void Tfrm_Main::afterScroll()
{
    // The counter shows the total first, then the current position, for example "250 / 17".
    setStatusText(kCounterPanel, QStringLiteral("%1 / %2").arg(m_tbl->recordCount()).arg(m_tbl->recNo()));
    showPhoto();
    m_card->showRow(*m_tbl);
}

int Tfrm_Main::currentMemberKey() const
{
    // A closed table gives key 0, and so does a null key field, as the header states.
    if (!m_tbl->isActive())
        return 0;
    return m_tbl->fieldByName(QStringLiteral("Ugyfel")).asInteger();
}

void Tfrm_Main::showPhoto()
{
    // The photo file is looked up by member key. A missing file or a JPEG that ReadJpeg rejects
    // both leave a null image.
    const QString path = MemberPhotoPath(currentMemberKey());
    QImage picture;
    if (QFileInfo::exists(path)) {
        try {
            picture = ReadJpeg(path);
        } catch (const Error&) {
            // a damaged photo file shows nothing
        }
    }
    if (picture.isNull()) {
        m_photo->clear();
        // Hiding keeps the photo's space (retainSizeWhenHidden), so the buttons do not move.
        m_photo->hide();
        return;
    }
    m_photo->setPixmap(QPixmap::fromImage(picture));
    m_photo->show();
}

void Tfrm_Main::choosePhoto()
{
    // The photo folder is created first, so FitJpeg has a place to write.
    QDir().mkpath(MemberPhotoFolder());
    const QString source = AskOpenFile(
        {QStringLiteral("Kép választása (max 160*160px)"),
         {QStringLiteral("JPEG Image File (*.jpg)"), QStringLiteral("JPEG Image File (*.jpeg)")},
         QStringLiteral("jpg"),
         {},
         {}},
        this);
    // A cancelled dialog gives an empty path, and the current photo is left as it is.
    if (source.isEmpty())
        return;
    try {
        // The chosen file is written to the current member's photo path, replacing any earlier
        // photo. On failure the message is shown and the old photo stays on screen.
        FitJpeg(source, MemberPhotoPath(currentMemberKey()), 300, 200);
    } catch (const Error& e) {
        ShowError(e.message(), this);
        return;
    }
    showPhoto();
}

void Tfrm_Main::deletePhoto()
{
    const QString path = MemberPhotoPath(currentMemberKey());
    // Without a photo file there is nothing to remove, and the label is already hidden by
    // showPhoto.
    if (!QFileInfo::exists(path))
        return;
    QFile::remove(path);
    m_photo->clear();
    m_photo->hide();
}

QString Tfrm_Main::currentMapAddress() const
{
    auto text = [this](const char* field) { return m_tbl->fieldByName(QLatin1String(field)).asString(); };
    return MapAddress(text("Cim_irsz"), text("Cim_varos"), text("Cim_cim"));
}

void Tfrm_Main::fontSizeStep(int (*step)(int))
{
    // The step function returns the next size. An unchanged result means the size is already at
    // its limit, so nothing is stored or applied.
    int& size = app().Beall.Betumeret;
    const int next = step(size);
    if (next == size)
        return;
    size = next;
    ApplyFontSize(*this);
}

void Tfrm_Main::placeWindow()
{
    const TBeall& b = app().Beall;
    // Full screen fills the current screen's work area, or the stored WorkArea when the window has
    // no screen yet. Otherwise the saved position and size are used.
    if (b.TeljesKep) {
        // The work area as it is now. Before the first show the frame is not known yet, so the
        // window is maximized: the window system fits it, frame included, into the work area.
        const QRect area = screen() ? screen()->availableGeometry() : app().WorkArea;
        setGeometry(area);
        setWindowState(windowState() | Qt::WindowMaximized);
        return;
    }
    move(b.Bal, b.Felul);
    resize(b.Szeles, b.Magas);
}

void Tfrm_Main::showEvent(QShowEvent* event)
{
    // Only shows the program itself asks for (not spontaneous ones from the window system) run
    // this setup: the name column highlight matching the name order, the stored font size,
    // placement, focus and menu drawing.
    if (!event->spontaneous()) {
        HighlightGridColumn(*m_grid, 1);
        ApplyFontSize(*this);
        placeWindow();
        m_search->setFocus();
        HookOwnerDrawMenus(*this);
    }
    QMainWindow::showEvent(event);
}

void Tfrm_Main::closeEvent(QCloseEvent* event)
{
    // Position is the outer top-left corner, size the client area: what placeWindow sets.
    try {
        // Note the argument order: x, y, height, width. A failure to save is shown, but the window
        // still closes and the database is closed.
        WriteSettings(x(), y(), height(), width());
    } catch (const Error& e) {
        ShowError(e.message(), this);
    }
    m_db.close();
    QMainWindow::closeEvent(event);
}

// 393 pixels at the design size 8; a larger font size widens the card with its texts.
void Tfrm_Main::fitRightPanel()
{
    constexpr int kDesignWidth = 393;
    constexpr int kDesignPointSize = 8;
    // With an 8-point font the width is 393. At 10 points it is 393*10/8 = 491 in integer
    // division. At 6 points the result, 294, is below 393, so max keeps 393.
    m_rightPanel->setFixedWidth(
        std::max(kDesignWidth, kDesignWidth * QFontInfo(font()).pointSize() / kDesignPointSize));
}

bool Tfrm_Main::event(QEvent* event)
{
    if (event->type() == QEvent::FontChange && m_rightPanel)
        fitRightPanel();
    // the hint line: panel 2 instead of the status bar's own message
    if (event->type() == QEvent::StatusTip) {
        setStatusText(2, static_cast<QStatusTipEvent*>(event)->tip());
        // Returning true stops QMainWindow from also showing the tip as a status bar message.
        return true;
    }
    return QMainWindow::event(event);
}

} // namespace zv
