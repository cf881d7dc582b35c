// SPDX-License-Identifier: GPL-3.0-or-later
// Table data sets: field rules, states, navigation, order, locate, derived fields, formats,
// refresh and notifications.
#include "base/error.h"
#include "store/collation.h"
#include "store/filter.h"
#include "store/schema.h"
#include "store/statement.h"
#include "store/table.h"
#include "support/datatest.h"

#include <QSignalSpy>
#include <algorithm>
#include <limits>

using namespace zv;
using zv::test::StoreTest;

// Every TEST_P below runs once for each backend parameter, as INSTANTIATE_ON_BOTH_BACKENDS at the
// end sets up. Each run gets db, sql() and location from StoreTest, and errorOf returns the
// message raised by the callable it is given.
class TableTest : public zv::test::OnBothBackends<StoreTest> {};
using zv::test::errorOf;

namespace {

// Reads one field's display text for every row by index through displayTextAt rather than by
// moving the cursor. A data set with zero records gives an empty list.
QStringList column(DataSet& ds, const QString& field)
{
    QStringList values;
    for (int r = 0; r < ds.recordCount(); ++r)
        values << ds.fieldByName(field).displayTextAt(r);
    return values;
}

} // namespace

// Each case inserts a row, sets one field, posts, and then checks two things: the value the field
// reports and what a direct SELECT returns. The two differ where the store keeps another form,
// such as a date stored as "yyyy-MM-dd" text or an integer read back as qint64.
TEST_P(TableTest, FieldValuesFollowTheTypeRules)
{
    struct Case {
        const char* field;
        QVariant input;
        // Null here means the field must also report isNull() after the post.
        QVariant typed;  // what the field gives back after the post
        QVariant stored; // what the store holds
    };
    // Worked examples: "1234567" into the five-character Cim_irsz comes back as "12345". " 42 " is
    // trimmed to 42, and a QDateTime keeps only its date.
    const std::vector<Case> cases = {
        {"Cim_irsz", QString("1234567"), QString("12345"), QString("12345")}, // Alpha 5 cuts
        {"Ugyfel_nev", QString(""), QVariant(), QVariant()},                  // empty text is null
        {"Ugyfel_nev", QString("Árpád Ödön"), QString("Árpád Ödön"), QString("Árpád Ödön")},
        {"Sorszam", QString(" 42 "), 42, qint64(42)},
        {"Sorszam", 7.0, 7, qint64(7)},
        {"Dat_szul", QDate(1980, 2, 29), QDate(1980, 2, 29), QString("1980-02-29")},
        {"Dat_tag", QString("2024.05.10."), QDate(2024, 5, 10), QString("2024-05-10")},
        // the stored form keeps four-digit years and two-digit months and days at the edges
        {"Dat_tag", QDate(1, 1, 1), QDate(1, 1, 1), QString("0001-01-01")},
        {"Dat_tag", QDate(999, 10, 5), QDate(999, 10, 5), QString("0999-10-05")},
        {"Dat_tag", QDate(9999, 12, 31), QDate(9999, 12, 31), QString("9999-12-31")},
        {"Dat_belep", QDateTime(QDate(2024, 3, 5), QTime(23, 59)), QDate(2024, 3, 5), QString("2024-03-05")},
        {"Dat_tag", QString(""), QVariant(), QVariant()},
        {"Megjegyzes", QString("hosszú\nszöveg"), QString("hosszú\nszöveg"), QString("hosszú\nszöveg")},
    };
    Table t(db, "ugyfel");
    t.open();
    // Each case gets the next Ugyfel key, so no insert collides with an earlier one.
    int key = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.input.toString().toStdString());
        t.insert();
        t.fieldByName("Ugyfel").setValue(key);
        t.fieldByName(c.field).setValue(c.input);
        t.post();
        EXPECT_EQ(t.fieldByName(c.field).value(), c.typed);
        EXPECT_EQ(t.fieldByName(c.field).isNull(), c.typed.isNull());
        // Reads past the data set straight from the database, so the conversion to the stored form
        // is checked and not only the field's own value.
        const QVariant stored = db.scalar(QString("SELECT %1 FROM ugyfel WHERE Ugyfel = %2").arg(c.field).arg(key));
        EXPECT_EQ(stored, c.stored);
        ++key;
    }

    // Each refusal must raise an error whose message contains the given text.
    struct Refusal {
        const char* field;
        QVariant input;
        const char* message;
    };
    const std::vector<Refusal> refusals = {
        {"Sorszam", QString("12a"), "nem egész szám"},
        {"Sorszam", qint64(3000000000LL), "számtartományon"},
        {"Dat_tag", QString("2024.13.01"), "nem érvényes dátum"},
        {"Dat_tag", QString("12024.01.01"), "nem érvényes dátum"},
        {"Dat_tag", QDate(10000, 1, 1), "nem érvényes dátum"},
        {"Ugyfel_nev", QVariant(), "csak szerkesztés közben"},
    };
    // Every case but the last assigns in Edit state. The last one assigns in Browse, so the
    // refusal it expects comes from the state, not from the value.
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.field);
        if (QString(r.message) != "csak szerkesztés közben")
            t.edit();
        // 3000000000 lies above the 32-bit maximum of 2147483647, so Sorszam refuses it.
        // "12024.01.01" and QDate(10000, 1, 1) both go past the four-digit years that the stored
        // form keeps.
        EXPECT_TRUE(errorOf([&] { t.fieldByName(r.field).setValue(r.input); }).contains(r.message));
        // cancel returns the table to Browse so the next case starts clean. It is also reached in
        // Browse after the last case and must not raise there.
        t.cancel();
    }

    Table fees(db, "fiztip");
    fees.open();
    fees.insert();
    // The fiztip key is filled by the store, so setting it by hand is refused even while
    // inserting.
    EXPECT_TRUE(errorOf([&] { fees.fieldByName("fiztip").setValue(5); }).contains("nem módosítható"));
    // A space between digit groups is accepted, giving 12500, but the comma in "12,5" makes the
    // text no integer.
    fees.fieldByName("osszeg").setValue(QString("12 500"));
    EXPECT_TRUE(errorOf([&] { fees.fieldByName("osszeg").setValue(QString("12,5")); }).contains("nem egész szám"));
    fees.post();
    // The table starts empty here, so the first key the store gives is 1.
    EXPECT_EQ(fees.fieldByName("fiztip").asInteger(), 1); // assigned by the store
    EXPECT_EQ(fees.fieldByName("osszeg").asInteger(), 12500);
    EXPECT_EQ(fees.fieldByName("ido").asInteger(), 0); // null reads as 0
    EXPECT_EQ(fees.fieldByName("fiztip_nev").asString(), "");
    EXPECT_FALSE(fees.fieldByName("eseti").asBoolean());

    // an amount must be a finite number
    Table assignments(db, "ugyfel_fiztip");
    assignments.open();
    assignments.insert();
    // Both spellings of non-finite values as text and a real double infinity are refused.
    for (const QVariant& bad : {QVariant(QString("inf")), QVariant(QString("NaN")), QVariant(QString("-Infinity")),
                                QVariant(std::numeric_limits<double>::infinity())}) {
        EXPECT_TRUE(errorOf([&] { assignments.fieldByName("dij").setValue(bad); }).contains("nem szám"))
            << bad.toString().toStdString();
    }
    assignments.cancel();
}

