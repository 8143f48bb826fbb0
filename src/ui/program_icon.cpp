#include "ui/program_icon.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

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

}  // namespace lapforge::ui
