// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Drives the main window in a test: an application folder with the real
// season template, a synthetic GP2 installation, the scripted prompter, the
// recording shell, a fixed clock and a private settings store.

#include "program/app_context.h"
#include "program/settings_store.h"
#include "support/fakes.h"
#include "support/gp2_fixture.h"
#include "support/run_process.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "ui/main_window.h"

#include <QAction>
#include <QLineEdit>
#include <QTest>
#include <QTreeWidget>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace lapforge::test {

struct WindowHarness {
    TempDir dir;
    ScriptedPrompter prompter;
    RecordingShell shell;
    FixedClock clock;
    ScriptedRandom random;
    SettingsStore reg{dir / "registry"};
    AppContext ctx{dir / "app", prompter, shell, clock, random, reg};
    std::unique_ptr<ui::MainWindow> window;

    explicit WindowHarness(bool storeGp2Path = true) {
        std::filesystem::create_directories(ctx.appFolder);
        std::filesystem::copy_file(std::filesystem::path(LAPFORGE_RESOURCES_DIR) / "data/Mall.lda",
                                   ctx.appFolder / "Mall.lda");
        makeGp2Fixture(gp2Folder());
        if (storeGp2Path) reg.setText(kSettingsKey, "GP2Path", gp2Folder().string());
    }

    std::filesystem::path gp2Folder() const { return dir / "gp2"; }

    // A new window and its start-up, as the program's main() does it.
    bool start(const std::vector<std::string>& arguments = {}) {
        window = std::make_unique<ui::MainWindow>(ctx);
        return window->startUp({dir / "bin/lapforge", arguments});
    }

    template <typename T>
    T find(const QString& name) const {
        T widget = window->findChild<T>(name);
        if (!widget) qFatal("no control named %s", qPrintable(name));
        return widget;
    }
    QAction* action(const QString& name) const { return find<QAction*>(name); }
    QLineEdit* edit(const QString& name) const { return find<QLineEdit*>(name); }
    QTreeWidget* tree() const { return find<QTreeWidget*>(QStringLiteral("TreeView1")); }

    QTreeWidgetItem* node(const std::string& key) const {
        QTreeWidgetItemIterator it(tree());
        for (; *it; ++it)
            if ((*it)->data(0, Qt::UserRole).toString().toStdString() == key) return *it;
        return nullptr;
    }
    // A click on a node: the selection moves to it, as mouse and keyboard do.
    void click(const std::string& key) {
        QTreeWidgetItem* item = node(key);
        if (!item) qFatal("no node %s", key.c_str());
        tree()->setCurrentItem(item);
    }
    // Typing into a box: its old text is replaced, as the select-all on entry does.
    void type(const QString& name, const QString& text) {
        QLineEdit* e = edit(name);
        e->selectAll();
        if (text.isEmpty()) {
            QTest::keyClick(e, Qt::Key_Delete);
        } else {
            QTest::keyClicks(e, text);
        }
    }
    // Leaving a box.
    void leave(const QString& name) { emit edit(name)->editingFinished(); }
};

// Runs lapforge-cli beside the window, with an application folder (holding
// the same season template) and a settings store of its own, so that what the
// window writes can be compared with what the command line writes.  A failed
// run ends the test.
inline void runCliBeside(const WindowHarness& h, const std::vector<std::string>& args) {
    const std::filesystem::path app = h.dir / "cliapp";
    std::filesystem::create_directories(app);
    std::filesystem::copy_file(h.ctx.appFolder / "Mall.lda", app / "Mall.lda",
                               std::filesystem::copy_options::skip_existing);
    ProcessResult r =
        runCli(args, {{"LAPFORGE_APP_FOLDER", app.string()}, {"LAPFORGE_REGISTRY", (h.dir / "cliregistry").string()}});
    if (r.status != 0) qFatal("lapforge-cli failed: %s", r.err.c_str());
}

}  // namespace lapforge::test