// recNo counts rows from 1 and reads 0 when the data set is closed or empty.
TEST_P(TableTest, NavigationStatesAndPositions)
{
    sql("INSERT INTO tipus VALUES (1, 'egy'), (2, 'kettő'), (3, 'három')");
    // The ".db" suffix still opens the tipus table, as the three rows inserted above show.
    Table t(db, "tipus.db");
    EXPECT_EQ(t.state(), DataSet::State::Inactive);
    EXPECT_EQ(t.recordCount(), 0);
    t.open();
    EXPECT_EQ(t.state(), DataSet::State::Browse);
    EXPECT_EQ(t.recordCount(), 3);

    QStringList seen;
    // The last next() sets eof without leaving row 3, which is what ends the loop.
    for (t.first(); !t.eof(); t.next())
        seen << QString("%1:%2").arg(t.recNo()).arg(t.fieldByName("tipus_nev").asString());
    EXPECT_EQ(seen, (QStringList{"1:egy", "2:kettő", "3:három"}));
    EXPECT_EQ(t.recNo(), 3); // next() on the last row stays there

    t.prior();
    EXPECT_EQ(t.recNo(), 2);
    t.first();
    // prior() on the first row sets bof and stays on row 1.
    t.prior();
    EXPECT_TRUE(t.bof());
    EXPECT_EQ(t.recNo(), 1);
    // A row index past the end lands on the last row.
    t.moveTo(99);
    EXPECT_EQ(t.recNo(), 3);

    t.edit();
    EXPECT_EQ(t.state(), DataSet::State::Edit);
    t.fieldByName("tipus_nev").setValue("HÁROM");
    // displayTextAt takes a 0-based row index, so index 2 is the current row 3, and it shows the
    // unposted edit.
    EXPECT_EQ(t.fieldByName("tipus_nev").displayTextAt(2), "HÁROM"); // the grid shows the edit
    t.cancel();
    EXPECT_EQ(t.fieldByName("tipus_nev").asString(), "három");

    t.edit();
    t.fieldByName("tipus_nev").setValue("3-as");
    t.first(); // moving posts
    EXPECT_EQ(t.state(), DataSet::State::Browse);
    // The implicit post reached the store, not just the buffer.
    EXPECT_EQ(db.scalar("SELECT tipus_nev FROM tipus WHERE tipus = 3").toString(), "3-as");

    t.last();
    // Removing the last row leaves the cursor on the new last row, recNo 2.
    t.remove();
    EXPECT_EQ(t.recordCount(), 2);
    EXPECT_EQ(t.recNo(), 2);
    t.close();
    EXPECT_EQ(t.recNo(), 0);

    // The rows are deleted behind the data set; reopening reads the now empty table.
    sql("DELETE FROM tipus");
    t.open();
    EXPECT_TRUE(t.isEmpty());
    EXPECT_TRUE(t.eof());
    EXPECT_EQ(t.recNo(), 0);
    EXPECT_TRUE(t.fieldByName("tipus").isNull());
    // On an empty table remove() and edit() raise errors instead of doing nothing.
    EXPECT_TRUE(errorOf([&] { t.remove(); }).contains("Nincs törölhető sor"));
    EXPECT_TRUE(errorOf([&] { t.edit(); }).contains("Nincs szerkeszthető sor"));
    // An insert cancelled on an empty table leaves no row behind.
    t.insert();
    t.cancel(); // nothing stays behind
    EXPECT_TRUE(t.isEmpty());
}

