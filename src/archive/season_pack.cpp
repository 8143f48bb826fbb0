#include "archive/season_pack.h"

#include "platform/error.h"

namespace lapforge {

namespace {
[[noreturn]] void notBuiltYet() { throw Error(kErrInvalidArgument, "Season packs are not supported yet."); }
}  // namespace

void writeSeasonPack(AppContext&, const std::filesystem::path&, const std::filesystem::path&, const PackInfo&) {
    notBuiltYet();
}
PackContents readSeasonPack(const std::filesystem::path&) { notBuiltYet(); }
PackContents readSeasonPackBytes(const std::string&) { notBuiltYet(); }
UnpackedPack unpackSeasonPack(AppContext&, const std::filesystem::path&, const std::optional<std::filesystem::path>&) {
    notBuiltYet();
}
std::filesystem::path defaultPacksFolder(const AppContext&) { notBuiltYet(); }
void savePacksFolder(AppContext&, const std::string&) { notBuiltYet(); }

}  // namespace lapforge
