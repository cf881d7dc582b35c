// SPDX-License-Identifier: GPL-3.0-or-later
// Free SQL, the maintenance tool's statements, Unicode UPPER and LIKE, emptying a table and
// appending a query's rows.
#include "base/error.h"
#include "store/query.h"
#include "store/schema.h"
#include "store/collation.h"
#include "store/sqlfunctions.h"
#include "store/sqltranslate.h"
#include "store/table.h"
#include "support/datatest.h"

#include <QDateTime>

using namespace zv;
using zv::test::StoreTest;

// Each SqlTest case runs once for every back end given as the parameter; GetParam() tells a case
// which back end it is on.
class SqlTest : public zv::test::OnBothBackends<StoreTest> {};
using zv::test::errorOf;

namespace {

// Walks the query from first() until eof() and collects one field's text, so the query is left
// past its last row; read a row afterwards only after first() again, as the test below does.
QStringList rows(Query& q, const QString& field)
{
    QStringList values;
    for (q.first(); !q.eof(); q.next())
        values << q.fieldByName(field).asString();
    return values;
}

} // namespace

TEST_P(SqlTest, QueriesBindParametersAndTypeTheirFields)
{
    sql("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Szakosztaly) VALUES (1, 'Kovács Anna', 1), (2, 'Nagy Béla', NULL)");
    sql("INSERT INTO szakosztaly (szakosztaly, szakosztaly_nev) VALUES (1, 'Úszás')");
    // With d1 = 2024-04-10 and d2 = 2024-05-10 and fizetve = 'I', two payments pass: Kovács Anna's
    // 5000.5 of 2024-04-10 and Nagy Béla's 3000 of 2024-05-10. The 2024-04-09 row falls before d1,
    // and the 'N' row with no date is dropped.
    sql("INSERT INTO dijfizet (ugyfel, esedekes, dij, dat_fizetve, fizetve) VALUES "
        "(1, '202404', 5000, '2024-04-09', 'I'), (1, '202405', 5000.5, '2024-04-10', 'I'), "
        "(2, '202405', 3000, '2024-05-10', 'I'), (2, '202406', 3000, NULL, 'N')");
    Query q(db);
    q.setSql("SELECT\n ugyfel.ugyfel,\n ugyfel.ugyfel_nev,\n szakosztaly.szakosztaly_nev,\n"
             " dijfizet.dij AS fdij,\n dijfizet.dat_fizetve AS fdat_fizetve\nFROM ugyfel\n"
             " LEFT OUTER JOIN szakosztaly ON (ugyfel.szakosztaly=szakosztaly.szakosztaly)\n"
             " LEFT OUTER JOIN dijfizet ON (ugyfel.ugyfel=dijfizet.ugyfel)\n"
             "WHERE (dijfizet.fizetve='I') AND (dijfizet.dat_fizetve BETWEEN :d1 AND :d2)\n"
             "ORDER BY szakosztaly.szakosztaly_nev,ugyfel.ugyfel_nev,dijfizet.dijfizet;");
    // The parameter is named here without its colon and below with it; both forms set the same :dN
    // parameter.
    q.setParam("d1", QDate(2024, 4, 10));
    // Opening while a parameter has no value fails, and the message names that parameter.
    EXPECT_EQ(errorOf([&] { q.open(); }), "A(z) :d2 paraméternek nincs értéke.");
    q.setParam(":d2", QDate(2024, 5, 10));
    q.open();
    // Plain columns come back with the case of the table's own column names ("Ugyfel", not the
    // "ugyfel" written in the SELECT), while aliases keep the case they were written in.
    EXPECT_EQ(q.fieldNames(), (QStringList{"Ugyfel", "Ugyfel_nev", "Szakosztaly_nev", "fdij", "fdat_fizetve"}));
    // Nagy Béla has no section, so his NULL szakosztaly_nev sorts first, ahead of "Úszás".
    EXPECT_EQ(rows(q, "ugyfel_nev"), (QStringList{"Nagy Béla", "Kovács Anna"}));
    // Columns read straight from a table keep that column's type: the date column gives Date and
    // the fee gives Number.
    EXPECT_EQ(q.fieldByName("fdat_fizetve").type(), FieldType::Date);
    EXPECT_EQ(q.fieldByName("fdij").type(), FieldType::Number);
    q.first();
    EXPECT_EQ(q.fieldByName("fdat_fizetve").asDate(), QDate(2024, 5, 10));
    EXPECT_TRUE(q.fieldByName("szakosztaly_nev").isNull());
    q.next();
    // The display text uses a decimal comma: 5000.5 shows as "5000,5".
    EXPECT_EQ(q.fieldByName("fdij").displayText(), "5000,5");
    // This query over a join refuses edit(), with a message saying it is read-only.
    EXPECT_TRUE(errorOf([&] { q.edit(); }).contains("csak olvasható"));

    // A name met twice gets "_1"; computed columns are typed by their values.
    sql("INSERT INTO ugyf_megj (ugyfel, datum, rovid) VALUES (1, '2024-01-01', 'jegyzet')");
    Query notes(db);
    notes.setSql("SELECT ugyf_megj.*, ugyfel.*, 'N' AS kuldve, ugyfel.ugyfel - ugyfel.ugyfel AS csoport "
                 "FROM ugyf_megj INNER JOIN ugyfel ON (ugyf_megj.ugyfel = ugyfel.ugyfel)");
    notes.open();
    // ugyf_megj.* fills the first five names. ugyfel.* then opens with Ugyfel, which clashes with
    // ugyf_megj's ugyfel even though the case differs, so it becomes "Ugyfel_1".
    EXPECT_EQ(notes.fieldNames().mid(0, 6),
              (QStringList{"ugyf_megj", "ugyfel", "datum", "rovid", "megjegyzes", "Ugyfel_1"}));
    EXPECT_TRUE(notes.fieldNames().contains("Megjegyzes_1"));
    // The literal 'N' is text, so the column is Alpha. The difference 1 - 1 = 0 is a whole number,
    // so it is Integer.
    EXPECT_EQ(notes.fieldByName("kuldve").type(), FieldType::Alpha);
    EXPECT_EQ(notes.fieldByName("csoport").type(), FieldType::Integer);
}

