// SPDX-License-Identifier: GPL-3.0-or-later
// New databases: the empty one, the demo, the initial password.
#include "admin/demodata.h"
#include "adminfixture.h"

#include "base/appcontext.h"
#include "base/error.h"
#include "base/inifile.h"
#include "store/table.h"

#include <QFileInfo>
#include <gtest/gtest.h>

using namespace zv;

namespace {

// Adds nothing to DatabaseFixture and only gives these tests their own suite name; they use the
// fixture's `db`, `folder`, `dir`, `count`, `addUser`-style helpers and settings file as they
// stand.
class NewDatabaseTest : public test::DatabaseFixture {};

// Reads the stored password value of the 'rendszergazda' user through Database::scalar. It takes
// the Database by reference, so it works both on the fixture's connection and on the local ones
// opened in the last test. Callers never compare the value with plain text, only through
// PasswordMatches.
QString adminHash(Database& db)
{
    return db.scalar(QStringLiteral("SELECT jelszo FROM felhasznalo WHERE felhasznalo = 'rendszergazda'")).toString();
}

} // namespace

// Checks the database the fixture opened: the full irsz table, exactly one beallit row with
// vanbelep 'N', exactly one user with both flags 'I' and the password "admin", and no rows in any
// of the ten listed tables.
TEST_F(NewDatabaseTest, EmptyDatabaseHasPostalCodesLoginOffAndAdministratorOnly)
{
    // The plain row count and the distinct Id count at 35 must both be 3571, so no two irsz rows
    // share an Id. The two lookups in between check that town names with accented letters come
    // back intact.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM irsz")), 3571);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT varos FROM irsz WHERE irsz = '6720'")).toString(),
              QStringLiteral("Szeged"));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT varos FROM irsz WHERE irsz = '8000'")).toString(),
              QStringLiteral("Székesfehérvár"));
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT Id) FROM irsz")), 3571);

    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM beallit")), 1);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT vanbelep FROM beallit")).toString(), QStringLiteral("N"));

    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM felhasznalo")), 1);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM felhasznalo WHERE felhasznalo = 'rendszergazda' "
                                   "AND rendszergazda = 'I' AND torzsszerkeszt = 'I'")),
              1);
    // The stored value and the plain text go to PasswordMatches, so the check holds for whatever
    // form CreateDatabase stores, as long as PasswordMatches accepts it.
    EXPECT_TRUE(PasswordMatches(adminHash(*db), QStringLiteral("admin")));

    // Each name is put into the statement with QLatin1String and streamed after a failing
    // expectation, so the report shows which table was not empty.
    for (const char* table : {"ugyfel", "tipus", "szakosztaly", "fiztip", "cimke", "tulajdonos", "ugyfel_fiztip",
                              "dijfizet", "ugyf_megj", "naplo"})
        EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM %1").arg(QLatin1String(table))), 0) << table;
}

TEST_F(NewDatabaseTest, DemoDatabaseHoldsAWholeSmallClub)
{
    // Set before CreateDatabase so the demo content is built against this day. The checks at 78
    // compare with '2025-03-14', and those at 82 and 87 compare with the month '202503'.
    app().fixedToday = QDate(2025, 3, 14);
    const QString demoFolder = QDir(dir.path()).filePath(QStringLiteral("demo"));
    CreateDatabase(demoFolder, QStringLiteral("admin"), NewDatabaseContent::Demo);
    // From here on the fixture's connection reads the new demo folder, not the empty database it
    // opened first.
    db->open(Database::connectionParams(demoFolder));

    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tulajdonos WHERE tulajdonos IS NOT NULL AND cim IS NOT NULL "
                                   "AND adoszam IS NOT NULL AND bankszamlaszam IS NOT NULL")),
              1);
    // The expected counts come from the same name lists the demo builder exposes, so changing
    // DemoSectionNames or DemoTypeNames needs no change here.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM szakosztaly")), DemoSectionNames().size());
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM tipus")), DemoTypeNames().size());
    EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM fiztip")), 3);
    // Among the three or more fiztip rows, exactly one has eseti 'I'.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM fiztip WHERE eseti = 'I'")), 1);
    EXPECT_GE(count(QStringLiteral("SELECT count(*) FROM cimke")), 2);

    // `members` must lie between 30 and 40 inclusive. It is reused as the expected unique Sorszam
    // count at 80 and as the record count read through Table at 95.
    const int members = count(QStringLiteral("SELECT count(*) FROM ugyfel"));
    EXPECT_GE(members, 30);
    EXPECT_LE(members, 40);
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM ugyfel WHERE Aktiv = 'N' AND Dat_kilep IS NOT NULL")), 0);
    // Every ugyfel's Cim_irsz and Cim_varos must appear together in one irsz row. Picking a code
    // and a town separately would fail this even when both exist in irsz.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ugyfel u WHERE NOT EXISTS "
                                   "(SELECT 1 FROM irsz i WHERE i.irsz = u.Cim_irsz AND i.varos = u.Cim_varos)")),
              0)
        << "every address has a known postal code and town";
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ugyfel WHERE Tipus NOT IN (SELECT Tipus FROM tipus) "
                                   "OR Szakosztaly NOT IN (SELECT Szakosztaly FROM szakosztaly)")),
              0);
    // Dat_szul must come before Dat_tag, and Dat_tag must not be after the pinned day. The
    // comparison is on text, which orders dates correctly only when they are stored as
    // 'YYYY-MM-DD'.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM ugyfel WHERE Dat_szul >= Dat_tag OR Dat_tag > '2025-03-14'")),
              0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(DISTINCT Sorszam) FROM ugyfel")), members);

    // esedekes is compared as 'YYYYMM' text. ugyfel_fiztip must have some month at or after March
    // 2025, while dijfizet at 87 must have none.
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM ugyfel_fiztip WHERE esedekes >= '202503'")), 0);
    // Paid items must carry both dat_fizetve and bizonylat. Unpaid ones at 86 have no dat_fizetve.
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM dijfizet WHERE fizetve = 'I' AND dat_fizetve IS NOT NULL "
                                   "AND bizonylat IS NOT NULL")),
              0);
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM dijfizet WHERE fizetve = 'N' AND dat_fizetve IS NULL")), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM dijfizet WHERE esedekes >= '202503'")), 0)
        << "items only for months already generated";
    EXPECT_GT(count(QStringLiteral("SELECT count(*) FROM ugyf_megj")), 0);

    // the data layer reads it back with its own types
    Table table(*db, QStringLiteral("ugyfel"));
    // The order index is named before open(), so the records are read through idx_ugyfel_nev as it
    // exists in the demo database.
    table.setOrderIndex(QStringLiteral("idx_ugyfel_nev"));
    table.open();
    EXPECT_EQ(table.recordCount(), members);
    // The current record's Dat_szul is turned into a QDate; a valid date shows the stored text
    // converts back through the data layer's own types.
    EXPECT_TRUE(table.fieldByName(QStringLiteral("Dat_szul")).asDate().isValid());

    // The demo keeps the full irsz table and leaves login off, just like the empty database.
    EXPECT_EQ(count(QStringLiteral("SELECT count(*) FROM irsz")), 3571);
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT vanbelep FROM beallit")).toString(), QStringLiteral("N"));
}

