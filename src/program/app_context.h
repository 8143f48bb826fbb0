// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/clock.h"
#include "platform/file_layer.h"
#include "platform/outcome.h"
#include "platform/prompter.h"
#include "platform/random_source.h"
#include "platform/shell.h"
#include "program/misc.h"
#include "program/settings_store.h"

#include <chrono>
#include <filesystem>
#include <functional>

namespace lapforge {

// What every operation of the program works with: the application folder,
// the GP2 installation, the seams to the desktop and the single instances of
// Misc and SettingsStore.
struct AppContext {
    AppContext(std::filesystem::path appFolder_, Prompter& prompter_, Shell& shell_, Clock& clock_,
               RandomSource& random_, SettingsStore& store_)
        : appFolder(std::move(appFolder_)),
          prompter(prompter_),
          shell(shell_),
          clock(clock_),
          random(random_),
          store(store_),
          misc(store_),
          tell(presentingTo(prompter_)) {}

    std::filesystem::path appFolder;  // Mall.lda, Time.lda, LFLog.txt, File/, Bat/, Help/, GP2Utils/
    std::filesystem::path gp2Folder;  // "" until known
    int gp2Release = 0;               // 1..7 after a successful detection
    // How long a writer waits while another Lapforge writes into the GP2 folder.
    std::chrono::milliseconds writerWait{3000};

    Prompter& prompter;
    Shell& shell;
    Clock& clock;
    RandomSource& random;
    SettingsStore& store;
    Misc misc;
    // Shows what happened on the side of an operation (an earlier write that
    // stopped part-way, put back before this one): through the prompter
    // unless the window or the command line put their own here.
    std::function<void(const Outcome&)> tell;
    // How changes reach the user's files; nullptr is the plain file system
    // (tests put a failing layer here).
    FileLayer* fileLayer = nullptr;

    FileLayer& files() const { return fileLayer ? *fileLayer : defaultFileLayer(); }
    std::filesystem::path fileFolder() const { return appFolder / "File"; }
    std::filesystem::path batFolder() const { return appFolder / "Bat"; }
    std::filesystem::path logFile() const { return appFolder / "LFLog.txt"; }
};

}  // namespace lapforge