// A logical column keeps its kind through a query (the SQL window, the newsletter table), as
// through its table.
TEST_P(SqlTest, ALogicalColumnReadThroughAQueryIsLogical)
{
    sql("INSERT INTO emil (emil, kuldve) VALUES ('a@x.hu', 1), ('b@x.hu', 0)");
    Query q(db);
    q.setSql("SELECT emil, kuldve, kuldve + 0 AS szam FROM emil ORDER BY emil");
    q.open();
    // kuldve holds 1 and 0, yet it still reads as Logical, as it would through its table.
    EXPECT_EQ(q.fieldByName("kuldve").type(), FieldType::Logical);
    EXPECT_EQ(q.fieldByName("szam").type(), FieldType::Integer) << "a computed column stays a number";
    q.first();
    EXPECT_TRUE(q.fieldByName("kuldve").asBoolean());
    q.next();
    EXPECT_FALSE(q.fieldByName("kuldve").asBoolean());
}

// A plain StoreTest rather than SqlTest, so this runs once on the fixture's own back end, not on
// both.
TEST_F(StoreTest, SqlErrorsCarrySqlitesOwnMessage)
{
    Query q(db);
    q.setSql("SELECT * FROM nincsilyen");
    EXPECT_EQ(errorOf([&] { q.open(); }), "no such table: nincsilyen");
    q.setSql("UPDATE ugyfel SET ugyfel_nev = 'x'");
    // open() refuses a statement that returns no rows.
    EXPECT_TRUE(errorOf([&] { q.open(); }).contains("nem ad vissza sorokat"));
    q.setSql("SELECT 1; SELECT 2");
    // open() takes exactly one statement, so two SELECTs joined by a semicolon are refused.
    EXPECT_TRUE(errorOf([&] { q.open(); }).contains("csak egy SQL utasításból"));
    // exec() passes the engine's message through unchanged.
    EXPECT_EQ(errorOf([&] { db.exec("UPDATE ugyfel SET nincs = 1;"); }), "no such column: nincs");
    EXPECT_EQ(errorOf([&] { db.exec("SELEC 1"); }), "near \"SELEC\": syntax error");

    // A batch stops at its first failing statement; the ones before stay done.
    EXPECT_FALSE(
        errorOf([&] {
            db.exec(
                "INSERT INTO tipus VALUES (1, 'a'); INSERT INTO nincs VALUES (1); INSERT INTO tipus VALUES (2, 'b');");
        }).isEmpty());
    // A count of 1 shows both halves of the rule. The first INSERT stayed, and the third never ran
    // once the second failed.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM tipus").toInt(), 1);
}

