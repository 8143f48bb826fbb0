// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/cli_session.h"

#include "gp2/checksum.h"

#include "gp2/batch_runner.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "platform/files.h"
#include "program/app_folder.h"
#include "program/dosbox_settings.h"

#include <system_error>

namespace lapforge::cli {
namespace fs = std::filesystem;
namespace {

template <typename Rules>
const typename Rules::value_type* findRule(const Rules& rules, const std::string& text) {
    for (const auto& rule : rules) {
        if (text.find(rule.fragment) != std::string::npos) return &rule;
    }
    return nullptr;
}

}  // namespace

TerminalPrompter::TerminalPrompter(std::ostream& err) : err_(err) {}

void TerminalPrompter::answer(std::string textFragment, Answer a) { answers_.push_back({std::move(textFragment), a}); }
void TerminalPrompter::needsOption(std::string textFragment, std::string option) {
    options_.push_back({std::move(textFragment), std::move(option)});
}
void TerminalPrompter::answerFolder(std::string titleFragment, fs::path folder) {
    folders_.push_back({std::move(titleFragment), std::move(folder)});
}
void TerminalPrompter::answerOpenFile(std::string titleFragment, fs::path file) {
    openFiles_.push_back({std::move(titleFragment), std::move(file)});
}
void TerminalPrompter::answerSaveFile(std::string titleFragment, fs::path file) {
    saveFiles_.push_back({std::move(titleFragment), std::move(file)});
}
void TerminalPrompter::answerInput(std::string promptFragment, std::string text) {
    inputs_.push_back({std::move(promptFragment), std::move(text)});
}

void TerminalPrompter::unanswered(const std::string& what, const std::string& text) const {
    std::string message = "cannot answer " + what + " \"" + terminalText(text) + "\" here";
    if (const auto* rule = findRule(options_, text)) message += ": use " + rule->value;
    throw Unanswered(message);
}

Answer TerminalPrompter::message(const std::string& text, Buttons buttons, Icon, const std::string&) {
    if (const auto* rule = findRule(answers_, text)) return rule->value;
    if (buttons == Buttons::OK) {
        err_ << "lapforge-cli: " << terminalText(text) << "\n";
        return Answer::OK;
    }
    unanswered("the question", text);
}

std::optional<std::string> TerminalPrompter::inputBox(const std::string& prompt, const std::string&,
                                                      const std::string&) {
    if (const auto* rule = findRule(inputs_, prompt)) return rule->value;
    unanswered("the input box", prompt);
}

std::optional<fs::path> TerminalPrompter::chooseFolder(const std::string& title, const fs::path&) {
    if (const auto* rule = findRule(folders_, title)) return rule->value;
    unanswered("the folder choice", title);
}

std::optional<fs::path> TerminalPrompter::openFile(const std::string& title, const std::string&, const fs::path&) {
    if (const auto* rule = findRule(openFiles_, title)) return rule->value;
    unanswered("the file choice", title);
}

std::optional<fs::path> TerminalPrompter::saveFile(const std::string& title, const std::string&, const fs::path&) {
    if (const auto* rule = findRule(saveFiles_, title)) return rule->value;
    unanswered("the file choice", title);
}

CliSession::CliSession(Invocation& inv)
    : inv_(inv),
      reg_(),
      prompter_(inv.err),
      shell_(inv.err, chooseDosBoxSettings(storedDosBoxSettings(reg_), inv.dosbox, inv.dosboxConf), systemDosBoxProbe(),
             "lapforge-cli: "),
      ctx_(prepareAppFolder(appFolderSources(inv.appFolder, executableFolder()), &dataNotes_), prompter_, shell_,
           clock_, random_, reg_) {
    for (const std::string& note : dataNotes_) inv_.err << "lapforge-cli: " << note << "\n";
    if (const std::string& why = reg_.takeOverError(); !why.empty()) inv_.err << "lapforge-cli: " << why << "\n";
    if (inv.gp2Folder) {
        ctx_.gp2Folder = *inv.gp2Folder;
    } else {
        ctx_.gp2Folder = fs::path(reg_.value(kSettingsKey, "GP2Path").asText());
    }
}

CliSession::~CliSession() {
    std::error_code ec;
    if (!doc_.WorkingCopy.empty()) fs::remove(doc_.WorkingCopy, ec);
}

std::string CliSession::gp2FolderProblem() const {
    if (ctx_.gp2Folder.empty()) return "no GP2 folder is known; name it with --gp2 DIR";
    std::error_code ec;
    if (!fs::is_directory(ctx_.gp2Folder, ec)) return "GP2 folder not found: " + ctx_.gp2Folder.string();
    return "";
}

std::string CliSession::missingLfcheck(const fs::path& folder, const fs::path& file, bool yes) {
    // A file whose checksum verifies is repaired by the program itself.
    try {
        if (checksum::verify(readFileBytes(file))) return "";
    } catch (const Error&) {
        return "";  // the save itself says what is wrong with the file
    }
    if (FindLfcheck(ctx_, folder).found()) return "";
    const std::string where = (ctx_.appFolder / "GP2Utils").string();
    if (yes) {
        return "the checksum of " + file.string() + " was not repaired: lfcheck.exe is neither in " + folder.string() +
               " nor in " + where + ".";
    }
    return "lfcheck.exe is neither in " + folder.string() + " nor in " + where + ", so the checksum of " +
           file.string() + " cannot be repaired; nothing was written. Use --yes to write it all the same.";
}

SeasonDocument& CliSession::openSeason(const fs::path& file) {
    std::error_code ec;
    if (const std::string problem = fileProblem(file); !problem.empty()) throw Error(kErrFileNotFound, problem);
    OpenSeasonFile(ctx_, doc_, file);
    loadProblem_ = ReloadPanels(ctx_, doc_);
    return doc_;
}

SeasonDocument& CliSession::newSeason() {
    if (!NewSeason(ctx_, doc_)) {
        throw Error(kErrFileNotFound, "The season template Mall.lda was not found in " + ctx_.appFolder.string());
    }
    loadProblem_ = ReloadPanels(ctx_, doc_);
    return doc_;
}

void CliSession::saveSeason(const fs::path& target) {
    if (doc_.WorkingCopy.empty()) throw Error(kErrFileNotFound, "No season is open");
    if (doc_.ImportedTracks) {
        if (!SaveImportedTracks(ctx_, doc_)) throw Error(kErrFileIO, "The season was not saved");
        return;
    }
    fs::path file = target.empty() ? fs::path(doc_.SeasonPath) : target;
    if (file.empty()) throw Error(kErrFileNotFound, "The season has no file yet");
    ctx_.misc.flushProfiles();
    copyFileAtomic(doc_.WorkingCopy, file);
    if (!target.empty()) {
        doc_.SeasonPath = target.string();
        doc_.SeasonTitle = target.filename().string();
    }
}

}  // namespace lapforge::cli
