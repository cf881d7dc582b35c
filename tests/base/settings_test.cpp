// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/appcontext.h"
#include "base/codepage.h"
#include "base/inifile.h"
#include "base/paths.h"
#include "base/settings.h"
#include "support/appfixture.h"
#include "support/errorof.h"

#include <QDir>

using namespace zv;
using zv::test::AppFixture;

namespace {

// Answers the database choice and remembers what it was offered.
struct ScriptedChoice {
    // answer is returned as the index of the chosen entry, and -1 cancels the choice.
    explicit ScriptedChoice(int a) : answer(a) {}
    int answer;
    QStringList names, entries;
    // The returned function captures this, so the ScriptedChoice must outlive every call. Each
    // call keeps only the last names and entries it was offered.
    ChooseDatabaseFn fn()
    {
        return [this](const QStringList& n, const QStringList& e) {
            names = n;
            entries = e;
            return answer;
        };
    }
};

} // namespace

class SettingsTest : public AppFixture {
protected:
    // Reads straight from the settings file on disk, to check what ReadSettings wrote back.
    QString text(const QString& section, const QString& key) const
    {
        return IniFile(settingsPath()).readText(section, key);
    }
    QString user(const QString& sub) const { return QDir(app().UserFolder).filePath(sub); }
};

TEST_F(SettingsTest, EmptyFileGetsTheTwoDefaultDatabases)
{
    // Answer 1 picks the second default database. Each entry has the form "name;folder;", with the
    // folders Data and Data_eles under the user folder. The second entry is also stored on disk as
    // ConStr2.
    ScriptedChoice choice(1);
    ASSERT_TRUE(ReadSettings(choice.fn()));
    EXPECT_EQ(choice.names, QStringList({QStringLiteral("1. Teszt adatbázis"), QStringLiteral("2. Éles adatbázis")}));
    EXPECT_EQ(choice.entries[0], QStringLiteral("1. Teszt adatbázis;%1;").arg(user(QStringLiteral("Data"))));
    EXPECT_EQ(text(QStringLiteral("Adatbazis"), QStringLiteral("ConStr2")),
              QStringLiteral("2. Éles adatbázis;%1;").arg(user(QStringLiteral("Data_eles"))));
    EXPECT_EQ(app().Beall.DatabaseFolder, user(QStringLiteral("Data_eles")));
}

TEST_F(SettingsTest, OldSingleFolderKeyBecomesTheFirstEntry)
{
    // The old Path key under [Database] sits beside an existing ConStr1. After reading, it is the
    // only entry, the old key is gone, and no ConStr2 is added, so the earlier ConStr1 is
    // replaced.
    writeSettings(ToCp1250(QStringLiteral("[Database]\r\nPath=/srv/klub\r\n[Adatbazis]\r\nConStr1=régi;/x;\r\n")));
    ASSERT_EQ(OldDatabaseFolder(settingsPath()), QStringLiteral("/srv/klub"));
    ScriptedChoice choice(0);
    ASSERT_TRUE(ReadSettings(choice.fn()));
    EXPECT_EQ(choice.entries, QStringList{QStringLiteral("1. Éles adatbázis;/srv/klub;")});
    EXPECT_EQ(OldDatabaseFolder(settingsPath()), QString());
    EXPECT_EQ(CatalogueEntry(settingsPath(), 2), QString());
    EXPECT_EQ(app().Beall.DatabaseFolder, QStringLiteral("/srv/klub"));
}

TEST_F(SettingsTest, CatalogueWithOnlyEntryThreeGetsOneAndTwoInKeyOrder)
{
    // Only ConStr3 and ConStr26 exist. The two defaults are offered before entry 3, and ConStr26
    // is not offered at all. Answer 2 picks "Harmadik", so the folder is /db3.
    writeSettings(ToCp1250(QStringLiteral("[Adatbazis]\r\nConStr3=Harmadik;/db3;\r\nConStr26=Túl;/db26;\r\n")));
    ScriptedChoice choice(2);
    ASSERT_TRUE(ReadSettings(choice.fn()));
    EXPECT_EQ(choice.names, QStringList({QStringLiteral("1. Teszt adatbázis"), QStringLiteral("2. Éles adatbázis"),
                                         QStringLiteral("Harmadik")}));
    EXPECT_EQ(app().Beall.DatabaseFolder, QStringLiteral("/db3"));
}

