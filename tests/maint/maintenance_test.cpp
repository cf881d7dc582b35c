// SPDX-License-Identifier: GPL-3.0-or-later
// The maintenance program: its window, the index rebuild, the version upgrade of a store and the
// command line.
#include "base/appcontext.h"
#include "base/codepage.h"
#include "maint/commandline.h"
#include "maint/maintenance.h"
#include "maint/updmain.h"
#include "store/schema.h"
#include "maintfixture.h"
#include "support/modal.h"
#include "support/oldfolder.h"
#include "support/serverdb.h"
#include "support/testutil.h"
#include "support/ziptest.h"
#include "store/archive.h"
#include "ui/databasechoice.h"
#include "ui/inputdialogs.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>

using namespace zv;
using namespace zv::test;

namespace {

class MaintenanceTest : public MaintFixture {
protected:
    void TearDown() override
    {
        EXPECT_EQ(discardModalActions(), 0) << "a window never opened";
        MaintFixture::TearDown();
    }

    static QStringList indexes(const QString& folder)
    {
        return firstColumn(folder, QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name"));
    }

    // Presses a button of the window and returns the one message box it ended with.
    static ShownMessage press(QPushButton* button)
    {
        MessageBoxSeam::clear();
        button->click();
        EXPECT_EQ(MessageBoxSeam::shown().size(), 1);
        return MessageBoxSeam::shown().value(0, ShownMessage{ShownMessage::Kind::Info, {}, {}});
    }
};

} // namespace

TEST_F(MaintenanceTest, WindowShowsItsControlsAndStartsWithTheFolderFromTheSettingsFile)
{
    // the older single-folder key first, then the catalogue's first entry, then UserFolder/Data
    struct Case {
        QByteArray settings;
        QString folder;
    };
    const Case cases[] = {
        {"[database]\r\npath=/klub/regi\r\n[Adatbazis]\r\nConStr1=1. Teszt;/klub/teszt;\r\n",
         QStringLiteral("/klub/regi")},
        {"[Adatbazis]\r\nConStr1=1. T\xE9szt;/klub/t\xE9szt;\r\nConStr2=2. \xC9les;/klub/eles;\r\n",
         QStringLiteral("/klub/tészt")},
        {"[Adatbazis]\r\nConStr2=2. \xC9les;/klub/eles;\r\n", QDir(app().UserFolder).filePath(QStringLiteral("Data"))},
    };
    for (const Case& c : cases) {
        writeSettings(c.settings);
        Tfrm_Upd_Main f;
        EXPECT_EQ(f.folderEdit->text(), c.folder);
        activate(f);
        f.closeButton->click();
        EXPECT_FALSE(f.isVisible()) << "Bezárás closes the window";
        EXPECT_EQ(readSettings(), c.settings) << "the settings file is never written";
    }

    Tfrm_Upd_Main f;
    EXPECT_EQ(f.objectName(), QStringLiteral("frm_Upd_Main"));
    EXPECT_EQ(f.windowTitle(), QStringLiteral("Zelvanor program adatbázis karbantartás V4.0.0.137"));
    EXPECT_EQ(f.size(), QSize(756, 378));
    EXPECT_EQ(f.font().family(), QStringLiteral("Tahoma"));
    const QList<QPair<QWidget*, const char*>> components = {
        {f.folderLabel, "Label1"},      {f.folderEdit, "Edit1"},       {f.chooseButton, "Button4"},
        {f.rebuildButton, "Button1"},   {f.versionButton, "Button3"},  {f.closeButton, "Button2"},
        {f.warningLabel, "Label3"},     {f.instructionsText, "Memo1"}, {f.stepLabel, "Label2"},
        {f.progressBar, "ProgressBar1"}};
    for (const auto& [widget, name] : components)
        EXPECT_EQ(widget->objectName(), QLatin1String(name));
    EXPECT_EQ(f.folderLabel->text(), QStringLiteral("Adatbázis elérési útvonala"));
    const QList<QPair<QPushButton*, QString>> buttons = {{f.chooseButton, QStringLiteral("Választ")},
                                                         {f.rebuildButton, QStringLiteral("Karbantartás")},
                                                         {f.versionButton, QStringLiteral("Verzióváltás")},
                                                         {f.closeButton, QStringLiteral("Bezárás")}};
    for (const auto& [button, caption] : buttons)
        EXPECT_EQ(button->text(), caption);
    EXPECT_TRUE(f.warningLabel->font().bold());
    EXPECT_FALSE(f.warningLabel->text().contains(QStringLiteral("Windows"))) << "this platform's warning";
    EXPECT_TRUE(f.warningLabel->text().contains(QStringLiteral("írási joga")));
    EXPECT_TRUE(f.instructionsText->isReadOnly());
    const QStringList memo = f.instructionsText->toPlainText().split(u'\n');
    ASSERT_EQ(memo.size(), 10);
    EXPECT_EQ(memo[0], QStringLiteral("Lépések, ha új verziót kíván telepíteni:"));
    EXPECT_EQ(memo[1], QString());
    EXPECT_EQ(memo[9],
              QStringLiteral("2. Nyomja meg a karbantartás gombot az adatbázis hibajavításához, optimalizálásához."));
    EXPECT_EQ(f.instructionsText->font().family(), QStringLiteral("Courier New"));
    EXPECT_TRUE(f.stepLabel->text().isEmpty());
    EXPECT_EQ(f.progressBar->value(), f.progressBar->minimum());
}

TEST_F(MaintenanceTest, ChoosingFromTheCatalogueFillsTheFolderAndCancelChangesNothing)
{
    const QString live = currentStore(QStringLiteral("eles"));
    const QByteArray settings = "[Adatbazis]\r\nConStr1=1. Teszt;/nincs/ilyen;\r\nConStr3=3. \xC9les;" + ToCp1250(live)
                                + ";\r\n";
    writeSettings(settings);
    Tfrm_Upd_Main f;
    activate(f);
    onNextModal<Tfrm_AdatbazisNyitBDE>([](Tfrm_AdatbazisNyitBDE& d) {
        EXPECT_EQ(d.windowTitle(), QStringLiteral("Zelvanor program adatbázis választás"));
        ASSERT_EQ(d.databaseList->count(), 2);
        EXPECT_EQ(d.databaseList->item(1)->text(), QStringLiteral("3. Éles"));
        d.databaseList->setCurrentRow(1);
        d.okButton->click();
    });
    f.chooseButton->click();
    EXPECT_EQ(f.folderEdit->text(), live);

    onNextModal<Tfrm_AdatbazisNyitBDE>([](Tfrm_AdatbazisNyitBDE& d) { d.cancelButton->click(); });
    f.chooseButton->click();
    EXPECT_EQ(f.folderEdit->text(), live);

    // an empty catalogue gives an empty list; OK without a line does nothing
    writeSettings("[Adatbazis]\r\n");
    onNextModal<Tfrm_AdatbazisNyitBDE>([](Tfrm_AdatbazisNyitBDE& d) {
        EXPECT_EQ(d.databaseList->count(), 0);
        d.okButton->click();
        EXPECT_TRUE(d.isVisible());
        d.cancelButton->click();
    });
    f.chooseButton->click();
    EXPECT_EQ(f.folderEdit->text(), live);
    EXPECT_EQ(readSettings(), QByteArray("[Adatbazis]\r\n"));
}

TEST_F(MaintenanceTest, RebuildRecreatesMissingIndexesWithATrailingSlashAndKeepsOthers)
{
    const QString folder = currentStore();
    const QStringList all = indexes(folder);
    {
        Database db(QStringLiteral("teszt"));
        db.open(Database::connectionParams(folder));
        db.exec(QStringLiteral("DROP INDEX idx_sorszam; DROP INDEX dijfizet_ugyfel;"
                               "CREATE INDEX sajat ON ugyfel (Mobil)"));
    }
    Tfrm_Upd_Main f;
    f.folderEdit->setText(folder + QStringLiteral("/"));
    activate(f);
    const ShownMessage m = press(f.rebuildButton);
    EXPECT_EQ(m.kind, ShownMessage::Kind::Info);
    EXPECT_EQ(m.text, QStringLiteral("Indexek újraépítése kész."));
    QStringList expected = all;
    expected << QStringLiteral("sajat");
    expected.sort();
    EXPECT_EQ(indexes(folder), expected) << "the missing ones are back, the one made by hand stays";
    EXPECT_TRUE(f.stepLabel->text().isEmpty());
    EXPECT_EQ(f.progressBar->value(), f.progressBar->minimum());
    EXPECT_TRUE(f.rebuildButton->isEnabled());
}

TEST_F(MaintenanceTest, RebuildTakesElevenStepsAndGoesOnPastATableThatFails)
{
    const QString folder = currentStore();
    {
        Database db(QStringLiteral("teszt"));
        db.open(Database::connectionParams(folder));
        db.exec(QStringLiteral("DROP TABLE emil; DROP INDEX idx_szakosztaly_nev"));
    }
    int steps = 0;
    int begun = 0, labelled = 0; // the step now, and the one the last label was taken in
    QStringList advancing, all;
    JobFeedback feedback;
    feedback.progress.total = [&](int n) { steps = n; };
    feedback.progress.step = [&](int done) { begun = done; };
    feedback.progress.text = [&](const QString& label) {
        all << label;
        if (begun != labelled)
            advancing << label;
        labelled = begun;
    };
    MaintenanceSession session(folder);
    const RebuildResult result = RebuildIndexes(session.db(), feedback);
    EXPECT_EQ(steps, 11);
    EXPECT_EQ(advancing,
              (QStringList{"Index készítés: cimke", "Index készítés: irsz", "Index készítés: ugyfel",
                           "Index készítés: szakosztaly", "Index készítés: tulajdonos", "Index készítés: naplo",
                           "Index készítés: tipus", "Index készítés: megj", "Index készítés: fiztip",
                           "Index készítés: felhasznalo", "Index készítés: ugyfel_fiztip"}));
    for (const char* table : {"dijfizet", "ugyf_megj", "beallit", "emil"})
        EXPECT_TRUE(all.contains(QStringLiteral("Index készítés: ") + QLatin1String(table))) << table;
    EXPECT_EQ(result.failures, QStringList{QStringLiteral("Ismeretlen hiba: emil\nA tábla hiányzik az adatbázisból.")});
    EXPECT_TRUE(result.message().contains(QStringLiteral("Ismeretlen hiba: emil")));
    EXPECT_TRUE(session.db()
                    .scalar(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE name = 'idx_szakosztaly_nev'"))
                    .toInt())
        << "the tables after the failed one were rebuilt";
}

TEST_F(MaintenanceTest, JobsAreRefusedWhileTheRegisterHasTheFolderOpen)
{
    const QString folder = earlierStore();
    const QStringList before = contents(folder);
    {
        Database regiszter(QStringLiteral("regiszter")); // a copy of the register at work
        regiszter.open(Database::connectionParams(folder));
        Tfrm_Upd_Main f;
        f.folderEdit->setText(folder);
        activate(f);
        for (QPushButton* button : {f.rebuildButton, f.versionButton}) {
            const ShownMessage m = press(button);
            EXPECT_EQ(m.kind, ShownMessage::Kind::Error);
            EXPECT_TRUE(m.text.startsWith(QStringLiteral("Az adatbázis kizárólagos használata nem lehetséges")))
                << m.text.toStdString();
        }
    }
    EXPECT_EQ(contents(folder), before);

    // while the tool works, the register cannot open the folder
    MaintenanceSession session(folder);
    Database regiszter(QStringLiteral("regiszter"));
    EXPECT_TRUE(
        errorOf([&] { regiszter.open(Database::connectionParams(folder)); }).contains(QStringLiteral("kizárólagosan")));
}

TEST_F(MaintenanceTest, MissingFolderAndAFolderOfOldTablesAreNamed)
{
    Tfrm_Upd_Main f;
    f.folderEdit->setText(dir.filePath(QStringLiteral("nincs")));
    activate(f);
    for (QPushButton* button : {f.rebuildButton, f.versionButton})
        EXPECT_EQ(press(button).text, QStringLiteral("Nem létező adatbázis mappa."));

    const QString old = dir.filePath(QStringLiteral("regi"));
    QDir().mkpath(old);
    OldTable::of(QStringLiteral("tipus")).write(old);
    f.folderEdit->setText(old);
    EXPECT_EQ(press(f.rebuildButton).text, Database::oldTablesMessage(old)) << "convert first, then rebuild";
}

TEST_F(MaintenanceTest, UpgradeOfAnEarlierStoreFillsTheNewFieldsOnceAndHashesPasswords)
{
    const QString folder = earlierStore();
    Tfrm_Upd_Main f;
    f.folderEdit->setText(folder);
    activate(f);
    const ShownMessage first = press(f.versionButton);
    EXPECT_EQ(first.kind, ShownMessage::Kind::Info);
    EXPECT_TRUE(first.text.startsWith(QStringLiteral("Verzióváltás kész\n\n"))) << first.text.toStdString();
    {
        Database db(QStringLiteral("teszt"));
        db.open(Database::connectionParams(folder));
        const UncollectedStatements testsOwn;
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(vanbelep) FROM beallit")).toString(),
                  QStringLiteral("I"));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(eseti, '') FROM fiztip")).toString(),
                  QStringLiteral("NN"));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(ugyfelkod) FROM ugyfel ORDER BY Ugyfel")).toString(),
                  QStringLiteral("1,7,2147483647"));
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM ugyfel WHERE leanynev IS NOT NULL")).toInt(), 0);
        const TableInfo& members = db.tableInfo(QStringLiteral("ugyfel"));
        const ColumnInfo& maiden = members.columns[members.columnIndex(QStringLiteral("leanynev"))];
        EXPECT_EQ(maiden.type, FieldType::Alpha);
        EXPECT_EQ(maiden.size, 25);
        EXPECT_EQ(members.columns[members.columnIndex(QStringLiteral("ugyfelkod"))].type, FieldType::Integer);
        const QString hash =
            db.scalar(QStringLiteral("SELECT jelszo FROM felhasznalo WHERE felhasznalo = 'rendszergazda'")).toString();
        EXPECT_TRUE(PasswordMatches(hash, QStringLiteral("Titok12345")));
        EXPECT_TRUE(db.scalar(QStringLiteral("SELECT jelszo FROM felhasznalo WHERE felhasznalo = 'vendeg'")).isNull());
        for (const QString& table : bankTableNames()) {
            QStringList expected;
            for (const FieldDef& field : findTableDef(table)->fields)
                expected << field.name;
            EXPECT_EQ(db.fieldNames(table), expected) << "the bank statements' table " << table.toStdString();
        }
    }
    // the second run finds everything and changes nothing
    const QStringList once = contents(folder);
    const ShownMessage second = press(f.versionButton);
    EXPECT_EQ(second.text,
              QStringLiteral("Verzióváltás kész\n\nAz adatbázis már az aktuális változatú, nem kellett változtatni."));
    EXPECT_EQ(contents(folder), once);
}