// Two calls with the same count, seed 7u and day must give the same name, street and birth date at
// every index. Any use of the clock or of unseeded randomness would break this.
TEST_F(NewDatabaseTest, DemoMembersAreTheSameForTheSameSeedAndDay)
{
    const auto a = MakeDemoMembers(50, 7u, QDate(2025, 1, 1));
    const auto b = MakeDemoMembers(50, 7u, QDate(2025, 1, 1));
    // Stops the test if the count is not 50, before the loop indexes into both lists.
    ASSERT_EQ(a.size(), 50u);
    for (size_t i = 0; i < a.size(); ++i)
        EXPECT_TRUE(a[i].name == b[i].name && a[i].street == b[i].street && a[i].born == b[i].born) << i;
}

// Without a KezdoJelszo entry the result is "admin". After the key is written under Alapertek, the
// next call returns the new text, so a value read earlier is not kept.
TEST_F(NewDatabaseTest, InitialPasswordComesFromTheSettingsFile)
{
    EXPECT_EQ(InitialPassword(), QStringLiteral("admin"));
    IniFile(settingsPath())
        .writeText(QStringLiteral("Alapertek"), QStringLiteral("KezdoJelszo"), QStringLiteral("Tavasz2025!"));
    EXPECT_EQ(InitialPassword(), QStringLiteral("Tavasz2025!"));
}

TEST_F(NewDatabaseTest, FolderThatHoldsADatabaseIsRefusedAndKept)
{
    // 'I' differs from the 'N' a new database gets, so it marks this database as the one already
    // in the folder.
    db->exec(QStringLiteral("UPDATE beallit SET vanbelep = 'I'"));
    db->close();
    // The connection is closed first and reopened at 124, so the check at 125 reads the folder
    // afresh. A marker still 'I' there shows the folder was neither overwritten nor made again.
    EXPECT_THROW(CreateDatabase(folder, QStringLiteral("x")), Error);
    db->open(Database::connectionParams(folder));
    EXPECT_EQ(db->scalar(QStringLiteral("SELECT vanbelep FROM beallit")).toString(), QStringLiteral("I"));
}

// Once the first start has made its databases with it, the initial password is in no file as
// text any more.
TEST_F(NewDatabaseTest, TheInitialPasswordLeavesTheSettingsFileOnceADatabaseHoldsIt)
{
    IniFile(settingsPath())
        .writeText(QStringLiteral("Alapertek"), QStringLiteral("KezdoJelszo"), QStringLiteral("Tisza2025"));
    // A second key in the same section, used to check that removing KezdoJelszo leaves the other
    // entries in place.
    IniFile(settingsPath()).writeText(QStringLiteral("Alapertek"), QStringLiteral("Betumeret"), QStringLiteral("9"));
    CreateDefaultDatabases();
    // readSettings returns the raw file text. Neither the key name nor its value may occur
    // anywhere in it.
    EXPECT_FALSE(readSettings().contains("KezdoJelszo"));
    EXPECT_FALSE(readSettings().contains("Tisza2025"));
    EXPECT_TRUE(readSettings().contains("Betumeret=9")) << "the other keys stay";
    // CreateDefaultDatabases makes both folders under UserFolder, and each must hold the password
    // taken from the settings file instead of the "admin" default.
    for (const char* made : {"Data", "Data_eles"}) {
        // A separate Database named "uj" that shadows the fixture's `db` inside the loop, opened
        // once on each made folder.
        Database db(QStringLiteral("uj"));
        db.open(Database::connectionParams(QDir(app().UserFolder).filePath(QString::fromLatin1(made))));
        EXPECT_TRUE(PasswordMatches(adminHash(db), QStringLiteral("Tisza2025"))) << made;
    }
}
