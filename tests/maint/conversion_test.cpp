// SPDX-License-Identifier: GPL-3.0-or-later
// Bringing over a folder of the earlier generation's tables: every value equal, the upgrade
// applied, the old files untouched, and a damaged or foreign file stopping it with nothing left.
#include "maint/conversion.h"
#include "maint/maintenance.h"
#include "maintfixture.h"
#include "store/field.h"
#include "support/oldfolder.h"

#include <QDateTime>
#include <gtest/gtest.h>

#include <limits>
#include <sys/stat.h>

using namespace zv;
using namespace zv::test;

namespace {

// The largest 32-bit value, used as keys and as Sorszam to check that the top of the range
// converts unchanged.
const int kLargest = std::numeric_limits<qint32>::max();

using Row = QVariantMap;

// Every table of the schema in its earlier form, in code page 1250 and 852, with accents, memos
// longer than their leader, blank dates and numbers next to zeros, and the largest keys.
QList<OldTable> earlierTables()
{
    QList<OldTable> tables;
    OldTable members = OldTable::of(QStringLiteral("ugyfel"));
    // The first row has only its key, the second fills every field, and the third has the largest
    // keys and a memo of 70000 characters.
    members.rows = {
        Row{{"Ugyfel", 1}}, // everything else blank
        Row{{"Ugyfel", 2},
            {"Ugyfel_nev", kAccents},
            {"Sorszam", 0},
            {"Tipus", 0},
            {"Szulhely", "Győr"},
            {"Dat_szul", QDate(1950, 2, 28)},
            {"Telefon", "+36 1 234"},
            {"Cim_irsz", "9021"},
            {"Cim_varos", "Győr"},
            {"Cim_cim", "Árpád út 1."},
            {"Szigszam", "AB123456"},
            {"Dat_tag", QDate(1999, 12, 31)},
            {"Dat_belep", QDate(2000, 1, 1)},
            {"Aktiv", "I"},
            {"anya", "Kiss Ilona"},
            {"Emil", "eva@example.hu"},
            {"Szakosztaly", 3},
            {"Megjegyzes", longText(500)}},
        Row{{"Ugyfel", kLargest},
            {"Ugyfel_nev", "Ő"},
            {"Sorszam", kLargest},
            {"Dat_kilep", QDate(2026, 12, 1)},
            {"Aktiv", "N"},
            {"Megjegyzes", longText(70000)}},
    };
    tables << members;

    // Types and sections are written with code page 852; the other tables use what OldTable::of
    // gives by default.
    OldTable types = OldTable::of(QStringLiteral("tipus"), 852);
    // With the lower-case name, the report lists the table as "tipus.db: 2".
    types.fileName = QStringLiteral("tipus.db"); // the programs wrote both letter cases
    types.rows = {Row{{"Tipus", 1}, {"Tipus_nev", "Rendes tag"}},
                  Row{{"Tipus", 2}, {"Tipus_nev", "Tiszteletbeli ŐŰőű"}}};
    tables << types;

    OldTable sections = OldTable::of(QStringLiteral("szakosztaly"), 852);
    sections.rows = {Row{{"Szakosztaly", 1}, {"Szakosztaly_nev", "Úszás"}},
                     Row{{"Szakosztaly", 20}, {"Szakosztaly_nev", "Vízilabda - felnőtt"}}};
    tables << sections;

    OldTable feeKinds = OldTable::of(QStringLiteral("fiztip"));
    // The old fee kinds have no eseti column; the upgrade fills it, and the main test expects
    // "NN".
    feeKinds.rows = {Row{{"fiztip", 1}, {"fiztip_nev", "Havi tagdíj"}, {"ido", 1}, {"osszeg", 2000}},
                     Row{{"fiztip", 2}, {"fiztip_nev", "Nyári tábor"}, {"ido", 12}, {"osszeg", 0}}};
    tables << feeKinds;

    OldTable assignments = OldTable::of(QStringLiteral("ugyfel_fiztip"));
    assignments.rows = {
        Row{{"ugyfel_fiztip", 1}, {"ugyfel", 2}, {"fiztip", 1}, {"honap", 1}, {"dij", 2000.5}, {"esedekes", "202612"}},
        Row{{"ugyfel_fiztip", kLargest}, {"ugyfel", kLargest}, {"fiztip", 2}, {"dij", 0.0}}};
    tables << assignments;

    OldTable items = OldTable::of(QStringLiteral("dijfizet"));
    items.rows = {Row{{"dijfizet", 1},
                      {"ugyfel", 2},
                      {"fiztip", 1},
                      {"esedekes", "202611"},
                      {"dij", -1.5},
                      {"dat_fizetve", QDate(2026, 11, 30)},
                      {"fizetve", "I"},
                      {"bizonylat", "B-2026/0001"}},
                  Row{{"dijfizet", 2}, {"ugyfel", 2}, {"fiztip", 1}, {"esedekes", "202612"}, {"fizetve", "N"}}};
    tables << items;

    OldTable notes = OldTable::of(QStringLiteral("ugyf_megj"));
    // Note 6 has no date and a memo of 2049 characters. The missing-memo test also checks that
    // this memo survives.
    notes.rows = {
        Row{{"ugyf_megj", 5}, {"ugyfel", 2}, {"datum", QDate(2020, 2, 29)}, {"rovid", "Rövid"}, {"megjegyzes", "x"}},
        Row{{"ugyf_megj", 6}, {"ugyfel", 2}, {"megjegyzes", longText(2049)}}};
    tables << notes;

    OldTable documents = OldTable::of(QStringLiteral("megj"));
    // The path is 200 accented letters long, to check that long non-ASCII text converts whole.
    const QString path = QStringLiteral("C:\\Dokumentumok\\Tagok\\") + QString(200, u'é') + QStringLiteral(".pdf");
    documents.rows = {Row{{"ugyfel", 2}, {"doknev", path}, {"doknev_rovid", "éééé.pdf"}, {"datum", QDate(2021, 3, 4)}},
                      Row{{"ugyfel", 3}, {"doknev", path}}};
    tables << documents;

    OldTable users = OldTable::of(QStringLiteral("felhasznalo"));
    // The passwords are plain here. The upgrade hashes the administrator's; the guest has none,
    // and its password must stay NULL.
    users.rows = {Row{{"felhasznalo", "rendszergazda"},
                      {"felhasznalo_nev", "Rendszergazda"},
                      {"jelszo", "Titok12345"},
                      {"rendszergazda", "I"},
                      {"torzsszerkeszt", "I"}},
                  Row{{"felhasznalo", "vendeg"}, {"rendszergazda", "N"}, {"torzsszerkeszt", "N"}}};
    tables << users;

    OldTable log = OldTable::of(QStringLiteral("naplo"));
    log.spec.fields[1].size = 30; // the login name as typed, longer than today's field
    log.rows = {Row{{"naplo", 1},
                    {"felhasznalo", "rendszergazda"},
                    {"datum", QDateTime(QDate(2020, 2, 1), QTime(1, 0, 1), Qt::UTC)},
                    {"sikeres", "I"}},
                Row{{"naplo", 2}, {"felhasznalo", "egy nagyon hosszú név, 30 kar"}, {"sikeres", "N"}}};
    tables << log;

    OldTable labels = OldTable::of(QStringLiteral("cimke"));
    labels.rows = {
        Row{{"cimke", "Avery 3×8"}, {"felsomargo", 12.5}, {"szelsomargo", 0.0}, {"cimkemagas", 36.0}, {"oszlop", 3}}};
    tables << labels;

    OldTable postal = OldTable::of(QStringLiteral("irsz"));
    postal.rows = {Row{{"Id", 1}, {"irsz", "9021"}, {"varos", "Győr"}},
                   Row{{"Id", 2}, {"irsz", "1011"}, {"varos", "Budapest"}}};
    tables << postal;

    OldTable mail = OldTable::of(QStringLiteral("emil"));
    // The third row repeats the first address. The row count checked in the main test requires
    // both rows to come over.
    mail.rows = {Row{{"emil", "eva@example.hu"}, {"nev", "Kovács Éva"}, {"kuldve", true}, {"csoport", 0}},
                 Row{{"emil", "odon@example.hu"}, {"kuldve", false}}, Row{{"emil", "eva@example.hu"}}};
    tables << mail;

    OldTable owner = OldTable::of(QStringLiteral("tulajdonos"));
    owner.rows = {Row{{"tulajdonos", "Zöld Teknős Sportegyesület"},
                      {"irsz", "9021"},
                      {"varos", "Győr"},
                      {"adoszam", "1234567-1-8"},
                      {"bankszamlaszam", "11700000-00000000-000001"}}};
    tables << owner;
    return tables;
}

// The value the store should hold for what was written into the old table.
QVariant expectedValue(FieldType type, const QVariant& written)
{
    // A NULL and an empty string both expect NULL, while 0 and false are expected as written. A
    // date-time is compared as text, for example "2020-02-01 01:00:01".
    if (written.isNull() || (written.typeId() == QMetaType::QString && written.toString().isEmpty()))
        return {};
    if (type == FieldType::DateTime)
        return written.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return written;
}

QVariant storedValue(FieldType type, const QVariant& stored)
{
    // Converts the stored column back to its field type and formats date-times the same way as
    // expectedValue, so both sides compare as text.
    QVariant typed = typedFromStored(type, stored);
    if (type == FieldType::DateTime && !typed.isNull())
        return typed.toDateTime().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    return typed;
}

class ConversionTest : public MaintFixture {
protected:
    // Writes each table into "regi_klub" under the fixture's folder. A failed mkpath is only an
    // EXPECT, so the writes are still attempted.
    QString oldFolder(const QList<OldTable>& tables)
    {
        QString folder = dir.filePath(QStringLiteral("regi_klub"));
        EXPECT_TRUE(QDir().mkpath(folder));
        for (const OldTable& t : tables)
            t.write(folder);
        return folder;
    }
    // True if a store file exists or there is any entry, hidden ones included, whose name starts
    // with ".zelvanor", such as a work folder.
    static bool leftovers(const QString& folder)
    {
        return QFileInfo::exists(QDir(folder).filePath(QString::fromLatin1(Database::kStoreFileName)))
               || !QDir(folder).entryList({QStringLiteral(".zelvanor*")}, QDir::AllEntries | QDir::Hidden).isEmpty();
    }
};

} // namespace