TEST_F(MaintenanceTest, UpgradeErrorRollsEverythingBackAndIsShown)
{
    const QString folder = earlierStore();
    {
        Database db(QStringLiteral("teszt"));
        db.open(Database::connectionParams(folder));
        db.exec(QStringLiteral("ALTER TABLE ugyfel RENAME TO ugyfel_regi"));
    }
    const QStringList before = contents(folder);
    Tfrm_Upd_Main f;
    f.folderEdit->setText(folder);
    activate(f);
    const ShownMessage m = press(f.versionButton);
    EXPECT_EQ(m.kind, ShownMessage::Kind::Error);
    EXPECT_TRUE(m.text.contains(QStringLiteral("ugyfel"))) << m.text.toStdString();
    EXPECT_EQ(contents(folder), before) << "no settings table, no eseti: nothing half done";
}

TEST_F(MaintenanceTest, UpgradeLeavesTheLoginOffWhenNobodyCouldLogIn)
{
    const QString folder = earlierStore();
    {
        Database db(QStringLiteral("teszt"));
        db.open(Database::connectionParams(folder));
        db.exec(QStringLiteral("UPDATE felhasznalo SET jelszo = NULL"));
    }
    MaintenanceSession session(folder);
    const QStringList changes = UpgradeStore(session.db());
    EXPECT_EQ(session.db().scalar(QStringLiteral("SELECT vanbelep FROM beallit")).toString(), QStringLiteral("N"));
    EXPECT_TRUE(changes.join(u' ').contains(QStringLiteral("kikapcsolva maradt")));
}

