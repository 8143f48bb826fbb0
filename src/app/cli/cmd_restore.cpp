// SPDX-License-Identifier: GPL-3.0-or-later
// lapforge-cli restore: lists the restore points and puts one back.

#include "app/cli/cli.h"
#include "app/cli/cli_session.h"
#include "app/cli/json_output.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "safety/restore_point.h"

namespace lapforge::cli {
namespace {

// Details text of restore. The checks it lists are done inside RestoreFromPoint and
// ListRestorePoints, not in this file.
constexpr const char* kRestoreDetails =
    "Before Lapforge changes files of a GP2 installation or a track file in\n"
    "place (export, quick-export, gp2info write, ccsetup set), it keeps a copy\n"
    "of each file about to change as a restore point in the application\n"
    "folder's Restore folder.  Putting one back first checks that each file\n"
    "still holds what Lapforge left; a file changed since by something else is\n"
    "named and nothing is put back, unless --force is given.  A checksum\n"
    "repaired afterwards by lfcheck.exe (the file's last four bytes) counts as\n"
    "expected.  It also checks the manifest and every copy against the size\n"
    "and SHA-256 the manifest holds, and that every file can be written; a\n"
    "damaged restore point or copy is named and nothing is put back.  The put\n"
    "back is all or nothing.  It writes only inside the GP2 folder the restore\n"
    "point was made for (holding that folder's lock): a file whose path leads\n"
    "out of it, or that is now a link or no regular file, stops it, also with\n"
    "--force.  An operation that was stopped part-way (listed as incomplete)\n"
    "is put back without --force, and the next command that writes into that\n"
    "GP2 folder puts it back first by itself and says so.\n";

// Checks the option combinations before any session is opened, then either lists the restore
// points or puts one back. A failed put-back and a thrown Error both end as failures carrying text
// converted from Windows-1252.
int runRestore(Invocation& inv, const Arguments& args) {
    const bool list = args.has("--list"), force = args.has("--force");
    // --json without --list is reported as a usage error, not a failure, because the command line
    // itself is wrong.
    if (args.has("--json") && !list) return usageError(inv, "restore: --json goes with --list");
    // --list takes neither an ID nor --force. Either one with --list is refused before
    // ListRestorePoints runs.
    if (list && (force || !args.operands.empty())) return usageError(inv, "restore: --list takes no ID and no --force");
    try {
        CliSession session(inv);
        AppContext& ctx = session.ctx();
        if (list) {
            const std::vector<RestorePoint> points = ListRestorePoints(ctx);
            if (args.has("--json")) {
                for (const RestorePoint& p : points) {
                    Json record;
                    record["id"] = p.id;
                    // operation and damage hold Windows-1252 text and are converted. id, state and
                    // restored are put into the record as they are.
                    record["operation"] = cp1252ToUtf8(p.operation);
                    record["state"] = p.state;
                    record["restored"] = p.restored;
                    record["damage"] = cp1252ToUtf8(p.damage);
                    Json files = Json::array();
                    // Each file becomes a pair of its path and whether it existed before the
                    // operation, so a file the operation created shows existed false.
                    for (const RestoreFile& f : p.files)
                        files.push_back(Json{{"path", f.path.string()}, {"existed", f.existed}});
                    record["files"] = std::move(files);
                    printJson(inv.out, record);
                }
                return kOk;
            }
            // An empty list names the folder it looked in, and the exit code is still kOk.
            if (points.empty()) inv.out << "no restore points in " << restoreFolder(ctx).string() << "\n";
            for (const RestorePoint& p : points) {
                // A damaged point shows only its id and the damage text; its operation and files
                // are not printed.
                if (!p.damage.empty()) {
                    inv.out << p.id << "  damaged: " << cp1252ToUtf8(p.damage) << "\n";
                    continue;
                }
                inv.out << p.id << "  " << cp1252ToUtf8(p.operation)
                        << (p.restored.empty() ? "" : "  (put back " + p.restored + ")");
                // Only the states "writing" and "restoring" get a note; any other state adds
                // nothing to the line.
                if (p.state == "writing") inv.out << "  (incomplete: stopped before its writes ended)";
                if (p.state == "restoring") inv.out << "  (incomplete: stopped while it was put back)";
                inv.out << "\n";
                for (const RestoreFile& f : p.files) {
                    inv.out << "    " << f.path.string() << (f.existed ? "" : "  (new)") << "\n";
                }
            }
            return kOk;
        }
        // Without an operand an empty ID is passed, which the ID operand's help describes as the
        // newest point.
        const RestoreOutcome outcome = RestoreFromPoint(ctx, args.operands.empty() ? "" : args.operands[0], force);
        // restored false is a normal outcome, not an exception, so its message becomes the failure
        // text here.
        if (!outcome.restored) return failure(inv, cp1252ToUtf8(outcome.message));
        inv.out << cp1252ToUtf8(outcome.message) << "\n";
        return kOk;
    } catch (const Error& e) {
        // Unlike the other commands here, the description is converted with cp1252ToUtf8 and not
        // with terminalText.
        return failure(inv, cp1252ToUtf8(e.description()));
    }
}

const Registrar registrar{Command{"restore",
                                  "list the restore points or put one back",
                                  kRestoreDetails,
                                  {{"--list", "", "the restore points, newest first, with operation and files"},
                                   {"--force", "", "put back files that something else changed since, too"},
                                   jsonOption("id, operation, state, restored (when put back), damage (\"\" for a "
                                              "sound point), files ([{path, existed}]); with --list")},
                                  {{"ID", "the restore point to put back (default: the newest)", 0}},
                                  runRestore,
                                  {}}};

}  // namespace
}  // namespace lapforge::cli
