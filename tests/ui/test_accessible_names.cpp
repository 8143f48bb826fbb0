// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader hears: every control of the main window and of the
// dialogs it opens is named by its own label, names are not shared within a
// group, and no name is a control's current value.
#include "demo/sample_tracks.h"
#include "platform/files.h"
#include "support/window_harness.h"
#include "ui/about_dialog.h"
#include "ui/jamcheck/jam_check_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTabWidget>
#include <QTextEdit>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

#include <map>
#include <set>

using namespace lapforge;
using namespace lapforge::test;
namespace fs = std::filesystem;

namespace {

QString accessibleName(QWidget* w) {
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
    return iface ? iface->text(QAccessible::Name) : QString();
}

// What a user tabs to or clicks to change something.
bool isControl(QWidget* w) {
    return qobject_cast<QAbstractButton*>(w) || qobject_cast<QAbstractSlider*>(w) || qobject_cast<QComboBox*>(w) ||
           qobject_cast<QLineEdit*>(w) || qobject_cast<QAbstractSpinBox*>(w) || qobject_cast<QAbstractItemView*>(w) ||
           qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w);
}

// Parts of a control that assistive technology reaches through the control
// itself: the line edit of a combo or spin box, the scroll bars and header
// buttons of a scroll area or list, the scroll arrows of a tab bar.
bool isPartOfAnotherControl(QWidget* w, QWidget* top) {
    for (QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget()) {
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QTabBar*>(p) ||
            qobject_cast<QAbstractItemView*>(p))
            return true;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(p))
            if (w == area->horizontalScrollBar() || w == area->verticalScrollBar()) return true;
    }
    // A scroll area's bars sit in containers of their own.
    if (auto* bar = qobject_cast<QScrollBar*>(w))
        for (QWidget* p = bar->parentWidget(); p && p != top; p = p->parentWidget())
            if (auto* area = qobject_cast<QAbstractScrollArea*>(p))
                if (bar == area->horizontalScrollBar() || bar == area->verticalScrollBar()) return true;
    return false;
}

// The named group a control sits in: a titled frame or a page of a tab
// control.  Two controls may share a name when their groups differ.
QString groupOf(QWidget* w, QWidget* top) {
    QStringList path;
    for (QWidget* p = w->parentWidget(); p && p != top; p = p->parentWidget()) {
        if (auto* box = qobject_cast<QGroupBox*>(p); box && !box->title().isEmpty()) path.prepend(box->title());
        if (auto* stack = qobject_cast<QStackedWidget*>(p->parentWidget()))
            if (auto* tabs = qobject_cast<QTabWidget*>(stack->parentWidget()))
                path.prepend(tabs->tabText(tabs->indexOf(p)));
    }
    return path.join(u'/');
}

// The value a control shows, when it shows one a name could be mistaken for.
QString currentValue(QWidget* w) {
    if (auto* combo = qobject_cast<QComboBox*>(w)) return combo->currentText();
    if (auto* edit = qobject_cast<QLineEdit*>(w)) return edit->text();
    if (auto* spin = qobject_cast<QAbstractSpinBox*>(w)) return spin->text();
    if (auto* slider = qobject_cast<QAbstractSlider*>(w)) return QString::number(slider->value());
    return QString();
}

QString describe(QWidget* w) {
    return QStringLiteral("%1 \"%2\" (%3)")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName(), accessibleName(w));
}

// The controls of `top` (a window or a dialog), keyed by object: hidden ones
// too, as assistive technology lists them (with their state "invisible").
struct Walk {
    std::map<QWidget*, QString> nameOf;
    std::map<QWidget*, QString> groupOfControl;

    void add(QWidget* top) {
        for (QWidget* w : top->findChildren<QWidget*>()) {
            if (!isControl(w) || isPartOfAnotherControl(w, top)) continue;
            // Other top-level windows are walked on their own.
            if (w->window() != top->window()) continue;
            nameOf[w] = accessibleName(w);
            groupOfControl[w] = groupOf(w, top);
        }
    }