TEST_F(SettingsTest, CancelledChoiceLeavesTheRecordUnread)
{
    // When the choice is cancelled, ReadSettings returns false. Betumeret keeps its default of 9
    // rather than the 12 in the file, and no database folder is set.
    writeSettings("[Alapertek]\r\nBetumeret=12\r\n");
    ScriptedChoice choice(-1);
    EXPECT_FALSE(ReadSettings(choice.fn()));
    EXPECT_EQ(app().Beall.Betumeret, 9);
    EXPECT_EQ(app().Beall.DatabaseFolder, QString());
}

TEST_F(SettingsTest, RecordTakesStoredValuesAndDefaults)
{
    const QString langFile = QDir(dir.path()).filePath(QStringLiteral("magyar.lng"));
    writeFile(langFile, "x");
    // The unreadable Betumeret=abc falls back to 9. The missing Bal, Felul and Szeles keys take 5,
    // 5 and 640, and Html defaults to a folder under the user folder. The language file exists, so
    // it counts as in use.
    writeSettings(ToCp1250(QStringLiteral("[Alapertek]\r\nBetumeret=abc\r\nTeljesKep=0\r\nAlapVaros=Győr\r\n"
                                          "Magas=500\r\n[Nyelv]\r\nNyelviFile=%1\r\n")
                               .arg(langFile)));
    ScriptedChoice choice(0);
    ASSERT_TRUE(ReadSettings(choice.fn()));
    const TBeall& b = app().Beall;
    EXPECT_EQ(b.Betumeret, 9);
    EXPECT_FALSE(b.TeljesKep);
    EXPECT_EQ(b.AlapVaros, QStringLiteral("Győr"));
    EXPECT_EQ(b.Bal, 5);
    EXPECT_EQ(b.Felul, 5);
    EXPECT_EQ(b.Magas, 500);
    EXPECT_EQ(b.Szeles, 640);
    EXPECT_EQ(b.Html, user(QStringLiteral("Html")));
    EXPECT_TRUE(b.LanguageFileInUse);
}

TEST_F(SettingsTest, LanguageFileThatDoesNotExistIsNotUsed)
{
    // The name of a missing language file is kept, but the file is not used.
    writeSettings("[Nyelv]\r\nNyelviFile=/nincs/ilyen.lng\r\n");
    ScriptedChoice choice(0);
    ASSERT_TRUE(ReadSettings(choice.fn()));
    EXPECT_EQ(app().Beall.NyelviFile, QStringLiteral("/nincs/ilyen.lng"));
    EXPECT_FALSE(app().Beall.LanguageFileInUse);
}

TEST_F(SettingsTest, WriteSettingsStoresRecordAndWindowPlace)
{
    // The existing Html key stays first, and the written keys follow in record order. The four
    // arguments become Bal, Felul, Magas and Szeles, the sections are separated by a blank line,
    // and [Nyelv] comes last.
    writeSettings("[Alapertek]\r\nHtml=/web\r\n");
    TBeall& b = app().Beall;
    b.Betumeret = 10;
    b.TeljesKep = false;
    b.AlapVaros = QStringLiteral("Pécs");
    b.NyelviFile = QStringLiteral("/l.lng");
    WriteSettings(11, 22, 333, 444);
    EXPECT_EQ(readSettings(),
              ToCp1250(QStringLiteral(
                  "[Alapertek]\r\nHtml=/web\r\nBetumeret=10\r\nTeljesKep=0\r\nAlapVaros=Pécs\r\n"
                  "Bal=11\r\nFelul=22\r\nMagas=333\r\nSzeles=444\r\n\r\n[Nyelv]\r\nNyelviFile=/l.lng\r\n")));
}

