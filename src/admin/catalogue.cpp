// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue.h"

#include "store/archive.h"
#include "dialoglayout.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "base/inifile.h"
#include "base/privatefiles.h"
#include "base/settings.h"
#include "base/textutil.h"
#include "store/database.h"
#include "store/memorytable.h"
#include "store/pgconnection.h"
#include "ui/binders.h"
#include "ui/datagrid.h"
#include "ui/filedialogs.h"
#include "ui/inputdialogs.h"
#include "ui/messageboxes.h"
#include "ui/windowparts.h"
#include "ui/menustyle.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>

namespace zv {

namespace {

// Column names of the in-memory catalogue. In the settings file each entry is written as
// "name;path;".
const QString kName = QStringLiteral("adatbazis_nev");
const QString kPath = QStringLiteral("utvonal");
const QString kArchiveError = QStringLiteral("Hiba az archiválás közben\r\n");
constexpr int kGridChrome = 40;

const QStringList kZipFilter{QStringLiteral("ZIP archívumok (*.zip)")};

// The Archiv folder under the user's folder. It is the fallback both for the restore dialog and
// for an archive folder that no longer exists.
QString defaultArchiveFolder()
{
    return QDir(app().UserFolder).filePath(QStringLiteral("Archiv"));
}

// A server's password is never written to the settings file, nor shown: the catalogue holds its
// address without it. An address that cannot be read is refused with the reason.
QString catalogued(const QString& path)
{
    // A local folder is returned unchanged, so only a server address can throw here.
    return Database::isServerLocation(path) ? PgConnection::withoutPassword(path) : path;
}

} // namespace

// The catalogue is held in a memory table with three columns: an integer index, a name of up to 50
// characters and a path of up to 255.
Tfrm_AdatbazisokBDE::Tfrm_AdatbazisokBDE(Database& db, std::function<void()> afterArchive, QWidget* parent)
    : ListWindow(QStringLiteral("frm_AdatbazisokBDE"), QStringLiteral("Adatbázisok"), {620, 360}, parent), m_db(db),
      m_afterArchive(std::move(afterArchive)),
      m_tbl(std::make_unique<MemoryTable>(db, QList<MemoryColumn>{{QStringLiteral("adatbazis"), FieldType::Integer},
                                                                  {kName, FieldType::Alpha, 50},
                                                                  {kPath, FieldType::Alpha, 255}}))
{
    // The test action also answers Ctrl+T.
    makeActions({
        NewRowAction(aUj, [this] { newEntry(); }),
        EditRowAction(aSzerkeszt, [this] { editEntry(); }),
        DeleteRowAction(aTorol, [this] { deleteEntry(); }),
        {&aTeszt,
         "aTeszt",
         QStringLiteral("Teszt"),
         QStringLiteral("Teszt"),
         {QKeySequence(Qt::CTRL | Qt::Key_T)},
         "emblem-default",
         QStyle::SP_DialogApplyButton,
         [this] { testEntry(); }},
        {&aArchival,
         "aArchival",
         QStringLiteral("Bizt.mentés"),
         QStringLiteral("Biztonsági mentés"),
         {},
         "package-x-generic",
         QStyle::SP_DriveFDIcon,
         [this] { archiveEntry(); }},
        {&aVisszaallit,
         "aVisszaallit",
         QStringLiteral("Visszaállítás"),
         QStringLiteral("Archívum visszaállítása új mappába"),
         {},
         "document-revert",
         QStyle::SP_BrowserReload,
         [this] { restoreArchive(); }},
        CloseAction(aBezar, [this] { reject(); }),
    });

    addToolBar({{aUj, aSzerkeszt, aTorol}, {aTeszt, aArchival, aVisszaallit}, {aBezar}});
    header = addHeaderPanel();
    header->setText(QStringLiteral("Adatbázisok  "));

    // The grid gets a smaller set of actions than the toolbar: it has no archive or restore.
    addGrid({{aUj, aSzerkeszt, aTorol}, {aTeszt}, {aBezar}});
    grid->setDataSet(m_tbl.get(), {{kName, QStringLiteral("adatbázis")}, {kPath, QStringLiteral("elérési útvonal")}});
    grid->setColumnShares({0.23, 0.77}, kGridChrome);
    // Double-clicking a row runs the edit action.
    connect(grid, &QAbstractItemView::doubleClicked, aSzerkeszt, &QAction::trigger);
    connect(grid, &DataGrid::titleClicked, this, &Tfrm_AdatbazisokBDE::sortBy);
    addStatusBar(*m_tbl);

    m_tbl->open();
    // Each stored line is split on ";" into field 1, the name, and field 2, the path.
    // "Main;/data/db;", for example, gives "Main" and "/data/db".
    const QStringList stored = ReadCatalogue(app().SettingsPath);
    for (int i = 0; i < stored.size(); ++i) {
        m_tbl->append();
        // The index follows the order of the lines in the file.
        m_tbl->fieldByName(QStringLiteral("adatbazis")).setValue(i);
        m_tbl->fieldByName(kName).setValue(ExtractField(QStringLiteral(";"), stored[i], 1));
        // a password written into the file by hand leaves it when the catalogue is written back
        QString path = ExtractField(QStringLiteral(";"), stored[i], 2);
        try {
            path = catalogued(path);
        } catch (const Error&) {
            // kept as written: opening it tells what is wrong
        }
        m_tbl->fieldByName(kPath).setValue(path);
        m_tbl->post();
    }
    // Rows are shown sorted by name, and the first row is made current.
    m_tbl->setSortField(kName);
    m_tbl->first();
    HighlightGridColumn(*grid, 0);
    HookOwnerDrawMenus(*this);
}

Tfrm_AdatbazisokBDE::~Tfrm_AdatbazisokBDE() = default;

// Reads every row by position, without moving the current row, and rebuilds the "name;path;" lines
// that ReadCatalogue splits. This round trip only holds because a ";" is refused in names and
// paths.
QStringList Tfrm_AdatbazisokBDE::entries() const
{
    QStringList list;
    const Field& name = m_tbl->fieldByName(kName);
    const Field& path = m_tbl->fieldByName(kPath);
    for (int row = 0; row < m_tbl->recordCount(); ++row)
        list << name.valueAt(row).toString() + QLatin1Char(';') + path.valueAt(row).toString() + QLatin1Char(';');
    return list;
}

void Tfrm_AdatbazisokBDE::done(int result)
{
    // the catalogue is written back however the window closes, in the order shown
    try {
        // Cancelling first drops any append or edit still pending, so it is not written. A write
        // error is shown, but the window still closes.
        m_tbl->cancel();
        WriteCatalogue(app().SettingsPath, entries());
    } catch (const Error& e) {
        ShowError(e.message(), this);
    }
    Dialog::done(result);
}

void Tfrm_AdatbazisokBDE::sortBy(int column)
{
    m_tbl->setSortField(grid->columnField(column));
    HighlightGridColumn(*grid, column);
}

QString Tfrm_AdatbazisokBDE::currentFolder() const
{
    // An empty string when the list has no rows; otherwise the path of the current row.
    return m_tbl->isEmpty() ? QString() : m_tbl->fieldByName(kPath).asString();
}

void Tfrm_AdatbazisokBDE::newEntry()
{
    // The limit is checked before append, so a full list never gets a half-made row.
    if (m_tbl->recordCount() >= kCatalogueSize)
        throw Error(QStringLiteral("A listában legfeljebb %1 adatbázis lehet.").arg(kCatalogueSize));
    m_tbl->append();
    m_tbl->fieldByName(QStringLiteral("adatbazis")).setValue(m_tbl->recordCount());
    runEditDialog();
}

void Tfrm_AdatbazisokBDE::editEntry()
{
    if (m_tbl->isEmpty())
        return;
    m_tbl->edit();
    runEditDialog();
}

void Tfrm_AdatbazisokBDE::runEditDialog()
{
    // The edit dialog posts the row on OK. The cancel afterwards drops any append or edit it left
    // unposted, for example when the dialog was cancelled.
    RunModal<Tfrm_AdatbazisokBDE_Szerkeszt>([](auto&) {}, [](auto&) {}, *m_tbl);
    m_tbl->cancel();
}

void Tfrm_AdatbazisokBDE::deleteEntry()
{
    if (m_tbl->isEmpty())
        return;
    // Only the row in the list is removed; the database itself is not touched.
    if (AskYesNo(QStringLiteral("Valóban töröljem az adatbázist a listából?"), QStringLiteral("Megerősítés"), this))
        m_tbl->remove();
}

void Tfrm_AdatbazisokBDE::testEntry()
{
    const QString folder = currentFolder();
    if (Database::isServerLocation(folder)) {
        // opened and closed again: the server, the login and the database are all tried
        Database probe(QStringLiteral("teszt"));
        try {
            probe.open(Database::connectionParams(folder));
        } catch (const Error& e) {
            ShowError(QStringLiteral("Az adatbázis-kiszolgálón lévő adatbázis nem érhető el.\n\n%1").arg(e.message()),
                      this);
            return;
        }
        ShowInfo(QStringLiteral("Az adatbázis-kiszolgálón lévő adatbázis elérhető"), this);
        return;
    }
    // For a folder, only that it exists as a directory is checked; its contents are not examined.
    if (!folder.isEmpty() && QFileInfo(folder).isDir())
        ShowInfo(QStringLiteral("Adatbázis mappa elérhető"), this);
    else
        ShowError(QStringLiteral("Nem létező adatbázis mappa"), this);
}

void Tfrm_AdatbazisokBDE::archiveEntry()
{
    if (m_tbl->isEmpty())
        throw Error(QStringLiteral("Nincs kiválasztott adatbázis."));
    const QString folder = currentFolder();
    // Server addresses skip the folder check, because they name no folder.
    if (!Database::isServerLocation(folder) && (folder.isEmpty() || !QFileInfo(folder).isDir()))
        throw Error(QStringLiteral("Nem létező adatbázis mappa"));
    // The callback runs only when an archive was actually written.
    if (ArchiveCatalogueEntry(m_db, folder, this) && m_afterArchive)
        m_afterArchive();
}

void Tfrm_AdatbazisokBDE::restoreArchive()
{
    // Every check that can throw or return comes before RestoreArchive, so a refused or abandoned
    // restore leaves the list unchanged.
    if (m_tbl->recordCount() >= kCatalogueSize)
        throw Error(QStringLiteral("A listában legfeljebb %1 adatbázis lehet.").arg(kCatalogueSize));
    // The restore dialog starts in the archive folder from the settings if it exists, otherwise in
    // the default Archiv folder.
    const QString start = QFileInfo(app().Beall.ArchiveFolder).isDir() ? app().Beall.ArchiveFolder
                                                                       : defaultArchiveFolder();
    const QString zip = AskOpenFile(
        {QStringLiteral("Archívum visszaállítása"), kZipFilter, QStringLiteral("zip"), start, {}}, this);
    if (zip.isEmpty())
        return;
    const bool ontoServer = AskYesNo(QStringLiteral("Egy adatbázis-kiszolgáló üres adatbázisába állítsam vissza "
                                                    "az archívumot?\n(Nem: egy új vagy üres mappába.)"),
                                     QStringLiteral("Visszaállítás"), this);
    QString target;
    if (ontoServer) {
        // the server entry in the list is offered; the address may name another one
        target = Database::isServerLocation(currentFolder()) ? currentFolder() : QStringLiteral("postgresql://");
        if (!AskText(QStringLiteral("Visszaállítás"),
                     QStringLiteral("Az üres kiszolgálói adatbázis címe\n"
                                    "(postgresql://gép[:port]/adatbázis?user=felhasználó)"),
                     target))
            return;
        // The address is trimmed before it is tested, so spaces around a typed address do not make
        // it fail the server check.
        target = target.trimmed();
        if (!Database::isServerLocation(target))
            throw Error(QStringLiteral("Ez nem egy adatbázis-kiszolgáló címe."));
        catalogued(target); // one that cannot be read is refused before anything is restored
    } else {
        FileDialogRequest request{
            QStringLiteral("Új (üres) mappa a visszaállított adatbázisnak"), {}, {}, app().UserFolder, {}};
        request.newFolderAllowed = true;
        target = AskFolder(request, this);
        if (target.isEmpty())
            return;
        // a folder that cannot take the database is told before anything else is asked
        if (const QString problem = RestoreTargetProblem(target); !problem.isEmpty())
            throw Error(problem);
    }
    QString name = QStringLiteral("Visszaállítva: ") + QFileInfo(zip).completeBaseName();
    if (!AskText(QStringLiteral("Visszaállítás"), QStringLiteral("Az adatbázis neve a listában"), name))
        return;
    // RestoreArchive gets the address as typed, password included, so it can log in; the list
    // keeps it only without the password.
    const QString path = ontoServer ? catalogued(target) : QDir::toNativeSeparators(target);
    if (name.contains(QLatin1Char(';')) || path.contains(QLatin1Char(';')))
        throw Error(QStringLiteral("A név és az elérési útvonal nem tartalmazhat pontosvesszőt (;)."));
    RestoreArchive(zip, target);
    // The row is added only after RestoreArchive has returned without throwing.
    m_tbl->append();
    m_tbl->fieldByName(QStringLiteral("adatbazis")).setValue(m_tbl->recordCount());
    m_tbl->fieldByName(kName).setValue(name);
    m_tbl->fieldByName(kPath).setValue(path);
    m_tbl->post();
    ShowInfo(QStringLiteral("Az archívum visszaállítva, az adatbázis a listába került. A következő indításkor "
                            "választható."),
             this);
}

// Edits the current row of the catalogue table through bound line edits. Enter moves to the next
// field, as Tab does.
Tfrm_AdatbazisokBDE_Szerkeszt::Tfrm_AdatbazisokBDE_Szerkeszt(MemoryTable& table, QWidget* parent)
    : Dialog(QStringLiteral("frm_AdatbazisokBDE_Szerkeszt"), Place::Position, parent), m_tbl(table)
{
    setWindowTitle(QStringLiteral("Adatbázis"));
    setEnterAsTab(true);
    nameBox = new QLineEdit(this);
    nameBox->setObjectName(QStringLiteral("edtNev"));
    bindLineEdit(*nameBox, table, kName);
    pathBox = new QLineEdit(this);
    pathBox->setObjectName(QStringLiteral("edtUtvonal"));
    pathBox->setMinimumWidth(340);
    bindLineEdit(*pathBox, table, kPath);
    browseButton = new QPushButton(QStringLiteral("..."), this);
    browseButton->setObjectName(QStringLiteral("btnTallo"));
    browseButton->setToolTip(QStringLiteral("Mappa kiválasztása"));
    browseButton->setFixedWidth(30);
    auto* grid = new QGridLayout;
    grid->addWidget(NamedLabel(QStringLiteral("megjelenített név"), QStringLiteral("Label1"), this), 0, 0, 1, 2);
    grid->addWidget(nameBox, 1, 0, 1, 2);
    grid->addWidget(NamedLabel(QStringLiteral("elérési útvonal"), QStringLiteral("Label2"), this), 2, 0, 1, 2);
    grid->addWidget(pathBox, 3, 0);
    grid->addWidget(browseButton, 3, 1);
    LayOutEditDialog(*this, grid, okButton, cancelButton);

    connect(browseButton, &QPushButton::clicked, this, &Tfrm_AdatbazisokBDE_Szerkeszt::browse);
    connect(okButton, &QPushButton::clicked, this, &Tfrm_AdatbazisokBDE_Szerkeszt::store);
    nameBox->setFocus();
}

void Tfrm_AdatbazisokBDE_Szerkeszt::browse()
{
    // The folder dialog opens at the text now in the path box.
    const QString folder = AskFolder({QStringLiteral("Adatbázis mappa"), {}, {}, pathBox->text(), {}}, this);
    // The chosen folder is written to the table field the path box is bound to, in native
    // separators.
    if (!folder.isEmpty())
        m_tbl.fieldByName(kPath).setValue(QDir::toNativeSeparators(folder));
}

void Tfrm_AdatbazisokBDE_Szerkeszt::store()
{
    // The steps run in this order: strip the password, write the stripped address back, refuse a
    // ";", tell about the password, then post. An address that cannot be read keeps the dialog
    // open.
    const QString path = m_tbl.fieldByName(kPath).asString();
    QString bare;
    try {
        bare = catalogued(path);
    } catch (const Error& e) {
        ShowError(e.message(), this);
        return;
    }
    if (bare != path)
        m_tbl.fieldByName(kPath).setValue(bare);
    // a ";" would split the entry when the catalogue is read back
    if (nameBox->text().contains(QLatin1Char(';')) || bare.contains(QLatin1Char(';'))) {
        ShowError(QStringLiteral("A név és az elérési útvonal nem tartalmazhat pontosvesszőt (;)."), this);
        return;
    }
    // Shown when the stored text differs from the typed text with its ends trimmed.
    if (bare != path.trimmed())
        ShowInfo(QStringLiteral("A jelszót a program nem tárolja: megnyitáskor kéri, vagy a kiszolgáló "
                                "jelszófájljából (~/.pgpass) veszi."),
                 this);
    // If post throws, the dialog stays open with the row still unposted.
    try {
        m_tbl.post();
        accept();
    } catch (const Error& e) {
        ShowError(e.message(), this);
    }
}

void ShowDatabaseCatalogue(Database& db, std::function<void()> afterArchive)
{
    RunModal<Tfrm_AdatbazisokBDE>([](auto&) {}, [](auto&) {}, db, std::move(afterArchive));
}

// Archives the open database's folder into the default Archiv folder, which is created first, at
// the fastest level. Errors are shown, not thrown.
void ArchiveDatabase(Database& db, QWidget* owner)
{
    const QString folder = defaultArchiveFolder();
    MakePrivateFolder(folder);
    const QString zip = AskSaveFile({QStringLiteral("Adatbázis mentése"), kZipFilter, QStringLiteral("zip"), folder,
                                     ProposedArchiveName(folder, today())},
                                    owner);
    if (zip.isEmpty())
        return;
    try {
        WriteArchive(app().Beall.DatabaseFolder, zip, kFastestLevel, &db);
    } catch (const Error& e) {
        ShowError(kArchiveError + e.message(), owner);
    }
}

bool ArchiveCatalogueEntry(Database& db, const QString& folder, QWidget* owner)
{
    // A reference into the settings: resetting it here makes the default the archive folder for
    // later calls as well.
    QString& archives = app().Beall.ArchiveFolder;
    if (!QFileInfo(archives).isDir()) {
        ShowError(QStringLiteral("Nem létező mentési útvonal, alapértelmezés visszaállítva."), owner);
        archives = defaultArchiveFolder();
        MakePrivateFolder(archives);
    }
    const QString zip = AskSaveFile({QStringLiteral("Biztonsági mentés"),
                                     {QStringLiteral("ZIP archivumok (*.zip)")},
                                     QStringLiteral("zip"),
                                     archives,
                                     ProposedArchiveName(archives, today())},
                                    owner);
    if (zip.isEmpty())
        return false;
    try {
        // Entries from the catalogue are archived at the maximum level, unlike ArchiveDatabase.
        WriteArchive(folder, zip, kMaximumLevel, &db);
    } catch (const Error& e) {
        ShowError(kArchiveError + e.message(), owner);
        return false;
    }
    // The date of the last archive is written only after the archive succeeds, in the system's
    // short date format.
    IniFile(app().SettingsPath)
        .writeText(QStringLiteral("Archive"), QStringLiteral("LastArchive"),
                   QLocale::system().toString(today(), QLocale::ShortFormat));
    return true;
}

} // namespace zv