    // Every rule; the failures, one line each.
    QStringList problems() const {
        QStringList found;
        std::map<std::pair<QString, QString>, QWidget*> seen;
        for (const auto& [w, name] : nameOf) {
            if (name.trimmed().isEmpty()) {
                found << "no name: " + describe(w);
                continue;
            }
            const QString value = currentValue(w);
            if (!value.isEmpty() && name == value) found << "named by its value: " + describe(w);
            const auto key = std::pair{groupOfControl.at(w), name};
            if (auto it = seen.find(key); it != seen.end()) {
                found << "same name in one group: " + describe(w) + " and " + describe(it->second);
            } else {
                seen[key] = w;
            }
        }
        return found;
    }
};

void showWindow(WindowHarness& h) {
    h.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(h.window.get()));
}

void clickTab(QTabWidget* tabs, int index) {
    QTabBar* bar = tabs->tabBar();
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    QCOMPARE(tabs->currentIndex(), index);
}

fs::path writeTrack(const fs::path& file) {
    fs::create_directories(file.parent_path());
    writeFileAtomic(file, MakeSampleTrack(SampleTrack{}));
    return file;
}

// The dialog an action or a click opened, which must be visible now.
QDialog* openedDialog(WindowHarness& h, const QString& objectName) {
    auto* dialog = h.window->findChild<QDialog*>(objectName);
    if (!dialog || !dialog->isVisible()) return nullptr;
    return dialog;
}

}  // namespace

