// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of the earlier generation's tables: every field type and header version through
// our own writer, damaged files refused by name, and the public sample tables.
#include "base/error.h"
#include "paradox/paradoxtable.h"
#include "support/paradoxwriter.h"
#include "testpaths.h"

#include <QDir>
#include <QDirIterator>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

using namespace zv;
using zv::test::kAccents;
using zv::test::longText;
using zv::test::ParadoxWriter;
using zv::test::PxField;
using zv::test::PxSpec;
using T = ParadoxType;

namespace {

// Runs f and returns the message of the Error it throws, or an empty string when f returns
// normally; exceptions of other types are not caught here.
QString errorOf(const std::function<void()>& f)
{
    try {
        f();
    } catch (const Error& e) {
        return e.message();
    }
    return QString();
}

QList<QVariantList> readAll(const ParadoxTable& table)
{
    QList<QVariantList> rows;
    // Each next() that returns true stands on a record; every field is read by index, so each row
    // has as many values as the table has fields.
    for (ParadoxCursor c(table); c.next();) {
        QVariantList row;
        for (int i = 0; i < table.fields().size(); ++i)
            row << c.value(i);
        rows << row;
    }
    return rows;
}

QList<QVariantList> readBack(const ParadoxWriter& w)
{
    // The writer's data and memo bytes are read in memory under the names proba.DB and proba.MB;
    // the header's record count must equal the number of rows the writer added.
    const QByteArray db = w.records();
    const QByteArray mb = w.memo();
    ParadoxTable table(db, mb, QStringLiteral("proba.DB"), QStringLiteral("proba.MB"));
    EXPECT_EQ(table.headerRecordCount(), w.rowCount());
    return readAll(table);
}

QList<PxField> everyType()
{
    // Fourteen fields, one for each type, with the AutoInc key first; the third value sets the
    // size of the Alpha, Memo, Graphic, Bytes and Binary fields, and the rows in the tests below
    // list their values in this same order.
    return {{"Kulcs", T::AutoInc},     {"Nev", T::Alpha, 30},   {"Rovid", T::Short},         {"Hosszu", T::Long},
            {"Szam", T::Number},       {"Penz", T::Money},      {"Datum", T::Date},          {"Ido", T::Time},
            {"Idopont", T::Timestamp}, {"Logikai", T::Logical}, {"Megjegyzes", T::Memo, 21}, {"Kep", T::Graphic, 10},
            {"Bajtok", T::Bytes, 4},   {"Bin", T::Binary, 10}};
}

} // namespace

TEST(ParadoxTable, EveryFieldTypeReadsBackInEveryVersionAndCodePage)
{
    const QDateTime stamp(QDate(2003, 6, 10), QTime(11, 11, 11, 250), Qt::UTC);
    // Five rows of fourteen values each, in everyType's order; an empty QVariant stands for a
    // blank field.
    const QList<QVariantList> rows = {
        // blanks everywhere but the key
        {1, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}},
        // zero is not blank, false is not blank, midnight is not blank
        {2, QString(), 0, 0, 0.0, 0.0, QDate(1, 1, 1), QTime(0, 0), stamp, false, QString(), {}, {}, {}},
        // the extremes and accented text; a memo inside its leader
        {std::numeric_limits<qint32>::max(),
         kAccents,
         -32767,
         std::numeric_limits<qint32>::max(),
         -1.387,
         -40.0,
         QDate(9999, 12, 31),
         QTime(23, 59, 59, 999),
         QDateTime(QDate(1970, 1, 1), QTime(11, 0), Qt::UTC),
         true,
         QStringLiteral("Rövid"),
         {},
         QByteArray("\x01\x00\x02\x03", 4),
         QByteArray("x")},
        // memos in a shared block and in a block of their own, a picture
        {4,
         QStringLiteral("x"),
         1,
         -2147483647,
         1e300,
         200.36,
         QDate(1899, 12, 30),
         {},
         {},
         {},
         longText(517),
         QByteArray("BM\x00\x01 picture", 13),
         {},
         QByteArray(5000, '\x7f')},
        {5, QStringLiteral("y"), {}, {}, {}, {}, {}, {}, {}, {}, longText(56864), {}, {}, {}},
    };
    struct Case {
        int version;
        int codePage;
    };
    // Six header versions are written, and versions 3 and 4 carry code page 0; every version must
    // read every row back unchanged.
    for (const Case c : {Case{12, 1250}, Case{12, 852}, Case{11, 1250}, Case{9, 852}, Case{4, 0}, Case{3, 0}}) {
        SCOPED_TRACE(testing::Message() << "version " << c.version << ", code page " << c.codePage);
        PxSpec spec;
        spec.fields = everyType();
        spec.keyFields = 1;
        spec.version = c.version;
        spec.codePage = c.codePage;
        // For versions 3 and 4 only the first ten fields, through Logical, are kept and the key
        // turns from AutoInc into Long; each row is then cut to the same ten values.
        if (c.version < 5) {
            // the older headers have no room for the memo kinds; text and numbers only
            spec.fields = spec.fields.mid(0, 10);
            spec.fields[0].type = T::Long;
        }
        ParadoxWriter w(spec);
        for (const QVariantList& row : rows)
            w.addRow(row.mid(0, spec.fields.size()));
        const QList<QVariantList> back = readBack(w);
        ASSERT_EQ(back.size(), rows.size());
        for (int r = 0; r < rows.size(); ++r) {
            for (int f = 0; f < spec.fields.size(); ++f) {
                // An empty string is expected back as a null value, so row 2's empty Nev and
                // Megjegyzes must read as blank while its 0, false and midnight must not.
                QVariant expected = rows[r][f];
                if (expected.typeId() == QMetaType::QString && expected.toString().isEmpty())
                    expected = QVariant(); // the empty text is blank
                EXPECT_EQ(back[r][f], expected) << "row " << r << ", field " << spec.fields[f].name.toStdString();
            }
        }
    }
}

