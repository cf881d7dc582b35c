// SPDX-License-Identifier: GPL-3.0-or-later
// The member reports on the page model and as PDF.
#include "printing/memberreports.h"
#include "report/output.h"
#include "store/query.h"
#include "store/schema.h"
#include "store/table.h"
#include "printingfixture.h"
#include "support/reporttest.h"

#include <QFile>
#include <QImage>
#include <gtest/gtest.h>

namespace zv {

using test::FindText;
using test::LayOut;
using test::Texts;

// Each test runs once per database backend; SetUp fills a club owner, one type, two sections and
// six members, one without a section.
class MemberReportTest : public test::OnBothBackends<test::PrintingTest> {
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        // On a skipped backend no data or tables are set up.
        if (IsSkipped())
            return;
        db.exec(QStringLiteral(
            "INSERT INTO tulajdonos (tulajdonos, irsz, varos, cim, telefon) VALUES "
            "  ('Kék Tó Sportegyesület', '6720', 'Szeged', 'Tisza Lajos krt. 12.', '62/123-456');"
            "INSERT INTO tipus (Tipus, Tipus_nev) VALUES (1, 'Felnőtt');"
            "INSERT INTO szakosztaly (Szakosztaly, Szakosztaly_nev) VALUES (1, 'Úszás'), (2, 'Atlétika');"
            "INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Sorszam, Tipus, Szakosztaly, Telefon, Cim_irsz, Cim_varos,"
            "  Cim_cim, Megjegyzes) VALUES"
            "  (1, 'Zala Zoltán', 7, 1, 1, '06-30-111', '6720', 'Szeged', 'Fő u. 1.', NULL),"
            "  (2, 'Csonka Csaba', 12, 1, 2, NULL, '6900', 'Makó', 'Kossuth u. 2.', NULL),"
            "  (3, 'Cukor Cecília', 3, 1, 2, NULL, NULL, NULL, NULL, 'saját megjegyzése'),"
            "  (4, 'Ábel Anna', 41, 1, 1, NULL, NULL, NULL, NULL, NULL),"
            "  (5, 'Őri Ödön', 5, 1, NULL, NULL, NULL, NULL, NULL, NULL),"
            "  (6, 'Oláh Ottó', 6, 1, 1, NULL, NULL, NULL, NULL, NULL);"));
        types = std::make_unique<Table>(db, QStringLiteral("tipus"));
        sections = std::make_unique<Table>(db, QStringLiteral("szakosztaly"));
        types->open();
        sections->open();
        members = std::make_unique<Table>(db, QStringLiteral("ugyfel"));
        setupMemberFields(*members, *types, *sections);
        // The five-digit format turns Sorszam 3 into "00003" on the report.
        members->fieldByName(QStringLiteral("Sorszam")).setDisplayFormat(QStringLiteral("00000"));
        // Members are ordered by name, which the PDF test checks against Hungarian collation.
        members->setOrderFields(QStringLiteral("Ugyfel_nev"));
        members->open();
    }
    void closeDataSets() override
    {
        // members, set up with the two lookup tables, is released before them.
        members.reset();
        types.reset();
        sections.reset();
    }
    std::unique_ptr<Table> types, sections, members;
};

