// SPDX-License-Identifier: GPL-3.0-or-later
// Label sheets and envelopes: geometry from the layout, refused layouts, the envelope's boxes.
#include "printing/addressreports.h"
#include "store/database.h"
#include "store/query.h"
#include "printingfixture.h"
#include "support/datatest.h"
#include "support/reporttest.h"

#include <gtest/gtest.h>

namespace zv {

using test::FindText;
using test::LayOut;

TEST(LabelSheet, LinesFollowTheHeightThresholdsAndWidthTheColumns)
{
    // Each case gives a label height and the expected top and font size of the first box and of
    // the fourth, postal box; the heights sit on and just below 50 and 24, with 37 between them.
    const struct {
        double height;
        double nameTop, postalTop, nameSize, postalSize;
    } cases[] = {{50, 2.65, 42.33, 11, 14},
                 {49.9, 2.65, 33.07, 11, 12},
                 {37, 1.32, 23.81, 9, 10},
                 {24, 0, 18.52, 9, 9},
                 {23.9, 0, 15.88, 8, 8}};
    for (const auto& c : cases) {
        // Two columns, the case's height, and 10 and 5 for the layout's last two values.
        const ReportDefinition def = LabelSheetReport({2, c.height, 10, 5});
        const std::vector<ReportBox>& boxes = def.detail.boxes;
        // Every height yields exactly four boxes, and the detail band is as tall as one label.
        ASSERT_EQ(boxes.size(), 4u);
        EXPECT_EQ(boxes[0].y, c.nameTop) << c.height;
        EXPECT_EQ(boxes[3].y, c.postalTop) << c.height;
        EXPECT_EQ(boxes[0].font.size, c.nameSize) << c.height;
        EXPECT_EQ(boxes[3].font.size, c.postalSize) << c.height;
        EXPECT_NEAR(boxes[0].w, 91, 1e-9); // C 2, S 10: columns of 95 mm, boxes 4 mm narrower
        // The left edge of 2.65 is the same at every height; only the tops and sizes change.
        EXPECT_EQ(boxes[0].x, 2.65);
        EXPECT_EQ(def.detail.height, c.height);
    }
}

TEST(LabelSheet, LayoutsThatCannotBeLaidOutAreRefused)
{
    // Zero or negative columns, a zero height, a height of 298, or 105 or 140 in the third or
    // fourth value must all be refused; a non-empty message from errorOf means the call threw.
    const LabelLayout bad[] = {{0, 37, 0, 0},   {3, 0, 0, 0},   {3, 37, 105, 0},
                               {3, 37, 0, 140}, {3, 298, 0, 0}, {-1, 37, 0, 0}};
    for (const LabelLayout& l : bad)
        EXPECT_FALSE(test::errorOf([&] { LabelSheetReport(l); }).isEmpty()) << l.columns << " " << l.labelHeight;
}

class AddressReportTest : public test::OnBothBackends<test::PrintingTest> {
protected:
    void SetUp() override
    {
        PrintingTest::SetUp();
        // When the backend cannot be used, the base SetUp has already skipped, and nothing is
        // inserted.
        if (IsSkipped())
            return;
        QStringList rows;
        // For i = 7 the row is (7, 'Tag 07', '6720', 'Szeged', 'Fő u. 7.'): the first arg fills
        // both %1 places, and the second pads i to two digits so that every name has the same
        // width.
        for (int i = 1; i <= 25; ++i)
            rows << QStringLiteral("(%1, 'Tag %2', '6720', 'Szeged', 'Fő u. %1.')")
                        .arg(i)
                        .arg(i, 2, 10, QLatin1Char('0'));
        db.exec(QStringLiteral("INSERT INTO tulajdonos (tulajdonos, irsz, varos, cim) VALUES ('Kék Tó SE', '6721', "
                               "'Szeged', 'Tisza u. 2.');"
                               "INSERT INTO ugyfel (Ugyfel, Ugyfel_nev, Cim_irsz, Cim_varos, Cim_cim) VALUES %1;")
                    .arg(rows.join(',')));
        // Member 2 loses its city, so the envelope test can check an address with one line empty.
        db.exec(QStringLiteral("UPDATE ugyfel SET Cim_varos = NULL WHERE Ugyfel = 2"));
        q = std::make_unique<Query>(db);
        q->setSql(QStringLiteral("SELECT * FROM ugyfel ORDER BY Ugyfel"));
        q->open();
    }
    // Drops the query opened in SetUp.
    void closeDataSets() override { q.reset(); }
    std::unique_ptr<Query> q;
};

TEST_P(AddressReportTest, LabelsFillColumnByColumnEightPerColumnOfThirtySevenMillimetres)
{
    // Three columns 70 mm wide with 37 mm labels give eight labels per column and 24 per page, so
    // the 25 labels take two pages.
    const std::vector<Page> pages = LayOut(LabelSheetReport({3, 37, 0, 0}), q.get());
    ASSERT_EQ(pages.size(), 2u);
    const PageText* eighth = FindText(pages[0], QStringLiteral("Tag 08"));
    const PageText* ninth = FindText(pages[0], QStringLiteral("Tag 09"));
    ASSERT_TRUE(eighth && ninth);
    // The eighth label is the last one in the first column, seven labels down plus the 1.32 name
    // offset used at 37 mm; the ninth label starts the second column at the top.
    EXPECT_NEAR(eighth->box.top(), 7 * 37 + 1.32, 0.001);
    EXPECT_NEAR(ninth->box.topLeft().x(), 70 + 2.65, 0.001);
    EXPECT_NEAR(ninth->box.top(), 1.32, 0.001);
    // 66 mm is the 70 mm column less 4 mm.
    EXPECT_NEAR(ninth->box.width(), 66, 0.001);
    const PageText* last = FindText(pages[1], QStringLiteral("Tag 25"));
    ASSERT_TRUE(last);
    // The 25th label opens page 2 in the first column's top slot.
    EXPECT_EQ(last->box.topLeft(), QPointF(2.65, 1.32));
}

TEST_P(AddressReportTest, EnvelopeHasTheSenderAndTheCentredAddress)
{
    // The envelope is 160 by 113 and takes its sender from the tulajdonos row inserted in SetUp.
    const ReportDefinition def = EnvelopeReport(db);
    EXPECT_EQ(def.paper, QSizeF(160, 113));
    // Filtered to member 2, whose city is NULL, so exactly one envelope is laid out.
    q->setFilter(QStringLiteral("ugyfel=2"));
    q->setFiltered(true);
    const std::vector<Page> pages = LayOut(def, q.get());
    ASSERT_EQ(pages.size(), 1u);
    const Page& p = pages[0];
    EXPECT_EQ(FindText(p, QStringLiteral("Kék Tó SE"))->box.topLeft(), QPointF(11.3, 11.3));
    EXPECT_NEAR(FindText(p, QStringLiteral("Szeged, Tisza u. 2."))->box.top(), 10 + 9.3, 0.001);
    EXPECT_NEAR(FindText(p, QStringLiteral("6721"))->box.top(), 10 + 14.6, 0.001);
    const PageText* name = FindText(p, QStringLiteral("Tag 02"));
    ASSERT_TRUE(name);
    // The name box spans 60.9 to 135.3 mm beyond the 10 mm offset, and the text is centred within
    // it.
    EXPECT_NEAR(name->box.left(), 10 + 60.9, 0.001);
    EXPECT_NEAR(name->box.right(), 10 + 135.3, 0.001);
    EXPECT_EQ(name->align, Qt::AlignHCenter);
    EXPECT_NEAR(FindText(p, QStringLiteral("részére"))->box.top(), 10 + 54.2, 0.001);
    // No city: nothing in its place, the other lines keep theirs.
    EXPECT_FALSE(FindText(p, QStringLiteral("Szeged")));
    // The street line and the postal code are measured from the same 10 mm offset as the other
    // boxes.
    EXPECT_NEAR(FindText(p, QStringLiteral("Fő u. 2."))->box.top(), 10 + 68.8, 0.001);
    EXPECT_NEAR(FindText(p, QStringLiteral("6720"))->box.top(), 10 + 79.4, 0.001);
}

INSTANTIATE_ON_BOTH_BACKENDS(AddressReportTest);

} // namespace zv