TEST(ParadoxTable, HeaderFactsAndCodePageChoice)
{
    PxSpec spec;
    // Accented field names are written in code page 852, and the field-name lookups below must
    // find them in any letter case.
    spec.fields = {{"Név", T::Alpha, 10}, {"Szám", T::AutoInc}};
    spec.codePage = 852;
    ParadoxWriter w(spec);
    w.addRow({QStringLiteral("Ő"), 7});
    w.addRow({QStringLiteral("ű"), 44});
    const QByteArray db = w.records();
    ParadoxTable t(db, {}, QStringLiteral("x.DB"));
    EXPECT_EQ(t.codePage(), 852);
    EXPECT_EQ(t.fieldIndex(QStringLiteral("név")), 0) << "field names in the table's code page, any case";
    EXPECT_EQ(t.fieldIndex(QStringLiteral("szám")), 1);
    EXPECT_EQ(t.fieldIndex(QStringLiteral("nincs")), -1);
    // keyFields is left at its PxSpec default here, and the table must report no key.
    EXPECT_FALSE(t.isKeyed());
    // The two rows carry 7 and 44 in the AutoInc field, and 44 is the value the header reports.
    EXPECT_EQ(t.autoIncValue(), 44);
    // The name stored in the header is the writer's own and not the x.DB the table was opened
    // under.
    EXPECT_EQ(t.headerTableName(), QStringLiteral("resttemp.DB"));
    EXPECT_EQ(t.countRecords(), 2);

    // without a code page in the header the sort order decides; without a hint, 1250
    struct Case {
        int version;
        quint8 sortOrder;
        QByteArray sortName;
        int codePage;
    };
    // Each case writes code page 0 plus a sort order, or a sort-order name for version 12: version
    // 3 with 0xB1 gives 852, version 4 with 0xE1 or 0 gives 1250, and version 12 gives 852 for
    // hun852dc and 1250 for ascii.
    for (const Case& c : {Case{3, 0xB1, "", 852}, Case{4, 0xE1, "", 1250}, Case{4, 0x00, "", 1250},
                          Case{12, 0x00, "hun852dc", 852}, Case{12, 0x00, "ascii", 1250}}) {
        // A copy of the first spec, so the two accented fields stay the same in every case.
        PxSpec s = spec;
        s.version = c.version;
        s.codePage = 0;
        s.sortOrderId = c.sortOrder;
        s.sortOrderName = c.sortName;
        ParadoxWriter v(s);
        v.addRow({QStringLiteral("a"), 1});
        const QByteArray bytes = v.records();
        EXPECT_EQ(ParadoxTable(bytes, {}, QStringLiteral("x.DB")).codePage(), c.codePage)
            << c.version << " " << int(c.sortOrder) << " " << c.sortName.constData();
    }
}

