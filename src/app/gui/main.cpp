#include "platform/clock.h"
#include "platform/random_source.h"
#include "season/app_context.h"
#include "season/app_folder.h"
#include "season/app_lifecycle.h"
#include "season/registry.h"
#include "ui/first_paint_probe.h"
#include "ui/main_window.h"
#include "ui/qt_prompter.h"
#include "ui/qt_shell.h"
#include "ui/program_icon.h"
#include "ui/qt_text.h"

#include <QApplication>
#include <QIcon>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Lapforge"));
    QApplication::setApplicationDisplayName(QStringLiteral("GP2 Lapforge"));
    QApplication::setDesktopFileName(QStringLiteral("gp2-lapforge"));
    QApplication::setWindowIcon(QIcon::fromTheme(QStringLiteral("gp2-lapforge"), lapforge::ui::programIcon()));

    using namespace lapforge;
    const auto exeFolder = executableFolder();
    oReg reg;
    ui::QtPrompter prompter;
    ui::QtShell shell;
    SystemClock clock;
    SystemRandom random;
    AppContext ctx(prepareAppFolder(appFolderSources(std::nullopt, exeFolder)), prompter, shell, clock, random, reg);

    ui::MainWindow window(ctx);
    prompter.setParent(&window);
    shell.setParent(&window);

    StartupOptions options;
    options.programFile = exeFolder / "lapforge";
    for (const QString& argument : QApplication::arguments().mid(1)) options.arguments.push_back(ui::toNativePath(argument));
    if (!window.startUp(options)) return 0;
    ui::FirstPaintProbe::installOn(&window);
    window.show();
    const int status = QApplication::exec();
    // Ended otherwise than by Exit or the close box (the session ended, the
    // benchmark quit): the working copy does not outlive the program.
    if (!window.programEnded()) CleanUpAtExit(ctx, window.document(), false);
    return status;
}
