// lapforge-cli restore: lists the restore points and puts one back.

#include "app/cli/cli.h"
#include "app/cli/cli_session.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "season/restore_point.h"

namespace lapforge::cli {
namespace {

constexpr const char* kRestoreUsage =
    "Usage: lapforge-cli restore --list\n"
    "       lapforge-cli restore [ID] [--force]\n"
    "\n"
    "Before Lapforge changes files of a GP2 installation or a track file in\n"
    "place (export, quick-export, gp2info write, ccsetup set), it keeps a copy\n"
    "of each file about to change as a restore point in the application\n"
    "folder's Restore folder.\n"
    "\n"
    "  --list   the restore points, newest first, with operation and files\n"
    "  ID       put back this restore point (default: the newest).  Each file\n"
    "           must still hold what Lapforge left; a file changed since by\n"
    "           something else is named and nothing is put back, unless\n"
    "  --force  is given.  A checksum repaired afterwards by lfcheck.exe (the\n"
    "           file's last four bytes) counts as expected.\n";

int runRestore(Invocation& inv) {
    const SplitArguments args = splitArguments(inv.args);
    bool list = false, force = false;
    for (const std::string& o : args.options) {
        if (o == "--list") list = true;
        else if (o == "--force") force = true;
        else return usageError(inv, "restore: unknown option " + o);
    }
    if (args.operands.size() > 1 || (list && (force || !args.operands.empty())))
        return usageError(inv, "restore takes --list, or an optional ID and --force");
    try {
        CliSession session(inv);
        AppContext& ctx = session.ctx();
        if (list) {
            const std::vector<RestorePoint> points = ListRestorePoints(ctx);
            if (points.empty()) inv.out << "no restore points in " << restoreFolder(ctx).string() << "\n";
            for (const RestorePoint& p : points) {
                inv.out << p.id << "  " << cp1252ToUtf8(p.operation)
                        << (p.restored.empty() ? "" : "  (put back " + p.restored + ")") << "\n";
                for (const RestoreFile& f : p.files) {
                    inv.out << "    " << f.path.string() << (f.existed ? "" : "  (new)") << "\n";
                }
            }
            return kOk;
        }
        const RestoreOutcome outcome = RestoreFromPoint(ctx, args.operands.empty() ? "" : args.operands[0], force);
        if (!outcome.restored) return failure(inv, cp1252ToUtf8(outcome.message));
        inv.out << cp1252ToUtf8(outcome.message) << "\n";
        return kOk;
    } catch (const Error& e) {
        return failure(inv, cp1252ToUtf8(e.description()));
    }
}

const Registrar registrar{Command{"restore", "list the restore points or put one back", kRestoreUsage, runRestore}};

}  // namespace
}  // namespace lapforge::cli