TEST(ParadoxTable, ManyBlocksAndALastBlockCutShortOnDisk)
{
    PxSpec spec;
    // A 4-byte Long plus a 50-byte Alpha gives a 54-byte record, laid out in 1 KiB blocks.
    spec.fields = {{"Id", T::Long}, {"Nev", T::Alpha, 50}};
    spec.blockKiB = 1;
    ParadoxWriter w(spec);
    for (int i = 1; i <= 1000; ++i)
        w.addRow({i, QStringLiteral("Tag %1").arg(i)});
    QByteArray db = w.records();
    // the last block holds 1000 % 18 = 10 records; the file may end right after them
    const int perBlock = (1024 - 6) / 54;
    // Traced: perBlock is 1018 / 54 = 18 by integer division, 1000 = 55 * 18 + 10, so chop removes
    // 1018 - 10 * 54 = 478 bytes of unused space after the last record.
    db.chop(1024 - 6 - (1000 % perBlock) * 54);
    ParadoxTable t(db, {}, QStringLiteral("sok.DB"));
    const QList<QVariantList> rows = readAll(t);
    // All 1000 records must still read, the last one intact, from a file shorter than its last
    // full block.
    ASSERT_EQ(rows.size(), 1000);
    EXPECT_EQ(rows.last(), (QVariantList{1000, QStringLiteral("Tag 1000")}));
}

