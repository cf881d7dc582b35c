// SPDX-License-Identifier: GPL-3.0-or-later
// The start of the program: the first start, the portable settings file, the database choice,
// the connection, the login setting and the login, up to the member list.
#include "zelvanor/startup.h"

#include "admin/login.h"
#include "admin/newdatabase.h"
#include "store/passwords.h"
#include "base/appcontext.h"
#include "support/appfixture.h"
#include "ui/databasechoice.h"
#include "base/inifile.h"
#include "ui/messageboxes.h"
#include "base/settings.h"
#include "store/database.h"
#include "store/table.h"
#include "members/mainwindow.h"
#include "support/modal.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace zv;

namespace {

// Fixture that points the program folder, the user folder and the settings path into the temporary
// folder, so every test starts StartUp from a disk state it builds itself. start() records what
// the database choice offered, and messages() reads back every message box the start showed.
class StartupTest : public test::AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        AppContext& ctx = app();
        // UserFolder is missing, as on a new computer; no settings file beside the program
        ctx.ProgramFolder = dir.filePath(QStringLiteral("program"));
        ASSERT_TRUE(QDir().mkpath(ctx.ProgramFolder));
        ctx.UserFolder = dir.filePath(QStringLiteral("share/Zelvanor"));
        ctx.SettingsPath = QDir(ctx.UserFolder).filePath(QStringLiteral("Zelvanor.ini"));
        // Installed before any start so that the messages StartUp shows are collected and readable
        // through messages(). TearDown removes it again, after checking the modal handlers.
        MessageBoxSeam::install();
    }
    void TearDown() override
    {
        // A nonzero count means a handler queued with onNextModal was never used, so a dialog the
        // test expected did not appear.
        EXPECT_EQ(test::discardModalActions(), 0) << "a window never opened";
        MessageBoxSeam::uninstall();
        AppFixture::TearDown();
    }

    // Runs StartUp with a chooser in place of the choice dialog. The chooser stores the names and
    // entries it was offered and returns choice. In these tests 0 picks the first entry, 1 picks
    // the second (the live database after a first start), and -1 ends the start with no session
    // and no message.
    std::unique_ptr<Session> start(int choice = 0)
    {
        return StartUp([this, choice](const QStringList& names, const QStringList& entries) {
            offeredNames = names;
            offeredEntries = entries;
            return choice;
        });
    }

    // A new database listed as the only catalogue entry of an existing settings file.
    QString listedDatabase(const QString& password = QStringLiteral("admin"))
    {
        QString folder = dir.filePath(QStringLiteral("klub"));
        CreateDatabase(folder, password);
        // SetUp leaves the user folder absent, so it has to exist before the settings file can be
        // written into it.
        EXPECT_TRUE(QDir().mkpath(app().UserFolder));
        // Entries have the form "name;folder;", the same form the first start writes, for example
        // "1. Teszt adatbázis;<user folder>/Data;".
        WriteCatalogue(settingsPath(), {QStringLiteral("1. Klub;%1;").arg(folder)});
        return folder;
    }

    // Runs one statement through a connection of its own. Tests use it to change a database before
    // a start reads that database.
    static void onDatabase(const QString& folder, const QString& sql)
    {
        Database db(QStringLiteral("teszt"));
        db.open(Database::connectionParams(folder));
        db.exec(sql);
    }

    // Reads the single value an aggregate query returns, such as a count(*), as an int.
    static int count(Database& db, const QString& sql) { return db.scalar(sql).toInt(); }

    // Texts of the messages shown since the seam was installed or last cleared, in the order they
    // appeared.
    static QStringList messages()
    {
        QStringList texts;
        for (const ShownMessage& m : MessageBoxSeam::shown())
            texts << m.text;
        return texts;
    }

    // A start that fails must leave no main window behind. This looks at every top-level widget
    // for one.
    static bool anyMainWindow()
    {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<Tfrm_Main*>(w))
                return true;
        return false;
    }

    // Checks the session runs on the member list ordered by name.
    static void expectMemberList(const Session& s)
    {
        // Returns from this helper at once when there is no main window, so the checks below never
        // dereference a null pointer.
        ASSERT_TRUE(s.main);
        EXPECT_TRUE(s.db->isOpen());
        // The session's connection carries this name. That keeps it apart from the connections the
        // tests open themselves ("teszt", "eles", "karb").
        EXPECT_EQ(s.db->name(), QStringLiteral("regiszter"));
        EXPECT_EQ(s.db->folder(), app().Beall.DatabaseFolder);
        EXPECT_TRUE(s.main->Tbl().isActive());
        // Order fields are joined with ';' and lowercased. The check therefore ignores letter case
        // and passes only when name is the single sort field.
        EXPECT_EQ(s.main->Tbl().orderFields().join(u';').toLower(), QStringLiteral("ugyfel_nev"));
        EXPECT_EQ(s.main->statusText(1), QStringLiteral("Sorrend: név"));
        EXPECT_EQ(app().Beall.SortField, QStringLiteral("ugyfel_nev"));
        EXPECT_EQ(s.main->headerPanel().text(), QStringLiteral("Zelvanor V4.0.0.137"));
        EXPECT_EQ(app().FilterSection, -1);
        EXPECT_FALSE(s.main->isVisible()) << "the caller shows it";
    }

    // Filled by the chooser in start(). They stay empty when a start fails before the choice,
    // which the user folder test relies on.
    QStringList offeredNames;
    QStringList offeredEntries;
};

} // namespace

