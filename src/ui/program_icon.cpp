// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QPolygonF>

#include <utility>

namespace lapforge::ui {

QIcon programIcon() {
    QIcon icon;
    for (int size : {16, 32, 48, 64, 128}) {
        QPixmap pixmap(size, size);
        pixmap.fill(Qt::transparent);
        {
            QPainter p(&pixmap);
            p.setRenderHint(QPainter::Antialiasing);
            p.scale(size / 64.0, size / 64.0);
            p.setBrush(QColor("#1d5e2e"));
            p.setPen(Qt::NoPen);
            p.drawRoundedRect(QRectF(2, 2, 60, 60), 10, 10);
            QPainterPath track;
            track.moveTo(10, 54);
            track.cubicTo(14, 30, 50, 44, 54, 14);
            p.setPen(QPen(QColor("#d9d9d9"), 7, Qt::SolidLine, Qt::RoundCap));
            p.setBrush(Qt::NoBrush);
            p.drawPath(track);
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 4; ++c)
                    p.fillRect(QRectF(12 + c * 6, 10 + r * 6, 6, 6), (r + c) % 2 ? Qt::black : Qt::white);
        }
        icon.addPixmap(pixmap);
    }
    return icon;
}

QIcon drawnIcon(DrawnIcon kind, const QPalette& palette) {
    const QColor ink = palette.color(QPalette::Active, QPalette::ButtonText);
    const QColor grey = palette.color(QPalette::Disabled, QPalette::ButtonText);
    QIcon icon;
    for (int size : {16, 22, 24, 32, 48}) {
        for (const auto& [mode, colour] : {std::pair{QIcon::Normal, ink}, std::pair{QIcon::Disabled, grey}}) {
            QPixmap pixmap(size, size);
            pixmap.fill(Qt::transparent);
            {
                QPainter p(&pixmap);
                p.setRenderHint(QPainter::Antialiasing);
                p.scale(size / 32.0, size / 32.0);
                if (kind == DrawnIcon::Run) {
                    // A "play" triangle: the race starts.
                    QPainterPath triangle;
                    triangle.moveTo(9, 5);
                    triangle.lineTo(27, 16);
                    triangle.lineTo(9, 27);
                    triangle.closeSubpath();
                    p.setPen(Qt::NoPen);
                    p.setBrush(colour);
                    p.drawPath(triangle);
                } else {
                    // An open door with an arrow leaving through it.
                    p.setBrush(Qt::NoBrush);
                    p.setPen(QPen(colour, 2.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
                    p.drawPolyline(QPolygonF({QPointF(18, 10), QPointF(18, 5), QPointF(5, 5), QPointF(5, 27),
                                              QPointF(18, 27), QPointF(18, 22)}));
                    p.drawLine(QPointF(11, 16), QPointF(28, 16));
                    p.drawPolyline(QPolygonF({QPointF(23, 11), QPointF(28, 16), QPointF(23, 21)}));
                }
            }
            icon.addPixmap(pixmap, mode);
        }
    }
    return icon;
}

QIcon themeOrDrawnIcon(const char* name, DrawnIcon kind, const QPalette& palette) {
    const QString themeName = QString::fromLatin1(name);
    if (QIcon::hasThemeIcon(themeName)) return QIcon::fromTheme(themeName);
    return drawnIcon(kind, palette);
}

}  // namespace lapforge::ui
