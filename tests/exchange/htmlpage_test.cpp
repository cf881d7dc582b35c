// SPDX-License-Identifier: GPL-3.0-or-later
#include "exchangefixture.h"

#include "base/appcontext.h"
#include "base/codepage.h"
#include "exchange/htmlpage.h"

#include <QStandardPaths>

namespace zv::test {

// Before each test the fixture fixes the clock and right-aligns the sequence-number field.
class HtmlPageTest : public test::OnBothBackends<ExchangeTest> {
protected:
    void SetUp() override
    {
        ExchangeTest::SetUp();
        if (IsSkipped())
            return;
        // A fixed current time makes the page's timestamp line predictable.
        AppContext::reset().fixedNow = QDateTime(QDate(2026, 12, 13), QTime(8, 5, 9));
        members->fieldByName(QStringLiteral("Sorszam")).setAlignment(Qt::AlignRight);
    }
    HtmlPage memberPage() const
    {
        HtmlPage p;
        p.title = QStringLiteral("Tagsági lista");
        // Column widths are turned into percentages of this list width: 60/448 gives 13 and
        // 108/448 gives 24.
        p.listWidth = 448;
        p.columns = {
            {members->fieldByName(QStringLiteral("Sorszam")).index(), QStringLiteral("sorszám"), 60},
            {members->fieldByName(QStringLiteral("Ugyfel_nev")).index(), QStringLiteral("egyesületi tag"), 108}};
        return p;
    }
    QStringList pageLines(const QString& file) const
    {
        // Because the file ends with CR LF, the last element of the split is an empty string.
        return FromCp1250(readFile(file)).split(QStringLiteral("\r\n"));
    }
};

TEST_P(HtmlPageTest, PageLineByLineWithWidthsAlignmentDisplayTextAndCount)
{
    const QString file = path(QStringLiteral("tags_gi-lista.htm"));
    EXPECT_EQ(WriteHtmlPage(*members, memberPage(), file).rows, 3);
    const QByteArray bytes = readFile(file);
    EXPECT_TRUE(bytes.endsWith("</html>\r\n"));
    // If the number of CR LF pairs equals the number of LF characters, no line can end with a bare
    // LF.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count("\n")) << "every line ends with CR LF";
    const QStringList lines = pageLines(file);
    // The field's right alignment adds a right-aligned paragraph to both the header cell and the
    // data cell, and the display format turns 42 into 00042.
    const QStringList head = {
        "<html>",
        "",
        "<head>",
        "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">",
        "<title>Tagsági lista</title>",
        "<meta name=\"GENERATOR\" content=\"Vorleck Bt. Grid2Html\">",
        "</head>",
        "",
        "<body>",
        "<p><strong><font face=\"Verdana\" size=\"2\">Tagsági lista</font></strong></p>",
        "<p><strong><font face=\"Verdana\" size=\"1\"></font></strong></p>",
        "<div align=\"center\"><center>",
        "",
        "<table border=\"1\" cellpadding=\"3\" cellspacing=\"0\" width=\"90%\">",
        "  <tr>",
        // NOLINTNEXTLINE(bugprone-suspicious-missing-comma): a long line split in two on purpose
        "    <td width=\"13%\" bgcolor=\"#C0C0C0\"><font face=\"Verdana\" size=\"1\"><strong><p "
        "align=\"right\">sorszám</strong></font></td>",
        "    <td width=\"24%\" bgcolor=\"#C0C0C0\"><font face=\"Verdana\" size=\"1\"><strong>egyesületi "
        "tag</strong></font></td>",
        "  </tr>",
        "  <tr>",
        "    <td width=\"13%\"><font face=\"Verdana\" size=\"1\"><p align=\"right\">00042</font></td>",
        "    <td width=\"24%\"><font face=\"Verdana\" size=\"1\">Árva Éva</font></td>",
        "  </tr>",
    };
    // At least 20 lines beyond the head keep the head slice and the last-14 slice from
    // overlapping.
    ASSERT_GE(lines.size(), head.size() + 20);
    EXPECT_EQ(lines.mid(0, head.size()), head);
    // The tail is the last name cell, the closing tags, the row count, the timestamp, the version
    // line, and the empty element left by the final CR LF.
    EXPECT_EQ(lines.mid(lines.size() - 14),
              (QStringList{"    <td width=\"24%\"><font face=\"Verdana\" size=\"1\">O'Hara Kató</font></td>", "  </tr>",
                           "</table>", "</center></div>", "",
                           "<p><font face=\"Verdana\" size=\"1\">Összesen 3 sor.</font></p>", "",
                           "<p><font face=\"Verdana\" size=\"1\">2026.12.13 08:05:09</font></p>", "",
                           "<p><font face=\"Courier New\" size=\"1\">Zelvanor 1.0.0.1</font></p>", "", "</body>",
                           "</html>", ""}));
}

TEST_P(HtmlPageTest, WidthsRoundToTheNearestAndHalvesToEven)
{
    // 108/448 is about 24.1, which rounds to 24; exact halves go to the even neighbour, so 12.5
    // gives 12 and 37.5 gives 38; a zero total gives 0 instead of dividing by zero.
    EXPECT_EQ(HtmlWidthPercent(108, 448), 24);
    EXPECT_EQ(HtmlWidthPercent(1, 8), 12); // 12.5
    EXPECT_EQ(HtmlWidthPercent(3, 8), 38); // 37.5
    EXPECT_EQ(HtmlWidthPercent(10, 0), 0);
}

TEST_P(HtmlPageTest, MarkupInValuesStaysTextAndForeignCharactersBecomeReferences)
{
    // Ő exists in the code page and stays literal, while Ω and the emoji become decimal references
    // to their code points; the emoji gets one reference even though it takes two UTF-16 units.
    EXPECT_EQ(HtmlText(QStringLiteral("<script>alert(\"x\")</script> & Ő Ω 😀")),
              QStringLiteral("&lt;script&gt;alert(&quot;x&quot;)&lt;/script&gt; &amp; Ő &#937; &#128512;"));
    // The stored name now holds markup that must reach the page as text.
    sql(QStringLiteral("UPDATE ugyfel SET Ugyfel_nev = '<script>alert(1)</script> & Ω' WHERE Ugyfel = 1"));
    members->refresh();
    HtmlPage p = memberPage();
    p.title = QStringLiteral("A & B <lista>");
    const QString file = path(QStringLiteral("x.htm"));
    WriteHtmlPage(*members, p, file);
    const QString page = FromCp1250(readFile(file));
    EXPECT_FALSE(page.contains(u"<script>"));
    EXPECT_TRUE(page.contains(u">&lt;script&gt;alert(1)&lt;/script&gt; &amp; &#937;</font>"));
    EXPECT_TRUE(page.contains(u"<title>A &amp; B &lt;lista&gt;</title>"));
}

TEST_P(HtmlPageTest, EmptyListGivesTheHeaderRowAndCountZeroAndTidyFindsNoErrors)
{
    // A filter that matches no row, so only the header row is written.
    members->setFilter(QStringLiteral("Ugyfel = 99"));
    members->setFiltered(true);
    const QString empty = path(QStringLiteral("ures.htm"));
    EXPECT_EQ(WriteHtmlPage(*members, memberPage(), empty).rows, 0);
    EXPECT_TRUE(FromCp1250(readFile(empty)).contains(u"Összesen 0 sor."));
    // Switching the filter off brings all three rows back for the second page.
    members->setFiltered(false);
    sql(QStringLiteral("UPDATE ugyfel SET Ugyfel_nev = '<b>Kovács & Fia</b>' WHERE Ugyfel = 2"));
    members->refresh();
    const QString full = path(QStringLiteral("tele.htm"));
    WriteHtmlPage(*members, memberPage(), full);

    // A missing tidy skips only the validation, because the expectations above have already run.
    if (QStandardPaths::findExecutable(QStringLiteral("tidy")).isEmpty())
        GTEST_SKIP() << "tidy is not installed";
    for (const QString& file : {empty, full}) {
        QProcess tidy;
        tidy.start(QStringLiteral("tidy"), {QStringLiteral("-errors"), QStringLiteral("-q"), file});
        ASSERT_TRUE(tidy.waitForFinished(30000));
        const QString report = QString::fromUtf8(tidy.readAllStandardError());
        // tidy exits with 0 when clean, 1 for warnings only and 2 for errors, so warnings are
        // allowed.
        EXPECT_LT(tidy.exitCode(), 2) << "tidy reports errors: " << report.toStdString();
        EXPECT_FALSE(report.contains(u"Error:")) << report.toStdString();
    }
}

INSTANTIATE_ON_BOTH_BACKENDS(HtmlPageTest);

} // namespace zv::test
