// SPDX-License-Identifier: GPL-3.0-or-later
#include "base/appcontext.h"
#include "base/formplacement.h"
#include "base/inifile.h"
#include "support/appfixture.h"

using namespace zv;
using zv::test::AppFixture;

class FormPlacementTest : public AppFixture {
protected:
    void SetUp() override
    {
        AppFixture::SetUp();
        app().WorkArea = QRect(0, 0, 1024, 768); // right edge 1024, bottom edge 768
    }
};

TEST_F(FormPlacementTest, MissingPlaceReadsTenTenAndDesignedSize)
{
    int left = -1, top = -1;
    LoadFormPos(QStringLiteral("frm_Idoszak"), left, top);
    EXPECT_EQ(QPoint(left, top), QPoint(10, 10));

    int width = 300, height = 200;
    LoadFormBounds(QStringLiteral("frm_SQL"), left, top, width, height);
    EXPECT_EQ(QRect(left, top, width, height), QRect(10, 10, 300, 200));
}

TEST_F(FormPlacementTest, SavedPlaceComesBackUnderTheWindowName)
{
    SaveFormPos(QStringLiteral("frm_Idoszak"), 2000, -50);
    SaveFormBounds(QStringLiteral("frm_SQL"), 40, 30, 500, 400);
    int left = 0, top = 0, width = 1, height = 1;
    LoadFormPos(QStringLiteral("FRM_IDOSZAK"), left, top);
    EXPECT_EQ(QPoint(left, top), QPoint(2000, -50)); // positions alone are never clamped
    LoadFormBounds(QStringLiteral("frm_SQL"), left, top, width, height);
    EXPECT_EQ(QRect(left, top, width, height), QRect(40, 30, 500, 400));
    EXPECT_EQ(readSettings(), QByteArray("[frm_Idoszak]\r\nLeft=2000\r\nTop=-50\r\n\r\n"
                                         "[frm_SQL]\r\nLeft=40\r\nTop=30\r\nWidth=500\r\nHeight=400\r\n"));
}

TEST_F(FormPlacementTest, StoredBoundsAreClampedToTheWorkArea)
{
    struct Case {
        QRect stored, expected;
    };
    const Case cases[] = {
        {QRect(1100, 10, 300, 200), QRect(0, 10, 300, 200)},    // right of the work area
        {QRect(900, 10, 300, 200), QRect(724, 10, 300, 200)},   // sticks out on the right
        {QRect(50, 10, 1500, 200), QRect(0, 10, 1024, 200)},    // wider than the work area
        {QRect(10, 800, 300, 200), QRect(10, 0, 300, 200)},     // below the work area
        {QRect(10, 700, 300, 200), QRect(10, 568, 300, 200)},   // sticks out at the bottom
        {QRect(10, 10, 300, 900), QRect(10, 0, 300, 768)},      // taller than the work area
        {QRect(-40, -30, 300, 200), QRect(-40, -30, 300, 200)}, // left and top edges are not used
        {QRect(5, 10, 1024, 200), QRect(0, 10, 1024, 200)},     // width equal to the edge
    };
    for (const Case& c : cases) {
        SaveFormBounds(QStringLiteral("frm_TorzsMe"), c.stored.x(), c.stored.y(), c.stored.width(), c.stored.height());
        int left = 0, top = 0, width = 1, height = 1;
        LoadFormBounds(QStringLiteral("frm_TorzsMe"), left, top, width, height);
        EXPECT_EQ(QRect(left, top, width, height), c.expected)
            << "stored " << c.stored.x() << "," << c.stored.y() << " " << c.stored.width() << "x" << c.stored.height();
    }
}