TEST_F(StartupTest, FirstStartCreatesTheDemoAndTheLiveDatabase)
{
    app().fixedToday = QDate(2025, 3, 14);
    // StartUp is called without a chooser here, so the real choice dialog opens. This handler
    // answers it when it does.
    test::onNextModal<Tfrm_AdatbazisNyitBDE>([](Tfrm_AdatbazisNyitBDE& f) {
        EXPECT_EQ(f.windowTitle(), QStringLiteral("Zelvanor program adatbázis választás"));
        ASSERT_EQ(f.databaseList->count(), 2);
        EXPECT_EQ(f.databaseList->item(0)->text(), QStringLiteral("1. Teszt adatbázis"));
        EXPECT_EQ(f.databaseList->item(1)->text(), QStringLiteral("2. Éles adatbázis"));
        EXPECT_EQ(f.selectedIndex(), 0);
        f.okButton->click(); // the folder exists by now
    });
    // No settings file exists and the user folder is missing, so this is a first start. It creates
    // both default databases and writes the catalogue.
    const std::unique_ptr<Session> s = StartUp();
    ASSERT_TRUE(s);
    expectMemberList(*s);
    EXPECT_TRUE(messages().isEmpty()) << messages().join(u'\n').toStdString();

    const QDir user(app().UserFolder);
    const QString demo = user.filePath(QStringLiteral("Data"));
    const QString live = user.filePath(QStringLiteral("Data_eles"));
    // The catalogue lists the demo database first and the live one second, and the demo one is
    // chosen.
    EXPECT_EQ(ReadCatalogue(settingsPath()), (QStringList{QStringLiteral("1. Teszt adatbázis;%1;").arg(demo),
                                                          QStringLiteral("2. Éles adatbázis;%1;").arg(live)}));
    EXPECT_EQ(app().Beall.DatabaseFolder, demo);
    EXPECT_FALSE(app().Beall.LoginRequired);
    EXPECT_EQ(app().Beall.CurrentUser, QStringLiteral("rendszergazda"));

    // The demo database is filled: at least 30 members, some of them inactive, and exactly one
    // owner row.
    EXPECT_GE(s->main->Tbl().recordCount(), 30);
    EXPECT_GT(count(*s->db, QStringLiteral("SELECT count(*) FROM ugyfel WHERE Aktiv = 'N'")), 0);
    EXPECT_EQ(count(*s->db, QStringLiteral("SELECT count(*) FROM tulajdonos")), 1);

    Database liveDb(QStringLiteral("eles"));
    liveDb.open(Database::connectionParams(live));
    // Both databases get the same base: the postal code table, login switched off, and one
    // administrator whose password is admin.
    for (Database* db : {s->db.get(), &liveDb}) {
        EXPECT_EQ(count(*db, QStringLiteral("SELECT count(*) FROM irsz")), 3571);
        EXPECT_EQ(db->scalar(QStringLiteral("SELECT vanbelep FROM beallit")).toString(), QStringLiteral("N"));
        EXPECT_TRUE(PasswordMatches(
            db->scalar(QStringLiteral("SELECT jelszo FROM felhasznalo WHERE felhasznalo = 'rendszergazda' "
                                      "AND rendszergazda = 'I' AND torzsszerkeszt = 'I'"))
                .toString(),
            QStringLiteral("admin")));
    }
    // The live database holds none of the demo's member and payment data.
    for (const char* table : {"ugyfel", "szakosztaly", "tipus", "fiztip", "cimke", "tulajdonos", "dijfizet"})
        EXPECT_EQ(count(liveDb, QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))), 0) << table;

    // a second start finds them and creates nothing again
    s->db->exec(QStringLiteral("DELETE FROM ugyfel"));
    // The demo is chosen again. The empty member list shows the second start neither refilled nor
    // recreated the demo.
    const std::unique_ptr<Session> again = start(0);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->main->Tbl().recordCount(), 0);
}