// Worked order: "Aba" < "ábel" < "Ada", because á sorts with a and the next letters decide.
// "Cukor" < "csaba" because cs is a letter of its own after c. Likewise o < ö and z < zs.
TEST_P(TableTest, OrdersNamesInHungarianAlphabeticalOrderWithoutRegardToCase)
{
    const QStringList names{"Ada", "csaba", "ábel", "Aba", "Cukor", "zsolt", "Zoltán", "éva", "Emil", "Öcsi", "Ottó"};
    int key = 1;
    // The comma operator advances the key after each insert. Sorszam is 100 - key, so ordering by
    // Sorszam reverses the insertion order.
    for (const QString& n : names)
        db.exec("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam) VALUES (:k, :n, :s)",
                {{"k", key}, {"n", n}, {"s", 100 - key}}),
            ++key;
    Table t(db, "ugyfel");
    // The lower-case name resolves to the field Ugyfel_nev.
    t.setOrderFields("ugyfel_nev");
    t.open();
    EXPECT_EQ(column(t, "Ugyfel_nev"),
              (QStringList{"Aba", "ábel", "Ada", "Cukor", "csaba", "Emil", "éva", "Ottó", "Öcsi", "Zoltán", "zsolt"}));

    // Switching the order keeps the current row.
    t.locate("Ugyfel_nev", "Cukor");
    t.setOrderFields("Sorszam");
    EXPECT_EQ(t.fieldByName("Ugyfel_nev").asString(), "Cukor");
    // By Sorszam, Ottó (key 11, Sorszam 89) is now row 0, while the cursor stays on Cukor.
    EXPECT_EQ(t.fieldByName("Ugyfel_nev").displayTextAt(0), "Ottó");
    t.setOrderIndex("idx_ugyfel_nev");
    EXPECT_EQ(t.fieldByName("Ugyfel_nev").asString(), "Cukor");
    // Aba, ábel, Ada, Cukor: Cukor is the fourth name in this order.
    EXPECT_EQ(t.recNo(), 4);
    // Asking to order by a field the table cannot order by raises an error.
    EXPECT_TRUE(errorOf([&] { t.setOrderFields("tipus_nev"); }).contains("nem rendezhető"));
}

// Worked order for idx_datum_desc: member 1's note comes first, then member 2's notes from the
// latest date down, with the undated one last. Of the two notes on 2024-03-01, the later-inserted
// one comes first here.
TEST_P(TableTest, OrdersByIndexFieldListsAndMonthsAcrossAYearEnd)
{
    sql("INSERT INTO ugyf_megj (ugyfel, datum, rovid) VALUES (2, '2024-01-05', 'régi'), "
        "(2, '2024-03-01', 'új'), (2, NULL, 'dátum nélkül'), (1, '2024-02-01', 'másik tagé'), "
        "(2, '2024-03-01', 'új, később írva')");
    Table notes(db, "ugyf_megj");
    notes.setOrderIndex("idx_datum_desc");
    notes.open();
    EXPECT_EQ(column(notes, "rovid"), (QStringList{"másik tagé", "új, később írva", "új", "régi", "dátum nélkül"}));

    sql("INSERT INTO megj VALUES (2, 'b.doc', 'b', NULL), (1, 'z.doc', 'z', NULL), (1, 'Á.doc', 'Á', NULL)");
    Table docs(db, "megj");
    // A semicolon separates order fields. Within member 1, "Á.doc" comes before "z.doc" because Á
    // sorts with A.
    docs.setOrderFields("ugyfel;doknev");
    docs.open();
    EXPECT_EQ(column(docs, "doknev_rovid"), (QStringList{"Á", "z", "b"}));

    // esedekes holds yyyyMM text, so text order matches time order across the year end, with
    // 202312 before 202401.
    sql("INSERT INTO ugyfel_fiztip (ugyfel, esedekes) VALUES (1, '202401'), (2, '202312'), (3, '202402'), (4, "
        "'202311')");
    Table due(db, "ugyfel_fiztip");
    due.setOrderFields("esedekes");
    due.open();
    EXPECT_EQ(column(due, "esedekes"), (QStringList{"202311", "202312", "202401", "202402"}));
}

// A posted row moves to its place in the order, and the cursor follows it.
TEST_P(TableTest, PostedRowsTakeTheirPlaceInTheOrder)
{
    sql("INSERT INTO szakosztaly (szakosztaly_nev) VALUES ('Futás'), ('Kosárlabda'), ('Úszás')");
    Table t(db, "szakosztaly");
    t.setOrderFields("szakosztaly_nev");
    t.open();
    QSignalSpy posted(&t, &DataSet::afterPost);
    QSignalSpy scrolled(&t, &DataSet::afterScroll);
    t.insert();
    t.fieldByName("szakosztaly_nev").setValue("Judo");
    t.post();
    // One post gives exactly one afterPost and one afterScroll.
    EXPECT_EQ(posted.count(), 1);
    EXPECT_EQ(scrolled.count(), 1);
    EXPECT_EQ(t.recNo(), 2);
    // Three rows came before, so the store assigns key 4.
    EXPECT_EQ(t.fieldByName("szakosztaly").asInteger(), 4);
    EXPECT_EQ(column(t, "szakosztaly_nev"), (QStringList{"Futás", "Judo", "Kosárlabda", "Úszás"}));

    // Renaming Judo to Vívás moves it from row 2 to the end.
    t.edit();
    t.fieldByName("szakosztaly_nev").setValue("Vívás");
    t.post();
    EXPECT_EQ(t.recNo(), 4);
    EXPECT_EQ(t.fieldByName("szakosztaly_nev").asString(), "Vívás");
    EXPECT_EQ(column(t, "szakosztaly_nev"), (QStringList{"Futás", "Kosárlabda", "Úszás", "Vívás"}));

    // a change that leaves the row between its neighbours keeps its place
    t.first();
    t.next();
    t.edit();
    t.fieldByName("szakosztaly_nev").setValue("Kézilabda");
    t.post();
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(column(t, "szakosztaly_nev"), (QStringList{"Futás", "Kézilabda", "Úszás", "Vívás"}));
    // one that makes it equal to another row's goes by the key: after "Futás" (1), before "Kézilabda"
    t.next();
    t.edit();
    t.fieldByName("szakosztaly_nev").setValue("futás");
    t.post();
    EXPECT_EQ(t.recNo(), 2);
    EXPECT_EQ(column(t, "szakosztaly_nev"), (QStringList{"Futás", "futás", "Kézilabda", "Vívás"}));
}

