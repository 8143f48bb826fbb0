// lapforge-cli trackmap: the outline of the circuit a track file describes.

#include "app/cli/cli.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/size_limit.h"
#include "trackfile/track_bytes.h"
#include "trackfile/track_map.h"

#include <cmath>

namespace lapforge::cli {
namespace {

constexpr const char* kDetails =
    "Follows the track sectors of a GP2 track file (each turns the heading by its\n"
    "length times its curvature) and checks that they form a closed loop: a whole\n"
    "number of turns (one, or none for a figure of eight) and an end that meets\n"
    "the start.  Prints \"Closed outline: yes\" and \"Length: N m\", or \"Closed\n"
    "outline: no\" (status 1).  --svg OUT writes the outline as an SVG picture,\n"
    "only when the outline is closed.\n";

int runTrackMap(Invocation& inv, const Arguments& args) {
    const std::string file = args.operands[0];
    if (const std::string problem = fileProblem(file); !problem.empty()) return failure(inv, problem);
    try {
        const std::optional<TrackOutline> outline =
            TrackMapOf(readFileBytesOfKind(file, kTrackFileLimit, kTrackFileKind));
        if (!outline) {
            inv.out << "Closed outline: no\n";
            return kFailed;
        }
        inv.out << "Closed outline: yes\n";
        inv.out << "Length: " << std::lround(outline->lengthMetres) << " m\n";
        inv.out << "Sectors: " << outline->sectors.size() << "\n";
        if (const auto it = args.values.find("--svg"); it != args.values.end()) {
            writeFileAtomic(it->second, TrackMapSvg(*outline));
            inv.out << "Written: " << it->second << "\n";
        }
        return kOk;
    } catch (const Error& e) {
        return failure(inv, file + ": " + e.description());
    }
}

const Registrar registrar{Command{"trackmap", "draw the outline of a track file's circuit", kDetails,
                                  {{"--svg", "OUT", "write the outline as an SVG picture"}},
                                  {{"FILE", "the track file"}},
                                  runTrackMap,
                                  {}}};

}  // namespace
}  // namespace lapforge::cli
