// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "program/app_context.h"
#include "program/settings_store.h"
#include "support/fakes.h"
#include "support/scripted_prompter.h"
#include "support/temp_dir.h"

#include <string>

namespace lapforge::test {

// A temporary folder with an application folder inside it, the scripted
// seams and a context made of them.  `Dir` and `Prompt` may be replaced by a
// test that needs a special temporary folder or prompter.
template <typename Dir = TempDir, typename Prompt = ScriptedPrompter>
struct BasicTestApp {
    explicit BasicTestApp(const std::string& appName = "app")
        : ctx{dir / appName, prompter, shell, clock, random, reg} {}

    Dir dir;
    Prompt prompter;
    RecordingShell shell;
    FixedClock clock;  // 2026-12-14 09:30:15
    ScriptedRandom random;
    SettingsStore reg{dir / "registry"};
    AppContext ctx;
};

using TestApp = BasicTestApp<>;

}  // namespace lapforge::test
