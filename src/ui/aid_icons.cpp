// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/aid_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace lapforge::ui {
namespace {

// Draws aid `aid` on a 13 x 12 grid scaled to the pixmap.
QPixmap drawAid(int aid, bool on, int scale) {
    QPixmap pixmap(13 * scale, 12 * scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.fillRect(QRectF(0, 0, 13, 12), QColor(on ? "#0b2a0b" : "#2a2a1a"));
    const QColor ink(on ? "#3cff3c" : "#7a7a3a");
    QPen pen(ink, 1.4, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    p.setPen(pen);
    switch (aid) {
        case 0:  // a ring
            p.drawEllipse(QPointF(6.5, 6), 3.8, 3.8);
            break;
        case 1: {  // a gear-shift gate
            p.drawLine(QPointF(3, 2.5), QPointF(3, 9.5));
            p.drawLine(QPointF(6.5, 2.5), QPointF(6.5, 9.5));
            p.drawLine(QPointF(10, 2.5), QPointF(10, 9.5));
            p.drawLine(QPointF(3, 6), QPointF(10, 6));
            break;
        }
        case 2: {  // an upward arrow
            p.drawLine(QPointF(6.5, 10), QPointF(6.5, 2.5));
            p.drawLine(QPointF(6.5, 2.5), QPointF(3.5, 5.5));
            p.drawLine(QPointF(6.5, 2.5), QPointF(9.5, 5.5));
            break;
        }
        case 3: {  // a diamond
            QPainterPath d;
            d.moveTo(6.5, 1.5);
            d.lineTo(11, 6);
            d.lineTo(6.5, 10.5);
            d.lineTo(2, 6);
            d.closeSubpath();
            p.drawPath(d);
            break;
        }
        case 4: {  // a dashed line
            for (double x = 1.5; x < 12; x += 3.5) p.drawLine(QPointF(x, 6), QPointF(x + 1.8, 6));
            break;
        }
        case 5: {  // a curve
            QPainterPath c;
            c.moveTo(2, 10);
            c.cubicTo(2, 3, 8, 2, 11, 2.5);
            p.drawPath(c);
            break;
        }
        default: {  // a bar with broad ends
            p.drawLine(QPointF(3, 6), QPointF(10, 6));
            p.setPen(QPen(ink, 2.6, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QPointF(2.5, 3), QPointF(2.5, 9));
            p.drawLine(QPointF(10.5, 3), QPointF(10.5, 9));
            break;
        }
    }
    return pixmap;
}

}  // namespace

QIcon aidIcon(int aid) {
    QIcon icon;
    for (int scale : {2, 4}) {
        icon.addPixmap(drawAid(aid, true, scale), QIcon::Normal, QIcon::On);
        icon.addPixmap(drawAid(aid, false, scale), QIcon::Normal, QIcon::Off);
    }
    return icon;
}

}  // namespace lapforge::ui