TEST_F(ConversionTest, EveryValueOfEveryTableComesOverEqual)
{
    const QList<OldTable> tables = earlierTables();
    const QString folder = oldFolder(tables);
    // An unknown .DB file must be reported, while the .PX file must be neither read nor listed as
    // unknown.
    AppFixture::writeFile(QDir(folder).filePath(QStringLiteral("regi_lista.DB")), "a table nobody knows");
    AppFixture::writeFile(QDir(folder).filePath(QStringLiteral("ugyfel.PX")), "an index, never read");
    const auto before = fileHashes(folder);

    QList<int> steps;
    QStringList labels;
    // Progress text may arrive several times during one step. Only the first label after each new
    // step is kept, so the label count equals the number of steps that showed one.
    int begun = 0, labelled = 0; // the step now, and the one the last label was taken in
    JobFeedback feedback;
    feedback.progress.total = [&](int n) { steps << n; };
    feedback.progress.step = [&](int done) { begun = done; };
    feedback.progress.text = [&](const QString& label) {
        if (begun != labelled)
            labels << label;
        labelled = begun;
    };
    const ConversionReport report = ConvertOldFolder(folder, feedback);

    // the old files are as they were, nothing else is left over
    const auto after = fileHashes(folder);
    for (auto it = before.begin(); it != before.end(); ++it)
        EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral(".zelvanor*")}, QDir::AllEntries | QDir::Hidden), QStringList());

    EXPECT_EQ(report.unknownTables, QStringList{QStringLiteral("regi_lista.DB")});
    EXPECT_EQ(report.emptyTables, QStringList()) << "beallit gets its row from the upgrade";
    // total is called once. The 14 tables here make it 16.
    EXPECT_EQ(steps, QList<int>{int(tables.size()) + 2});
    EXPECT_EQ(labels.size(), tables.size() + 2);
    EXPECT_EQ(labels.first(), QStringLiteral("Átvétel: ugyfel.DB"));
    EXPECT_TRUE(report.text().contains(QStringLiteral("tipus.db: 2"))) << report.text().toStdString();
    EXPECT_TRUE(report.text().contains(QStringLiteral("ugyfel.DB: 3")));
    EXPECT_TRUE(report.text().contains(QStringLiteral("A(z) naplo.DB tábla felhasznalo mezőjében 1 érték hosszabb 20 "
                                                      "karakternél; teljes hosszában került át.")))
        << report.text().toStdString();

    // The converted store is opened in the old folder itself, next to the old files.
    Database db(QStringLiteral("regiszter"));
    db.open(Database::connectionParams(folder));
    for (const OldTable& t : tables) {
        SCOPED_TRACE(t.fileName.toStdString());
        // Rows are read in rowid order and matched to the written rows by position, so the
        // conversion must keep row order.
        Statement st(db.handle(), QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(t.def->name));
        ResetGuard guard(st);
        const TableInfo& info = db.tableInfo(t.def->name);
        int r = 0;
        while (st.step()) {
            ASSERT_LT(r, t.rows.size());
            for (int c = 0; c < info.columns.size(); ++c) {
                const QString& name = info.columns[c].name;
                // Fields added by the upgrade, and the password, which it hashes, cannot equal
                // what was written, so they are skipped.
                if (IsUpgradeField(t.def->name, name) || name == u"jelszo")
                    continue; // filled, and hashed, by the upgrade
                EXPECT_EQ(storedValue(info.columns[c].type, st.column(c)),
                          expectedValue(info.columns[c].type, t.rows[r].value(name)))
                    << "row " << r << ", " << name.toStdString();
            }
            ++r;
        }
        // The row counts must match exactly, so no row may be dropped or added.
        EXPECT_EQ(r, t.rows.size());
    }

    // the upgrade of the earlier generation
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(vanbelep) FROM beallit")).toString(), QStringLiteral("I"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT group_concat(eseti, '') FROM fiztip")).toString(), QStringLiteral("NN"));
    // IS NOT also compares NULLs, so every member's ugyfelkod must equal its key and leanynev must
    // be NULL.
    EXPECT_EQ(
        db.scalar(QStringLiteral("SELECT count(*) FROM ugyfel WHERE ugyfelkod IS NOT Ugyfel OR leanynev IS NOT NULL"))
            .toInt(),
        0);
    EXPECT_TRUE(PasswordMatches(
        db.scalar(QStringLiteral("SELECT jelszo FROM felhasznalo WHERE felhasznalo = 'rendszergazda'")).toString(),
        QStringLiteral("Titok12345")));
    EXPECT_TRUE(db.scalar(QStringLiteral("SELECT jelszo FROM felhasznalo WHERE felhasznalo = 'vendeg'")).isNull());
    // an autoincrement key goes on after the largest, never reusing one
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = 'szakosztaly'")).toInt(), 20);
    EXPECT_EQ(db.scalar(QStringLiteral("PRAGMA integrity_check")).toString(), QStringLiteral("ok"));
}