TEST_F(MaintenanceTest, ConvertingAnOldFolderInTheWindowLetsTheRegisterOpenIt)
{
    const QString folder = dir.filePath(QStringLiteral("regi"));
    QDir().mkpath(folder);
    OldTable members = OldTable::of(QStringLiteral("ugyfel"));
    members.rows = {QVariantMap{{"Ugyfel", 1}, {"Ugyfel_nev", "Kovács Éva"}}};
    members.write(folder);
    OldTable users = OldTable::of(QStringLiteral("felhasznalo"));
    users.rows = {QVariantMap{{"felhasznalo", "rendszergazda"}, {"jelszo", "admin"}, {"rendszergazda", "I"}}};
    users.write(folder);
    OldTable::of(QStringLiteral("fiztip")).write(folder);

    Tfrm_Upd_Main f;
    f.folderEdit->setText(folder);
    activate(f);
    const ShownMessage m = press(f.versionButton);
    EXPECT_EQ(m.kind, ShownMessage::Kind::Info);
    EXPECT_TRUE(m.text.startsWith(QStringLiteral("Verzióváltás kész\n\nÁtvett táblák (sorok):\n    ugyfel.DB: 1\n")))
        << m.text.toStdString();
    {
        Database regiszter(QStringLiteral("regiszter"));
        regiszter.open(Database::connectionParams(folder));
        EXPECT_EQ(regiszter.scalar(QStringLiteral("SELECT Ugyfel_nev FROM ugyfel")).toString(),
                  QStringLiteral("Kovács Éva"));
    }
    EXPECT_EQ(press(f.rebuildButton).text, QStringLiteral("Indexek újraépítése kész.")) << "a rebuild works on it too";
}