TEST_F(StartupTest, AdministratorLogsInWithThePasswordFromTheSettingsFile)
{
    ASSERT_TRUE(QDir().mkpath(app().UserFolder));
    IniFile(settingsPath())
        .writeText(QStringLiteral("Alapertek"), QStringLiteral("KezdoJelszo"), QStringLiteral("Tisza2025"));
    // No catalogue exists yet, so this start still creates both databases. With KezdoJelszo set,
    // the administrator's password comes from that value.
    ASSERT_TRUE(start(1)); // no catalogue yet: a first start all the same
    const QString live = QDir(app().UserFolder).filePath(QStringLiteral("Data_eles"));
    // Switching login on in the live database makes the next starts on it show the login dialog.
    onDatabase(live, QStringLiteral("UPDATE beallit SET vanbelep = 'I'"));

    for (const char* password : {"admin", "Tisza2025"}) {
        test::onNextModal<Tfrm_Login>([=](Tfrm_Login& f) {
            f.userBox->setText(QStringLiteral("rendszergazda"));
            f.passwordBox->setText(QString::fromUtf8(password));
            f.okButton->click();
            // After a wrong password the dialog is cancelled, so the start ends without a session.
            if (!f.loggedIn())
                f.cancelButton->click();
        });
        const std::unique_ptr<Session> s = start(1);
        // Only the password from the settings file gives a session; the default admin is refused.
        EXPECT_EQ(bool(s), QByteArray(password) == "Tisza2025") << password;
    }
    EXPECT_EQ(app().Beall.CurrentUser, QStringLiteral("rendszergazda"));
}

// A settings file beside the program takes precedence over the one in the user folder. The program
// folder becomes the user folder, its font size is read, and the other file's catalogue entry is
// neither offered nor written.
TEST_F(StartupTest, PortableSettingsFileWins)
{
    AppContext& ctx = app();
    const QString userSettings = settingsPath();
    ASSERT_TRUE(QDir().mkpath(ctx.UserFolder));
    writeFile(userSettings, "[Alapertek]\r\nBetumeret=8\r\n[Adatbazis]\r\nConStr1=Máshol;/nincs/ilyen;\r\n");
    const QString portable = QDir(ctx.ProgramFolder).filePath(QStringLiteral("Zelvanor.ini"));
    writeFile(portable, "[Alapertek]\r\nBetumeret=10\r\n");

    const std::unique_ptr<Session> s = start(0);
    ASSERT_TRUE(s);
    EXPECT_EQ(ctx.SettingsPath, portable);
    EXPECT_EQ(ctx.UserFolder, ctx.ProgramFolder);
    EXPECT_EQ(ctx.Beall.Betumeret, 10);
    const QString demo = QDir(ctx.ProgramFolder).filePath(QStringLiteral("Data"));
    EXPECT_EQ(offeredEntries.value(0), QStringLiteral("1. Teszt adatbázis;%1;").arg(demo));
    EXPECT_EQ(ctx.Beall.DatabaseFolder, demo);
    EXPECT_TRUE(QFileInfo(QDir(ctx.ProgramFolder).filePath(QStringLiteral("Data_eles"))).isDir());
    // The user folder's settings file stays byte for byte unchanged.
    EXPECT_EQ(readFile(userSettings), "[Alapertek]\r\nBetumeret=8\r\n[Adatbazis]\r\nConStr1=Máshol;/nincs/ilyen;\r\n");
}