class AccessibleNamesTest : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QAccessible::setActive(true); }

    void everyControlOfTheWindowIsNamedByItsLabel() {
        WindowHarness h;
        QVERIFY(h.start());
        showWindow(h);
        Walk walk;
        auto* tabs = h.find<QTabWidget*>("tabMain");
        for (int i = 0; i < tabs->count(); ++i) {
            if (!tabs->isTabEnabled(i)) continue;
            clickTab(tabs, i);
            walk.add(h.window.get());
        }
        QVERIFY(walk.nameOf.size() > 60);
        const QStringList problems = walk.problems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
    }

    // The button that shows the toolbar's buttons that do not fit: a check
    // box to assistive technology, listed (as invisible) while all fit.
    void theOverflowButtonsAreNamed() {
        WindowHarness h;
        QVERIFY(h.start());
        auto* toolbar = h.find<QToolBar*>("Toolbar1");
        QToolButton* more = nullptr;
        for (QToolButton* b : toolbar->findChildren<QToolButton*>())
            if (b->defaultAction() == nullptr) more = b;
        QVERIFY(more);
        QCOMPARE(QAccessible::queryAccessibleInterface(more)->role(), QAccessible::CheckBox);
        QCOMPARE(accessibleName(more), QString("More toolbar buttons"));
        QCOMPARE(more->toolTip(), QString("More toolbar buttons"));
        // The menu bar has one of its own.
        auto* menus = h.find<QToolButton*>("qt_menubar_ext_button");
        QCOMPARE(accessibleName(menus), QString("More menus"));
    }

    // GP2 stores the aids of a level in one byte, bit 0 first, as its keys F1
    // to F7 switch them in the car.
    void eachAidIsNamedByItsLevelAndItsAid() {
        WindowHarness h;
        QVERIFY(h.start());
        const QStringList levels = {"Rookie", "Amateur", "Semi-Pro", "Pro", "Ace"};
        const QStringList rows = {"R", "A", "S", "P", "AC"};
        const QStringList aids = {"Auto Brakes", "Auto Gears",     "Self-Correcting Spins", "Indestructible",
                                  "Ideal Line",  "Suggested Gear", "Traction Control"};
        std::set<QString> names;
        for (int r = 0; r < 5; ++r) {
            for (int c = 0; c < 7; ++c) {
                auto* toggle = h.find<QToolButton*>(QStringLiteral("%1(%2)").arg(rows[r]).arg(c));
                const QString expected = levels[r] + ": " + aids[c];
                QCOMPARE(accessibleName(toggle), expected);
                QCOMPARE(toggle->toolTip(), expected);
                names.insert(expected);
            }
        }
        QCOMPARE(names.size(), std::size_t(35));
    }

    void theTwoWeightBarsAreNamedByTheirOwnLabels() {
        WindowHarness h;
        QVERIFY(h.start());
        const std::vector<std::pair<QString, QString>> bars = {
            {"hscWeight", "Car Weight"},
            {"hscCWeight", "Computer Car Weight"},
        };
        for (const auto& [bar, name] : bars) {
            auto* slider = h.find<QAbstractSlider*>(bar);
            QCOMPARE(accessibleName(slider), name);
            // The label beside the bar says the same and leads to it.
            QLabel* label = nullptr;
            for (QLabel* l : h.window->findChildren<QLabel*>())
                if (l->buddy() == slider) label = l;
            QVERIFY(label);
            QCOMPARE(label->text(), name);
        }
    }

    void theAddNewTimeTypeBoxIsNamedByItsLabelWhateverItHolds() {
        WindowHarness h;
        QVERIFY(h.start());
        showWindow(h);
        auto* tabs = h.find<QTabWidget*>("tabMain");
        clickTab(tabs, tabs->count() - 1);
        auto* add = h.find<QPushButton*>("cmdAdd");
        QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
        QDialog* dialog = openedDialog(h, "frmAddTime");
        QVERIFY(dialog);
        auto* type = dialog->findChild<QComboBox*>("cboType");
        QCOMPARE(accessibleName(type), QString("Qual/Race Lap"));
        // The user picks the other type: the name stays the label's.
        type->setFocus();
        QTest::keyClick(type, Qt::Key_Down);
        QCOMPARE(type->currentText(), QString("Race"));
        QCOMPARE(accessibleName(type), QString("Qual/Race Lap"));
        QCOMPARE(QAccessible::queryAccessibleInterface(type)->text(QAccessible::Value), QString("Race"));
        Walk walk;
        walk.add(dialog);
        QCOMPARE(walk.nameOf.size(), std::size_t(8));
        const QStringList problems = walk.problems();
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join(u'\n')));
        dialog->reject();
    }

    // Each dialog the menus open, walked as the window is.
    void everyControlOfEachDialogIsNamedByItsLabel() {
        WindowHarness h;
        const fs::path track = writeTrack(h.dir / "tracks/t.dat");
        QVERIFY(h.start());
        showWindow(h);
        h.window->setBrowserTrack(track, true);
        const std::vector<std::pair<const char*, const char*>> dialogs = {
            {"mnuExport", "frmExport"},   {"mnuImport", "frmImport"},   {"mnuPoint", "frmPoint"},
            {"mnuRestore", "frmRestore"}, {"mnuConvert", "frmConvert"}, {"mnuTrackSettings", "frmCCSetup"},
        };
        for (const auto& [action, name] : dialogs) {
            h.action(action)->trigger();
            QDialog* dialog = openedDialog(h, name);
            QVERIFY2(dialog, name);
            Walk walk;
            walk.add(dialog);
            QVERIFY2(!walk.nameOf.empty(), name);
            const QStringList problems = walk.problems();
            QVERIFY2(problems.isEmpty(), qPrintable(QString::fromLatin1(name) + ":\n" + problems.join(u'\n')));
            dialog->close();
        }
        // The About box (opened modal by its menu entry) and the Jam Check window.
        ui::AboutDialog about(3, h.shell, h.window.get());
        about.show();
        QWidget* jamCheck = h.window->showJamCheck(track, QStringLiteral("t.dat"));
        QVERIFY(jamCheck);
        for (QWidget* top : {static_cast<QWidget*>(&about), jamCheck}) {
            Walk walk;
            walk.add(top);
            QVERIFY2(!walk.nameOf.empty(), qPrintable(top->objectName()));
            const QStringList problems = walk.problems();
            QVERIFY2(problems.isEmpty(), qPrintable(top->objectName() + ":\n" + problems.join(u'\n')));
        }
    }
};

QTEST_MAIN(AccessibleNamesTest)
#include "test_accessible_names.moc"