TEST(SqlTranslation, ClassicColumnTypesBecomeTheStoresTypes)
{
    // AUTOINC becomes "INTEGER PRIMARY KEY AUTOINCREMENT". The separate PRIMARY KEY (beallit)
    // clause and the comma before it are removed, and CHAR(n) becomes VARCHAR(n).
    EXPECT_EQ(translateSql("CREATE TABLE beallit (\n beallit AUTOINC,\n vanbelep CHAR(1),\nPRIMARY KEY (beallit));"),
              "CREATE TABLE beallit (\n beallit INTEGER PRIMARY KEY AUTOINCREMENT,\n vanbelep VARCHAR(1));");
    EXPECT_EQ(translateSql("ALTER TABLE fiztip ADD eseti CHAR(1);"), "ALTER TABLE fiztip ADD eseti VARCHAR(1);");
    // Lower-case keywords are matched too. Only the type is rewritten: int becomes INTEGER, and
    // the rest keeps its case.
    EXPECT_EQ(translateSql("alter table ugyfel add column ugyfelkod int;"),
              "alter table ugyfel add column ugyfelkod INTEGER;");
    // NUMERIC(10,2) becomes REAL, BLOB(10,1) becomes TEXT and TIMESTAMP becomes DATETIME, while
    // DATE stays. A composite PRIMARY KEY clause with no AUTOINC column is kept as written.
    EXPECT_EQ(translateSql("CREATE TABLE x (a NUMERIC(10,2) NOT NULL, b BLOB(10,1), c DATE, d TIMESTAMP, "
                           "e CHAR(5), PRIMARY KEY (a, e))"),
              "CREATE TABLE x (a REAL NOT NULL, b TEXT, c DATE, d DATETIME, e VARCHAR(5), PRIMARY KEY (a, e))");
    // A type name inside a string literal is left as it is, and statements with no column
    // definitions pass through unchanged.
    const QString untouched = "UPDATE fiztip SET eseti='CHAR(1)'; INSERT INTO beallit (vanbelep) VALUES ('I');";
    EXPECT_EQ(translateSql(untouched), untouched);
}

TEST_F(StoreTest, MaintenanceStatementsUpgradeAnEarlierGenerationToTheSchemasTypes)
{
    // Removes what the maintenance statements below add again, so they run against a store that
    // lacks these parts.
    sql("DROP TABLE beallit; ALTER TABLE fiztip DROP COLUMN eseti; ALTER TABLE ugyfel DROP COLUMN ugyfelkod;"
        "ALTER TABLE ugyfel DROP COLUMN leanynev;");
    sql("INSERT INTO fiztip (fiztip_nev) VALUES ('Tagdíj'), ('Belépő')");
    sql("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev) VALUES (7, 'Hét'), (9, 'Kilenc')");
    EXPECT_FALSE(db.tableNames().contains("beallit"));

    // These statements use the classic types. The checks below show the columns end up with the
    // schema's types, so exec() converts them before running them.
    db.exec("CREATE TABLE beallit (\n beallit AUTOINC,\n vanbelep CHAR(1),\nPRIMARY KEY (beallit));");
    db.exec("INSERT INTO beallit (vanbelep)\nVALUES ('I');");
    db.exec("ALTER TABLE fiztip ADD eseti CHAR(1);");
    db.exec("UPDATE fiztip SET eseti='N';");
    db.exec("ALTER TABLE ugyfel ADD ugyfelkod INT;");
    db.exec("UPDATE ugyfel SET ugyfelkod=ugyfel;");
    db.exec("ALTER TABLE ugyfel ADD leanynev CHAR(25);");

    // For each table touched, the primary key and every field's type and size must match the
    // schema's definition.
    for (const char* table : {"beallit", "fiztip", "ugyfel"}) {
        const TableDef* def = findTableDef(table);
        const TableInfo& info = db.tableInfo(table);
        EXPECT_EQ(info.primaryKey, def->primaryKey);
        for (const FieldDef& f : def->fields) {
            SCOPED_TRACE(f.name.toStdString());
            const int i = info.columnIndex(f.name);
            // An ASSERT ends the whole test, so a missing column never reaches the lookup with
            // index -1 below.
            ASSERT_GE(i, 0);
            EXPECT_EQ(info.columns[i].type, f.type);
            EXPECT_EQ(info.columns[i].size, f.size);
        }
    }
    // The AUTOINCREMENT key gave the new row 1, so 1 joined with 'I' reads "1I".
    EXPECT_EQ(db.scalar("SELECT beallit || vanbelep FROM beallit").toString(), "1I");
    EXPECT_EQ(db.scalar("SELECT group_concat(eseti, '') FROM fiztip").toString(), "NN");
    // Each ugyfelkod was copied from its row's key: 7 and 9.
    EXPECT_EQ(db.scalar("SELECT group_concat(ugyfelkod, ',') FROM ugyfel").toString(), "7,9");
    // Adding a column that already exists reports the engine's own message.
    EXPECT_EQ(errorOf([&] { db.exec("ALTER TABLE fiztip ADD eseti CHAR(1);"); }), "duplicate column name: eseti");
}