TEST(ParadoxTable, DamagedForeignAndEncryptedFilesAreRefusedByName)
{
    PxSpec spec;
    spec.fields = {{"Id", T::Long}, {"Megj", T::Memo, 11}};
    spec.keyFields = 1;
    spec.blockKiB = 1; // five blocks
    ParadoxWriter w(spec);
    // Each record gets a memo of 100 + i characters, so every record's memo has to be read from
    // the memo file.
    for (int i = 1; i <= 300; ++i)
        w.addRow({i, longText(100 + i)});
    // good and memo stay untouched, and every case below works on a copy.
    const QByteArray good = w.records();
    const QByteArray memo = w.memo();
    // The header size is read from bytes 2 and 3 of the data file, low byte first; block offsets
    // in the cases are counted from it, so they land in the blocks whatever the header length.
    const int headerSize = quint8(good[2]) | quint8(good[3]) << 8;

    // Returns a copy of good with bytes written over the same number of bytes starting at offset
    // at; the length of the copy does not change.
    const auto patched = [&](qsizetype at, const QByteArray& bytes) {
        QByteArray d = good;
        d.replace(at, bytes.size(), bytes);
        return d;
    };
    struct Case {
        const char* what;
        QByteArray db;
        QByteArray mb;
        const char* message;
    };
    // Each case pairs a data file and a memo file with a fragment that the error message must
    // contain; most fragments include ugyfel.DB or ugyfel.MB, so those messages must name the file
    // at fault.
    const QList<Case> cases = {
        {"empty", {}, memo, "ugyfel.DB fájl sérült"},
        {"garbage", QByteArray(5000, 'x'), memo, "ugyfel.DB fájl sérült"},
        {"cut in the header", good.left(300), memo, "ugyfel.DB fájl sérült"},
        {"cut in the data", good.left(headerSize + 3000), memo, "ugyfel.DB fájl sérült"},
        {"an index file", patched(4, QByteArray(1, '\x01')), memo, "indexfájl"},
        {"record size", patched(0, QByteArray("\x07\x00", 2)), memo, "ugyfel.DB fájl sérült"},
        {"field count", patched(0x21, QByteArray("\x00\x00", 2)), memo, "ugyfel.DB fájl sérült"},
        {"a loop in the chain", patched(headerSize + 1024, QByteArray("\x01\x00", 2)), memo, "körbe fut"},
        {"a block count that cannot be", patched(headerSize + 4, QByteArray("\xff\x7f", 2)), memo, "adatblokk"},
        {"encrypted", patched(0x5C, QByteArray("\x01\x02\x03\x04", 4)), memo, "ugyfel.DB tábla jelszóval védett"},
        {"memo file missing", good, {}, "ugyfel.DB tábla mellől hiányzik a jegyzetfájl"},
        {"memo file cut", good, memo.left(4096 + 100), "ugyfel.MB fájl sérült"},
        {"memo file garbage", good, QByteArray(memo.size(), '\x04'), "ugyfel.MB fájl sérült"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Opening alone might not throw for every kind of damage, so the table is also read to the
        // end; if nothing throws, the empty result contains no fragment and the check fails.
        const QString error = errorOf([&] {
            ParadoxTable t(c.db, c.mb, QStringLiteral("ugyfel.DB"), QStringLiteral("ugyfel.MB"));
            readAll(t);
        });
        EXPECT_TRUE(error.contains(QString::fromUtf8(c.message))) << error.toStdString();
    }
    // The patched copies left the writer unchanged, so its own bytes still read all 300 rows.
    EXPECT_EQ(readBack(w).size(), 300) << "the untouched table reads";
}

TEST(ParadoxTable, RandomDamageIsRefusedOrReadButNeverReadsOutsideTheBytes)
{
    PxSpec spec;
    spec.fields = everyType();
    spec.keyFields = 1;
    ParadoxWriter w(spec);
    // Sixty rows cover every type, with memo, graphic and binary values that grow with i so that
    // many blob sizes appear.
    for (int i = 1; i <= 60; ++i)
        w.addRow({i,
                  kAccents,
                  i,
                  i,
                  1.5,
                  2.5,
                  QDate(2000, 1, i % 28 + 1),
                  QTime(1, 2),
                  {},
                  true,
                  longText(i * 40),
                  QByteArray(i, 'p'),
                  {},
                  QByteArray(i * 70, 'b')});
    const QByteArray db = w.records();
    const QByteArray mb = w.memo();
    // The fixed seed makes the 2000 damaged variants the same on every run, so a failure can be
    // repeated.
    QRandomGenerator random(17);
    int refused = 0;
    for (int round = 0; round < 2000; ++round) {
        QByteArray d = db, m = mb;
        // Every third round damages the memo file and the other rounds damage the data file; the
        // other file stays as written.
        QByteArray& target = round % 3 == 0 ? m : d;
        const int changes = 1 + int(random.bounded(4));
        for (int i = 0; i < changes; ++i) {
            // mostly the header and block heads, where the structure lies
            const qsizetype at = round % 2 ? random.bounded(qMin<qsizetype>(target.size(), 0x900))
                                           : random.bounded(target.size());
            target[at] = char(random.bounded(256));
        }
        // Every seventh round also truncates the damaged file to a random length below its size,
        // after the byte changes.
        if (round % 7 == 0)
            target.truncate(random.bounded(target.size()));
        // Reading may succeed or throw Error; any other exception is not caught and fails the
        // test.
        try {
            ParadoxTable t(d, m, QStringLiteral("x.DB"), QStringLiteral("x.MB"));
            readAll(t);
        } catch (const Error& e) {
            ++refused;
            // A refusal must name the file, so its message must contain "x.", which both x.DB and
            // x.MB begin with.
            EXPECT_TRUE(e.message().contains(QStringLiteral("x."))) << e.message().toStdString();
        }
    }
    // More than 100 refusals out of 2000 show that the damage is detected and not simply read
    // through.
    EXPECT_GT(refused, 100);
}

// The public sample tables of ../shared (not ours to ship): read when the folder is there.
class ParadoxSamples : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The whole fixture is reported as skipped when the sample folder is absent.
        if (!QDir(root).exists())
            GTEST_SKIP() << "no sample tables at " << root.toStdString();
    }
    QString path(const char* relative) const { return QDir(root).filePath(QString::fromUtf8(relative)); }
    // Opens the file by path; a nonzero codePage replaces the table's own before any row is read.
    QList<QVariantList> rows(const char* relative, int codePage = 0)
    {
        ParadoxFile file(path(relative));
        if (codePage)
            file.table().setCodePage(codePage);
        return readAll(file.table());
    }
    // One field's value from each row, in file order.
    QVariantList column(const char* relative, int field)
    {
        QVariantList values;
        for (const QVariantList& r : rows(relative))
            values << r[field];
        return values;
    }

    const QString root = QStringLiteral(ZV_SHARED_DIR "/paradox-samples");
};

