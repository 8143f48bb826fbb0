// SPDX-License-Identifier: GPL-3.0-or-later
// lapforge-cli checksum: verifies and repairs the checksum of GP2's data files.

#include "app/cli/cli.h"
#include "app/cli/cli_session.h"
#include "gp2/checksum.h"
#include "gp2/checksum_repair.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/size_limit.h"
#include "trackfile/track_bytes.h"

#include <functional>

namespace lapforge::cli {
namespace {

constexpr const char* kDetails =
    "GP2's track files and f1gstate.sav end with a checksum: two 16-bit values,\n"
    "the sum of the bytes before them and a value rotated left by three bits\n"
    "with each byte added.  GP2 refuses a file whose checksum does not match.\n";

// Runs `each` on every FILE operand; a file that is not there, or whose
// work throws, is reported and makes the status 1, the others go on.
// `each` returns false when the file counts as failed.
int forEachFile(Invocation& inv, const Arguments& args, const std::function<bool(const std::string&)>& each) {
    int result = kOk;
    for (const std::string& operand : args.operands) {
        try {
            if (const std::string problem = fileProblem(operand); !problem.empty())
                throw Error(kErrFileNotFound, problem);
            if (!each(operand)) result = kFailed;
        } catch (const Error& e) {
            failure(inv, operand + ": " + terminalText(e.description()));
            result = kFailed;
        }
    }
    return result;
}

int runVerify(Invocation& inv, const Arguments& args) {
    int result = kOk;
    for (const std::string& operand : args.operands) {
        const InputFile input(operand);
        try {
            if (const std::string problem = input.problem(); !problem.empty()) throw Error(kErrFileNotFound, problem);
            const bool valid = checksum::verify(
                readFileBytesOfKind(input.path(), kTrackFileLimit, "a GP2 track file or f1gstate.sav"));
            inv.out << input.name() << ": " << (valid ? "valid" : "invalid") << "\n";
            if (!valid) result = kFailed;
        } catch (const Error& e) {
            failure(inv, input.named(operand + ": " + terminalText(e.description())));
            result = kFailed;
        }
    }
    return result;
}

int runRepair(Invocation& inv, const Arguments& args) {
    CliSession session(inv);
    return forEachFile(inv, args, [&](const std::string& file) {
        const ChecksumRepair r = RepairChecksum(session.ctx(), file);
        if (r.wasValid) {
            inv.out << file << ": valid, nothing to repair\n";
        } else {
            inv.out << file << ": repaired (restore point " << r.restorePoint << ")\n";
        }
        return true;
    });
}

const Registrar registrar{
    Command{"checksum",
            "verify or repair the checksum of GP2 track files and f1gstate.sav",
            kDetails,
            {},
            {},
            nullptr,
            {Command{"verify",
                     "print valid or invalid for each file (status 1 when one is invalid)",
                     "",
                     {},
                     {{"FILE", "a file (- for standard input, ARCHIVE//PATH/INSIDE.dat for a file in an archive)", -1}},
                     runVerify,
                     {}},
             Command{"repair",
                     "write the right checksum into each file, behind a restore point (a file needs at least 5 bytes)",
                     "",
                     {},
                     {{"FILE", "a file", -1}},
                     runRepair,
                     {}}}}};

}  // namespace
}  // namespace lapforge::cli
