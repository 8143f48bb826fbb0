// SPDX-License-Identifier: GPL-3.0-or-later
// Edit > Preferences driven as a user drives it: the DOSBox command typed,
// the configuration file chosen with Browse, OK; a command that cannot be
// used is refused and the dialog stays; Cancel keeps what was stored; access
// keys reach every box.
#include "program/dosbox_settings.h"
#include "support/window_harness.h"

#include <QAbstractButton>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest>

using namespace lapforge;
using namespace lapforge::test;
namespace fs = std::filesystem;

namespace {

// Deferred deletes queued with deleteLater are run at once, so a dialog deleted on close is gone
// before the next search for children.
void settle() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

// Only a visible dialog with this object name counts, so an earlier closed one still among the
// children is skipped; qFatal stops the whole run if none opened.
QDialog* openPreferences(const WindowHarness& h) {
    h.action(QStringLiteral("mnuPreferences"))->trigger();
    settle();
    for (QDialog* d : h.window->findChildren<QDialog*>(QStringLiteral("frmPreferences")))
        if (d->isVisible()) return d;
    qFatal("the Preferences dialog did not open");
}

// Stops the run naming the missing control, so a renamed control is reported instead of causing a
// null dereference later.
template <typename T>
T child(QWidget* parent, const char* name) {
    T widget = parent->findChild<T>(QString::fromLatin1(name));
    if (!widget) qFatal("no control named %s", name);
    return widget;
}

// A real press and release at the centre, as a mouse click delivers them, rather than calling
// click().
void click(QAbstractButton* button) {
    QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, button->rect().center());
}

// Typing into a box after a click into it: the old text goes first.
void typeInto(QLineEdit* box, const QString& text) {
    QTest::mouseClick(box, Qt::LeftButton, Qt::NoModifier, box->rect().center());
    box->selectAll();
    QTest::keyClick(box, Qt::Key_Delete);
    QTest::keyClicks(box, text);
}

// Reads the value under the program's settings key as text; a value never stored reads as an empty
// string, as the refusal test checks.
std::string stored(const WindowHarness& h, const char* value) { return h.reg.value(kSettingsKey, value).asText(); }

}  // namespace

class PreferencesTest : public QObject {
    Q_OBJECT

private slots:
    void theCommandTypedAndTheFileChosenAreStored() {
        WindowHarness h;
        QVERIFY(h.start());
        // A DOSBox of the test's own: a program in a folder with blanks and
        // letters outside ASCII, and a configuration file beside it.
        const fs::path program = h.dir / "DOSBox für GP2" / "dosbox";
        writeFile(program, "#!/bin/sh\n");
        // Adds owner execute permission to the existing bits, so the script can be run as a
        // program.
        fs::permissions(program, fs::perms::owner_exec, fs::perm_options::add);
        const fs::path conf = h.dir / "DOSBox für GP2" / "gp2 dosbox.conf";
        writeFile(conf, "[cpu]\ncycles=max\n");

        QDialog* dialog = openPreferences(h);
        // Each button and text box needs an accessible name; the object name is printed for any
        // that lacks one.
        for (QWidget* w : dialog->findChildren<QWidget*>()) {
            if (qobject_cast<QAbstractButton*>(w) || qobject_cast<QLineEdit*>(w))
                QVERIFY2(!w->accessibleName().isEmpty(), qPrintable(w->objectName()));
        }
        QCOMPARE(child<QLineEdit*>(dialog, "txtDosBoxCommand")->accessibleName(), QStringLiteral("DOSBox command"));
        QCOMPARE(child<QLineEdit*>(dialog, "txtDosBoxConf")->accessibleName(),
                 QStringLiteral("DOSBox configuration file"));

        // Browse for the command writes the chosen program as one word of
        // the command line; an argument is typed after it.
        h.prompter.openFiles.push_back(program);
        click(child<QPushButton*>(dialog, "cmdBrowseCommand"));
        QLineEdit* command = child<QLineEdit*>(dialog, "txtDosBoxCommand");
        // The path is wrapped in single quotes because its blanks would otherwise split it into
        // several words.
        QCOMPARE(command->text(), QString::fromStdString("'" + program.string() + "'"));
        QTest::mouseClick(command, Qt::LeftButton, Qt::NoModifier, command->rect().center());
        // End moves the cursor past the quoted path, so the typed argument is added after it and
        // does not replace it.
        QTest::keyClick(command, Qt::Key_End);
        QTest::keyClicks(command, QStringLiteral(" -fullscreen"));
        h.prompter.openFiles.push_back(conf);
        click(child<QPushButton*>(dialog, "cmdBrowseConf"));
        QCOMPARE(h.prompter.questions.back().kind, std::string("open"));
        QCOMPARE(h.prompter.questions.back().title, std::string("Choose a DOSBox configuration file"));
        QCOMPARE(child<QLineEdit*>(dialog, "txtDosBoxConf")->text(), QString::fromStdString(conf.string()));
        // A QPointer becomes null if the dialog is deleted, so the later check never touches a
        // freed dialog.
        QPointer<QDialog> closing = dialog;
        click(child<QPushButton*>(dialog, "cmdOK"));
        settle();

        // The dialog closed (and, deleted on close, may be gone already).
        QVERIFY(!closing || !closing->isVisible());
        QVERIFY(h.prompter.messages.empty());
        // Stored exactly as typed, quotes included.
        QCOMPARE(stored(h, kDosBoxCommandValue), "'" + program.string() + "' -fullscreen");
        QCOMPARE(stored(h, kDosBoxConfValue), conf.string());

        // Opened again, it shows what is stored; what is typed and then
        // cancelled is not stored.
        dialog = openPreferences(h);
        QCOMPARE(child<QLineEdit*>(dialog, "txtDosBoxCommand")->text(),
                 QString::fromStdString("'" + program.string() + "' -fullscreen"));
        QCOMPARE(child<QLineEdit*>(dialog, "txtDosBoxConf")->text(), QString::fromStdString(conf.string()));
        // Replaces the text in the box only; Cancel below must leave the stored command as it was.
        typeInto(child<QLineEdit*>(dialog, "txtDosBoxCommand"), QStringLiteral("dosbox-x"));
        click(child<QPushButton*>(dialog, "cmdCancel"));
        settle();
        QCOMPARE(stored(h, kDosBoxCommandValue), "'" + program.string() + "' -fullscreen");
    }