namespace {

// Runs the command line and returns its exit status; what it printed goes to `output`.
int commandLine(const QStringList& args, QString* output = nullptr, const char* answers = nullptr)
{
    std::FILE* out = std::tmpfile();
    std::FILE* in = answers ? std::tmpfile() : stdin;
    if (answers) {
        std::fputs(answers, in);
        std::rewind(in);
    }
    const int rc = RunCommandLine(args, out, out, in);
    if (answers)
        std::fclose(in);
    std::rewind(out);
    QByteArray bytes;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, out)) > 0;)
        bytes.append(buffer, qsizetype(n));
    std::fclose(out);
    if (output)
        *output = QString::fromLocal8Bit(bytes);
    return rc;
}

} // namespace

// A damaged store: the maintenance says what the user can do, and on a yes copies the rows that
// can still be read into a new store, keeping the damaged file beside it.
TEST_F(MaintenanceTest, ADamagedStoreSaysWhatToDoAndOnAYesCopiesTheReadableRows)
{
    const QString folder = currentStore();
    const QString store = QDir(folder).filePath(QString::fromLatin1(Database::kStoreFileName));
    {
        Database db(QStringLiteral("teszt"));
        db.open(Database::connectionParams(folder));
        const UncollectedStatements testsOwn;
        db.exec(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 5000) "
                               "INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam, Cim_cim) "
                               "SELECT 1000 + i, 'Tag ' || (1000 + i), i, printf('%.60c', 'x') FROM n"));
    }
    {
        QFile f(store);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        for (qint64 at = 28 * 1024; at + 200 < f.size(); at += 28 * 1024) {
            f.seek(at);
            f.write(QByteArray(200, '\x5a'));
        }
    }
    QString text;
    EXPECT_EQ(commandLine({QStringLiteral("karbantartas"), folder}, &text, "n\n"), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Az adatbázis sérült"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Töltse vissza a legutóbbi mentést"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Átmásolja a még olvasható sorokat"))) << "the offer was made";
    EXPECT_FALSE(text.contains(QStringLiteral("karbantartó programmal"))) << text.toStdString();
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.serult-*")}, QDir::Files).isEmpty())
        << "a no changes nothing";

    EXPECT_EQ(commandLine({QStringLiteral("karbantartas"), folder}, &text, "i\n"), 0) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("A még olvasható sorok új adatbázisba kerültek"))) << text.toStdString();
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("zelvanor.sqlite.serult-*")}, QDir::Files).size(), 1);
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral(".zelvanor*")}, QDir::AllEntries | QDir::Hidden).isEmpty());
    Database db(QStringLiteral("teszt"));
    db.open(Database::connectionParams(folder));
    EXPECT_EQ(db.quickCheck(100000), Database::CheckResult::Sound);
    const int members = db.scalar(QStringLiteral("SELECT count(*) FROM ugyfel WHERE Ugyfel > 1000")).toInt();
    EXPECT_GT(members, 0);
    EXPECT_LT(members, 5000) << "some pages were damaged";
    db.close();
    EXPECT_EQ(commandLine({QStringLiteral("karbantartas"), folder}, &text), 0) << text.toStdString();
}

