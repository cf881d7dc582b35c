// SPDX-License-Identifier: GPL-3.0-or-later
#include "screenutil.h"

namespace zv {

QSize AverageCharSize(const QFontMetrics& metrics)
{
    static const QString letters = QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Integer division by the 52 letters truncates, so a run 365 pixels wide gives a width of 7;
    // the height is the font's line height, not that of the letters alone.
    return QSize(metrics.horizontalAdvance(letters) / 52, metrics.height());
}

QSize AverageCharSize(const QFont& font)
{
    return AverageCharSize(QFontMetrics(font));
}

QRect InsetRect(const QRect& rect)
{
    return rect.adjusted(1, 1, -1, -1);
}

} // namespace zv
