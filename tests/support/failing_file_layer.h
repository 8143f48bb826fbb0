// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/error.h"
#include "safety/change_plan.h"

#include <functional>
#include <string>

namespace lapforge::test {

// A file layer whose n-th write (1-based, patch or replace) fails once,
// after the writes before it went through: a write failing part-way.  With
// `ownFilesToo` the writes of the program's own files (a restore point's
// copies, links and manifest) and removals count as well.
class FailingFileLayer : public FileLayer {
public:
    explicit FailingFileLayer(int failingWrite, bool ownFilesToo = false)
        : failingWrite_(failingWrite), ownFilesToo_(ownFilesToo) {}

    void patchInPlace(const std::filesystem::path& file, const std::vector<BytePatch>& patches) override {
        if (!eachPatch) {
            count(file, "patch");
            FileLayer::patchInPlace(file, patches);
            return;
        }
        for (const BytePatch& p : patches) {
            count(file, "patch");
            FileLayer::patchInPlace(file, {p});
        }
    }
    void replaceWhole(const std::filesystem::path& file, const std::string& content) override {
        count(file, "replace");
        FileLayer::replaceWhole(file, content);
    }
    void stageReplace(const std::filesystem::path& file, const std::string& content, ReplaceBatch& batch) override {
        count(file, "replace");
        FileLayer::stageReplace(file, content, batch);
    }
    void remove(const std::filesystem::path& file) override {
        if (ownFilesToo_) count(file, "remove");
        FileLayer::remove(file);
    }
    void keepCopy(const std::filesystem::path& source, const std::filesystem::path& target) override {
        if (ownFilesToo_) count(target, "copy");
        FileLayer::keepCopy(source, target);
    }
    void link(const std::filesystem::path& existing, const std::filesystem::path& name) override {
        if (ownFilesToo_) count(name, "link");
        FileLayer::link(existing, name);
    }
    void writeOwn(const std::filesystem::path& file, const std::string& bytes) override {
        if (ownFilesToo_) count(file, "manifest");
        FileLayer::writeOwn(file, bytes);
    }
    int writes() const { return writes_; }

    // Each byte patch of a patched file counts as a write of its own (one
    // pwrite each), so a stop can fall between the patches of one file.
    bool eachPatch = false;

    // Called instead of failing (e.g. to end the process there: a kill).
    std::function<void(const std::filesystem::path&, const std::string&)> atFailingWrite;

private:
    void count(const std::filesystem::path& file, const std::string& what) {
        if (++writes_ == failingWrite_) {
            if (atFailingWrite) return atFailingWrite(file, what);
            throw Error(kErrFileIO, "Cannot write " + file.string() + ": No space left on device", "FileLayer");
        }
    }
    int failingWrite_;
    bool ownFilesToo_;
    int writes_ = 0;
};

}  // namespace lapforge::test