// A failed post keeps the Insert state and every typed value, so the row can be corrected and
// posted again.
TEST_P(TableTest, KeysAlreadyTakenAreRefusedAndTheTypedRowKept)
{
    sql("INSERT INTO megj VALUES (5, '/home/klub/level.doc', 'level.doc', '2024-05-10')");
    Table t(db, "megj");
    t.open();
    t.insert();
    t.fieldByName("ugyfel").setValue(5);
    t.fieldByName("doknev").setValue("/home/klub/level.doc");
    t.fieldByName("doknev_rovid").setValue("level.doc");
    const QString message = errorOf([&] { t.post(); });
    // The message names the conflicting key fields with their values.
    EXPECT_TRUE(message.startsWith("Kulcsütközés: a(z) megj táblában már van sor ezzel a kulccsal"))
        << message.toStdString();
    EXPECT_TRUE(message.contains("ugyfel = 5"));
    EXPECT_EQ(t.state(), DataSet::State::Insert);
    EXPECT_EQ(t.fieldByName("doknev").asString(), "/home/klub/level.doc");
    // Changing one key field is enough to make the key new.
    t.fieldByName("doknev").setValue("/home/klub/masik.doc");
    t.post();
    EXPECT_EQ(t.recordCount(), 2);

    Table labels(db, "cimke");
    labels.open();
    labels.insert();
    // Posting a cimke row with its key field left empty is refused by name.
    EXPECT_TRUE(errorOf([&] { labels.post(); }).contains("A(z) cimke mező nem maradhat üres"));
    labels.cancel();
}

TEST_P(TableTest, FiltersBecomeConditionsOnTheTable)
{
    sql("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Szakosztaly, Tipus, Aktiv) VALUES "
        "(1, 'A', 3, 2, 'I'), (2, 'B', 3, 2, 'N'), (3, 'C', 3, 1, 'I'), (4, 'D', 4, 2, 'I'), (5, 'E', 3, 2, NULL),"
        "(17, 'Q', 3, 2, 'I')");
    Table t(db, "ugyfel");
    t.setOrderFields("ugyfel_nev");
    t.setFilter("(szakosztaly=3) and (tipus=2) and (aktiv='I')");
    // A filter set before open does nothing until setFiltered(true).
    t.open();
    EXPECT_EQ(t.recordCount(), 6); // not filtered yet
    t.setFiltered(true);
    // Only A (key 1) and Q (key 17) have section 3, type 2 and aktiv 'I'.
    EXPECT_EQ(column(t, "Ugyfel_nev"), (QStringList{"A", "Q"}));
    // The field name matches without regard to case.
    t.setFilter("UGYFEL=17");
    EXPECT_EQ(column(t, "Ugyfel_nev"), (QStringList{"Q"}));
    t.setFilter("not (aktiv='I')");
    // "not" yields B ('N') and E (NULL). A null aktiv counts as not equal to 'I' instead of
    // dropping out.
    EXPECT_EQ(column(t, "Ugyfel_nev"), (QStringList{"B", "E"}));
    t.setFilter("aktiv=''");
    // Empty text compares like null, so only E's NULL matches.
    EXPECT_EQ(column(t, "Ugyfel_nev"), (QStringList{"E"}));
    EXPECT_TRUE(errorOf([&] { t.setFilter("nincs=1"); }).contains("ismeretlen mező"));
    EXPECT_TRUE(errorOf([&] { t.setFilter("ugyfel='x'"); }).contains("nem egész szám"));
    EXPECT_EQ(t.filter(), "aktiv=''"); // a refused filter leaves the old one

    // Locating within the filtered rows: the filter's values and the located ones stay apart.
    t.setFilter("(szakosztaly=3) or (tipus=1)");
    EXPECT_TRUE(t.locate("Ugyfel", 17));
    EXPECT_EQ(t.fieldByName("Ugyfel_nev").asString(), "Q");
    EXPECT_FALSE(t.locate("Ugyfel", 4)); // exists, but the filter hides it
    t.setFiltered(false);
    EXPECT_EQ(t.recordCount(), 6);

    // A row stored while filtered that does not pass leaves the view.
    t.setFilter("szakosztaly=4");
    t.setFiltered(true);
    t.edit();
    t.fieldByName("szakosztaly").setValue(5);
    t.post();
    EXPECT_TRUE(t.isEmpty());
}

TEST_P(TableTest, AMembersRowsAndAFilteredListAreReadThroughTheirIndexes)
{
    // With sequential scans switched off, the server plan shows an index only if the condition can
    // use one.
    const bool server = GetParam() == zv::test::Backend::Server;
    if (server)
        sql("SET enable_seqscan = off"); // a few rows would be scanned whatever the condition
    struct Case {
        const char* table;
        const char* filter;
    };
    // a member's fee items (all, and the unpaid ones), notes and documents, and the member list
    // of one section, each with the condition its window's filter becomes
    for (const Case& c : {Case{"dijfizet", "ugyfel=5"}, Case{"dijfizet", "(ugyfel=5) and (fizetve='N')"},
                          Case{"ugyf_megj", "ugyfel=5"}, Case{"megj", "ugyfel=5"}, Case{"ugyfel", "szakosztaly=3"}}) {
        Table t(db, c.table);
        t.open();
        // The parsed filter is compiled against the table's fields. toSql returns the WHERE text
        // and fills binds with its parameter values in order.
        const CompiledFilter filter(FilterExpression::parse(c.filter),
                                    [&](const QString& name) -> const Field& { return t.fieldByName(name); });
        QVariantList binds;
        const QString where = filter.toSql(binds);
        // The same condition a filtered window would run is explained instead of executed.
        Statement plan(db.handle(), QStringLiteral("%1 SELECT * FROM %2 WHERE %3")
                                        .arg(server ? "EXPLAIN" : "EXPLAIN QUERY PLAN", c.table, where));
        plan.bindAll(binds);
        QString text;
        while (plan.step())
            text += plan.column(server ? 0 : plan.columnCount() - 1).toString() + '\n';
        if (server)
            EXPECT_TRUE(text.contains("Index") && !text.contains("Seq Scan")) << c.filter << "\n" << text.toStdString();
        else
            EXPECT_TRUE(text.contains("SEARCH") && text.contains("INDEX")) << c.filter << "\n" << text.toStdString();
    }
}