TEST_F(ConversionTest, AutoincrementCounterOfTheOldTableIsKept)
{
    OldTable sections = OldTable::of(QStringLiteral("szakosztaly"));
    sections.rows = {Row{{"Szakosztaly", 3}, {"Szakosztaly_nev", "Úszás"}}};
    // the engine's counter stood at 44: keys up to 44 were given out and deleted since
    QByteArray bytes = sections.writer().records();
    // The altered bytes are what is then written as the table file. The test expects the next new
    // key to be 45, not 4.
    bytes[0x49] = 44;
    const QString folder = dir.filePath(QStringLiteral("regi"));
    QDir().mkpath(folder);
    AppFixture::writeFile(QDir(folder).filePath(QStringLiteral("szakosztaly.DB")), bytes);
    // Called without feedback, since only the resulting store matters here.
    ConvertOldFolder(folder);
    Database db(QStringLiteral("regiszter"));
    db.open(Database::connectionParams(folder));
    db.exec(QStringLiteral("INSERT INTO szakosztaly (Szakosztaly_nev) VALUES ('Új')"));
    EXPECT_EQ(db.scalar(QStringLiteral("SELECT max(Szakosztaly) FROM szakosztaly")).toInt(), 45);
}

TEST_F(ConversionTest, ADamagedOrForeignFileStopsItWithTheFileNamedAndNothingLeft)
{
    struct Case {
        const char* what;
        std::function<void(const QString& folder)> spoil;
        const char* message;
    };
    // Reads the whole file, truncates it to zero and writes the changed bytes back. An ASSERT
    // failure inside the lambda returns only from the lambda.
    const auto rewrite = [](const QString& path, const std::function<QByteArray(QByteArray)>& change) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        const QByteArray changed = change(f.readAll());
        f.resize(0);
        f.write(changed);
    };
    const Case cases[] = {
        {"a truncated table",
         [&](const QString& folder) {
             // Only the first 2148 bytes of the items table are kept.
             rewrite(QDir(folder).filePath(QStringLiteral("dijfizet.DB")),
                     [](const QByteArray& b) { return b.left(2048 + 100); });
         },
         "dijfizet.DB fájl sérült"},
        {"garbage in a table file",
         [](const QString& folder) {
             // The whole types file is replaced by one byte value repeated 9000 times.
             AppFixture::writeFile(QDir(folder).filePath(QStringLiteral("tipus.db")), QByteArray(9000, '\xA5'));
         },
         "tipus.db fájl sérült"},
        {"a memo file cut short",
         [&](const QString& folder) {
             rewrite(QDir(folder).filePath(QStringLiteral("ugyfel.MB")),
                     [](const QByteArray& b) { return b.left(8192); });
         },
         "ugyfel.MB fájl sérült"},
        {"the same key twice",
         [](const QString& folder) {
             // Two rows share Id 5, so the second row is the one named in the error.
             OldTable t = OldTable::of(QStringLiteral("irsz"));
             t.rows = {Row{{"Id", 5}, {"irsz", "1011"}}, Row{{"Id", 5}, {"irsz", "1012"}}};
             t.write(folder);
         },
         "irsz.DB tábla 2. sora nem vehető át"},
        {"a field that cannot go over",
         [](const QString& folder) {
             // The second field is declared Graphic, a binary type that the conversion refuses.
             OldTable t = OldTable::of(QStringLiteral("cimke"));
             t.spec.fields[1].type = ParadoxType::Graphic;
             t.spec.fields[1].size = 10;
             t.write(folder);
         },
         "cimke.DB tábla felsomargo mezője bináris típusú"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a fresh folder. Its hashes are taken after spoiling, so the
        // comparison covers only what the conversion did. The folder is removed at the end so the
        // next case writes to the same path from scratch.
        const QString folder = oldFolder(earlierTables());
        c.spoil(folder);
        const auto before = fileHashes(folder);
        // errorOf gives the error text from the call, and an empty string when it succeeds, as the
        // killed-conversion test relies on.
        const QString error = errorOf([&] { ConvertOldFolder(folder); });
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
        EXPECT_FALSE(leftovers(folder)) << "no half store";
        EXPECT_EQ(fileHashes(folder), before) << "the old files are never changed";
        QDir(folder).removeRecursively();
    }
}

