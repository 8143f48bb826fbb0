// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/packs/pack_drop_target.h"

#include "ui/packs/pack_drop.h"

#include <QDropEvent>
#include <QWidget>

namespace lapforge::ui {

PackDropTarget::PackDropTarget(QWidget* window, OpenPack openPack)
    : QObject(window), window_(window), openPack_(std::move(openPack)) {
    window_->setAcceptDrops(true);
    window_->installEventFilter(this);
}

bool PackDropTarget::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (watched != window_ || (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop))
        return QObject::eventFilter(watched, event);
    // Drag enter and drag move events are drop events too.
    auto* drag = static_cast<QDropEvent*>(event);
    const auto pack = draggedPack(drag->mimeData());
    if (!pack) return QObject::eventFilter(watched, event);
    drag->setDropAction(Qt::CopyAction);
    drag->accept();
    // The drop ends first: the questions and messages come after it.
    if (type == QEvent::Drop) {
        QMetaObject::invokeMethod(
            this, [this, p = *pack] { openPack_(p); }, Qt::QueuedConnection);
    }
    return true;
}

}  // namespace lapforge::ui
