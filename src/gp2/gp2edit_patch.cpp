// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/gp2edit_patch.h"

#include "gp2/batch_runner.h"
#include "platform/error.h"
#include "platform/files.h"
#include "season/dialog_folders.h"

#include <fstream>

namespace lapforge {
namespace fs = std::filesystem;

namespace {

struct SectionDef {
    const char* key;
    const char* text;
    std::size_t offset;  // presence byte; 0 = absent, else the count
    bool counted;
};

// In the order the list shows them.
const SectionDef kSections[] = {
    {"TD ", "Team Data", 49192, false},        {"CC ", "Cockpit Colours", 49193, false},
    {"PC ", "Pit Crew Colours", 49194, false}, {"CS ", "Car Settings", 49195, false},
    {"DD ", "Damage Data", 49196, false},      {"CD ", "Camera Data", 49197, false},
    {"GS ", "Game Settings", 49198, false},    {"PD ", "Points Data", 49199, false},
    {"LD ", "Laps Data", 49200, false},        {"CJ ", "Car JAMs", 49152, true},
    {"HJ ", "Helmets JAMs", 49157, false},     {"MH ", "*Menu Helmets", 49182, true},
    {"CP ", "Cockpits", 49172, true},          {"WJ ", "Wheel JAMs", 49162, true},
    {"SE ", "Sound Effects", 49177, true},     {"JF ", "JAM Files", 49167, true},
};

// The byte at `offset`, 0 beyond the end of the file.
unsigned char byteAt(const std::string& bytes, std::size_t offset) {
    return offset < bytes.size() ? static_cast<unsigned char>(bytes[offset]) : 0;
}

constexpr const char* kMisc = kMiscSection;

}  // namespace

bool IsGP2EditPatch(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    if (!in) return false;
    std::string marker(12, '\0');
    in.seekg(static_cast<std::streamoff>(kGP2EditMarkerOffset));
    in.read(marker.data(), static_cast<std::streamsize>(marker.size()));
    return in.gcount() == 12 && marker == kGP2EditMarker;
}

GP2EditDialog LoadGP2EditDialog(const fs::path& patch, const std::string& exe) {
    std::string bytes = readFileBytes(patch);
    GP2EditDialog dialog;
    dialog.patch = patch;
    for (const SectionDef& s : kSections) {
        unsigned char present = byteAt(bytes, s.offset);
        if (present == 0) continue;
        GP2EditSection item;
        item.key = s.key;
        item.text = s.text;
        if (s.counted) item.text += " (" + std::to_string(present) + ")";
        item.ticked = exe.find(item.key.substr(0, 2)) == std::string::npos;
        if (item.key == "MH ") dialog.showMenuHelmetsNote = true;
        dialog.items.push_back(std::move(item));
    }
    dialog.heightTwips = dialog.showMenuHelmetsNote ? kGP2EditHeightWithNote : kGP2EditHeight;
    return dialog;
}

std::string UntickedKeys(const std::vector<GP2EditSection>& items) {
    std::string keys;
    for (const auto& item : items) {
        if (!item.ticked) keys += item.key;
    }
    return keys;
}

GP2EditListResult openGP2EditList(AppContext& ctx, SeasonDocument& doc, const GP2EditDecisions& decisions) {
    GP2EditListResult result;
    std::string exePath = ctx.misc.ReadINI(kMisc, kGP2EditPathKey, doc.WorkingCopy);
    if (exePath.empty()) {
        auto chosen = decisions.choosePatchFile(DialogStartFolder(ctx, doc, FileDialogKind::GP2Edit));
        if (!chosen || chosen->empty()) return result;
        RememberDialogFolder(ctx, FileDialogKind::GP2Edit, *chosen);
        if (!IsGP2EditPatch(*chosen)) {
            result.outcome.note(kNotAGP2EditPatch);
            return result;
        }
        exePath = chosen->string();
        ctx.misc.WriteINI(kMisc, kGP2EditPathKey, exePath, doc.WorkingCopy);
    }
    if (!isPlainFile(exePath)) {
        // The attached patch program was moved or deleted since it was chosen.
        Question question;
        question.text = "The GP2Edit file " + exePath + " was not found.\r\nDo you want to remove it from this season?";
        if (decisions.removeMissingPatch(question)) RemoveGP2Edit(ctx, doc);
        return result;
    }
    result.dialog = LoadGP2EditDialog(exePath, ctx.misc.ReadINI(kMisc, kGP2EditChoiceKey, doc.WorkingCopy));
    return result;
}

void CloseGP2Edit(AppContext& ctx, SeasonDocument& doc, const GP2EditDialog& dialog) {
    ctx.misc.WriteINI(kMisc, kGP2EditChoiceKey, UntickedKeys(dialog.items), doc.WorkingCopy);
}

void RemoveGP2Edit(AppContext& ctx, SeasonDocument& doc) {
    ctx.misc.WriteINI(kMisc, kGP2EditChoiceKey, "", doc.WorkingCopy);
    ctx.misc.WriteINI(kMisc, kGP2EditPathKey, "", doc.WorkingCopy);
}

std::string GP2EditLine(AppContext& ctx, const SeasonDocument& doc) {
    std::string exePath = ctx.misc.ReadINI(kMisc, kGP2EditPathKey, doc.WorkingCopy);
    std::string exe = ctx.misc.ReadINI(kMisc, kGP2EditChoiceKey, doc.WorkingCopy);
    if (exePath.empty()) throw Error(kErrFileNotFound, "File not found: no GP2Edit file is attached");
    if (hasBatchMetacharacter(exe)) {
        throw Error(kErrInvalidArgument, "The section keys \"" + exe + "\" cannot be written into a batch file.");
    }
    std::string line = BatchPath(ctx, exePath) + " " + BatchPath(ctx, ctx.gp2Folder);
    if (!exe.empty()) line += " " + exe;
    return line;
}

void AddGP2EditLine(AppContext& ctx, const SeasonDocument& doc, std::vector<std::string>& lines) {
    lines.push_back(GP2EditLine(ctx, doc));
}

}  // namespace lapforge