TEST_P(MemberReportTest, MemberListShowsTheFilteredSectionByKeyAndNoLineWithoutSection)
{
    // No section in the filter: only "névsorban" under the title, whatever row is current.
    members->locate(QStringLiteral("Ugyfel"), 1);
    // Both -1 and 0 mean no section filter.
    for (int key : {-1, 0}) {
        const Page p = LayOut(MemberListReport(db, key), members.get())[0];
        ASSERT_TRUE(FindText(p, QStringLiteral("névsorban")));
        EXPECT_FALSE(FindText(p, QStringLiteral("Úszás"))) << key;
    }
    // Filtered to Atlétika: its name, looked up by the key, not the current row's section.
    members->setFilter(QStringLiteral("Szakosztaly=2"));
    members->setFiltered(true);
    const std::vector<Page> pages = LayOut(MemberListReport(db, 2), members.get());
    ASSERT_EQ(pages.size(), 1u);
    const PageText* section = FindText(pages[0], QStringLiteral("Atlétika"));
    ASSERT_TRUE(section);
    EXPECT_NEAR(section->box.top(), 10 + 14.6, 0.001);
    QStringList names;
    for (const QString& t : Texts(pages[0])) {
        if (t.startsWith(QStringLiteral("C")))
            names << t;
    }
    // Only members 2 and 3 are in section 2; Cukor before Csonka because in Hungarian "Cs" is a
    // letter after "C".
    EXPECT_EQ(names, QStringList({"Cukor Cecília", "Csonka Csaba"}));
    // Line 2 of a member: the five-digit number and the type.
    const PageText* number = FindText(pages[0], QStringLiteral("00003"));
    ASSERT_TRUE(number);
    EXPECT_NEAR(number->box.left(), 10 + 14.6, 0.001);
    // The number sits on the member's second line, 6.6 below the first.
    EXPECT_NEAR(number->box.top(), 10 + 30.1 + 6.6, 0.001);
}