TEST_P(SqlTest, UpperAndLikeFoldAccentedLetters)
{
    sql("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Cim_cim) VALUES (1, 'Kis Árpád', 'Kert u. 1.'), "
        "(2, 'Nagy Éva', 'Fő út 2.'), (3, 'O''Brien Ödön', 'Virágkert 3.'), (4, 'Árpádné 100%', NULL)");
    Query q(db);
    // Closes and reopens the one query with a new WHERE clause, ordered by key so the expected
    // lists are stable.
    const auto names = [&](const QString& where) {
        q.close();
        q.setSql("SELECT ugyfel_nev FROM ugyfel WHERE " + where + " ORDER BY ugyfel");
        q.open();
        return rows(q, "ugyfel_nev");
    };
    // UPPER also folds accented letters: "Kis Árpád" becomes "KIS ÁRPÁD", and "Árpádné 100%"
    // matches as well.
    EXPECT_EQ(names("UPPER(ugyfel_nev) LIKE '%ÁRPÁD%'"), (QStringList{"Kis Árpád", "Árpádné 100%"}));
    // LIKE with no UPPER matches accented letters regardless of case: "árpád" finds "Árpád".
    EXPECT_EQ(names("ugyfel_nev LIKE '%árpád%'"), (QStringList{"Kis Árpád", "Árpádné 100%"}));
    EXPECT_EQ(names("(UPPER(ugyfel_nev) LIKE '%KERT%') OR (UPPER(cim_cim) LIKE '%KERT%')"),
              (QStringList{"Kis Árpád", "O'Brien Ödön"}));
    // The doubled quote is one apostrophe in SQL, so the pattern is %O'B%.
    EXPECT_EQ(names("UPPER(ugyfel_nev) LIKE '%O''B%'"), (QStringList{"O'Brien Ödön"}));
    // "_" stands for exactly one character, here É.
    EXPECT_EQ(names("ugyfel_nev LIKE 'nagy _va'"), (QStringList{"Nagy Éva"}));
    // The C++ "\\" is one backslash in SQL. Declared as the escape character, it makes "\%" a
    // literal percent sign at the end.
    EXPECT_EQ(names("ugyfel_nev LIKE '%100\\%' ESCAPE '\\'"), (QStringList{"Árpádné 100%"}));
    // "%" matches any text but not NULL, so row 4, with no address, is left out.
    EXPECT_EQ(names("UPPER(cim_cim) LIKE '%'"), (QStringList{"Kis Árpád", "Nagy Éva", "O'Brien Ödön"}));
    EXPECT_EQ(db.scalar("SELECT UPPER('őrült űrhajós')").toString(), "ŐRÜLT ŰRHAJÓS");
    // Calls the matcher directly, with QChar() meaning no escape character; letters match
    // regardless of case across the % gaps.
    EXPECT_TRUE(likeMatches("a%b%c", "AxxBxxC", QChar()));
    // The whole text must match. "ab c" ends in "c", not "b", so the pattern fails.
    EXPECT_FALSE(likeMatches("a%b", "ab c", QChar()));
}