TEST_F(StartupTest, DoubleClickOnAMissingFolderEndsWithoutMainWindow)
{
    ASSERT_TRUE(QDir().mkpath(app().UserFolder));
    const QString missing = dir.filePath(QStringLiteral("elveszett"));
    const QByteArray settings = QStringLiteral("[Adatbazis]\r\nConStr1=1. Régi;%1;\r\n").arg(missing).toUtf8();
    writeSettings(settings);
    // Emitting the signal stands for a double-click on the only entry, without the OK button.
    test::onNextModal<Tfrm_AdatbazisNyitBDE>(
        [](Tfrm_AdatbazisNyitBDE& f) { emit f.databaseList->itemDoubleClicked(f.databaseList->item(0)); });
    EXPECT_FALSE(StartUp());
    // Exactly one message is shown, and the start returns no session.
    EXPECT_EQ(messages(), QStringList{QStringLiteral("Nem létező adatbázis mappa.")});
    EXPECT_FALSE(anyMainWindow());
    EXPECT_FALSE(QFileInfo::exists(missing)) << "only the default databases are created";
    EXPECT_EQ(readSettings(), settings) << "the settings file is not written";
}

// A chooser returning -1 ends the start with no message and leaves the settings file as it was.
TEST_F(StartupTest, CancelledChoiceEndsSilently)
{
    ASSERT_TRUE(QDir().mkpath(app().UserFolder));
    listedDatabase();
    const QByteArray before = readSettings();
    EXPECT_FALSE(start(-1));
    EXPECT_TRUE(messages().isEmpty());
    EXPECT_EQ(readSettings(), before);
}

TEST_F(StartupTest, LoginSettingDecidesWhetherTheLoginDialogShows)
{
    const QString folder = listedDatabase();
    struct Case {
        const char* vanbelep; // null: the field is null
        bool asksLogin;
    };
    // A null vanbelep behaves like "N". Only "I" shows the login dialog and sets LoginRequired.
    for (const Case& c : {Case{"N", false}, Case{nullptr, false}, Case{"I", true}}) {
        SCOPED_TRACE(c.vanbelep ? c.vanbelep : "null");
        Database db(QStringLiteral("teszt"));
        db.open(Database::connectionParams(folder));
        // A null QVariant is bound for the null case, so the field is stored as SQL NULL rather
        // than as text.
        db.exec(QStringLiteral("UPDATE beallit SET vanbelep = :v"),
                {{QStringLiteral("v"), c.vanbelep ? QVariant(QString::fromUtf8(c.vanbelep)) : QVariant()}});
        // The test connection is closed before the start opens the same folder.
        db.close();
        // Cleared on each pass, so the user name checked below must come from this start.
        app().Beall.CurrentUser.clear();
        bool dialogShown = false;
        // A handler is queued only where a dialog is expected. TearDown reports one left unused.
        if (c.asksLogin)
            test::onNextModal<Tfrm_Login>([&](Tfrm_Login& f) {
                dialogShown = true;
                f.cancelButton->click();
            });
        const std::unique_ptr<Session> s = start(0);
        EXPECT_EQ(dialogShown, c.asksLogin);
        EXPECT_EQ(app().Beall.LoginRequired, c.asksLogin);
        if (c.asksLogin) {
            EXPECT_FALSE(s) << "cancelling the login ends the program";
            EXPECT_FALSE(anyMainWindow());
            EXPECT_TRUE(app().Beall.CurrentUser.isEmpty());
        } else {
            ASSERT_TRUE(s);
            expectMemberList(*s);
            EXPECT_EQ(app().Beall.CurrentUser, QStringLiteral("rendszergazda"));
            // A start without login writes no row into naplo.
            EXPECT_EQ(count(*s->db, QStringLiteral("SELECT count(*) FROM naplo")), 0);
        }
    }
    EXPECT_TRUE(messages().isEmpty());
}

