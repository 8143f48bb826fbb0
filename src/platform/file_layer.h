// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace lapforge {

// Bytes written over a file in place, at an offset, never changing its size.
struct BytePatch {
    std::uint64_t offset = 0;
    std::string bytes;
};

// Whole-file replaces made durable together: each new content waits in a
// temporary file beside its target (FileLayer::stageReplace) until
// FileLayer::commitReplaces syncs them all with one sync per file system,
// renames each over its target and syncs each folder once.  What is not
// committed (a batch given up when another write failed) is removed with
// the batch.
class ReplaceBatch {
public:
    ReplaceBatch() = default;
    ReplaceBatch(const ReplaceBatch&) = delete;
    ReplaceBatch& operator=(const ReplaceBatch&) = delete;
    ~ReplaceBatch();

    // Adds a written temporary file and the file it is to replace.
    void add(std::filesystem::path temp, std::filesystem::path file);
    bool empty() const { return pending_.empty(); }
    // Syncs, renames and syncs the folders, as above; renamed files leave the
    // batch.  Throws lapforge::Error naming the file whose rename failed.
    void commit();
    // Removes the temporary files not committed yet.
    void discard();

private:
    struct Pending {
        std::filesystem::path temp;
        std::filesystem::path file;
    };
    std::vector<Pending> pending_;
};

// How the changes reach the disk.  The default layer patches through an
// in-place write and replaces through a temporary file and rename; tests put
// a layer in between to make a write fail part-way.
class FileLayer {
public:
    virtual ~FileLayer() = default;
    // Throws lapforge::Error when the file cannot be written.
    virtual void patchInPlace(const std::filesystem::path& file, const std::vector<BytePatch>& patches);
    virtual void replaceWhole(const std::filesystem::path& file, const std::string& content);
    // replaceWhole in two steps, for many files at once: the content is
    // written into `batch`, and reaches `file` when the batch is committed
    // (commitReplaces).
    virtual void stageReplace(const std::filesystem::path& file, const std::string& content, ReplaceBatch& batch);
    virtual void commitReplaces(ReplaceBatch& batch);
    virtual void remove(const std::filesystem::path& file);
    // Makes one folder whose parent exists.
    virtual void makeFolder(const std::filesystem::path& folder);

    // The program's own files, a restore point's copies and manifest: a test
    // layer may fail or stop these writes as well.
    // A copy of `source` at `target`, made by the kernel (copy_file_range,
    // which shares the blocks where the file system can) into a temporary
    // file that is renamed over `target`; the copy is read-only.  It is not
    // synced: the copies of one restore point reach the disk together, with
    // one syncFileSystemOf, before the manifest that names them.
    virtual void keepCopy(const std::filesystem::path& source, const std::filesystem::path& target);
    // `name` as a second name (a hard link) of the existing file `existing`.
    // Throws lapforge::Error where the file system has no hard links.
    virtual void link(const std::filesystem::path& existing, const std::filesystem::path& name);
    // Writes `bytes` as the whole of `file` (temporary file, sync, rename).
    virtual void writeOwn(const std::filesystem::path& file, const std::string& bytes);
};

// Syncs a folder, so that the renames and links made in it last.
void syncFolder(const std::filesystem::path& folder);

// Syncs the whole file system `folder` lies on (syncfs): every file, link
// and rename written there reaches the disk with one call.  Throws
// lapforge::Error when the sync fails.
void syncFileSystemOf(const std::filesystem::path& folder);

FileLayer& defaultFileLayer();

}  // namespace lapforge