// This plain TEST runs only on the server backend and is skipped when no server is available.
TEST(ServerRefusals, AKeyConflictNamesItsFieldsWhateverLanguageTheServerSpeaks)
{
    if (!zv::test::ServerDatabase::available())
        GTEST_SKIP() << zv::test::ServerDatabase::kSkipMessage;
    zv::test::ServerDatabase server;
    // the fields come from the constraint, not from the server's message text: the server speaks
    // German here (it has no Hungarian messages), and its words must not matter
    zv::test::ServerDatabase::admin(
        QStringLiteral("ALTER DATABASE %1 SET lc_messages = 'de_DE.UTF-8'").arg(server.name()));
    Database::createStore(server.uri());
    Database db;
    db.open(Database::connectionParams(server.uri()));
    // Confirms the setting reached this new connection before relying on it.
    ASSERT_EQ(db.scalar("SHOW lc_messages").toString(), "de_DE.UTF-8");
    const QString serverWords = errorOf([&] { db.exec("SELECT 1 / 0"); });
    // A division by zero proves the server now reports its errors in German.
    ASSERT_TRUE(serverWords.contains("Division durch Null")) << serverWords.toStdString();
    db.exec("INSERT INTO megj VALUES (5, '/home/klub/level.doc', 'level.doc', '2024-05-10')");
    Table t(db, "megj");
    t.open();
    t.insert();
    t.fieldByName("ugyfel").setValue(5);
    t.fieldByName("doknev").setValue("/home/klub/level.doc");
    const QString message = errorOf([&] { t.post(); });
    EXPECT_TRUE(message.startsWith("Kulcsütközés: a(z) megj táblában már van sor ezzel a kulccsal"))
        << message.toStdString();
    // Both key fields appear with their values even though the server's text is German.
    EXPECT_TRUE(message.contains("ugyfel = 5") && message.contains("doknev = /home/klub/level.doc"))
        << message.toStdString();
    t.cancel();
    // a table made by hand: its index is named
    db.exec("CREATE TABLE sajat (a INTEGER, b VARCHAR(5))");
    db.exec("CREATE UNIQUE INDEX sajat_ab ON sajat (a, b)");
    db.exec("INSERT INTO sajat VALUES (1, 'x')");
    EXPECT_TRUE(errorOf([&] { db.exec("INSERT INTO sajat VALUES (1, 'x')"); }).contains("sajat.sajat_ab"));
}

// Locate works with or without prefix matching and case sensitivity.
TEST_P(TableTest, LocatesExactlyAndByPrefixWithoutRegardToCase)
{
    sql("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam, Dat_tag) VALUES "
        "(1, 'Kiss Ödön', 10, '2020-01-01'), (2, 'kovács Anna', 20, '2021-01-01'), (3, 'Ábel Béla', 30, NULL),"
        "(4, 'Nagy Éva', 40, '2019-05-05')");
    Table t(db, "ugyfel");
    t.setOrderFields("ugyfel_nev");
    t.open();
    // {false, true} below matches whole text without regard to case, so the first member turns on
    // prefix matching and the second ignores case.
    const LocateOptions partial{true, true};

    struct Case {
        const char* field;
        QVariant value;
        LocateOptions options;
        const char* found; // name of the row found, "" for none
    };
    const std::vector<Case> cases = {
        {"Ugyfel_nev", "ko", partial, "kovács Anna"},
        {"Ugyfel_nev", "KOV", partial, "kovács Anna"},
        {"Ugyfel_nev", "KOVÁCS A", partial, "kovács Anna"},
        {"Ugyfel_nev", "kovacs", partial, ""},
        {"Ugyfel_nev", "ábel", partial, "Ábel Béla"},
        {"Ugyfel_nev", "Abel", partial, ""}, // accents count
        {"Ugyfel_nev", "kiss ödön", {false, true}, "Kiss Ödön"},
        {"Ugyfel_nev", "kiss ödön", {}, ""},
        {"Ugyfel_nev", "Kiss Ödön", {}, "Kiss Ödön"},
        {"Sorszam", 30, {}, "Ábel Béla"},
        {"Sorszam", "30", {}, "Ábel Béla"},
        {"Ugyfel", 2, {}, "kovács Anna"},
        {"Dat_tag", QDate(2019, 5, 5), {}, "Nagy Éva"},
        {"Sorszam", "k", partial, ""}, // text typed while ordered by a number
        {"Sorszam", "3", partial, ""}, // numbers match whole
        {"Sorszam", "30", partial, "Ábel Béla"},
        {"Dat_tag", "20", partial, ""},
        {"Sorszam", "abc", {}, ""},
    };
    // A failed locate must leave the cursor where it was.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + "=" + c.value.toString().toStdString());
        // Each case starts from Nagy Éva, so a failed locate is seen as the cursor staying there.
        t.locate("Ugyfel_nev", "Nagy Éva");
        const bool found = t.locate(c.field, c.value, c.options);
        EXPECT_EQ(found, *c.found != 0);
        EXPECT_EQ(t.fieldByName("Ugyfel_nev").asString(), *c.found ? QString(c.found) : QString("Nagy Éva"));
    }
    // The fields are listed with semicolons and the values in the same order. Sorszam 20 belongs
    // to key 2, so {20, 3} matches nothing.
    EXPECT_TRUE(t.locate("Sorszam;Ugyfel", {20, 2}));
    EXPECT_FALSE(t.locate("Sorszam;Ugyfel", {20, 3}));
    // The last successful locate put the cursor on kovács Anna, and the next name in order is Nagy
    // Éva.
    t.next(); // the cursor stays usable after any of these
    EXPECT_EQ(t.fieldByName("Ugyfel_nev").asString(), "Nagy Éva");

    t.setOrderFields("Sorszam");
    EXPECT_TRUE(t.locate("Ugyfel_nev", "NAGY", partial)); // prefix of a field the order does not start with
    // By Sorszam, Nagy Éva (40) is the fourth row.
    EXPECT_EQ(t.recNo(), 4);
}