TEST_F(MaintenanceTest, CommandLineRunsTheJobsWithExitStatusAndMessages)
{
    QString text;
    EXPECT_EQ(commandLine({QStringLiteral("--help")}, &text), 0);
    EXPECT_TRUE(text.contains(QStringLiteral("zelvanor-karb mentes MAPPA [ZIP]")));
    EXPECT_EQ(commandLine({QStringLiteral("javitas"), QStringLiteral("/x")}, &text), 2);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Ismeretlen parancs: javitas")));
    EXPECT_EQ(commandLine({QStringLiteral("karbantartas")}), 2);
    EXPECT_EQ(commandLine({QStringLiteral("karbantartas"), dir.filePath(QStringLiteral("nincs"))}, &text), 1);
    EXPECT_EQ(text.trimmed(), QStringLiteral("Nem létező adatbázis mappa."));

    const QString folder = earlierStore();
    EXPECT_EQ(commandLine({QStringLiteral("verziovaltas"), folder}, &text), 0);
    EXPECT_TRUE(text.contains(QStringLiteral("Verzióváltás kész"))) << text.toStdString();
    EXPECT_EQ(commandLine({QStringLiteral("karbantartas"), folder + u'/'}, &text), 0);
    EXPECT_TRUE(text.contains(QStringLiteral("Index készítés: ugyfel\n")));
    EXPECT_TRUE(text.trimmed().endsWith(QStringLiteral("Indexek újraépítése kész.")));
    {
        Database regiszter(QStringLiteral("regiszter"));
        regiszter.open(Database::connectionParams(folder));
        EXPECT_EQ(commandLine({QStringLiteral("karbantartas"), folder}, &text), 1);
        EXPECT_TRUE(text.contains(QStringLiteral("kizárólagos használata nem lehetséges")));
    }

    // the backup goes to UserFolder/Archiv under today's date unless a file is named
    app().fixedToday = QDate(2026, 12, 13);
    EXPECT_EQ(commandLine({QStringLiteral("mentes"), folder}, &text), 0);
    EXPECT_TRUE(QFileInfo::exists(QDir(app().UserFolder).filePath(QStringLiteral("Archiv/20261213.zip"))))
        << text.toStdString();
    const QString named = dir.filePath(QStringLiteral("mentes.zip"));
    EXPECT_EQ(commandLine({QStringLiteral("mentes"), folder, named}), 0);
    EXPECT_TRUE(QFileInfo(named).size() > 0);
    EXPECT_EQ(commandLine({QStringLiteral("mentes"), folder, dir.filePath(QStringLiteral("nincs/mentes.zip"))}, &text),
              1);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Hiba az archiválás közben\n"))) << text.toStdString();
}