TEST_F(ConversionTest, AFolderWithAStoreOrWithoutOldTablesIsNotConverted)
{
    // A folder that already holds a store is refused.
    const QString store = currentStore();
    EXPECT_TRUE(errorOf([&] { ConvertOldFolder(store); }).contains(QStringLiteral("már van Zelvanor adatbázis")));
    const QString empty = dir.filePath(QStringLiteral("ures"));
    QDir().mkpath(empty);
    // A folder whose only .DB file is unknown counts as having no old tables, and no store file
    // may appear in it.
    AppFixture::writeFile(QDir(empty).filePath(QStringLiteral("valami.DB")), "x");
    EXPECT_TRUE(errorOf([&] {
                    ConvertOldFolder(empty);
                }).contains(QStringLiteral("nincs a program korábbi változatának adatbázisa")));
    EXPECT_FALSE(QFileInfo::exists(QDir(empty).filePath(QString::fromLatin1(Database::kStoreFileName))));
}

TEST_F(ConversionTest, AKilledConversionsWorkFolderIsClearedAndTheNewStoreIsPrivate)
{
    // A 022 umask would leave a new file at 0644, so a 0600 result must come from the conversion
    // itself. The old mask is restored right after.
    const mode_t umask = ::umask(022);
    const QString folder = oldFolder(earlierTables());
    // a conversion killed part-way left its work folder with a half store
    const QString left = QDir(folder).filePath(QStringLiteral(".zelvanor-atalakitas-Ab12Cd"));
    ASSERT_TRUE(QDir().mkpath(left));
    AppFixture::writeFile(QDir(left).filePath(QStringLiteral("zelvanor.sqlite")), "fele");
    // The stale work folder does not stop the conversion, and it is removed along with its half
    // store.
    EXPECT_EQ(errorOf([&] { ConvertOldFolder(folder); }), QString());
    ::umask(umask);
    EXPECT_FALSE(QFileInfo::exists(left));
    struct stat made {};
    ASSERT_EQ(::stat(QFile::encodeName(QDir(folder).filePath(QStringLiteral("zelvanor.sqlite"))).constData(), &made),
              0);
    EXPECT_EQ(made.st_mode & 0777, 0600u);

    // one left after a conversion that later succeeded goes at the next maintenance run
    ASSERT_TRUE(QDir().mkpath(left));
    // Opening a maintenance session is enough to remove a work folder left beside a finished
    // store.
    MaintenanceSession session(folder);
    EXPECT_FALSE(QFileInfo::exists(left));
}