TEST_P(SqlTest, LikeAndCaseFoldingFindTheSameRowsOnBothBackEnds)
{
    sql("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Cim_cim) VALUES (1, 'Kis Árpád', 'kis%'), (2, 'ΟΔΟΣ', NULL), "
        "(3, 'Große Straße', 'gro_e%'), (4, 'µ-mérő', NULL), (5, 'C:\\mappa\\level', 'c:\\m%')");
    Query q(db);
    // Clears the parameters on every call, so a value from an earlier call never carries over.
    const auto names = [&](const QString& where, const QVariantMap& params = {}) {
        q.close();
        q.setSql("SELECT ugyfel_nev FROM ugyfel WHERE " + where + " ORDER BY ugyfel");
        q.clearParams();
        for (auto it = params.cbegin(); it != params.cend(); ++it)
            q.setParam(it.key(), it.value());
        q.open();
        return rows(q, "ugyfel_nev");
    };
    // the pattern built of parts, as a search builds it
    EXPECT_EQ(names("ugyfel_nev LIKE '%' || :minta || '%'", {{"minta", "árp"}}), QStringList{"Kis Árpád"});
    // a column as the pattern; a backslash is no escape character on either back end
    EXPECT_EQ(names("ugyfel_nev LIKE cim_cim"), (QStringList{"Kis Árpád", "Große Straße", "C:\\mappa\\level"}));
    // A stored name and a spelling of it that differs only in case; each pair must find that one
    // row.
    struct Case {
        const char* stored;
        const char* searched;
    };
    // the member search's form: the text in capitals as Qt writes them (ß is SS)
    EXPECT_EQ(names("UPPER(ugyfel_nev) LIKE :minta", {{"minta", "%" + QString("straße").toUpper() + "%"}}),
              QStringList{"Große Straße"});
    // letters whose case folding is not their lower case
    for (const Case& c : {Case{"ΟΔΟΣ", "οδος"}, Case{"Große Straße", "GROẞE STRAẞE"}, Case{"µ-mérő", "Μ-MÉRŐ"}}) {
        // Both sides go through zv_fold, so the stored text and the search text compare in their
        // folded forms.
        EXPECT_EQ(names("zv_fold(ugyfel_nev) = zv_fold(:x)", {{"x", QString::fromUtf8(c.searched)}}),
                  QStringList{QString::fromUtf8(c.stored)})
            << c.searched;
        EXPECT_EQ(names("ugyfel_nev LIKE :x", {{"x", QString::fromUtf8(c.searched)}}),
                  QStringList{QString::fromUtf8(c.stored)})
            << c.searched;
        // The SQL zv_fold must give the same text as the C++ foldCase, so folding done in the
        // program and folding done in the store agree.
        EXPECT_EQ(db.scalar("SELECT zv_fold(:x)", {{"x", QString::fromUtf8(c.searched)}}).toString(),
                  foldCase(QString::fromUtf8(c.searched)));
    }
}

TEST(ServerSchema, ADatabaseOfAnEarlierVersionFoldsLikeTheFolderStoreOnceOpened)
{
    // Needs a running server; without one the test is skipped.
    if (!zv::test::ServerDatabase::available())
        GTEST_SKIP() << zv::test::ServerDatabase::kSkipMessage;
    zv::test::ServerDatabase server;
    Database::createStore(server.uri());
    Database db;
    db.open(Database::connectionParams(server.uri()));
    // the functions as the earlier version made them
    db.exec(
        "CREATE OR REPLACE FUNCTION zv_fold(text) RETURNS text LANGUAGE sql IMMUTABLE STRICT AS 'SELECT lower($1)'");
    db.exec("CREATE OR REPLACE FUNCTION zv_generation() RETURNS integer LANGUAGE sql IMMUTABLE AS 'SELECT 2'");
    // With the lower()-based body in place, a final sigma stays as it is, which shows the replaced
    // function is in effect before reopening.
    EXPECT_EQ(db.scalar("SELECT zv_fold('ς')").toString(), "ς");
    db.close();
    // Reopening is the step expected to replace both functions. After it, zv_fold equals foldCase
    // and zv_generation reports 3.
    db.open(Database::connectionParams(server.uri()));
    EXPECT_EQ(db.scalar("SELECT zv_fold('ΟΔΟΣ ς')").toString(), foldCase("ΟΔΟΣ ς"));
    EXPECT_EQ(db.scalar("SELECT zv_generation()").toInt(), 3);
}