    void aCommandOrFileThatCannotBeUsedIsRefusedAndTheDialogStays() {
        WindowHarness h;
        QVERIFY(h.start());
        struct Case {
            QString command, conf;
            std::string message;
        };
        const fs::path gone = h.dir / "gone.conf";
        // In the second case the unquoted blank splits the command, so only "/opt/no" is looked
        // for and named in the message.
        const std::vector<Case> cases = {
            {QStringLiteral("'/opt/dos box/dosbox"), QString(),
             "The DOSBox command '/opt/dos box/dosbox cannot be read: a quote is not closed."},
            {QStringLiteral("/opt/no such/dosbox"), QString(),
             "The DOSBox command /opt/no was not found, or is no program."},
            {QString(), QString::fromStdString(gone.string()),
             "The DOSBox configuration file " + gone.string() + " was not found."},
        };
        for (const Case& c : cases) {
            h.prompter.messages.clear();
            QDialog* dialog = openPreferences(h);
            // Both boxes are set for each case, so a value from an earlier case never carries
            // over.
            typeInto(child<QLineEdit*>(dialog, "txtDosBoxCommand"), c.command);
            typeInto(child<QLineEdit*>(dialog, "txtDosBoxConf"), c.conf);
            click(child<QPushButton*>(dialog, "cmdOK"));
            settle();
            // OK with a refused value keeps the dialog open and shows exactly one message.
            QVERIFY(dialog->isVisible());
            QCOMPARE(h.prompter.messages.size(), std::size_t(1));
            QCOMPARE(h.prompter.messages[0].text, c.message);
            // Cancel closes the dialog before the next case opens a new one.
            click(child<QPushButton*>(dialog, "cmdCancel"));
            settle();
        }
        // No case stored anything, not even the value in the box that was accepted.
        QCOMPARE(stored(h, kDosBoxCommandValue), std::string());
        QCOMPARE(stored(h, kDosBoxConfValue), std::string());
    }

    void accessKeysReachEveryBox() {
        WindowHarness h;
        QVERIFY(h.start());
        QDialog* dialog = openPreferences(h);
        dialog->activateWindow();
        // Access keys only reach a dialog that is the active window, so the test waits for that
        // first.
        QVERIFY(QTest::qWaitForWindowActive(dialog));
        QTest::keyClick(dialog, Qt::Key_F, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit*>(dialog, "txtDosBoxConf"));
        QTest::keyClick(dialog, Qt::Key_M, Qt::AltModifier);
        QCOMPARE(QApplication::focusWidget(), child<QLineEdit*>(dialog, "txtDosBoxCommand"));
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("off"));
        QPointer<QDialog> closing = dialog;
        // Return in a text box presses the dialog's default button, here the one that stores and
        // closes.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        settle();
        QVERIFY(!closing || !closing->isVisible());
        QCOMPARE(stored(h, kDosBoxCommandValue), std::string("off"));
    }
};

QTEST_MAIN(PreferencesTest)
#include "test_preferences.moc"
