// SPDX-License-Identifier: GPL-3.0-or-later
// lapforge-cli trackmap: the outline of the circuit a track file describes.

#include "app/cli/cli.h"
#include "app/cli/json_output.h"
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
    "only when the outline is closed; --svg - writes only the picture, on\n"
    "standard output.  --json prints one object: file, closed (true or false)\n"
    "and, for a closed outline, length (metres), sectors and outline (the\n"
    "points of the outline as [x, y] pairs in metres).\n";

int runTrackMap(Invocation& inv, const Arguments& args) {
    const InputFile input(args.operands[0]);
    const std::string& name = input.name();
    const std::string* svg = args.value("--svg");
    const bool json = args.has("--json");
    if (svg && *svg == "-" && json) return usageError(inv, "trackmap: --svg - and --json both want standard output");
    if (const std::string problem = input.problem(); !problem.empty()) return failure(inv, input.named(problem));
    try {
        const std::optional<TrackOutline> outline =
            TrackMapOf(readFileBytesOfKind(input.path(), kTrackFileLimit, kTrackFileKind));
        if (json) {
            Json record;
            record["file"] = name;
            record["closed"] = outline.has_value();
            if (outline) {
                record["length"] = std::lround(outline->lengthMetres);
                record["sectors"] = outline->sectors.size();
                Json points = Json::array();
                for (const TrackPoint& p : outline->points) points.push_back(Json::array({p.x, p.y}));
                record["outline"] = std::move(points);
            }
            printJson(inv.out, record);
        }
        if (!outline) {
            if (!json) inv.out << "Closed outline: no\n";
            return kFailed;
        }
        // With --svg - the picture alone goes to standard output.
        const bool toStdout = svg && *svg == "-";
        if (!json && !toStdout) {
            inv.out << "Closed outline: yes\n";
            inv.out << "Length: " << std::lround(outline->lengthMetres) << " m\n";
            inv.out << "Sectors: " << outline->sectors.size() << "\n";
        }
        if (svg) {
            if (toStdout) {
                inv.out << TrackMapSvg(*outline);
            } else {
                writeFileAtomic(*svg, TrackMapSvg(*outline));
                if (!json) inv.out << "Written: " << *svg << "\n";
            }
        }
        return kOk;
    } catch (const Error& e) {
        return failure(inv, input.named(name + ": " + e.description()));
    }
}

const Registrar registrar{
    Command{"trackmap",
            "draw the outline of a track file's circuit",
            kDetails,
            {{"--svg", "OUT", "write the outline as an SVG picture (- for standard output)"},
             jsonOption("file, closed, length (m), sectors, outline ([x, y] points in m)")},
            {{"FILE", "the track file (- for standard input, ARCHIVE//PATH/INSIDE.dat for a track in an archive)"}},
            runTrackMap,
            {}}};

}  // namespace
}  // namespace lapforge::cli
