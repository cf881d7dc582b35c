// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchangefixture.h"

#include "base/codepage.h"
#include "exchange/delimited.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace zv::test {

namespace {

// Reads a written file back as text decoded from the Windows-1250 code page, so expected values
// can be written as ordinary strings; a file that cannot be opened gives an empty string, which
// makes the comparison fail rather than throw.
QString written(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? FromCp1250(f.readAll()) : QString();
}

} // namespace

// Each test here runs once per back end, on the fixture's three members ordered by name.
class DelimitedTest : public test::OnBothBackends<ExchangeTest> {};

// With default options the header holds each field's display label, values are separated by
// semicolons, every value including the last is followed by a semicolon, and every line ends with
// CR LF.
TEST_P(DelimitedTest, DefaultsGiveHeaderAndOneLinePerRowEachEndedByTheDelimiter)
{
    const QString file = path(QStringLiteral("tagok.csv"));
    const auto result = WriteDelimited(*members, fieldsNamed({"Ugyfel_nev", "Sorszam", "Dat_szul", "szakosztaly_nev"}),
                                       {}, file);
    // The count is of data rows only, so the header line is not included and three members give 3.
    EXPECT_EQ(result.rows, 3);
    EXPECT_FALSE(result.stopped);
    // 42 without the display format, dates in the short date format, the lookup's name
    EXPECT_EQ(readFile(file), ToCp1250(QStringLiteral("tag;sorszám;Dat_szul;szakosztaly_nev;\r\n"
                                                      "Árva Éva;42;1980.03.15.;Úszás;\r\n"
                                                      "Bodó Béla;7;;Atlétika;\r\n"
                                                      "O'Hara Kató;123;2001.12.01.;Úszás;\r\n")));
    EXPECT_EQ(members->recNo(), 1) << "the writer itself does not move the cursor";
}

TEST_P(DelimitedTest, MarkersDelimitersMemosAndHeaderOptions)
{
    // One row of the table: the label shown on failure, the options, the field names to export and
    // the exact text the file must hold.
    struct Case {
        const char* what;
        DelimitedOptions options;
        QStringList fields;
        QString expected;
    };
    // Each options value differs from the defaults in a single setting, so each case shows the
    // effect of one option alone.
    DelimitedOptions tabQuote;
    tabQuote.delimiter = QLatin1Char('\t');
    tabQuote.marker = QLatin1Char('"');
    DelimitedOptions joined;
    joined.joinMultiLine = true;
    DelimitedOptions names;
    names.useFieldNames = true;
    DelimitedOptions noHeader;
    noHeader.noHeader = true;
    DelimitedOptions apostrophe;
    apostrophe.marker = QLatin1Char('\'');
    // With an apostrophe marker, the apostrophe in O'Hara is doubled; with a double-quote marker
    // it stays single. Joining turns the remark's CR LF into a bar and its semicolon into a comma.
    // Without joining, the memo column is BLOB on every row, even where the remark is empty.
    // Without a header the first line is empty rather than missing.
    const Case cases[] = {
        {"tab and double quote",
         tabQuote,
         {"Ugyfel_nev"},
         "\"tag\"\t\r\n\"Árva Éva\"\t\r\n\"Bodó Béla\"\t\r\n\"O'Hara Kató\"\t\r\n"},
        {"apostrophe marker doubled inside",
         apostrophe,
         {"Ugyfel_nev"},
         "'tag';\r\n'Árva Éva';\r\n'Bodó Béla';\r\n'O''Hara Kató';\r\n"},
        {"memo joined, delimiter to comma",
         joined,
         {"Sorszam", "Megjegyzes"},
         "sorszám;Megjegyzes;\r\n42;a|b,c;\r\n7;;\r\n123;;\r\n"},
        {"memo without joining", {}, {"Megjegyzes"}, "Megjegyzes;\r\nBLOB;\r\nBLOB;\r\nBLOB;\r\n"},
        {"field names",
         names,
         {"Ugyfel_nev", "Sorszam"},
         "Ugyfel_nev;Sorszam;\r\nÁrva Éva;42;\r\nBodó Béla;7;\r\nO'Hara Kató;123;\r\n"},
        {"no header: empty first line", noHeader, {"Sorszam"}, "\r\n42;\r\n7;\r\n123;\r\n"},
        {"no field checked", {}, {}, "\r\n\r\n\r\n\r\n"},
    };
    // Every case writes to the same file name, so each write replaces the previous case's output.
    for (const Case& c : cases) {
        const QString file = path(QStringLiteral("case.csv"));
        WriteDelimited(*members, fieldsNamed(c.fields), c.options, file);
        EXPECT_EQ(written(file), c.expected) << c.what;
    }
}

