#include "report/expression.h"

#include <gtest/gtest.h>

namespace zv {

TEST(ReportExpression, FormatNumericRoundsHalfAwayFromZeroAndGroups)
{
    EXPECT_EQ(FormatNumeric(QStringLiteral("### ### ##0"), 1234567), QStringLiteral("1 234 567"));
    EXPECT_EQ(FormatNumeric(QStringLiteral("### ### ##0"), 0), QStringLiteral("0"));
    EXPECT_EQ(FormatNumeric(QStringLiteral("### ### ##0"), -1499.5), QStringLiteral("-1 500"));
    EXPECT_EQ(FormatNumeric(QStringLiteral("### ### ##0"), 2.5), QStringLiteral("3"));
}

} // namespace zv