TEST_P(SqlTest, TheSqlWindowsFreeTextRunsOrIsRefusedByName)
{
    sql("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Szakosztaly) VALUES (1, 'A', 5), (2, 'B', 5), (3, 'C', 6), (4, 'D', "
        "NULL)");
    // IS treats NULL as a value. "IS 5" finds rows 1 and 2, and "IS NOT 5" finds row 3 and the
    // NULL row 4.
    EXPECT_EQ(db.scalar("SELECT count(*) FROM ugyfel WHERE szakosztaly IS 5").toInt(), 2);
    EXPECT_EQ(db.scalar("SELECT count(*) FROM ugyfel WHERE szakosztaly IS NOT 5").toInt(), 2);
    // DISTINCT over 5, 5, 6 and NULL gives "5,6" (group_concat skips NULL), so two parts.
    EXPECT_EQ(db.scalar("SELECT group_concat(DISTINCT szakosztaly) FROM (SELECT szakosztaly FROM ugyfel "
                        "ORDER BY szakosztaly) AS s")
                  .toString()
                  .split(',')
                  .size(),
              2);
    // datetime('now') is read as UTC and must fall within 600 seconds of the test's own clock.
    const QString now = db.scalar("SELECT datetime('now')").toString();
    const QDateTime read = QDateTime::fromString(now, "yyyy-MM-dd HH:mm:ss");
    ASSERT_TRUE(read.isValid()) << now.toStdString();
    EXPECT_LT(std::abs(QDateTime(read.date(), read.time(), Qt::UTC).secsTo(QDateTime::currentDateTimeUtc())), 600);
    // A date with no time gets midnight.
    EXPECT_EQ(db.scalar("SELECT datetime('2024-05-06')").toString(), "2024-05-06 00:00:00");

    // the file store's own dialect is refused on the server, by name, before it is sent
    if (GetParam() == zv::test::Backend::Server) {
        // strftime() belongs to the file store's dialect. On the server it is refused before
        // sending, with its name quoted in the message.
        const QString refusal = errorOf([&] { db.scalar("SELECT strftime('%Y', 'now')"); });
        EXPECT_TRUE(refusal.contains("„strftime()”") && refusal.contains("nem küldhető")) << refusal.toStdString();
        EXPECT_TRUE(
            errorOf([&] { db.exec("INSERT OR REPLACE INTO tipus VALUES (1, 'x')"); }).contains("„INSERT OR REPLACE”"));
    }
}

TEST_P(SqlTest, QueriesOrderInHungarianThroughTheCollation)
{
    sql("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev) VALUES (1, 'Zoltán'), (2, 'Ada'), (3, 'ábel'), (4, 'Aba'),"
        " (5, 'Csaba'), (6, 'Cukor')");
    Query q(db);
    // At the first level accents and case are ignored, so Aba, ábel, Ada order as b before d. "Cs"
    // is a letter of its own after "C", so Cukor precedes Csaba.
    q.setSql("SELECT ugyfel_nev FROM ugyfel ORDER BY ugyfel_nev COLLATE HUNGARIAN");
    q.open();
    EXPECT_EQ(rows(q, "ugyfel_nev"), (QStringList{"Aba", "ábel", "Ada", "Cukor", "Csaba", "Zoltán"}));
}

// The same order, with texts that differ only in case kept apart and in one order on both
// back ends: what DISTINCT, MIN and MAX need.
TEST_P(SqlTest, TheExactHungarianCollationKeepsCaseApartInOneOrder)
{
    sql("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev) VALUES (1, 'KISS'), (2, 'Kiss'), (3, 'kiss'), (4, 'Ábel'),"
        " (5, 'Aba'), (6, 'Csaba'), (7, 'Cukor'), (8, 'Zoltán'), (9, 'Kiss')");
    Query q(db);
    // The exact collation keeps KISS, Kiss and kiss as three values, but the two "Kiss" rows merge
    // into one. Lower case comes first, and Ábel stays after Aba.
    q.setSql("SELECT DISTINCT ugyfel_nev COLLATE HUNGARIAN_EXACT AS n FROM ugyfel ORDER BY 1");
    q.open();
    EXPECT_EQ(rows(q, "n"), (QStringList{"Aba", "Ábel", "Cukor", "Csaba", "kiss", "Kiss", "KISS", "Zoltán"}));
    // Rows 1 to 3 hold KISS, Kiss and kiss. In that order the smallest is "kiss" and the largest
    // "KISS".
    EXPECT_EQ(db.scalar("SELECT min(ugyfel_nev COLLATE HUNGARIAN_EXACT) || '/' || max(ugyfel_nev COLLATE "
                        "HUNGARIAN_EXACT) FROM ugyfel WHERE ugyfel < 4")
                  .toString(),
              "kiss/KISS");
}

