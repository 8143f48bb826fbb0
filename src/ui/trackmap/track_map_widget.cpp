// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/trackmap/track_map_widget.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace lapforge::ui {
namespace {

bool sameOutline(const std::optional<TrackOutline>& a, const std::optional<TrackOutline>& b) {
    if (a.has_value() != b.has_value()) return false;
    if (!a) return true;
    if (a->sectors != b->sectors || a->points.size() != b->points.size()) return false;
    for (std::size_t i = 0; i < a->points.size(); ++i)
        if (a->points[i].x != b->points[i].x || a->points[i].y != b->points[i].y) return false;
    return true;
}

}  // namespace

TrackMapWidget::TrackMapWidget(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("picTrackMap"));
    setAccessibleName(tr("Track map"));
    setAccessibleDescription(tr(kNoMapText));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
}

void TrackMapWidget::setTrackFile(const std::filesystem::path& path) {
    setOutline(path.empty() ? std::nullopt : TrackMapOfFile(path));
}

void TrackMapWidget::setOutline(std::optional<TrackOutline> outline) {
    if (sameOutline(outline, outline_)) return;
    outline_ = std::move(outline);
    setAccessibleDescription(outline_ ? tr("Closed outline, %1 m").arg(std::lround(outline_->lengthMetres))
                                      : tr(kNoMapText));
    dirty_ = true;
    update();
}

void TrackMapWidget::rebuild() {
    const qreal ratio = devicePixelRatioF();
    cache_ = QImage(size() * ratio, QImage::Format_ARGB32_Premultiplied);
    cache_.setDevicePixelRatio(ratio);
    cache_.fill(Qt::transparent);
    ++builds_;
    dirty_ = false;

    QPainter p(&cache_);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF area = QRectF(QPointF(0, 0), QSizeF(size())).adjusted(8, 8, -8, -8);
    if (!outline_ || outline_->points.size() < 2 || area.width() <= 0 || area.height() <= 0) {
        p.setPen(palette().color(QPalette::PlaceholderText));
        p.drawText(QRectF(QPointF(0, 0), QSizeF(size())), Qt::AlignCenter | Qt::TextWordWrap, tr(kNoMapText));
        return;
    }
    double minX = 0, maxX = 0, minY = 0, maxY = 0;
    for (const TrackPoint& pt : outline_->points) {
        minX = std::min(minX, pt.x);
        maxX = std::max(maxX, pt.x);
        minY = std::min(minY, pt.y);
        maxY = std::max(maxY, pt.y);
    }
    const double span = std::max({maxX - minX, maxY - minY, 1.0});
    const double scale = std::min(area.width(), area.height()) / span;
    const double left = area.left() + (area.width() - (maxX - minX) * scale) / 2;
    const double top = area.top() + (area.height() - (maxY - minY) * scale) / 2;
    // North up: the picture's y axis points down.
    auto at = [&](const TrackPoint& pt) { return QPointF(left + (pt.x - minX) * scale, top + (maxY - pt.y) * scale); };

    QPainterPath path(at(outline_->points.front()));
    for (std::size_t i = 1; i < outline_->points.size(); ++i) path.lineTo(at(outline_->points[i]));
    path.closeSubpath();
    p.setPen(QPen(palette().color(QPalette::WindowText), 3, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(path);
    // The start line.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0xD0, 0x20, 0x20));
    p.drawEllipse(at(outline_->points.front()), 5, 5);
}

void TrackMapWidget::paintEvent(QPaintEvent*) {
    if (dirty_ || cache_.size() != size() * devicePixelRatioF()) rebuild();
    QPainter p(this);
    p.drawImage(QPointF(0, 0), cache_);
}

}  // namespace lapforge::ui
