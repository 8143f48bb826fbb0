#include "archive/archive_reader.h"

#include "platform/error.h"

namespace lapforge {

namespace {
[[noreturn]] void notBuiltYet() { throw Error(kErrInvalidArgument, "Archives are not supported yet."); }
}  // namespace

bool isArchiveName(const std::string&) { return false; }
bool isArchiveFile(const std::filesystem::path&) { return false; }
ArchiveListing listArchive(const std::filesystem::path&) { notBuiltYet(); }
std::string readArchiveEntry(const std::filesystem::path&, const std::string&) { notBuiltYet(); }
std::filesystem::path extractArchiveEntry(const std::filesystem::path&, const std::string&,
                                          const std::filesystem::path&) {
    notBuiltYet();
}
std::filesystem::path archiveUnpackFolder(const AppContext&, const std::filesystem::path&) { notBuiltYet(); }
std::optional<ArchiveOperand> splitArchiveOperand(const std::string&) { return std::nullopt; }

}  // namespace lapforge
