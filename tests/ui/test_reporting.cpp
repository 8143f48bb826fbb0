// SPDX-License-Identifier: GPL-3.0-or-later
// The window's one way of calling the core where it throws: a failure is
// logged and shown in the error box after the window is put right; a call
// that works gives its result and tells nothing.
#include "platform/files.h"
#include "support/fakes.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"
#include "ui/reporting.h"

#include <QtTest>

#include <filesystem>
#include <stdexcept>

using namespace lapforge;
using namespace lapforge::test;
namespace fs = std::filesystem;

namespace {

// The members depend on the ones above them: store uses dir, and ctx uses all of them, so their
// order must stay as it is.
struct Context {
    TempDir dir;
    ScriptedPrompter prompter;
    RecordingShell shell;
    FixedClock clock;
    ScriptedRandom random;
    SettingsStore store{dir / "settings"};
    AppContext ctx{dir / "app", prompter, shell, clock, random, store};
    // The app folder exists before any call is reported.
    Context() { fs::create_directories(ctx.appFolder); }
};

}  // namespace

class ReportingTest : public QObject {
    Q_OBJECT

private slots:
    void aFailedCallIsLoggedThenShownOnceTheWindowIsPutRight() {
        Context c;
        // Starts at 99, so a 0 after the call proves that the put-right callback ran, and ran
        // before the message was shown.
        std::size_t messagesWhenPutRight = 99;
        const bool done = ui::reportErrors(
            c.ctx, "SavePoints", [] { throw Error(75, "Path/File access error: Season.lfs"); },
            [&] { messagesWhenPutRight = c.prompter.messages.size(); });
        QVERIFY(!done);
        QCOMPARE(messagesWhenPutRight, std::size_t{0});
        QCOMPARE(c.prompter.messages.size(), std::size_t{1});
        QCOMPARE(c.prompter.messages[0].text,
                 std::string("Error Nr: 75\nError Description: Path/File access error: Season.lfs\n"
                             "Error Source: Lapforge"));
        QCOMPARE(c.prompter.messages[0].title, std::string("Error"));
        QCOMPARE(c.prompter.messages[0].icon, Icon::Critical);
        // The log line ends in a carriage return and line feed, and its time comes from the fixed
        // clock, so the text is fully known in advance.
        QCOMPARE(readFileBytes(c.ctx.logFile()),
                 std::string("12/14/2026 9:30:15 AM SavePoints, Error Number: 75, Error Description: Path/File "
                             "access error: Season.lfs\r\n"));
    }

    void aCallThatWorksGivesItsResultAndTellsNothing() {
        Context c;
        // A callable that returns nothing gives a bool saying whether it ran without error.
        QVERIFY(ui::reportErrors(c.ctx, "OpenFile", [] {}));
        // A callable with a value gives it wrapped in std::optional, or an empty optional after a
        // reported error.
        const std::optional<int> laps = ui::reportErrors(c.ctx, "LoadTimeData", [] { return 71; });
        QCOMPARE(laps, std::optional<int>(71));
        // The explicit int return type is needed because a lambda that only throws would otherwise
        // return void.
        const std::optional<int> none = ui::reportErrors(c.ctx, "LoadTimeData",
                                                         []() -> int { throw Error(53, "File not found: Time.lda"); });
        QCOMPARE(none, std::optional<int>());
        QCOMPARE(c.prompter.messages.size(), std::size_t{1});
        QCOMPARE(c.prompter.messages[0].text,
                 std::string("Error Nr: 53\nError Description: File not found: Time.lda\nError Source: Lapforge"));
    }

    void anotherFailureIsNotTaken() {
        Context c;
        // A std::runtime_error is not the program's Error type, so it passes straight through with
        // nothing shown or logged.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                                 ui::reportErrors(c.ctx, "OpenFile", [] { throw std::runtime_error("bug"); }));
        QVERIFY(c.prompter.messages.empty());
        QVERIFY(!fs::exists(c.ctx.logFile()));
    }
};

// QTEST_GUILESS_MAIN gives a core application without widgets, which is all reportErrors needs
// here.
QTEST_GUILESS_MAIN(ReportingTest)
#include "test_reporting.moc"
