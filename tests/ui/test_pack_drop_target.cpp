// SPDX-License-Identifier: GPL-3.0-or-later
// A window as a drop target for season packs, on its own: a pack dragged from
// a file manager is taken as a copy and handed on once the drop has ended;
// other drags are left to the window.
#include "ui/packs/pack_drop_target.h"

#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <QWidget>
#include <QtTest>

#include <filesystem>
#include <vector>

using namespace lapforge;
namespace fs = std::filesystem;

namespace {

struct Drag {
    bool enterAccepted = false;
    bool moveAccepted = false;
    bool dropAccepted = false;
    Qt::DropAction dropAction = Qt::IgnoreAction;
};

// A drag of `urls` over `widget` and its drop, as the system delivers them.
Drag dragOnto(QWidget* widget, const QList<QUrl>& urls) {
    QMimeData data;
    data.setUrls(urls);
    const QPoint at = widget->rect().center();
    Drag drag;
    QDragEnterEvent enter(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &enter);
    drag.enterAccepted = enter.isAccepted();
    QDragMoveEvent move(at, Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &move);
    drag.moveAccepted = move.isAccepted();
    QDropEvent dropped(QPointF(at), Qt::CopyAction | Qt::MoveAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(widget, &dropped);
    drag.dropAccepted = dropped.isAccepted();
    drag.dropAction = dropped.dropAction();
    return drag;
}

}  // namespace

class PackDropTargetTest : public QObject {
    Q_OBJECT

private slots:
    void aDroppedPackIsTakenAsACopyAndHandedOnAfterTheDrop() {
        QWidget window;
        std::vector<fs::path> opened;
        new ui::PackDropTarget(&window, [&](const fs::path& pack) { opened.push_back(pack); });
        QVERIFY(window.acceptDrops());
        const Drag drag = dragOnto(&window, {QUrl::fromLocalFile(QStringLiteral("/home/ann/Downloads/League.LFPACK"))});
        QVERIFY(drag.enterAccepted);
        QVERIFY(drag.moveAccepted);
        QVERIFY(drag.dropAccepted);
        QCOMPARE(drag.dropAction, Qt::CopyAction);
        // Nothing opens while the drop is still under way.
        QVERIFY(opened.empty());
        QCoreApplication::processEvents();
        QCOMPARE(opened, std::vector<fs::path>{fs::path("/home/ann/Downloads/League.LFPACK")});
    }

    void otherDragsAreLeftToTheWindow_data() {
        QTest::addColumn<QList<QUrl>>("urls");
        QTest::newRow("a season file") << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/ann/League.lfs"))};
        QTest::newRow("two packs") << QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/home/ann/a.lfpack")),
                                                  QUrl::fromLocalFile(QStringLiteral("/home/ann/b.lfpack"))};
        QTest::newRow("a pack on the web") << QList<QUrl>{QUrl(QStringLiteral("https://example.org/League.lfpack"))};
    }

    void otherDragsAreLeftToTheWindow() {
        QFETCH(QList<QUrl>, urls);
        QWidget window;
        std::vector<fs::path> opened;
        new ui::PackDropTarget(&window, [&](const fs::path& pack) { opened.push_back(pack); });
        const Drag drag = dragOnto(&window, urls);
        QVERIFY(!drag.enterAccepted);
        QVERIFY(!drag.dropAccepted);
        QCoreApplication::processEvents();
        QVERIFY(opened.empty());
    }
};

QTEST_MAIN(PackDropTargetTest)
#include "test_pack_drop_target.moc"