TEST_P(TableTest, MemberLookupsAndCalculatedFields)
{
    sql("INSERT INTO tipus VALUES (1, 'Rendes tag')");
    sql("INSERT INTO szakosztaly (szakosztaly, szakosztaly_nev) VALUES (3, 'Úszás')");
    sql("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Tipus, Szakosztaly, Aktiv, Cim_irsz, Cim_varos, Cim_cim) VALUES "
        "(1, 'Teljes', 1, 3, 'I', '1111', 'Budapest', 'Fő utca 1.'),"
        "(2, 'Hiányos', 9, 8, NULL, NULL, NULL, NULL),"
        "(3, 'Kilépett', NULL, NULL, 'N', NULL, 'Eger', NULL)");
    Table types(db, "tipus");
    Table sections(db, "szakosztaly");
    types.open();
    sections.open();
    Table members(db, "ugyfel");
    // Adds the lookup and calculated fields before open, with both looked-up tables already open.
    setupMemberFields(members, types, sections);
    members.open();
    // Member 2's type 9 and section 8 match no row, so their names are empty.
    EXPECT_EQ(column(members, "tipus_nev"), (QStringList{"Rendes tag", "", ""}));
    EXPECT_EQ(column(members, "szakosztaly_nev"), (QStringList{"Úszás", "", ""}));
    // 'I' gives "Igen", while 'N' and NULL both give "Nem".
    EXPECT_EQ(column(members, "aktiv_nev"), (QStringList{"Igen", "Nem", "Nem"}));
    // cimirsz joins postcode, city and address as "irsz varos, cim". Null parts become empty,
    // which leaves " , " or " Eger, ".
    EXPECT_EQ(column(members, "cimirsz"), (QStringList{"1111 Budapest, Fő utca 1.", " , ", " Eger, "}));
    EXPECT_TRUE(members.fieldByName("tipus_nev").isReadOnly());
    EXPECT_EQ(members.fieldByName("Dat_kilep").editMask(), "!9999/99/00;1;_");

    // Derived fields follow the edit buffer.
    members.locate("Ugyfel", 2);
    members.edit();
    members.fieldByName("Tipus").setValue(1);
    members.fieldByName("Aktiv").setValue("I");
    // Derived fields read the unposted buffer.
    EXPECT_EQ(members.fieldByName("tipus_nev").asString(), "Rendes tag");
    EXPECT_EQ(members.fieldByName("aktiv_nev").asString(), "Igen");
    members.cancel();
    EXPECT_EQ(members.fieldByName("tipus_nev").asString(), "");
}

