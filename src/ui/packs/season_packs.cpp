// SPDX-License-Identifier: GPL-3.0-or-later
#include "ui/packs/season_packs.h"

#include "archive/season_pack.h"
#include "platform/error.h"
#include "platform/prompter.h"
#include "ui/busy_cursor.h"

namespace lapforge::ui {

namespace fs = std::filesystem;

namespace {

// The season's name without its extension: the pack's name and its file name.
std::string packName(const std::string& title, const fs::path& out) {
    if (!title.empty()) return fs::path(title).stem().string();
    return out.stem().string();
}

}  // namespace

bool SeasonPacks::isPackName(const QString& name) {
    return name.endsWith(QString::fromLatin1(kPackExtension), Qt::CaseInsensitive);
}

bool SeasonPacks::exportPack(const fs::path& season, const std::string& title, const fs::path& seasonPath) {
    // The pack goes beside the season file, named after it.
    const fs::path folder = seasonPath.empty() ? fs::path() : seasonPath.parent_path();
    const std::string name = title.empty() ? std::string("Season") : fs::path(title).stem().string();
    const auto chosen = ctx_.prompter.saveFile(kExportPackTitle, kPackFilter, folder / (name + kPackExtension));
    if (!chosen) return false;
    fs::path out = *chosen;
    if (!isPackName(QString::fromStdString(out.filename().string()))) out += kPackExtension;
    PackInfo info;
    info.name = packName(title, out);
    try {
        WaitCursor wait;
        writeSeasonPack(ctx_, season, out, info);
    } catch (const Error& e) {
        ctx_.prompter.message("The season pack was not written:\n" + e.description(), Buttons::OK, Icon::Exclamation,
                              kMessageTitle);
        return false;
    }
    ctx_.prompter.message("The season pack was written to " + out.string() + ".", Buttons::OK, Icon::Information,
                          kMessageTitle);
    return true;
}

std::optional<fs::path> SeasonPacks::choosePack() {
    return ctx_.prompter.openFile(kImportPackTitle, kPackFilter, fs::path());
}

std::optional<fs::path> SeasonPacks::unpack(const fs::path& pack) {
    UnpackedPack unpacked;
    try {
        WaitCursor wait;
        unpacked = unpackSeasonPack(ctx_, pack);
    } catch (const Error& e) {
        ctx_.prompter.message("The season pack " + pack.filename().string() + " was not unpacked:\n" + e.description(),
                              Buttons::OK, Icon::Exclamation, kMessageTitle);
        return std::nullopt;
    }
    std::string text = "The files of the season pack " + pack.filename().string() + " went into " +
                       unpacked.folder.string() + ".";
    for (const std::string& note : unpacked.notes) text += "\n" + note;
    ctx_.prompter.message(text, Buttons::OK, Icon::Information, kMessageTitle);
    return unpacked.season;
}

}  // namespace lapforge::ui
