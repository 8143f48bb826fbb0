// SPDX-License-Identifier: GPL-3.0-or-later
#include "gp2/batch_runner.h"

#include "platform/dos_path.h"
#include "platform/error.h"
#include "platform/files.h"
#include "safety/restore_point.h"

#include <system_error>

namespace lapforge {
namespace fs = std::filesystem;

namespace {

const std::string kMetacharacters = "&|<>^%\"";

std::string metacharacterIn(const std::string& text) {
    std::size_t at = text.find_first_of(kMetacharacters);
    return at == std::string::npos ? std::string() : std::string(1, text[at]);
}

}  // namespace

bool hasBatchMetacharacter(const std::string& text) { return text.find_first_of(kMetacharacters) != std::string::npos; }

std::string BatchPath(AppContext& ctx, const fs::path& path) {
    std::string dos = ctx.misc.GetShortName(path);
    if (dos.empty()) throw Error(kErrFileNotFound, "File not found: " + path.string());
    if (std::string c = metacharacterIn(dos); !c.empty()) {
        throw Error(kErrInvalidArgument, "The path " + path.string() +
                                             " cannot be written into a batch file: DOS reads the character " + c +
                                             " in it as a command symbol. Please rename the file or folder.");
    }
    return dos;
}

std::vector<std::string> ChecksumBlock(AppContext& ctx, const fs::path& target, bool deleteLfcheck,
                                       const std::string& closingEcho, const std::string& fileArgument) {
    std::string dos = BatchPath(ctx, target);
    // The batch changes into the file's folder: DOSBox must be able to enter
    // it on the drive it gets, the GP2 folder's when it lies there, else a
    // drive of its own (see WriteBatch).
    const fs::path folderOfTarget = target.parent_path();
    DosDrives gp2Drive;
    if (!ctx.gp2Folder.empty()) gp2Drive.mount(ctx.gp2Folder);
    const auto onGp2Drive = gp2Drive.driveOf(folderOfTarget);
    const fs::path mountedAt = onGp2Drive ? onGp2Drive->second : folderOfTarget;
    // The DOS form of a file always has a backslash after its drive.
    std::size_t cut = dos.rfind('\\');
    std::string folder = dos.substr(0, cut);
    std::string name = fileArgument.empty() ? dos.substr(cut + 1) : fileArgument;
    if (std::string c = metacharacterIn(name); !c.empty()) {
        throw Error(kErrInvalidArgument, "The file name " + name +
                                             " cannot be written into a batch file: DOS reads the character " + c +
                                             " in it as a command symbol.");
    }
    // DOSBox must be able to enter the folder by its DOS form, or lfcheck
    // would run somewhere else (or not at all).
    if (std::string refusal = dosPathRefusal(folderOfTarget, mountedAt); !refusal.empty()) {
        throw Error(kErrInvalidArgument, refusal);
    }
    std::vector<std::string> lines = {"@echo off", "cd " + folder, folder.substr(0, 2), "lfcheck " + name};
    if (deleteLfcheck) lines.emplace_back("del lfcheck.exe");
    lines.emplace_back("cls");
    lines.push_back(closingEcho);
    return lines;
}

fs::path FindUtility(AppContext& ctx, const std::string& name) {
    auto found = findNoCase(ctx.appFolder, "GP2Utils/" + name);
    if (!found || !isPlainFile(*found)) return {};
    return *found;
}

Question missingUtilityQuestion(const AppContext& ctx, const std::string& name, const std::string& purpose) {
    const fs::path utils = ctx.appFolder / "GP2Utils";
    Question q;
    q.text = name + " was not found in " + utils.string() + ".\r\nLapforge does not come with this DOS utility: put " +
             name + " into that folder " + purpose + ".\r\n\r\n" + kGoOnWithout;
    q.buttons = Buttons::YesNo;
    q.icon = Icon::Exclamation;
    return q;
}

LfcheckLocation FindLfcheck(AppContext& ctx, const fs::path& folder) {
    LfcheckLocation where;
    const auto present = findNoCase(folder, "lfcheck.exe");
    where.inFolder = present && isPlainFile(*present);
    if (!where.inFolder) where.source = FindUtility(ctx, "lfcheck.exe");
    return where;
}

bool CopyLfcheckInto(AppContext& ctx, const fs::path& folder) {
    const LfcheckLocation where = FindLfcheck(ctx, folder);
    if (where.inFolder) return false;
    const fs::path& source = where.source;
    if (source.empty()) {
        throw Error(kErrFileNotFound, "File not found: lfcheck.exe is not in " + (ctx.appFolder / "GP2Utils").string());
    }
    copyFileAtomic(source, joinPath(folder, "lfcheck.exe"));
    return true;
}

fs::path WriteBatch(AppContext& ctx, const std::string& name, const std::vector<std::string>& lines) {
    // The run mounts only what the batch needs: the GP2 folder as C:, the
    // folder of the batch next, then each folder its lines reach.
    DosDrives drives;
    std::error_code ec;
    if (!ctx.gp2Folder.empty() && fs::is_directory(ctx.gp2Folder, ec)) drives.mount(ctx.gp2Folder);
    drives.mount(ctx.batFolder());
    std::string bytes;
    for (const std::string& line : linesOnDrives(lines, drives)) {
        if (std::string c = metacharacterIn(line); !c.empty()) {
            throw Error(kErrInvalidArgument, "The line \"" + line +
                                                 "\" cannot be written into a batch file: DOS reads the character " +
                                                 c + " in it as a command symbol.");
        }
        bytes += line;
        bytes += "\r\n";
    }
    fs::path folder = ctx.batFolder();
    fs::create_directories(folder, ec);
    fs::path file = joinPath(folder, name);
    // An earlier batch of this name goes first, so that a failed write
    // never leaves the previous run's lines to be started again.
    fs::remove(file, ec);
    writeDriveList(file, drives.folders());
    writeFileAtomic(file, bytes);
    return file;
}

std::string WriteBatchThenApply(AppContext& ctx, const std::string& name, const std::vector<std::string>& lines,
                                const std::string& operation, const ChangePlan& plan, const std::string& leftAsItWas,
                                fs::path& batchFile) {
    batchFile.clear();
    if (!lines.empty()) batchFile = WriteBatch(ctx, name, lines);
    try {
        return ApplyChangePlan(ctx, operation, plan, leftAsItWas).id;
    } catch (const Error&) {
        std::error_code ec;
        if (!batchFile.empty()) {
            fs::remove(batchFile, ec);
            fs::remove(driveListFile(batchFile), ec);
        }
        batchFile.clear();
        throw;
    }
}

bool RunBatch(AppContext& ctx, const std::string& name, const std::vector<std::string>& lines) {
    fs::path file = WriteBatch(ctx, name, lines);
    return ctx.shell.runBatch(file);
}

}  // namespace lapforge