TEST_P(TableTest, DisplayFormatsLabelsAndAlignment)
{
    sql("INSERT INTO ugyfel (Ugyfel, Sorszam, Dat_tag) VALUES (1, 42, '2024-03-15'), (2, 123456, NULL)");
    sql("INSERT INTO fiztip (fiztip_nev, osszeg) VALUES ('Tagdíj', 1234567), ('Kicsi', 12), ('Semmi', 0), ('Negatív', "
        "-5000)");
    sql("INSERT INTO cimke VALUES ('A4', 10.5, 2, 1234.567, 3)");
    Table members(db, "ugyfel");
    members.fieldByName("Sorszam").setDisplayFormat("00000");
    members.fieldByName("Sorszam").setDisplayLabel("sorszám");
    members.fieldByName("Sorszam").setAlignment(Qt::AlignCenter);
    members.open();
    // "00000" pads 42 to 00042, and 123456 keeps all six digits.
    EXPECT_EQ(column(members, "Sorszam"), (QStringList{"00042", "123456"}));
    // Dates show as "yyyy.MM.dd.", and null shows as empty.
    EXPECT_EQ(column(members, "Dat_tag"), (QStringList{"2024.03.15.", ""}));
    EXPECT_EQ(members.fieldByName("sorszam").displayLabel(), "sorszám");
    // Without a label set, the field name is the label.
    EXPECT_EQ(members.fieldByName("Ugyfel_nev").displayLabel(), "Ugyfel_nev");
    EXPECT_EQ(members.fieldByName("Sorszam").alignment(), Qt::AlignCenter);
    // Unset alignment is right for numbers and left for text.
    EXPECT_EQ(members.fieldByName("Ugyfel").alignment(), Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(members.fieldByName("Ugyfel_nev").alignment(), Qt::AlignLeft | Qt::AlignVCenter);

    Table fees(db, "fiztip");
    fees.fieldByName("osszeg").setDisplayFormat("### ### ##0");
    fees.open();
    // The 0 placeholder prints 0 as "0", and a negative amount keeps its grouping: -5000 gives "-5
    // 000".
    EXPECT_EQ(column(fees, "osszeg"), (QStringList{"1 234 567", "12", "0", "-5 000"}));

    Table labels(db, "cimke");
    for (const char* f : {"felsomargo", "cimkemagas"})
        labels.fieldByName(f).setDisplayFormat("### ### ##0.00");
    labels.open();
    // The decimal separator is a comma, so 1234.567 rounds to "1 234,57". An unformatted field
    // shows 2 as "2".
    EXPECT_EQ(labels.fieldByName("felsomargo").displayText(), "10,50");
    EXPECT_EQ(labels.fieldByName("cimkemagas").displayText(), "1 234,57");
    EXPECT_EQ(labels.fieldByName("szelsomargo").displayText(), "2");
}

TEST_P(TableTest, RefreshShowsOtherChangesAndKeepsThePosition)
{
    sql("INSERT INTO tipus VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    Table t(db, "tipus");
    t.open();
    // moveTo takes a 0-based index, so row 1 holds key 2.
    t.moveTo(1);
    Database other;
    other.open(Database::connectionParams(location));
    other.exec("INSERT INTO tipus VALUES (0, 'elől'), (4, 'd'); UPDATE tipus SET tipus_nev = 'B' WHERE tipus = 2");
    // Changes from another connection stay unseen until refresh.
    EXPECT_EQ(t.recordCount(), 3);
    QSignalSpy scrolled(&t, &DataSet::afterScroll);
    t.refresh();
    EXPECT_EQ(scrolled.count(), 1);
    EXPECT_EQ(t.recordCount(), 5);
    // Key 0 now comes first, so key 2 moves from recNo 2 to recNo 3. One refresh gives one
    // afterScroll.
    EXPECT_EQ(t.recNo(), 3);
    EXPECT_EQ(t.fieldByName("tipus_nev").asString(), "B");
    other.exec("DELETE FROM tipus WHERE tipus = 2");
    t.refresh();
    // With key 2 gone, recNo 3 now holds key 3.
    EXPECT_EQ(t.recNo(), 3); // the same place when the row is gone
    EXPECT_EQ(t.fieldByName("tipus_nev").asString(), "c");
}

TEST_P(TableTest, ControlsCanBeSwitchedOffWhileTheCursorMoves)
{
    sql("INSERT INTO tipus VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    Table t(db, "tipus");
    t.open();
    QSignalSpy record(&t, &DataSet::recordChanged);
    QSignalSpy rows(&t, &DataSet::rowsChanged);
    QSignalSpy scrolled(&t, &DataSet::afterScroll);
    // The disables nest: two calls need two enableControls before any signal is sent.
    t.disableControls();
    t.disableControls();
    for (t.first(); !t.eof(); t.next()) {}
    t.refresh();
    t.enableControls();
    EXPECT_EQ(record.count(), 0);
    EXPECT_EQ(rows.count(), 0);
    t.enableControls();
    // All the moves and the refresh collapse into one recordChanged and one rowsChanged.
    EXPECT_EQ(record.count(), 1);
    EXPECT_EQ(rows.count(), 1);
    EXPECT_EQ(scrolled.count(), 3); // events still reach their handlers
    EXPECT_FALSE(t.controlsDisabled());
}

TEST_P(TableTest, RowsWalkedInOrderKeepTheirOwnValues)
{
    // keys in the reverse of the name order, so rows read together are scattered by key; 150
    // rows end in a part of a block
    QStringList values;
    for (int key = 1; key <= 150; ++key)
        values << QString("(%1, 'n%2')").arg(key).arg(1000 - key);
    sql("INSERT INTO tipus VALUES " + values.join(", "));
    Table t(db, "tipus");
    t.setOrderFields("tipus_nev");
    t.open();
    Database other;
    other.open(Database::connectionParams(location));
    // The row is deleted by another connection after the open. Key 80 sits at row 70.
    other.exec("DELETE FROM tipus WHERE tipus = 80");
    // Row 7 holds key 150 - 7 = 143.
    EXPECT_EQ(t.fieldByName("tipus").valueAt(7), 143) << "one row read alone";
    for (int row = 0; row < t.recordCount(); ++row) {
        const int key = 150 - row;
        SCOPED_TRACE(row);
        if (key == 80) {
            EXPECT_TRUE(t.fieldByName("tipus").valueAt(row).isNull()) << "deleted by another copy";
            EXPECT_TRUE(t.fieldByName("tipus_nev").valueAt(row).isNull());
            continue;
        }
        EXPECT_EQ(t.fieldByName("tipus").valueAt(row), key);
        EXPECT_EQ(t.fieldByName("tipus_nev").valueAt(row), QString("n%1").arg(1000 - key));
    }
}

TEST_P(TableTest, LookupAnswersFollowEveryChangeOfTheLookedUpTable)
{
    sql("INSERT INTO tipus VALUES (1, 'a')");
    Table types(db, "tipus");
    types.open();
    // Each call runs the lookup afresh.
    const auto name = [&] { return types.lookup("tipus", {1}, "tipus_nev").toString(); };
    Database other;
    other.open(Database::connectionParams(location));
    {
        Database::ReadTransaction view(db);
        EXPECT_EQ(name(), "a");
        // Inside a read view, a write through the same connection is still seen.
        db.exec("UPDATE tipus SET tipus_nev = 'b' WHERE tipus = 1");
        EXPECT_EQ(name(), "b") << "written through this connection";
    }
    other.exec("UPDATE tipus SET tipus_nev = 'c' WHERE tipus = 1");
    EXPECT_EQ(name(), "c") << "another copy's change, with no view held";
    {
        Database::ReadTransaction view(db);
        EXPECT_EQ(name(), "c") << "a new view reads anew";
        types.edit();
        types.fieldByName("tipus_nev").setValue("d");
        types.post();
        EXPECT_EQ(name(), "d") << "posted by a data set";
    }
}

// Each count stores 2 * count members, where odd keys fall in section 1. For example, count 2
// inserts keys 4, 3, 2, 1; the filter keeps 1 and 3. By name, Tag 9997 (key 3) comes before Tag
// 9999 (key 1).
TEST_P(TableTest, FilteredRowsComeInOrderWithTheirOwnValuesHoweverManyTheyAre)
{
    // Stored in the reverse of the key order, so a store that walks its rows as they lie gives
    // them backwards, with rows of another section between them; the names order the other way
    // round. Up to a block of rows is read whole when the table opens, more as keys first and
    // then read ahead in blocks (1100: several of the server's larger blocks, the last one short).
    for (const int count : {0, 1, 2, 64, 65, 150, 1100}) {
        SCOPED_TRACE(count);
        sql("DELETE FROM ugyfel");
        QStringList values;
        for (int key = 2 * count; key >= 1; --key)
            values << QString("(%1, 'Tag %2', %3)").arg(key).arg(10000 - key).arg(key % 2 ? 1 : 2);
        // With count 0 no INSERT is run, since an empty VALUES list is not valid SQL.
        if (count > 0)
            sql("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Szakosztaly) VALUES " + values.join(", "));
        QStringList keys, names;
        for (int key = 1; key <= 2 * count; key += 2) {
            keys << QString::number(key);
            names << QString("Tag %1").arg(10000 - key);
        }
        for (const bool byName : {false, true}) {
            SCOPED_TRACE(byName ? "by name" : "by key");
            Table t(db, "ugyfel");
            // An empty order field list orders by key.
            t.setOrderFields(byName ? "ugyfel_nev" : "");
            t.setFilter("szakosztaly=1");
            t.setFiltered(true);
            t.open();
            QStringList wantKeys = keys, wantNames = names;
            if (byName) {
                std::reverse(wantKeys.begin(), wantKeys.end());
                std::reverse(wantNames.begin(), wantNames.end());
            }
            EXPECT_EQ(column(t, "Ugyfel"), wantKeys);
            EXPECT_EQ(column(t, "Ugyfel_nev"), wantNames);
            if (count > 0) {
                // Jumping to the end must land on the last filtered row whatever was read ahead.
                t.last();
                EXPECT_EQ(t.fieldByName("Ugyfel").asString(), wantKeys.last());
            }
        }
    }
}

// A very large table is sorted in two halves at once and merged: the whole order must still be
// Hungarian, with equal names in key order, and no row lost or doubled.
TEST_P(TableTest, AVeryLargeTableStillComesInHungarianOrderWithEqualNamesInKeyOrder)
{
    const QStringList surnames{"Csóka",  "Cukor",   "Ábel",   "aba",    "Ada",     "Zsoldos", "zsák",
                               "Szabó",  "Sárközi", "Öreg",   "Orbán",  "Nyitrai", "Nagy",    "Lyka",
                               "Lukács", "Gyula",   "Gulyás", "Dzsida", "Dévai"};
    const int rows = 60000; // above the size sorted on two threads
    sql("DELETE FROM ugyfel");
    // Rows are inserted in batches of 5000, twelve batches in all.
    for (int first = 1; first <= rows; first += 5000) {
        QStringList values;
        for (int key = first; key < first + 5000; ++key) {
            // Worked example: key 1 gives spread 7919. 7919 % 19 = 15 picks Gyula, and 7919 % 97 =
            // 62, so the name is "Gyula 62".
            const int spread = int((qint64(key) * 7919) % rows); // stored out of name order
            values << QString("(%1, '%2 %3')").arg(key).arg(surnames[spread % surnames.size()]).arg(spread % 97);
        }
        sql("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev) VALUES " + values.join(", "));
    }
    Table t(db, "ugyfel");
    t.setOrderFields("ugyfel_nev");
    t.open();
    const QStringList keys = column(t, "Ugyfel"), names = column(t, "Ugyfel_nev");
    ASSERT_EQ(keys.size(), rows);
    // With exactly rows keys and all of them distinct, no row is lost or doubled.
    QSet<QString> distinct(keys.begin(), keys.end());
    EXPECT_EQ(distinct.size(), rows);
    int outOfOrder = 0;
    for (int i = 1; i < rows; ++i) {
        // compareHungarian is the reference. Equal names must keep ascending keys.
        const int c = compareHungarian(names[i - 1], names[i]);
        if (c > 0 || (c == 0 && keys[i - 1].toInt() > keys[i].toInt())) {
            // Only the first three misplaced rows are reported.
            if (++outOfOrder <= 3)
                ADD_FAILURE() << "row " << i << ": " << names[i - 1].toStdString() << " (" << keys[i - 1].toStdString()
                              << ") before " << names[i].toStdString() << " (" << keys[i].toStdString() << ")";
        }
    }
    EXPECT_EQ(outOfOrder, 0);
}

TEST_P(TableTest, AFewRowsReadAtTheOpenStillMeetAnotherCopysChanges)
{
    sql("INSERT INTO tipus VALUES (1, 'a'), (2, 'b'), (3, 'c')");
    Table t(db, "tipus");
    t.open();
    Database other;
    other.open(Database::connectionParams(location));
    other.exec("UPDATE tipus SET tipus_nev = 'B' WHERE tipus = 2; DELETE FROM tipus WHERE tipus = 3");
    t.moveTo(1);
    // Starting an edit re-reads the row, so the other connection's "B" replaces the "b" read at
    // the open.
    t.edit();
    EXPECT_EQ(t.fieldByName("tipus_nev").asString(), "B") << "an edit starts from what is stored now";
    t.fieldByName("tipus_nev").setValue("BB");
    t.post();
    t.moveTo(2);
    // Row index 2 holds key 3, which the other connection deleted, so remove raises this exact
    // message.
    EXPECT_EQ(errorOf([&] { t.remove(); }), "Ezt a sort időközben egy másik felhasználó törölte.");
    other.exec("UPDATE tipus SET tipus_nev = 'A' WHERE tipus = 1");
    t.refresh();
    // The refresh drops key 3 and shows the other connection's "A" next to the posted "BB".
    EXPECT_EQ(column(t, "tipus_nev"), QStringList({"A", "BB"}));
}

// Creates the two backend instances for every TEST_P of TableTest.
INSTANTIATE_ON_BOTH_BACKENDS(TableTest);