TEST_F(SettingsTest, WriteCatalogueRenumbersFromOne)
{
    // WriteCatalogue writes the list as ConStr1, ConStr2 and so on, in list order. The old ConStr2
    // and ConStr7 do not come back. ConStr30 stays in the file but is not among the entries
    // ReadCatalogue returns. CatalogueNames takes the text before the first ";".
    writeSettings("[Adatbazis]\r\nConStr2=b;/b;\r\nConStr7=c;/c;\r\nConStr30=kept;/k;\r\n");
    WriteCatalogue(settingsPath(), {QStringLiteral("c;/c;"), QStringLiteral("a;/a;")});
    EXPECT_EQ(ReadCatalogue(settingsPath()), QStringList({QStringLiteral("c;/c;"), QStringLiteral("a;/a;")}));
    EXPECT_EQ(text(QStringLiteral("Adatbazis"), QStringLiteral("ConStr30")), QStringLiteral("kept;/k;"));
    EXPECT_EQ(CatalogueNames(ReadCatalogue(settingsPath())), QStringList({QStringLiteral("c"), QStringLiteral("a")}));
}

TEST_F(SettingsTest, PortableSettingsFileBesideTheProgramWins)
{
    QTemporaryDir program;
    AppContext& ctx = app();
    ctx.ProgramFolder = program.path();
    // With no settings file beside the program, the function returns false and the user folder
    // stays the fixture's folder.
    EXPECT_FALSE(ApplyPortableInstallation(ctx));
    EXPECT_EQ(ctx.UserFolder, dir.path());

    // The file's name is in mixed case and is still found, and SettingsPath becomes that exact
    // file.
    writeFile(QDir(program.path()).filePath(QStringLiteral("zelvanor.INI")), "");
    ASSERT_TRUE(ApplyPortableInstallation(ctx));
    EXPECT_EQ(ctx.UserFolder, program.path());
    EXPECT_EQ(ctx.SettingsPath, QDir(program.path()).filePath(QStringLiteral("zelvanor.INI")));

    ScriptedChoice choice(0);
    ASSERT_TRUE(ReadSettings(choice.fn()));
    // The default database folder then lies under the program folder.
    EXPECT_EQ(app().Beall.DatabaseFolder, QDir(program.path()).filePath(QStringLiteral("Data")));
}

// A user folder named in Greek fits no code page 1250 entry: the catalogue keeps it whole (the
// file turns UTF-8) and the chosen folder is the real one.
TEST_F(SettingsTest, UserFolderOutsideTheCodePageStaysWhole)
{
    app().UserFolder = QDir(dir.path()).filePath(QStringLiteral("Ελένη/Zelvanor"));
    ScriptedChoice choice(0);
    ASSERT_TRUE(ReadSettings(choice.fn()));
    EXPECT_EQ(app().Beall.DatabaseFolder, user(QStringLiteral("Data")));
    // A second read must offer the same entries, so the folder name survives the write and the
    // re-read.
    ScriptedChoice again(0);
    ASSERT_TRUE(ReadSettings(again.fn()));
    EXPECT_EQ(again.entries, choice.entries);
}

// ";" would end the entry inside the folder's name: refused with a clear message, nothing cut.
TEST_F(SettingsTest, FolderWithASemicolonIsNoCatalogueEntry)
{
    app().UserFolder = QDir(dir.path()).filePath(QStringLiteral("a;b/Zelvanor"));
    ScriptedChoice choice(0);
    // errorOf returns the message of the error the call throws.
    const QString message = test::errorOf([&] { ReadSettings(choice.fn()); });
    EXPECT_TRUE(message.contains(QStringLiteral("pontosvesszőt"))) << message.toStdString();
    EXPECT_TRUE(message.contains(app().UserFolder));
    // Nothing is stored as ConStr1 when the entry is refused.
    EXPECT_EQ(text(QStringLiteral("Adatbazis"), QStringLiteral("ConStr1")), QString());
    EXPECT_EQ(MakeCatalogueEntry(QStringLiteral("név"), QStringLiteral("/adat")), QStringLiteral("név;/adat;"));
}
