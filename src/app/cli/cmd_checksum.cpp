// lapforge-cli checksum: verifies and repairs the checksum of GP2's data files.

#include "app/cli/cli.h"
#include "app/cli/cli_session.h"
#include "gp2/checksum.h"
#include "gp2/checksum_repair.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "platform/files.h"

namespace lapforge::cli {
namespace {

constexpr const char* kDetails =
    "GP2's track files and f1gstate.sav end with a checksum: two 16-bit values,\n"
    "the sum of the bytes before them and a value rotated left by three bits\n"
    "with each byte added.  GP2 refuses a file whose checksum does not match.\n";

int runVerify(Invocation& inv, const Arguments& args) {
    int result = kOk;
    for (const std::string& operand : args.operands) {
        if (const std::string problem = fileProblem(operand); !problem.empty()) {
            failure(inv, problem);
            result = kFailed;
            continue;
        }
        try {
            const bool valid = checksum::verify(readFileBytes(operand));
            inv.out << operand << ": " << (valid ? "valid" : "invalid") << "\n";
            if (!valid) result = kFailed;
        } catch (const Error& e) {
            failure(inv, terminalText(e.description()));
            result = kFailed;
        }
    }
    return result;
}

int runRepair(Invocation& inv, const Arguments& args) {
    int result = kOk;
    CliSession session(inv);
    for (const std::string& operand : args.operands) {
        if (const std::string problem = fileProblem(operand); !problem.empty()) {
            failure(inv, problem);
            result = kFailed;
            continue;
        }
        try {
            const ChecksumRepair r = RepairChecksum(session.ctx(), operand);
            if (r.wasValid) {
                inv.out << operand << ": valid, nothing to repair\n";
            } else {
                inv.out << operand << ": repaired (restore point " << r.restorePoint << ")\n";
            }
        } catch (const Error& e) {
            failure(inv, operand + ": " + terminalText(e.description()));
            result = kFailed;
        }
    }
    return result;
}

const Registrar registrar{Command{
    "checksum",
    "verify or repair the checksum of GP2 track files and f1gstate.sav",
    kDetails,
    {},
    {},
    nullptr,
    {Command{"verify", "print valid or invalid for each file (status 1 when one is invalid)", "", {}, {{"FILE", "a file", -1}},
             runVerify, {}},
     Command{"repair",
             "write the right checksum into each file, behind a restore point (a file needs at least 5 bytes)",
             "",
             {},
             {{"FILE", "a file", -1}},
             runRepair,
             {}}}}};

}  // namespace
}  // namespace lapforge::cli
