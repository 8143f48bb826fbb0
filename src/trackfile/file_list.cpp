// SPDX-License-Identifier: GPL-3.0-or-later
#include "trackfile/file_list.h"

#include "platform/files.h"
#include "platform/text.h"
#include "season/string_table.h"
#include "trackfile/track_info.h"

#include <algorithm>
#include <array>
#include <fstream>
#include <system_error>

namespace lapforge {

namespace fs = std::filesystem;

namespace {

struct Pattern {
    const char* ext;
    FileKind kind;
};

constexpr std::array<Pattern, 3> kPatterns = {{
    {".dat", FileKind::TrackFile},
    {".bmp", FileKind::Bitmap},
    {".gif", FileKind::Gif},
}};

bool selects(FileListMode mode, FileKind kind) {
    return mode == FileListMode::All || static_cast<int>(mode) == static_cast<int>(kind);
}

unsigned little16(const std::string& b, std::size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned>(static_cast<unsigned char>(b[at + 1])) << 8;
}

std::int32_t little32(const std::string& b, std::size_t at) {
    const std::uint32_t v = little16(b, at) | static_cast<std::uint32_t>(little16(b, at + 2)) << 16;
    return static_cast<std::int32_t>(v);
}

bool draggable(const fs::path& path, FileKind kind) {
    if (kind == FileKind::TrackFile) return IsGP2TrackFile(path);
    return MenuPictureKindOf(ReadPictureSize(path)) != MenuPictureKind::Unsupported;
}

}  // namespace

std::string GetExt(const std::string& name) { return lowerCase(name.size() > 4 ? name.substr(name.size() - 4) : name); }

std::vector<FileListItem> FillFileList(const fs::path& folder, FileListMode mode) {
    std::vector<FileListItem> items;
    for (const Pattern& pattern : kPatterns) {
        if (!selects(mode, pattern.kind)) continue;
        std::vector<FileListItem> found;
        std::error_code ec;
        for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
            const fs::path& p = it->path();
            const std::string name = p.filename().string();
            if (GetExt(name) != pattern.ext || !isPlainFile(p)) continue;
            found.push_back({name, p, pattern.kind, draggable(p, pattern.kind)});
        }
        std::sort(found.begin(), found.end(), [](const FileListItem& a, const FileListItem& b) {
            const std::string la = lowerCase(a.name), lb = lowerCase(b.name);
            return la != lb ? la < lb : a.name < b.name;
        });
        items.insert(items.end(), found.begin(), found.end());
    }
    return items;
}

PictureSize ReadPictureSize(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::string head(26, '\0');
    if (!in.read(head.data(), static_cast<std::streamsize>(head.size()))) {
        // A GIF's header is only 10 bytes long.
        head.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    }
    if (head.size() >= 26 && head.compare(0, 2, "BM") == 0) {
        const std::int32_t width = little32(head, 18);
        const std::int32_t height = little32(head, 22);  // negative for a top-down bitmap
        if (width <= 0 || height == 0 || height == INT32_MIN) return {};
        return {width, height < 0 ? -height : height};
    }
    if (head.size() >= 10 && (head.compare(0, 6, "GIF87a") == 0 || head.compare(0, 6, "GIF89a") == 0)) {
        return {static_cast<int>(little16(head, 6)), static_cast<int>(little16(head, 8))};
    }
    return {};
}

MenuPictureKind MenuPictureKindOf(const PictureSize& size) {
    if (size == PictureSize{640, 480}) return MenuPictureKind::Big;
    if (size == PictureSize{440, 330}) return MenuPictureKind::Small;
    return MenuPictureKind::Unsupported;
}

MenuPictureExamination examineMenuPicture(const fs::path& path) {
    MenuPictureExamination examined;
    examined.kind = MenuPictureKindOf(ReadPictureSize(path));
    if (examined.kind == MenuPictureKind::Unsupported) examined.outcome.note(kMsgPictureNotSupported);
    return examined;
}

}  // namespace lapforge
