#pragma once

#include "platform/change_plan.h"
#include "platform/error.h"

namespace lapforge::test {

// A file layer whose n-th write (1-based, patch or replace) fails once,
// after the writes before it went through: a write failing part-way.
class FailingFileLayer : public FileLayer {
public:
    explicit FailingFileLayer(int failingWrite) : failingWrite_(failingWrite) {}

    void patchInPlace(const std::filesystem::path& file, const std::vector<BytePatch>& patches) override {
        count(file);
        FileLayer::patchInPlace(file, patches);
    }
    void replaceWhole(const std::filesystem::path& file, const std::string& content) override {
        count(file);
        FileLayer::replaceWhole(file, content);
    }
    int writes() const { return writes_; }

private:
    void count(const std::filesystem::path& file) {
        if (++writes_ == failingWrite_) {
            throw Error(kErrFileIO, "Cannot write " + file.string() + ": No space left on device", "FileLayer");
        }
    }
    int failingWrite_;
    int writes_ = 0;
};

}  // namespace lapforge::test
