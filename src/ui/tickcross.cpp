// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/tickcross.h"

#include <QPainter>
#include <QPainterPath>

namespace zv {

QPixmap TickOrCross(bool tick)
{
    // A transparent 16 by 16 ground, so only the strokes cover the cell behind.
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    // A 2.6-pixel round-capped pen on half-pixel points, antialiased; the tick runs from (2.5,
    // 8.5) down to (6.5, 12.5) and up to (13.5, 3.5).
    p.setPen(QPen(tick ? QColor(0, 150, 0) : QColor(210, 0, 0), 2.6, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    if (tick) {
        QPainterPath path;
        path.moveTo(2.5, 8.5);
        path.lineTo(6.5, 12.5);
        path.lineTo(13.5, 3.5);
        p.drawPath(path);
    } else {
        p.drawLine(QPointF(3.5, 3.5), QPointF(12.5, 12.5));
        p.drawLine(QPointF(12.5, 3.5), QPointF(3.5, 12.5));
    }
    return picture;
}

} // namespace zv