TEST_P(DelimitedTest, ValuesThatWouldShiftColumnsAreQuotedTheStandardWay)
{
    // The second name is bound as a parameter, so it carries a real newline as well as double
    // quotes.
    db.exec(QStringLiteral("UPDATE ugyfel SET Ugyfel_nev = 'Kis; Nagy' WHERE Ugyfel = 1;"
                           "UPDATE ugyfel SET Ugyfel_nev = :broken WHERE Ugyfel = 2;"
                           "UPDATE ugyfel SET Ugyfel_nev = 'Idéző \"jel\"' WHERE Ugyfel = 3"),
            {{QStringLiteral("broken"), QStringLiteral("Sor\ntörés \"x\"")}});
    // Refreshing loads the changed names, and ordering by the key keeps the rows in key order 1,
    // 2, 3 instead of re-sorting them by the new names.
    members->refresh();
    members->setOrderFields(QStringLiteral("Ugyfel"));
    const QString file = path(QStringLiteral("q.csv"));
    WriteDelimited(*members, fieldsNamed({"Ugyfel_nev"}), {}, file);
    // Even with no marker, a value holding the delimiter, a line break or a double quote is
    // wrapped in double quotes with its inner quotes doubled; the header tag needs none of this
    // and stays bare.
    EXPECT_EQ(written(file),
              QStringLiteral("tag;\r\n\"Kis; Nagy\";\r\n\"Sor\ntörés \"\"x\"\"\";\r\n\"Idéző \"\"jel\"\"\";\r\n"));

    DelimitedOptions quoted;
    quoted.marker = QLatin1Char('"');
    // With the double quote as marker, every value is wrapped, the header included.
    WriteDelimited(*members, fieldsNamed({"Ugyfel_nev"}), quoted, file);
    EXPECT_EQ(written(file),
              QStringLiteral("\"tag\";\r\n\"Kis; Nagy\";\r\n\"Sor\ntörés \"\"x\"\"\";\r\n\"Idéző \"\"jel\"\"\";\r\n"));

    // a standard CSV reader finds one value per line, each as it was
    QString skip;
    // The trailing delimiter makes the reader see an empty second value on every row.
    const QString read = runPython(
        QStringLiteral("import csv, sys\n"
                       "for row in csv.reader(open(sys.argv[1], encoding='cp1250', newline=''), delimiter=';'):\n"
                       "    print(repr(row))\n"),
        file, &skip, "csv");
    // Here a missing reader fails the test rather than skipping it.
    ASSERT_TRUE(skip.isEmpty()) << skip.toStdString();
    EXPECT_EQ(read,
              QStringLiteral("['tag', '']\n['Kis; Nagy', '']\n['Sor\\ntörés \"x\"', '']\n['Idéző \"jel\"', '']\n"));
}

// Every delimiter with every marker: a strict standard reader gets back each value and each row.
TEST_P(DelimitedTest, AwkwardValuesReadBackWhole)
{
    // The delimiter and quote variables are placed before this program for each combination;
    // strict mode makes the reader raise an error on a malformed quote instead of guessing.
    static const char kStrictReader[] = R"(
import csv, sys, json
with open(sys.argv[1], encoding='cp1250', newline='') as f:
    rows = list(csv.reader(f, delimiter=delimiter, quotechar=quote, strict=True))
print(json.dumps(rows))
)";
    // Each value holds something that one of the combinations could misread: a leading or inner
    // double quote, one of the delimiters, CR LF, or an apostrophe.
    const QStringList values = {QStringLiteral("\"x"),     QStringLiteral("a\"b"),    QStringLiteral("a;b"),
                                QStringLiteral("a\r\nb"),  QStringLiteral("O'Brien"), QStringLiteral("\"Bob\" Smith"),
                                QStringLiteral("a,b|c\td")};
    QStringList selects;
    // Each value becomes a one-row select with its apostrophes doubled for the SQL literal, so
    // O'Brien becomes 'O''Brien'; ORDER BY sor keeps the rows in list order.
    for (qsizetype i = 0; i < values.size(); ++i)
        selects << QStringLiteral("SELECT %1 AS sor, '%2' AS ertek")
                       .arg(i)
                       .arg(QString(values[i]).replace(u'\'', QStringLiteral("''")));
    Query q(db);
    q.setSql(selects.join(QStringLiteral(" UNION ALL ")) + QStringLiteral(" ORDER BY sor"));
    q.open();
    const QString file = path(QStringLiteral("vissza.csv"));
    // Four delimiters times three markers give twelve writes, each one replacing the same file.
    for (const QChar delimiter : {QChar(u';'), QChar(u'\t'), QChar(u','), QChar(u'|')}) {
        // A null QChar means no marker; the reader is then given the double quote, the character
        // the writer falls back to when a value needs quoting.
        for (const QChar marker : {QChar(u'"'), QChar(u'\''), QChar()}) {
            DelimitedOptions options;
            options.delimiter = delimiter;
            options.marker = marker;
            options.noHeader = true;
            WriteDelimited(q, AllFieldIndexes(q), options, file);
            QString skip;
            // the reader's delimiter and quote character as a Python list literal
            const QJsonArray reader{QString(delimiter), marker.isNull() ? QStringLiteral("\"") : QString(marker)};
            const QString program = QStringLiteral("delimiter, quote = ")
                                    + QString::fromUtf8(QJsonDocument(reader).toJson(QJsonDocument::Compact))
                                    + QString::fromLatin1(kStrictReader);
            const QString json = runPython(program, file, &skip, "csv");
            // Unlike the test above, a missing reader skips the whole test here.
            if (!skip.isEmpty())
                GTEST_SKIP() << skip.toStdString();
            const std::string what = "delimiter " + QString(delimiter).toStdString() + ", marker "
                                     + (marker.isNull() ? std::string("none") : QString(marker).toStdString());
            QJsonParseError error;
            const QJsonArray rows = QJsonDocument::fromJson(json.toUtf8(), &error).array();
            ASSERT_EQ(error.error, QJsonParseError::NoError) << what << ": " << json.toStdString();
            // the empty header line, then one row per value, each ended by the delimiter
            ASSERT_EQ(rows.size(), values.size() + 1) << what << ": " << json.toStdString();
            for (qsizetype i = 0; i < values.size(); ++i) {
                const QJsonArray row = rows[i + 1].toArray();
                // Three cells: sor, ertek, and the empty value after the trailing delimiter.
                ASSERT_EQ(row.size(), 3) << what << ", row " << i;
                EXPECT_EQ(row[0].toString(), QString::number(i)) << what;
                EXPECT_EQ(row[1].toString(), values[i]) << what;
                EXPECT_EQ(row[2].toString(), QString()) << what;
            }
        }
    }
}

