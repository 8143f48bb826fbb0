// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/gp2_release.h"

#include "platform/files.h"
#include "program/settings_store.h"

#include <cstring>
#include <fstream>

namespace lapforge {

const std::array<ReleaseSignature, 7>& releaseSignatures() {
    // The long texts first; "Versi", "Version" and "Versione" only after them.
    static const std::array<ReleaseSignature, 7> kSignatures{{
        {1, " American ", 5671741, "US English Version 1.0b"},
        {2, " UK English ", 5671742, "UK English Version 1.0b"},
        {3, " Dutch ", 5673613, "Nederlandse versie 1.0b"},
        {5, " Spanish ", 5675457, "Versi"},
        {6, " French ", 5674989, "Version"},
        {4, " Italian ", 5674330, "Versione"},
        {7, " German ", 5674543, "Deutsche Ausgabe 1.0b"},
    }};
    return kSignatures;
}

std::string releaseLabel(int release) {
    for (const auto& s : releaseSignatures())
        if (s.release == release) return s.label;
    return "";
}

int detectReleaseOfFile(const std::filesystem::path& exeFile) {
    std::ifstream in(exeFile, std::ios::binary);
    if (!in) return 0;
    for (const auto& s : releaseSignatures()) {
        const std::size_t length = std::strlen(s.text);
        std::string bytes(length, '\0');
        in.clear();
        in.seekg(static_cast<std::streamoff>(s.offset));
        in.read(bytes.data(), static_cast<std::streamsize>(length));
        // Bytes beyond the end of the file never match.
        if (in.gcount() == static_cast<std::streamsize>(length) && bytes == s.text) return s.release;
    }
    return 0;
}

std::filesystem::path gp2ExePath(const std::filesystem::path& gp2Folder) {
    if (gp2Folder.empty()) return {};
    auto found = findNoCase(gp2Folder, "gp2.exe");
    if (!found || !isPlainFile(*found)) return {};
    return *found;
}

bool DetectGP2Release(AppContext& ctx) {
    const auto exe = gp2ExePath(ctx.gp2Folder);
    ctx.gp2Release = exe.empty() ? 0 : detectReleaseOfFile(exe);
    return ctx.gp2Release != 0;
}

Outcome releaseNotFoundOutcome() {
    Outcome outcome;
    outcome.fail(0, kMsgReleaseNotFound, Icon::Information);
    return outcome;
}

std::string normalizeGp2Folder(const std::string& folder) {
    // A drive root ("D:\") is kept as its letter and colon.
    if (folder.size() == 3 && folder[1] == ':' && (folder[2] == '\\' || folder[2] == '/')) return folder.substr(0, 2);
    std::string text = folder;
    while (text.size() > 1 && (text.back() == '/' || text.back() == '\\') && text[text.size() - 2] != ':')
        text.pop_back();
    return text;
}

SetDirResult chooseGp2Folder(AppContext& ctx, bool fromMenu, const Gp2FolderDecisions& decisions) {
    for (;;) {
        if (auto chosen = decisions.chooseFolder(kSelectGp2Title, ctx.gp2Folder))
            ctx.gp2Folder = normalizeGp2Folder(chosen->string());
        if (ctx.gp2Folder.empty()) return SetDirResult::NotStored;
        if (!gp2ExePath(ctx.gp2Folder).empty()) {
            ctx.store.setText(kSettingsKey, "GP2Path", ctx.gp2Folder.string());
            return SetDirResult::Stored;
        }
        // The rejected folder stays the GP2 folder, but is not stored.
        Question question;
        question.text = kMsgGp2ExeNotFound;
        question.buttons = Buttons::RetryCancel;
        question.icon = Icon::None;
        if (!decisions.retryAfterNoGp2Exe(question))
            return fromMenu ? SetDirResult::NotStored : SetDirResult::EndProgram;
        fromMenu = false;
    }
}

std::string releaseStatusText(int release) { return "GP2 Version:" + releaseLabel(release) + "Version 1.0b"; }

std::string folderStatusText(const std::filesystem::path& gp2Folder) { return "GP2 Directory: " + gp2Folder.string(); }

}  // namespace lapforge