TEST_P(MemberReportTest, EmptyMemberListPrintsHeaderHeadingsAndFooter)
{
    // No member has section 99, so the data band is empty.
    members->setFilter(QStringLiteral("Szakosztaly=99"));
    members->setFiltered(true);
    const std::vector<Page> pages = LayOut(MemberListReport(db, -1), members.get());
    ASSERT_EQ(pages.size(), 1u);
    const QStringList texts = Texts(pages[0]);
    // The title, letterhead, column headings and page footer still appear on the single page.
    for (const char* t : {"Egyesületi tagok listája", "Kék Tó Sportegyesület", "6720, Szeged", "egyesületi tag",
                          "telefon", "mobil", "cím", "qrUgyfel", "oldal: 1"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;
}

TEST_P(MemberReportTest, MemberListPdfReadsBackWithTitlesFooterAndNamesInHungarianOrder)
{
    const QString pdf = dir.filePath(QStringLiteral("tagok.pdf"));
    WritePdf(MemberListReport(db, -1), members.get(), pdf);
    const QString text = test::RunTool(QStringLiteral("pdftotext"),
                                       {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    for (const char* t : {"Egyesületi tagok listája", "névsorban", "Kék Tó Sportegyesület", "Zelvanor", "oldal: 1",
                          "qrUgyfel", "www.zelvanor.hu", "Tisza Lajos krt. 12."})
        EXPECT_TRUE(text.contains(QString::fromUtf8(t))) << t << "\n" << text.toStdString();
    // Hungarian order: Á with A, "Cs" after "Cu", Ő after O.
    qsizetype at = -1;
    // Each name must appear after the previous one in the extracted text: Á sorts with A, "Cs"
    // after "Cu" and Ő after O.
    for (const char* name : {"Ábel Anna", "Cukor Cecília", "Csonka Csaba", "Oláh Ottó", "Őri Ödön", "Zala Zoltán"}) {
        const qsizetype next = text.indexOf(QString::fromUtf8(name));
        EXPECT_GT(next, at) << name;
        at = next;
    }
    // Rendering the PDF to PNG at 40 dpi checks the file is a drawable page, not only text.
    test::RunTool(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("40"), pdf,
                                               dir.filePath(QStringLiteral("tagok"))});
    EXPECT_FALSE(QImage(dir.filePath(QStringLiteral("tagok-1.png"))).isNull());
}

TEST_P(MemberReportTest, DataSheetStretchedByALongRemarkIsFollowedByTheNextSheet)
{
    QStringList lines;
    for (int i = 1; i <= 12; ++i)
        lines << QStringLiteral("megjegyzés %1. sora").arg(i);
    // Member 4 (Ábel Anna) is the first by name and gets a twelve-line remark, so its sheet must
    // stretch.
    db.exec(QStringLiteral("UPDATE ugyfel SET Megjegyzes = :m WHERE Ugyfel = 4"),
            {{QStringLiteral("m"), lines.join('\n')}});
    members->refresh();
    const std::vector<Page> pages = LayOut(MemberSheetReport(db), members.get());
    const Page& p = pages[0];
    const PageText* remark = FindText(p, lines.join('\n'));
    ASSERT_TRUE(remark);
    // The remark starts 54.2 below the sheet's start, here directly after the page's top area.
    EXPECT_NEAR(remark->box.top(), 10 + 24.8 + 54.2, 0.001);
    const PageText* first = FindText(p, QStringLiteral("Ábel Anna"));
    const PageText* second = FindText(p, QStringLiteral("Cukor Cecília"));
    ASSERT_TRUE(first && second);
    const double sheet = second->box.top() - first->box.top();
    // The sheet is more than its usual 59.5 plus eleven more lines.
    EXPECT_GT(sheet, 59.5 + 11 * 3);
    // The sheet grows by exactly the remark's extra lines: after the remark's bottom it keeps the
    // room a one-line remark leaves in a 59.5 sheet, plus 4.0.
    EXPECT_NEAR(sheet, remark->box.bottom() - first->box.top() + 4.0 + (59.5 - 54.2 - remark->box.height() / 12), 0.01);
    // Sheets go on one after the other; the letterhead stands at the left.
    EXPECT_NEAR(FindText(p, QStringLiteral("Kék Tó Sportegyesület"))->box.left(), 10, 0.001);
    EXPECT_TRUE(FindText(p, QStringLiteral("Egyesületi adatok")));
    EXPECT_TRUE(FindText(p, QStringLiteral("qrUgyfel_reszl")));
}

TEST_P(MemberReportTest, NotesReportPrintsTheNotesOwnColumnsNewestFirst)
{
    // Member 3 gets two notes on different dates, and member 1 one note that must not show.
    db.exec(QStringLiteral("INSERT INTO ugyf_megj (ugyf_megj, ugyfel, datum, rovid, megjegyzes) VALUES"
                           "  (1, 3, '2024-01-10', 'régi', 'a régebbi jegyzet'),"
                           "  (2, 3, '2024-05-02', 'új', 'az újabb jegyzet'),"
                           "  (3, 1, '2024-03-03', 'másé', 'más tagé');"));
    const ReportDefinition def = NotesReport(db);
    Query notes(db);
    notes.setSql(NotesSql());
    notes.setFilter(QStringLiteral("ugyfel=3"));
    notes.setFiltered(true);
    notes.open();
    const QStringList texts = Texts(LayOut(def, &notes)[0]);
    const qsizetype name = texts.indexOf(QStringLiteral("Cukor Cecília"));
    ASSERT_GE(name, 0);
    // The six texts after the member's name are its two notes, newest first, each as date, short
    // text and note, with dates written as yyyy.mm.dd.
    EXPECT_EQ(texts.mid(name + 1, 6),
              QStringList({"2024.05.02.", "új", "az újabb jegyzet", "2024.01.10.", "régi", "a régebbi jegyzet"}));
    EXPECT_FALSE(texts.contains(QStringLiteral("saját megjegyzése"))); // the member's remark
    EXPECT_FALSE(texts.contains(QStringLiteral("más tagé")));

    // Member 4 has no notes, so the report shows its title and footer but no member.
    notes.setFilter(QStringLiteral("ugyfel=4"));
    const std::vector<Page> none = LayOut(def, &notes);
    ASSERT_EQ(none.size(), 1u);
    EXPECT_TRUE(FindText(none[0], QStringLiteral("Megjegyzések")));
    EXPECT_FALSE(FindText(none[0], QStringLiteral("Ábel Anna")));
    EXPECT_TRUE(FindText(none[0], QStringLiteral("qrMegjegyzes")));
}

// Creates the tests for both database backends.
INSTANTIATE_ON_BOTH_BACKENDS(MemberReportTest);

} // namespace zv
