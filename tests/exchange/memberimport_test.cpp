// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchangefixture.h"

#include "base/codepage.h"
#include "base/textutil.h"
#include "exchange/memberimport.h"

namespace zv::test {

namespace {

// The bytes of a literal, NULs included.
template <std::size_t N>
QByteArray bytesOf(const char (&literal)[N])
{
    // N counts the NUL the compiler adds at the end of the literal, so N - 1 keeps every byte
    // written in it, embedded NULs included, where a const char* constructor would stop at the
    // first NUL.
    return QByteArray(literal, N - 1);
}

} // namespace

class MemberImportTest : public test::OnBothBackends<StoreTest> {
protected:
    // Only the key is bound as a parameter; the column name is pasted into the SQL text, so
    // callers pass fixed column names.
    QVariant value(int key, const char* field)
    {
        return db.scalar(QStringLiteral("SELECT %1 FROM ugyfel WHERE Ugyfel = :k").arg(QLatin1String(field)),
                         {{QStringLiteral("k"), key}});
    }
    int count() { return db.scalar(QStringLiteral("SELECT COUNT(*) FROM ugyfel")).toInt(); }
};

TEST_P(MemberImportTest, ThePartsSampleLineAndTheLooseConversions)
{
    // Two members already hold keys 5 and 9, so the imported ones must start at 10, after the
    // highest key, and not at 3, after the count.
    sql(QStringLiteral("INSERT INTO ugyfel (Ugyfel, Ugyfel_nev) VALUES (5, 'Régi'), (9, 'Régi')"));
    // The first line is a header and is skipped, as is the empty line. Lines end in CR LF, LF or a
    // lone CR, and each of these breaks a line: "Rövid Ödön;7" ends in a bare CR and still becomes
    // its own member. The last line's name is 80 characters long.
    const QString text = QStringLiteral("fejléc;akármi\r\n"
                                        "Kiss Anna;12;1;Szeged;1990.05.17.;;;;;;;;;;;;;2\r\n"
                                        "\r\n"
                                        "  \"Nagy Béla\"  ;-5;12.5;;1990.02.30.;\tTel;6720;Szeged;Fő utca "
                                        "1.;AB;2001.01.01;2002-02-02;;Anyu;M;F;b@c.hu;3;extra;többlet\n"
                                        "Rövid Ödön;7\r"
                                        "%1;1 234\n")
                             .arg(QString(80, u'H'));
    EXPECT_EQ(ImportMembers(db, text), 4);
    // Six rows are the two old members plus the four imported ones, so no existing row was
    // replaced.
    EXPECT_EQ(count(), 6);
    // the keys go on from the highest, the sample line as the Part gives it
    EXPECT_EQ(value(10, "Ugyfel_nev").toString(), u"Kiss Anna");
    // Items count from 1 with the name first: item 2 is Sorszam, item 3 is Tipus, and the "2"
    // after thirteen more semicolons is item 18, Szakosztaly.
    EXPECT_EQ(value(10, "Sorszam").toInt(), 12);
    EXPECT_EQ(value(10, "Tipus").toInt(), 1);
    EXPECT_EQ(value(10, "Szakosztaly").toInt(), 2);
    // "1990.05.17.", with its trailing dot, is read as a date and stored as 1990-05-17.
    EXPECT_EQ(value(10, "Dat_szul").toString(), u"1990-05-17");
    // The line has no item for Aktiv, yet the import marks the member active.
    EXPECT_EQ(value(10, "Aktiv").toString(), u"I");
    for (const char* date : {"Dat_tag", "Dat_belep", "Dat_kilep"})
        EXPECT_TRUE(value(10, date).isNull()) << date << ": no date instead of 1899-12-30";
    // quotes stay, -5 gives 5, 12.5 gives 0, an impossible date no date, items trimmed, extras ignored
    EXPECT_EQ(value(11, "Ugyfel_nev").toString(), u"\"Nagy Béla\"");
    // The sign is dropped: "-5" is stored as 5.
    EXPECT_EQ(value(11, "Sorszam").toInt(), 5);
    // "12.5" is not a whole number, so Tipus gets 0 and not 12.
    EXPECT_EQ(value(11, "Tipus").toInt(), 0);
    // February 30 does not exist; it is stored as NULL and not rolled over into March.
    EXPECT_TRUE(value(11, "Dat_szul").isNull());
    // Item 6 is "\tTel", and the leading tab is trimmed like the spaces.
    EXPECT_EQ(value(11, "Telefon").toString(), u"Tel");
    // Item 11 has no trailing dot and item 12 is in ISO form; both forms are read.
    EXPECT_EQ(value(11, "Dat_tag").toString(), u"2001-01-01");
    EXPECT_EQ(value(11, "Dat_belep").toString(), u"2002-02-02");
    EXPECT_EQ(value(11, "Emil").toString(), u"b@c.hu");
    EXPECT_EQ(value(11, "Szakosztaly").toInt(), 3);
    // fewer than 18 items: empty texts, 0 and no dates
    EXPECT_EQ(value(12, "Sorszam").toInt(), 7);
    // Missing numeric items give 0.
    EXPECT_EQ(value(12, "Szakosztaly").toInt(), 0);
    // Here a missing text item is stored as NULL, not as an empty string.
    EXPECT_TRUE(value(12, "Cim_varos").isNull());
    // a name longer than its field is cut to 75 characters; "1 234" reads as 1234
    EXPECT_EQ(value(13, "Ugyfel_nev").toString(), QString(75, u'H'));
    // The space inside "1 234" is skipped, as a thousands separator would be.
    EXPECT_EQ(value(13, "Sorszam").toInt(), 1234);
}

TEST_P(MemberImportTest, OnlyAHeaderImportsNothing)
{
    // A text of one line is taken as the header alone; an empty text likewise imports nothing and
    // raises no error.
    EXPECT_EQ(ImportMembers(db, QStringLiteral("Kiss Anna;12;1")), 0);
    EXPECT_EQ(ImportMembers(db, QString()), 0);
    EXPECT_EQ(count(), 0);
}

TEST_P(MemberImportTest, ALineTheStoreRefusesStopsEverythingAndIsNamed)
{
    // a store that requires something of a member, as a changed table may
    RefuseInserts(db, QStringLiteral("ugyfel"), QStringLiteral("NEW.Telefon IS NULL"),
                  QStringLiteral("a telefonszám kötelező"));
    const QString text = QStringLiteral("fej\nA;1;;;;111\nB;2;;;;222\n\nC;3\nD;4;;;;444\n");
    const QString message = errorOf([&] { ImportMembers(db, text); });
    EXPECT_TRUE(message.contains(u"5. sor")) << message.toStdString();
    EXPECT_TRUE(message.contains(u"a telefonszám kötelező")) << message.toStdString();
    // A and B were inserted before C failed, and they are rolled back as well.
    EXPECT_EQ(count(), 0) << "all or nothing";
    // corrected, the same text goes in whole
    EXPECT_EQ(ImportMembers(db, QString(text).replace(QStringLiteral("C;3"), QStringLiteral("C;3;;;;333"))), 4);
    EXPECT_EQ(count(), 4);
}

TEST_P(MemberImportTest, FilesAreCodePage1250UnlessTheyAreValidUtf8)
{
    // In code page 1250, Ő and Ű are single high bytes followed by ASCII letters. That is not
    // valid UTF-8, so the first call must take the code-page path.
    const QString text = QStringLiteral("fej\nŐsz Űrsula;1\n");
    EXPECT_EQ(DecodeImportText(ToCp1250(text)), text);
    EXPECT_EQ(DecodeImportText(text.toUtf8()), text);
    // The UTF-8 byte-order mark is removed, not kept as a character at the start of the text.
    EXPECT_EQ(DecodeImportText(QByteArray("\xEF\xBB\xBF") + text.toUtf8()), text);
    // Pure ASCII decodes the same way under either rule.
    EXPECT_EQ(DecodeImportText(QByteArray("plain;ascii")), u"plain;ascii");
    // UTF-16 after its byte-order mark, either byte order
    QByteArray little("\xFF\xFE"), big("\xFE\xFF");
    // Each QChar is one UTF-16 code unit; every character here lies in the basic plane, so there
    // are no surrogate pairs to split.
    for (const QChar c : text) {
        // Little-endian puts the low byte first: 'f' (U+0066) gives 0x66, 0x00, and the big-endian
        // line below gives 0x00, 0x66.
        little.append(char(c.unicode() & 0xff)).append(char(c.unicode() >> 8));
        big.append(char(c.unicode() >> 8)).append(char(c.unicode() & 0xff));
    }
    EXPECT_EQ(DecodeImportText(little), text);
    EXPECT_EQ(DecodeImportText(big), text);
}

TEST_P(MemberImportTest, AFileThatIsNotTextIsRefusedWholeWithTheLineNamed)
{
    // 20000 bytes of noise from a fixed seed, so every run tests the same bytes.
    QByteArray binary(20000, Qt::Uninitialized);
    quint32 seed = 7;
    for (char& byte : binary) {
        // Unsigned arithmetic wraps modulo 2^32, and the top byte of the state is used because the
        // high bits of this kind of generator vary far more than the low ones.
        seed = seed * 1103515245u + 12345u;
        byte = char(seed >> 24);
    }
    // Each case holds what it shows, the bytes fed in, and a piece of text the error must contain:
    // the line number, and where given, the code of the offending byte.
    const struct {
        const char* what;
        QByteArray bytes;
        const char* told;
    } cases[] = {
        {"a NUL in line 2", bytesOf("Null Egy;61;1\r\nNull K\0etto;62;1\r\nNull Harom;63;1\r\n"),
         "A fájl 2. sora nem szöveges adatot tartalmaz (0x00 kódú vezérlőkarakter)"},
        {"a NUL in line 3 of 5 in code page 1250",
         ToCp1250(QStringLiteral("név\r\nŐri;1\r\n")) + bytesOf("Nul\0Elek;2;1\r\nA;3\r\nB;4\r\n"), "A fájl 3. sora"},
        {"a control byte", QByteArray("fej\nA;1\x01\n"), "A fájl 2. sora nem szöveges adatot tartalmaz (0x01"},
        {"an undefined byte of code page 1250", QByteArray("fej\nA\x81;1\n"), "A fájl 2. sora"},
        {"a binary file", binary, "nem szöveges adatot tartalmaz"},
        {"UTF-16 cut in half", bytesOf("\xFF\xFEh\0i\0j"), "UTF-16"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString message = errorOf([&] { DecodeImportText(c.bytes); });
        EXPECT_TRUE(message.contains(QString::fromUtf8(c.told))) << message.toStdString();
        // Every refusal also says that nothing was loaded, because the file is refused whole.
        EXPECT_TRUE(message.contains(QStringLiteral("Semmi sem került betöltésre."))) << message.toStdString();
    }
}

// Each test runs once on the folder store and once on the server store.
INSTANTIATE_ON_BOTH_BACKENDS(MemberImportTest);

} // namespace zv::test