// Every local user can read a command line: an address holding a password is refused before
// anything is tried, and the password is not repeated; one without a password goes on.
TEST_F(MaintenanceTest, CommandLineRefusesAServerPasswordAndNeverRepeatsIt)
{
    const QString folder = earlierStore();
    const QStringList withPassword = {
        QStringLiteral("postgresql://klub:KetTitok2@127.0.0.1:1,127.0.0.2:1/zelvanor"),
        QStringLiteral("postgresql://klub@127.0.0.1:1/zelvanor?password=KetTitok2"),
        QStringLiteral("host=127.0.0.1 port=1 dbname=zelvanor password=KetTitok2"),
    };
    for (const QString& address : withPassword) {
        for (const QStringList& args :
             {QStringList{QStringLiteral("karbantartas"), address},
              QStringList{QStringLiteral("mentes"), address, dir.filePath(QStringLiteral("m.zip"))},
              QStringList{QStringLiteral("kiszolgalora"), folder, address}}) {
            QString text;
            EXPECT_EQ(commandLine(args, &text), 2) << args.join(u' ').toStdString();
            EXPECT_TRUE(text.startsWith(QStringLiteral("A kiszolgáló jelszavát ne írja a parancssorba")))
                << text.toStdString();
            EXPECT_FALSE(text.contains(QStringLiteral("Titok"))) << text.toStdString();
        }
    }
    // without a password the job is tried, and the server's refusal is told
    QString text;
    EXPECT_EQ(
        commandLine({QStringLiteral("karbantartas"), QStringLiteral("postgresql://klub@127.0.0.1:1/zelvanor")}, &text),
        1);
    EXPECT_TRUE(text.contains(QStringLiteral("Az adatbázis-kiszolgálóhoz nem sikerült kapcsolódni")))
        << text.toStdString();
    // one that cannot be read is refused with the reason, without repeating it
    EXPECT_EQ(commandLine(
                  {QStringLiteral("karbantartas"), QStringLiteral("postgresql://klub:Ket@Titok2@127.0.0.1:1/zelvanor")},
                  &text),
              1);
    EXPECT_TRUE(text.contains(QStringLiteral("nem értelmezhető"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Titok"))) << text.toStdString();
}

TEST_F(MaintenanceTest, ServerButtonMovesTheFolderOntoAServerAndTellsTheCounts)
{
    if (!test::ServerDatabase::available())
        GTEST_SKIP() << test::ServerDatabase::kSkipMessage;
    const QString folder = currentStore();
    test::ServerDatabase server;
    Tfrm_Upd_Main f;
    f.folderEdit->setText(folder);
    activate(f);
    EXPECT_EQ(f.serverButton->objectName(), QStringLiteral("Button5"));
    EXPECT_EQ(f.serverButton->text(), QStringLiteral("Kiszolgálóra"));

    const auto answer = [](const QString& uri) {
        onNextModal<Tfrm_InpStr>([uri](Tfrm_InpStr& d) {
            EXPECT_TRUE(d.promptLabel->text().contains(QStringLiteral("postgresql://gép[:port]/adatbázis")));
            d.textBox->setText(uri);
            d.accept();
        });
    };
    // cancelling asks nothing more and moves nothing
    MessageBoxSeam::clear();
    onNextModal<Tfrm_InpStr>([](Tfrm_InpStr& d) { d.reject(); });
    f.serverButton->click();
    EXPECT_TRUE(MessageBoxSeam::shown().isEmpty());

    answer(QStringLiteral("/nem/cim"));
    ShownMessage m = press(f.serverButton);
    EXPECT_EQ(m.kind, ShownMessage::Kind::Error);
    EXPECT_TRUE(m.text.startsWith(QStringLiteral("Ez nem egy adatbázis-kiszolgáló címe."))) << m.text.toStdString();

    answer(server.uri());
    m = press(f.serverButton);
    EXPECT_EQ(m.kind, ShownMessage::Kind::Info) << m.text.toStdString();
    EXPECT_TRUE(m.text.startsWith(QStringLiteral("Az adatbázis átkerült a kiszolgálóra: "))) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains(QStringLiteral("\n  ugyfel: 3\n"))) << m.text.toStdString();
    EXPECT_TRUE(m.text.contains(QStringLiteral("\n  fiztip: 2\n"))) << m.text.toStdString();
    EXPECT_TRUE(f.serverButton->isEnabled());
    EXPECT_EQ(f.progressBar->value(), f.progressBar->minimum());
    {
        Database onServer(QStringLiteral("teszt"));
        onServer.open(Database::connectionParams(server.uri()));
        EXPECT_EQ(onServer.scalar(QStringLiteral("SELECT Ugyfel_nev FROM ugyfel WHERE Ugyfel = 7")).toString(),
                  QStringLiteral("Szabó Ödön"));
    }

    // a database that holds tables already is refused, and the command line says the same
    answer(server.uri());
    m = press(f.serverButton);
    EXPECT_EQ(m.kind, ShownMessage::Kind::Error);
    EXPECT_TRUE(m.text.contains(QStringLiteral("már vannak táblák"))) << m.text.toStdString();
    QString text;
    EXPECT_EQ(commandLine({QStringLiteral("kiszolgalora"), folder, server.uri()}, &text), 1);
    EXPECT_TRUE(text.contains(QStringLiteral("már vannak táblák"))) << text.toStdString();
}

TEST_F(MaintenanceTest, CommandLineArchivesAFolderGivenInAnyFormWithNamesRelativeToIt)
{
    const QString base = dir.filePath(QStringLiteral("x"));
    const QString folder = currentStore(QStringLiteral("x/rel"));
    ASSERT_TRUE(QDir(folder).mkpath(QStringLiteral("Dok")));
    writeFile(QDir(folder).filePath(QStringLiteral("Dok/levél.txt")), "szia");
    writeFile(QDir(folder).filePath(QStringLiteral(".rejtett")), "rejtett");
    {
        Database regiszter(QStringLiteral("regiszter")); // leaves the lock file in the folder
        regiszter.open(Database::connectionParams(folder));
    }
    ASSERT_TRUE(QFileInfo::exists(QDir(folder).filePath(QStringLiteral("zelvanor.lck"))));
    const QString startedIn = QDir::currentPath();
    struct Form {
        QString typed;
        QString workingFolder;
    };
    const QList<Form> forms = {
        {folder, dir.path()},           {QStringLiteral("."), folder},   {QStringLiteral("rel"), base},
        {QStringLiteral("rel/"), base}, {QStringLiteral("./rel"), base}, {QStringLiteral("../x/rel"), base}};
    int n = 0;
    for (const Form& form : forms) {
        SCOPED_TRACE(form.typed.toStdString());
        ++n;
        ASSERT_TRUE(QDir::setCurrent(form.workingFolder));
        const QString zip = dir.filePath(QStringLiteral("mentes%1.zip").arg(n));
        QString text;
        EXPECT_EQ(commandLine({QStringLiteral("mentes"), form.typed, zip}, &text), 0) << text.toStdString();
        QStringList names = ZipEntryNames(zip);
        names.sort();
        EXPECT_EQ(names, (QStringList{QStringLiteral(".rejtett"), QStringLiteral("Dok/levél.txt"),
                                      QStringLiteral("zelvanor.sqlite")}));
        const QString restored = dir.filePath(QStringLiteral("vissza%1").arg(n));
        EXPECT_EQ(errorOf([&] { RestoreArchive(zip, restored); }), QString());
        EXPECT_EQ(firstColumn(restored, QStringLiteral("SELECT count(*) FROM ugyfel")),
                  QStringList{QStringLiteral("3")});
    }
    QDir::setCurrent(startedIn);
}

TEST_F(MaintenanceTest, TheCommandLinesArchiveFolderAndArchiveAreForTheUserAlone)
{
    const mode_t umask = ::umask(002);
    app().fixedToday = QDate(2026, 12, 13);
    const int rc = commandLine({QStringLiteral("mentes"), currentStore()});
    ::umask(umask);
    EXPECT_EQ(rc, 0);
    const QString archives = QDir(app().UserFolder).filePath(QStringLiteral("Archiv"));
    EXPECT_EQ(QFileInfo(archives).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                     | QFileDevice::ExeOwner | QFileDevice::ReadUser
                                                     | QFileDevice::WriteUser | QFileDevice::ExeUser);
    EXPECT_EQ(QFileInfo(QDir(archives).filePath(QStringLiteral("20261213.zip"))).permissions(),
              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser | QFileDevice::WriteUser);
}

namespace {

// A store whose login nobody could pass (left so by free SQL) gets the login switched off by
// the upgrade, on either back end.
class LockedOutUpgradeTest : public OnBothBackends<StoreTest> {};
INSTANTIATE_ON_BOTH_BACKENDS(LockedOutUpgradeTest);

TEST_P(LockedOutUpgradeTest, UpgradeSwitchesOffALoginNobodyCouldPass)
{
    struct Case {
        const char* users;
        bool repaired;
    };
    const Case cases[] = {
        {"", true},
        {"('rendszergazda', NULL, 'I')", true},
        {"('rendszergazda', '', 'I')", true},
        {"('vendeg', 'titok', 'N')", true},
        {"('rendszergazda', 'titok', 'I')", false},
    };
    for (const Case& c : cases) {
        sql(QStringLiteral(
            "DELETE FROM felhasznalo; DELETE FROM beallit; INSERT INTO beallit (vanbelep) VALUES ('I')"));
        if (*c.users)
            sql(QStringLiteral("INSERT INTO felhasznalo (felhasznalo, jelszo, rendszergazda) VALUES ")
                + QString::fromUtf8(c.users));
        const QStringList changes = UpgradeStore(db);
        EXPECT_EQ(db.scalar(QStringLiteral("SELECT vanbelep FROM beallit")).toString(),
                  c.repaired ? QStringLiteral("N") : QStringLiteral("I"))
            << c.users;
        EXPECT_EQ(changes.join(u'\n').contains(QStringLiteral("A belépés kikapcsolva, mert nem volt jelszóval "
                                                              "rendelkező rendszergazda")),
                  c.repaired)
            << c.users << ": " << changes.join(u'\n').toStdString();
    }
}

} // namespace

TEST_F(MaintenanceTest, UpgradeAddsTheBankStatementTablesOnAServer)
{
    if (!test::ServerDatabase::available())
        GTEST_SKIP() << test::ServerDatabase::kSkipMessage;
    test::ServerDatabase server;
    Database::createStore(server.uri());
    {
        Database db(QStringLiteral("teszt"));
        db.open(Database::connectionParams(server.uri()));
        for (const QString& table : bankTableNames())
            db.exec(QStringLiteral("DROP TABLE %1").arg(table));
    }
    MaintenanceSession session(server.uri());
    const QStringList changes = UpgradeStore(session.db());
    EXPECT_EQ(changes.size(), bankTableNames().size()) << changes.join(u'\n').toStdString();
    session.db().exec(QStringLiteral("INSERT INTO bankszamla (szamlaszam, ugyfel) VALUES ('HU1', 1)"));
    EXPECT_EQ(session.db().scalar(QStringLiteral("SELECT count(*) FROM bankszamla")).toInt(), 1);
    EXPECT_TRUE(UpgradeStore(session.db()).isEmpty()) << "a current store is left as it is";
}

// A member's fee items are read from the server's index alone; a server store made before the
// index held the items' fields gets it made again by the upgrade, and the index still orders by
// the member only.
TEST_F(MaintenanceTest, TheServersFeeItemIndexHoldsTheItemsFieldsAndTheUpgradeMakesItSo)
{
    if (!test::ServerDatabase::available())
        GTEST_SKIP() << test::ServerDatabase::kSkipMessage;
    test::ServerDatabase server;
    Database::createStore(server.uri());
    const auto definition = [&](Database& db) {
        return db.scalar(QStringLiteral("SELECT indexdef FROM pg_indexes WHERE indexname = 'dijfizet_ugyfel'"))
            .toString();
    };
    const QString included = QStringLiteral(
        "INCLUDE (dijfizet, fiztip, esedekes, dij, dat_fizetve, fizetve, bizonylat)");
    {
        Database db(QStringLiteral("teszt"));
        db.open(Database::connectionParams(server.uri()));
        EXPECT_TRUE(definition(db).endsWith(included)) << definition(db).toStdString();
        const QList<IndexField> fields = db.indexFields(QStringLiteral("dijfizet"), QStringLiteral("dijfizet_ugyfel"));
        ASSERT_EQ(fields.size(), 1);
        EXPECT_EQ(fields[0].name, QStringLiteral("ugyfel"));
        db.exec(QStringLiteral("DROP INDEX dijfizet_ugyfel"));
        db.exec(QStringLiteral("CREATE INDEX dijfizet_ugyfel ON dijfizet (ugyfel)"));
        db.exec(QStringLiteral("INSERT INTO dijfizet (ugyfel, fiztip, esedekes, dij) VALUES (7, 1, '202601', 1500)"));
    }
    MaintenanceSession session(server.uri());
    const QStringList changes = UpgradeStore(session.db());
    ASSERT_EQ(changes.size(), 1) << changes.join(u'\n').toStdString();
    EXPECT_TRUE(changes[0].contains(QStringLiteral("dijfizet_ugyfel"))) << changes[0].toStdString();
    EXPECT_TRUE(definition(session.db()).endsWith(included)) << definition(session.db()).toStdString();
    EXPECT_EQ(session.db().scalar(QStringLiteral("SELECT dij FROM dijfizet WHERE ugyfel = 7")).toDouble(), 1500);
    EXPECT_TRUE(UpgradeStore(session.db()).isEmpty()) << "a current store is left as it is";
}