TEST_F(ParadoxSamples, EveryTableReadsWithTheHeadersRowCountOrIsRefusedAsEncrypted)
{
    int tables = 0;
    // Every file matching *.db under root is visited, subdirectories included.
    for (QDirIterator it(root, {QStringLiteral("*.db")}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
        const QString file = it.next();
        SCOPED_TRACE(file.toStdString());
        ++tables;
        // Tables under an encrypt folder must fail as soon as the file is opened, with the same
        // fragment as the encrypted case above.
        if (file.contains(QStringLiteral("/encrypt/"))) {
            EXPECT_TRUE(errorOf([&] { ParadoxFile f(file); }).contains(QStringLiteral("jelszóval védett")));
            continue;
        }
        ParadoxFile f(file);
        EXPECT_EQ(qint64(readAll(f.table()).size()), f.table().headerRecordCount());
    }
    // Requiring at least 30 tables keeps a walk that found nothing from passing.
    EXPECT_GE(tables, 30);
}

TEST_F(ParadoxSamples, RecordedValuesMatch)
{
    const QVariantList dates = {QDate(2018, 1, 1), QDate(2018, 2, 1), QDate(2018, 1, 2)};
    // date4 and date35 must hold the same three dates in the same order.
    EXPECT_EQ(column("paradoxdriver/fields/date4.db", 0), dates);
    EXPECT_EQ(column("paradoxdriver/fields/date35.db", 0), dates);
    // date7 pairs a date with a time, and each of the last two rows has one of them blank.
    EXPECT_EQ(rows("paradoxdriver/fields/date7.db"), (QList<QVariantList>{{QDate(2018, 1, 1), QTime(10, 0)},
                                                                          {QDate(2018, 2, 1), QTime(10, 30)},
                                                                          {QDate(2018, 1, 2), QTime(9, 25, 25)},
                                                                          {QVariant(), QTime(10, 0)},
                                                                          {QDate(2018, 1, 1), QVariant()}}));
    EXPECT_EQ(column("paradoxdriver/fields/time.db", 0), (QVariantList{QTime(1, 0, 1), QVariant(), QTime(3, 0, 3)}));
    EXPECT_EQ(column("paradoxdriver/fields/timestamp.db", 0),
              (QVariantList{QVariant(), QDateTime(QDate(2020, 2, 1), QTime(1, 0, 1), Qt::UTC)}));
    EXPECT_EQ(column("paradoxdriver/fields/logical.db", 0), (QVariantList{true, false, true, true}));
    EXPECT_EQ(rows("paradoxdriver/fields/long.db"), (QList<QVariantList>{{1, 1}, {2, 2}, {3, QVariant()}}));
    EXPECT_EQ(column("paradoxdriver/db/DECIMAL.DB", 0),
              (QVariantList{-200.0, -20.0, -1.0, 1.0, 20.0, 200.0, 200.36, 1.37, -1.387}));
    // Only the first 8 bytes of the first value are compared, including the embedded zero bytes.
    EXPECT_EQ(column("paradoxdriver/fields/bytes.db", 0)[0].toByteArray().left(8), QByteArray("1\0002\0003\0\0", 8));

    const QList<QVariantList> bcd = rows("paradoxdriver/fields/bcd.db");
    ASSERT_EQ(bcd.size(), 3);
    // Expected values row by row; the cell at row 2, field 1 is blank in the file and is checked
    // as null instead.
    const double expected[3][3] = {{1.23, 1, 0.123}, {-1.23, -1, -0.123}, {0, 0, 0.9999}};
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 3; ++c) {
            if (r == 2 && c == 1) {
                EXPECT_TRUE(bcd[r][c].isNull());
                continue;
            }
            // Each value is compared through its text with a tolerance of 0.001; the two exact
            // checks after the loop fix the text of two cells.
            EXPECT_NEAR(bcd[r][c].toString().toDouble(), expected[r][c], 0.001) << r << "," << c;
        }
    }
    EXPECT_EQ(bcd[0][0].toString(), QStringLiteral("1.23"));
    EXPECT_EQ(bcd[1][1].toString(), QStringLiteral("-1"));
}