TEST_P(SqlTest, EmptyingATableAndAppendingAQueryByPosition)
{
    // Kettő has no address and is filtered out by the selection, so three rows are to be moved.
    sql("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Emil, Aktiv) VALUES (1, 'Egy', 'egy@pelda.hu', 'I'), "
        "(2, 'Kettő', NULL, 'I'), (3, 'Három', 'harom@pelda.hu', 'N'), (4, 'Négy', 'negy@pelda.hu', NULL)");
    // This row must be gone after emptyTable(), before the append.
    sql("INSERT INTO emil (emil, nev, kuldve) VALUES ('regi@pelda.hu', 'Régi', 1)");
    Query selection(db);
    // Columns are matched to emil's columns by position, not by name. Each computed 0 fills a
    // number column, and the empty texts fill vnev and knev.
    selection.setSql("SELECT\n emil,\n ugyfel_nev AS nev,\n 'N' AS kuldve,\n ugyfel - ugyfel AS csoport,\n"
                     " '' AS vnev,\n '' AS knev,\n ugyfel - ugyfel AS honap,\n ugyfel - ugyfel AS nap\n"
                     "FROM ugyfel\nWHERE NOT (emil IS NULL)");
    selection.open();
    Table target(db, "emil");
    // The table is opened exclusively, and only then emptied.
    target.setExclusive(true);
    target.open();
    target.emptyTable();
    EXPECT_TRUE(target.isEmpty());
    const Table::AppendResult result = target.appendRows(selection);
    EXPECT_EQ(result.moved, 3);
    EXPECT_EQ(result.notMoved, 0);
    EXPECT_EQ(target.recordCount(), 3);
    // "0000--" traces each row: 'N' is stored as logical 0, then csoport, honap and nap are 0.
    // vnev and knev read back NULL (each shows "-"), so the empty texts were stored as NULL.
    EXPECT_EQ(db.scalar("SELECT group_concat(emil || '/' || nev || '/' || kuldve || csoport || honap || nap "
                        "|| ifnull(vnev, '-') || ifnull(knev, '-'), '|') FROM emil")
                  .toString(),
              "egy@pelda.hu/Egy/0000--|harom@pelda.hu/Három/0000--|negy@pelda.hu/Négy/0000--");
    target.close();

    // Rows that break a key or do not fit are left out and counted.
    sql("INSERT INTO tipus VALUES (1, 'meglévő')");
    Query source(db);
    source.setSql("SELECT '1' AS a, 'ütközik' AS b UNION ALL SELECT '2', 'új' UNION ALL SELECT 'x', 'rossz szám' "
                  "UNION ALL SELECT '3', 'ez a név hosszabb a huszonöt karakteres mezőnél'");
    source.open();
    Table types(db, "tipus");
    // Row '1' clashes with the existing key and 'x' is no number, so both count as not moved. The
    // keys '2' and '3' arrive as text and are stored, and row 3's name is cut to its first 25
    // characters.
    const Table::AppendResult r = types.appendRows(source);
    EXPECT_EQ(r.moved, 2);
    EXPECT_EQ(r.notMoved, 2);
    EXPECT_EQ(db.scalar("SELECT group_concat(tipus || tipus_nev, '|') FROM tipus").toString(),
              "1meglévő|2új|3ez a név hosszabb a huszo");
}

