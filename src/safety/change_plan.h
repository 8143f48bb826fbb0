// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/file_layer.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace lapforge {

// The complete list of what an operation is going to change in a user's
// files (a GP2 installation, a track file), made before the first byte is
// written.  A change either patches bytes of an existing file in place, at
// offsets, never changing its size, or gives a file its whole new content
// (a circuit file copied over, a utility copied in).

struct FileChange {
    std::filesystem::path target;
    std::vector<BytePatch> patches;      // in place, in this order
    std::optional<std::string> content;  // or the whole new content (the file may be new)
    // A DOS checksum fixer run after the program's own writes will change the
    // last four bytes (the checksum) of this file.
    bool checksumRepairedLater = false;
    // A whole new content whose folder may be missing: the folder is made
    // just before the file is written (and removed again when it is put back).
    bool createFolder = false;

    bool isPatch() const { return !content.has_value(); }
};

struct ChangePlan {
    std::vector<FileChange> changes;

    // Adds a patch to the change of `target`, making the change when the file
    // has none yet.
    void patch(const std::filesystem::path& target, std::uint64_t offset, std::string bytes);
    // Gives `target` its whole new content.
    void replace(const std::filesystem::path& target, std::string content);
    // The change of `target`, nullptr when the plan does not touch it.
    FileChange* find(const std::filesystem::path& target);
    bool empty() const { return changes.empty(); }
};

// What stops a plan before anything is written, one line each, naming the
// file: a file to patch that is missing, is no file, is read-only, cannot be
// opened for writing or is too short for the offsets; a file to replace that
// is read-only or a folder, or whose folder is missing or not writable (for
// a change that makes its folder: the folder above it).
// Empty when every change can be made.
std::vector<std::string> checkChangePlan(const ChangePlan& plan);

// Drops the changes that would leave their file as it is: every patch
// writes the bytes that are there already, or the new content equals the
// file's.  A file that cannot be read keeps its change.
void dropUnchanged(ChangePlan& plan);

// True when `file` holds the bytes of each patch at its offset already (only
// those ranges are read); false when it does not or is too short; nullopt
// when it cannot be read.
std::optional<bool> holdsPatches(const std::filesystem::path& file, const std::vector<BytePatch>& patches);

}  // namespace lapforge