TEST_F(ParadoxSamples, EveryTypeInOneTable)
{
    ParadoxFile file(path("Rparadox/TypSammlung.DB"));
    const ParadoxTable& t = file.table();
    EXPECT_EQ(t.fieldIndex(QStringLiteral("Währung")), 2) << "field names in the header's code page";
    const QList<QVariantList> all = readAll(t);
    // Returns the first row whose first field has this text; on a miss it records a failure and
    // returns fourteen null values, so the indexed checks below still have values to read.
    const auto row = [&](const QString& alpha) {
        for (const QVariantList& r : all) {
            if (r[0].toString() == alpha)
                return r;
        }
        ADD_FAILURE() << "no row " << alpha.toStdString();
        return QVariantList(14);
    };
    const QVariantList second = row(QStringLiteral("Zweite Zeile"));
    EXPECT_EQ(second[1], -40.0);
    EXPECT_EQ(second[2], -40.0);
    EXPECT_EQ(second[3], -40);
    EXPECT_EQ(second[4], -40);
    // Field 5 is checked through its text, which must show six decimal places.
    EXPECT_EQ(second[5].toString(), QStringLiteral("-40.000000"));
    EXPECT_EQ(second[6], QDate(1999, 9, 9));
    EXPECT_EQ(second[7], QTime(11, 11, 11));
    EXPECT_EQ(second[8], QDateTime(QDate(2003, 6, 10), QTime(11, 11, 11), Qt::UTC));
    EXPECT_EQ(second[10], true);
    EXPECT_EQ(second[11], 2);
    const QVariantList first = row(QStringLiteral("AAA Irgendein Text"));
    EXPECT_EQ(first[7], QTime(0, 0)) << "midnight is not blank";
    EXPECT_EQ(first[8], QDateTime(QDate(1970, 1, 1), QTime(11, 0), Qt::UTC));
    EXPECT_EQ(first[11], 1);
}

TEST_F(ParadoxSamples, MemosInTheLeaderInSharedBlocksAndInBlocksOfTheirOwn)
{
    ParadoxFile file(path("paradoxdriver/db/CUSTOMER.DB"));
    const ParadoxTable& t = file.table();
    // The header's AutoInc value is 44 even though the keys read below run from 1 to 20.
    EXPECT_EQ(t.autoIncValue(), 44);
    const int comments = t.fieldIndex(QStringLiteral("Comments"));
    QList<int> keys;
    QList<qsizetype> lengths;
    // Keys are collected for every record, but memo lengths only for records whose Comments field
    // is not null.
    for (ParadoxCursor c(t); c.next();) {
        keys << c.value(0).toInt();
        if (!c.isNull(comments))
            lengths << c.blob(comments).size();
    }
    QList<int> oneToTwenty;
    for (int i = 1; i <= 20; ++i)
        oneToTwenty << i;
    EXPECT_EQ(keys, oneToTwenty);
    // Each listed memo length must occur at least once; neither the order nor any other lengths
    // are checked.
    for (const qsizetype n : {32, 518, 318, 56864, 426})
        EXPECT_TRUE(lengths.contains(n)) << n;

    // a header that names the wrong code page: the texts read right once it is set
    ParadoxFile notes(path("paradoxdriver/db-2018/NOTE1251.DB"));
    // The header names code page 936; after 1251 is set, field 1 of each record must contain four
    // Cyrillic letters in a row.
    EXPECT_EQ(notes.table().codePage(), 936);
    notes.table().setCodePage(1251);
    QList<qsizetype> noteLengths;
    for (ParadoxCursor c(notes.table()); c.next();) {
        noteLengths << c.blob(1).size();
        EXPECT_TRUE(c.value(1).toString().contains(QRegularExpression(QStringLiteral("[а-яА-Я]{4}"))));
    }
    // The blob sizes of field 1 in file order: one record for each value.
    EXPECT_EQ(noteLengths, (QList<qsizetype>{430, 56}));
}

TEST_F(ParadoxSamples, AHeaderWithoutCodePageReadsLikeTheSameTableWithOne)
{
    // the same Russian table as 3.5 (no code page) and as 4.x (866 in the header)
    const QList<QVariantList> old = rows("Rparadox/of.db", 866);
    const QList<QVariantList> marked = rows("Rparadox/of_cp866.db");
    ASSERT_EQ(old.size(), 2197);
    EXPECT_EQ(old, marked);
    // A table with no records reads as an empty list without throwing.
    EXPECT_EQ(rows("Rparadox/empty.db").size(), 0);
    EXPECT_EQ(rows("paradoxdriver/areas/ZIPCODES.DB").size(), 43185) << "its last block is cut short on disk";
}