TEST_F(StoreTest, QueryRowsGiveBackEveryStoredKindExactly)
{
    Query q(db);
    // The first row's value is not the column's only kind: a, b, c and e take another kind, or
    // NULL, in the second row.
    q.setSql("SELECT NULL AS a, 9007199254740993 AS b, -2.5 AS c, 'Árvíztűrő tükörfúrógép ő' AS d, X'00FF10' AS e, "
             "'' AS f UNION ALL SELECT 1, -7, 3, 'x', NULL, 'y'");
    q.open();
    ASSERT_EQ(q.recordCount(), 2);
    const auto at = [&](int row, const char* field) { return q.fieldByName(field).valueAt(row); };
    EXPECT_TRUE(at(0, "a").isNull());
    EXPECT_EQ(at(1, "a"), 1);
    // 9007199254740993 is 2^53 + 1, which a double cannot hold (it would become ...992), so an
    // exact result shows no pass through floating point.
    EXPECT_EQ(at(0, "b"), QVariant(qint64(9007199254740993LL))); // beyond 32 bits: kept as stored
    EXPECT_EQ(at(1, "b"), -7);
    EXPECT_EQ(at(0, "c"), -2.5);
    // Column c held -2.5 in the first row, so the integer 3 in the second comes back as the double
    // 3.0.
    EXPECT_EQ(at(1, "c"), 3.0);
    EXPECT_EQ(at(0, "d"), QString("Árvíztűrő tükörfúrógép ő"));
    // The size counts characters, not UTF-8 bytes: 9 + 1 + 12 + 1 + 1 = 24.
    EXPECT_EQ(q.fieldByName("d").size(), 24);
    EXPECT_EQ(q.fieldByName("e").type(), FieldType::Memo);
    // The blob is typed Memo, and its value is the text QString::fromUtf8 makes of its three
    // bytes.
    EXPECT_EQ(at(0, "e"), QString::fromUtf8(QByteArray("\x00\xff\x10", 3)));
    EXPECT_TRUE(at(1, "e").isNull());
    EXPECT_EQ(at(0, "f"), QString(""));
    EXPECT_EQ(at(1, "f"), QString("y"));

    // the filter reads the same values
    q.close();
    // The filter takes effect only once filtering is switched on and the query opened again; it
    // compares with b's stored -7.
    q.setFilter("b = -7");
    q.setFiltered(true);
    q.open();
    ASSERT_EQ(q.recordCount(), 1);
    EXPECT_EQ(q.fieldByName("d").asString(), "x");

    // texts of every UTF-8 length read back as stored, and order as texts
    q.close();
    q.setFiltered(false);
    // These texts hold characters of one, two, three and four UTF-8 bytes.
    q.setSql("SELECT 'ő€中😀' AS t UNION ALL SELECT 'a' UNION ALL SELECT '😀😀' UNION ALL SELECT 'Ő' "
             "UNION ALL SELECT 'ab'");
    q.setRowOrder({"t"});
    q.open();
    QStringList texts;
    for (int r = 0; r < q.recordCount(); ++r)
        texts << q.fieldByName("t").valueAt(r).toString();
    // The expected order is not code-point order, which would put the emoji text last.
    EXPECT_EQ(texts, QStringList({"😀😀", "a", "ab", "Ő", "ő€中😀"}));
    // ő, € and 中 take one UTF-16 unit each and 😀 takes two, so the longest text is 5; "😀😀" is only
    // 4.
    EXPECT_EQ(q.fieldByName("t").size(), 5); // UTF-16 units of the longest
}

TEST_F(StoreTest, StoredDatesAreReadOnlyWhenTheyAreRealDates)
{
    // dates typed in by hand through free SQL: what is no date stays the stored text
    const std::vector<std::pair<const char*, QVariant>> cases = {
        {"2024-03-15", QDate(2024, 3, 15)},    {"0999-01-05", QDate(999, 1, 5)},
        {"9999-12-31", QDate(9999, 12, 31)},   {"2024-02-29", QDate(2024, 2, 29)},
        {"2023-02-29", QString("2023-02-29")}, {"2024-13-01", QString("2024-13-01")},
        {"2024/03/15", QString("2024/03/15")}, {"2024-03-15 12:00", QString("2024-03-15 12:00")},
        {"20a4-03-15", QString("20a4-03-15")},
    };
    int key = 1;
    // Keys run 1 to 9 in the order of the cases, so the check below pairs row i with case i.
    for (const auto& [stored, typed] : cases)
        sql(QString("INSERT INTO ugyfel (Ugyfel, Dat_tag) VALUES (%1, '%2')").arg(key++).arg(stored));
    Table members(db, "ugyfel");
    members.open();
    for (int row = 0; row < int(cases.size()); ++row) {
        SCOPED_TRACE(cases[size_t(row)].first);
        // Only real calendar dates in the yyyy-MM-dd form become QDate, including year 999 and
        // 2024's leap day. 2023-02-29, month 13, slashes, a time part and a letter all stay as the
        // stored text.
        EXPECT_EQ(members.fieldByName("Dat_tag").valueAt(row), cases[size_t(row)].second);
    }
    // The display text is yyyy.MM.dd. with the year padded to four digits.
    EXPECT_EQ(members.fieldByName("Dat_tag").displayTextAt(1), "0999.01.05.");
    EXPECT_EQ(members.fieldByName("Dat_tag").displayTextAt(2), "9999.12.31.");
}

// Makes every SqlTest case once for each back end.
INSTANTIATE_ON_BOTH_BACKENDS(SqlTest);
