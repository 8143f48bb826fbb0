// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/clock.h"
#include "platform/random_source.h"
#include "program/app_context.h"
#include "program/app_folder.h"
#include "program/settings_store.h"
#include "season/app_lifecycle.h"
#include "season/string_table.h"
#include "ui/first_paint_probe.h"
#include "ui/gui_arguments.h"
#include "ui/main_window.h"
#include "ui/program_icon.h"
#include "ui/qt_prompter.h"
#include "ui/qt_shell.h"
#include "ui/qt_text.h"

#include <QApplication>
#include <QIcon>

#include <iostream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    {
        // --help and --version need no window system: read before it starts.
        const lapforge::ui::GuiArguments early =
            lapforge::ui::parseGuiArguments(std::vector<std::string>(argv + 1, argv + argc));
        if (early.error.empty() && (early.help || early.version)) {
            std::cout << (early.help ? lapforge::ui::usageText() : lapforge::ui::versionText()) << std::flush;
            return 0;
        }
    }
    QApplication app(argc, argv);
    lapforge::ui::setUpApplicationNames();
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("gp2-lapforge"), lapforge::ui::programIcon()));

    using namespace lapforge;
    std::vector<std::string> arguments;
    for (const QString& argument : QApplication::arguments().mid(1)) arguments.push_back(ui::toNativePath(argument));
    const ui::GuiArguments parsed = ui::parseGuiArguments(arguments);
    if (!parsed.error.empty()) {
        std::cerr << "lapforge: " << parsed.error << "\n";
        return 2;
    }
    const auto exeFolder = executableFolder();
    SettingsStore reg;
    ui::QtPrompter prompter;
    ui::QtShell shell;
    shell.setStore(&reg);
    SystemClock clock;
    SystemRandom random;
    std::vector<std::string> dataNotes;
    AppContext ctx(prepareAppFolder(appFolderSources(parsed.appFolder, exeFolder), &dataNotes), prompter, shell, clock,
                   random, reg);

    ui::MainWindow window(ctx);
    prompter.setParent(&window);
    shell.setParent(&window);

    StartupOptions options;
    options.programFile = exeFolder / "lapforge";
    options.arguments = parsed.rest;
    if (!window.startUp(options)) return 0;
    // After an upgrade: the documents of the user's own that were kept.
    for (const std::string& note : dataNotes) prompter.message(note, Buttons::OK, Icon::Information, kMessageTitle);
    ui::FirstPaintProbe::installOn(&window);
    window.show();
    const int status = QApplication::exec();
    // Ended otherwise than by Exit or the close box (the session ended, the
    // benchmark quit): the working copy does not outlive the program.
    if (!window.programEnded()) CleanUpAtExit(ctx, window.document(), false);
    return status;
}