TEST_F(StartupTest, DatabaseThatCannotBeOpenedEndsTheProgram)
{
    struct Case {
        const char* what;
        std::function<void(const QString&)> spoil;
        QString message; // the start of the message
        QString reason;  // what it goes on to say
    };
    const QString failed = QStringLiteral("Adatbázis megnyitása sikertelen\n\n");
    // Each case spoils a freshly listed database in one way and gives the expected start of the
    // message and a text it must contain.
    const Case cases[] = {
        {"damaged store",
         [](const QString& folder) {
             // Overwriting the first 4096 bytes of the store destroys its beginning, so opening it
             // fails.
             QFile store(QDir(folder).filePath(QString::fromLatin1(Database::kStoreFileName)));
             ASSERT_TRUE(store.open(QIODevice::ReadWrite));
             store.seek(0);
             store.write(QByteArray(4096, 'x'));
         },
         failed, QStringLiteral("nem Zelvanor adatbázis, vagy megsérült")},
        {"no store in the folder",
         [](const QString& folder) {
             ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QString::fromLatin1(Database::kStoreFileName))));
         },
         failed, QStringLiteral("A mappában nincs Zelvanor adatbázis")},
        {"a folder of the earlier generation's tables (any letter case)",
         [](const QString& folder) {
             ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QString::fromLatin1(Database::kStoreFileName))));
             // The table file is named in capitals to show that the earlier generation's tables
             // are found whatever their letter case.
             writeFile(QDir(folder).filePath(QStringLiteral("UGYFEL.db")), "old table");
         },
         QStringLiteral("A(z) %1 mappában a program korábbi változatának adatbázisa van. Alakítsa át a karbantartó "
                        "programmal (zelvanor-karb) a „Verzióváltás” gombbal, majd nyissa meg újra."),
         QString()},
        {"older generation without the settings table",
         [](const QString& folder) { onDatabase(folder, QStringLiteral("DROP TABLE beallit")); },
         QStringLiteral("Az adatbázis egy korábbi programváltozattal készült. Frissítse a karbantartó programmal "
                        "(zelvanor-karb), majd indítsa újra a programot."),
         QString()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString folder = listedDatabase();
        c.spoil(folder);
        const QByteArray before = readSettings();
        // Cleared so that only this case's message is counted.
        MessageBoxSeam::clear();
        EXPECT_FALSE(start(0));
        ASSERT_EQ(messages().size(), 1) << messages().join(u'\n').toStdString();
        // Only the earlier generation's message has a %1, which the start fills with the folder's
        // path.
        const QString message = c.message.contains(u'%') ? c.message.arg(folder) : c.message;
        EXPECT_TRUE(messages()[0].startsWith(message)) << messages()[0].toStdString();
        EXPECT_TRUE(messages()[0].contains(c.reason)) << messages()[0].toStdString();
        EXPECT_FALSE(anyMainWindow());
        EXPECT_EQ(readSettings(), before);
        // Removed so that the next case's listedDatabase starts from no folder.
        QDir(folder).removeRecursively();
    }
}

TEST_F(StartupTest, UserFolderThatCannotBeMadeEndsWithItsMessage)
{
    // A file named share stands where the user folder's parent should be, so the user folder
    // cannot be created.
    writeFile(dir.filePath(QStringLiteral("share")), "a file where the folder should be");
    EXPECT_FALSE(start(0));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("A program adatmappája nem hozható létre")))
        << messages()[0].toStdString();
    // The start ends before the database choice, so the chooser is never called.
    EXPECT_TRUE(offeredEntries.isEmpty()) << "no database choice";
}

// Another copy (the maintenance tool) holding the database for itself: the start says so at
// once instead of waiting and calling it a failed opening.
TEST_F(StartupTest, ExclusiveUseByAnotherCopyIsTheReasonGiven)
{
    const QString folder = listedDatabase();
    Database maintenance(QStringLiteral("karb"));
    maintenance.open(Database::connectionParams(folder));
    // The maintenance connection holds the database exclusively for as long as this object lives.
    // The start runs while it is held.
    Database::ExclusiveUse exclusive(maintenance, QStringLiteral("az adatbázis"));
    EXPECT_FALSE(start(0));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Adatbázis megnyitása sikertelen")))
        << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("kizárólagosan használja"))) << messages()[0].toStdString();
}