// A missing memo file: the user is asked; with a no nothing is made, with a yes the rest comes
// over with the long texts of that table empty and their rows listed.
TEST_F(ConversionTest, AMissingMemoFileIsAskedAboutAndTheRestConvertsWithThoseTextsEmpty)
{
    // Each answer is tried on its own fresh folder, and the question must be asked exactly once
    // either way.
    for (const bool agree : {false, true}) {
        SCOPED_TRACE(agree ? "yes" : "no");
        const QString folder = oldFolder(earlierTables());
        ASSERT_TRUE(QFile::remove(QDir(folder).filePath(QStringLiteral("ugyfel.MB"))));
        QStringList asked;
        JobFeedback feedback;
        feedback.ask = [&](const QString& question) {
            asked << question;
            return agree;
        };
        if (!agree) {
            const QString error = errorOf([&] { ConvertOldFolder(folder, feedback); });
            EXPECT_TRUE(error.contains(QStringLiteral("hiányzik a jegyzetfájl: ugyfel.MB"))) << error.toStdString();
            EXPECT_FALSE(leftovers(folder));
        } else {
            // Only rows 2 and kLargest had member memo text, so only their keys are listed; row 1,
            // without a memo, is not.
            const QString report = ConvertOldFolder(folder, feedback).text();
            EXPECT_TRUE(
                report.contains(QStringLiteral("A(z) ugyfel.DB táblából 2 sor hosszú szövegei üresen kerültek át, "
                                               "mert hiányzik a(z) ugyfel.MB jegyzetfájl. A sorok kulcsa: 2, %1")
                                    .arg(kLargest)))
                << report.toStdString();
            Database db(QStringLiteral("regiszter"));
            db.open(Database::connectionParams(folder));
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM ugyfel")).toInt(), 3);
            // Every member memo is NULL, yet the names still arrived, with their accents.
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT count(*) FROM ugyfel WHERE Megjegyzes IS NOT NULL")).toInt(), 0);
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT Ugyfel_nev FROM ugyfel WHERE Ugyfel = 2")).toString(), kAccents);
            EXPECT_EQ(db.scalar(QStringLiteral("SELECT length(megjegyzes) FROM ugyf_megj WHERE ugyf_megj = 6")).toInt(),
                      2049)
                << "the other tables' memo files are read as ever";
        }
        ASSERT_EQ(asked.size(), 1);
        EXPECT_TRUE(asked[0].contains(QStringLiteral("ugyfel.MB (a(z) ugyfel.DB táblához)"))) << asked[0].toStdString();
        QDir(folder).removeRecursively();
    }
}