TEST_P(DelimitedTest, RawBytesAreBlobAndCharactersOutsideTheCodePageAQuestionMark)
{
    Query q(db);
    // raw bytes written the way each back end writes them
    const QString bytes = db.isServer() ? QStringLiteral("decode('89504E47', 'hex')") : QStringLiteral("x'89504E47'");
    q.setSql(QStringLiteral("SELECT %1 AS kep, 'Ω€ő' AS szoveg, 2.5 AS szam").arg(bytes));
    q.open();
    const QString file = path(QStringLiteral("blob.csv"));
    WriteDelimited(q, AllFieldIndexes(q), {}, file);
    // The binary column is written as BLOB, the character outside the code page becomes a question
    // mark, and 2.5 is written with a decimal comma.
    EXPECT_EQ(readFile(file), QByteArray("kep;szoveg;szam;\r\nBLOB;?\x80\xf5;2,5;\r\n"));
}

TEST_P(DelimitedTest, StoppedRunKeepsTheRowsSoFarAndAFailedOneLeavesNoFile)
{
    const QString file = path(QStringLiteral("stop.csv"));
    // StopAfter asks the writer to stop once it has reported two rows done, so the run ends after
    // the header and two rows.
    const auto result = WriteDelimited(*members, fieldsNamed({"Sorszam"}), {}, file, StopAfter(2));
    EXPECT_TRUE(result.stopped);
    EXPECT_EQ(result.rows, 2);
    EXPECT_EQ(written(file), QStringLiteral("sorszám;\r\n42;\r\n7;\r\n"));

    // an earlier file stays as it was when the new one cannot be finished
    Progress failing;
    // This step throws once the first row is reported, so the error arrives part way through the
    // file.
    failing.step = [](int done) {
        if (done == 1)
            throw Error(QStringLiteral("tele a lemez"));
    };
    EXPECT_THROW(WriteDelimited(*members, fieldsNamed({"Sorszam"}), {}, file, failing), Error);
    // The output of the stopped run is still there after the failed run.
    EXPECT_EQ(written(file), QStringLiteral("sorszám;\r\n42;\r\n7;\r\n"));
    // The pattern would also match any work file whose name starts with the target's name, so only
    // the target itself may remain.
    EXPECT_EQ(QDir(dir.path()).entryList({QStringLiteral("stop.csv*")}, QDir::Files).size(), 1)
        << "no temporary file left";

    const QString blocked = path(QStringLiteral("nincs-ilyen/x.csv"));
    // An ordinary file sitting where the folder should be means the folder cannot be created, so
    // the writer has to fail before it writes any row.
    QFile(path(QStringLiteral("nincs-ilyen"))).open(QIODevice::WriteOnly); // a file where the folder should be
    EXPECT_THAT(errorOf([&] { WriteDelimited(*members, {}, {}, blocked); }).toStdString(),
                ::testing::HasSubstr("nem hozható létre"));
}

// Instantiates every test above once for each back end.
INSTANTIATE_ON_BOTH_BACKENDS(DelimitedTest);

} // namespace zv::test