// A store damaged inside (its header whole) opens; the check after opening warns the user.
TEST_F(StartupTest, DamageFoundAfterOpeningIsReported)
{
    const QString folder = listedDatabase();
    const QString store = QDir(folder).filePath(QString::fromLatin1(Database::kStoreFileName));
    {
        QFile f(store);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        // Writes 200 bytes at every 28 KiB step, at 28672, 57344 and so on, while a whole block
        // still fits before the end. The first 28 KiB, and with them the header, stay intact.
        for (qint64 at = 28 * 1024; at + 200 < f.size(); at += 28 * 1024) {
            f.seek(at);
            f.write(QByteArray(200, '\x5a'));
        }
    }
    // The store still opens. The check is on the message shown, whether or not a session came
    // back.
    const std::unique_ptr<Session> s = start(0);
    ASSERT_FALSE(messages().isEmpty());
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("Az adatbázis ellenőrzése hibát talált")))
        << messages()[0].toStdString();
    EXPECT_TRUE(messages()[0].contains(QStringLiteral("zelvanor-karb")));
}

// A folder where the settings file should be is reported before a first start makes anything.
TEST_F(StartupTest, UnreadableSettingsFileIsReportedBeforeAnyDatabaseIsMade)
{
    // A folder at the settings file's path makes the file unreadable.
    ASSERT_TRUE(QDir().mkpath(settingsPath()));
    EXPECT_FALSE(start(0));
    ASSERT_EQ(messages().size(), 1);
    EXPECT_TRUE(messages()[0].startsWith(QStringLiteral("A beállításfájl nem olvasható")))
        << messages()[0].toStdString();
    // The failure comes before the first start would create the default databases.
    EXPECT_FALSE(QFileInfo::exists(QDir(app().UserFolder).filePath(QStringLiteral("Data"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(app().UserFolder).filePath(QStringLiteral("Data_eles"))));
}

// A first start broken off leaves at most an empty default folder (never half a database): the
// next start makes the database in it; no work folder stays behind.
TEST_F(StartupTest, AnEmptyDefaultFolderBecomesADatabase)
{
    const QDir user(app().UserFolder);
    // An empty live database folder, as left by a first start that was broken off.
    ASSERT_TRUE(QDir().mkpath(user.filePath(QStringLiteral("Data_eles"))));
    // Choice 1 picks the live database, which the start creates inside the existing empty folder.
    const std::unique_ptr<Session> s = start(1);
    ASSERT_TRUE(s) << messages().join(u'\n').toStdString();
    EXPECT_EQ(count(*s->db, QStringLiteral("SELECT count(*) FROM felhasznalo")), 1);
    EXPECT_EQ(count(*s->db, QStringLiteral("SELECT count(*) FROM beallit")), 1);
    // The hidden work folders named .zelvanor-uj-* must be gone both beside the default folders
    // and inside the new database.
    EXPECT_EQ(user.entryList({QStringLiteral(".zelvanor-uj-*")}, QDir::Dirs | QDir::Hidden), QStringList());
    EXPECT_EQ(QDir(user.filePath(QStringLiteral("Data_eles")))
                  .entryList({QStringLiteral(".zelvanor-uj-*")}, QDir::Dirs | QDir::Hidden),
              QStringList());
}

namespace {

TEST_F(StartupTest, TheMainWindowReadsTheLanguageFileOrWritesItWithKiir)
{
    listedDatabase();
    const QString language = dir.filePath(QStringLiteral("nyelv.lng"));
    // The settings file names the language file that the main window reads its texts from.
    IniFile(settingsPath()).writeText(QStringLiteral("Nyelv"), QStringLiteral("NyelviFile"), language);
    // The language file's caption replaces the built-in window title.
    writeFile(language, "[frm_Main]\r\nCaption=Membership register\r\n");
    {
        const std::unique_ptr<Session> s = start(0);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->main->windowTitle(), QStringLiteral("Membership register"));
    }
    writeFile(language, {});
    // With the language file empty and export mode on, the main window keeps its built-in texts
    // and writes them into the language file.
    app().ExportLanguageMode = true;
    {
        const std::unique_ptr<Session> s = start(0);
        ASSERT_TRUE(s);
        EXPECT_EQ(s->main->windowTitle(), QStringLiteral("Zelvanor"));
    }
    // The export holds the window caption and the captions of its actions under the window's
    // section.
    const IniDocument written = IniFile(language).read();
    EXPECT_EQ(written.text(QStringLiteral("frm_Main"), QStringLiteral("Caption")), QStringLiteral("Zelvanor"));
    EXPECT_EQ(written.text(QStringLiteral("frm_Main"), QStringLiteral("aUj.Caption")), QStringLiteral("Új sor"));
}

} // namespace
