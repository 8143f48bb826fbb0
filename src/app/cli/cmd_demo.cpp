// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/cli.h"
#include "app/cli/cli_session.h"
#include "demo/demo_installation.h"
#include "gp2/startup.h"
#include "platform/cp1252.h"
#include "platform/error.h"

#include <filesystem>

namespace lapforge::cli {
namespace {

const char* const kDetails =
    "Creates DIR/GP2, a made-up GP2 installation (not the game: a gp2.exe of the\n"
    "American release with an installed season, f1gstate.sav, Circuits/, gamejams/,\n"
    "bitmaps/), and DIR/Tracks, sample track files with #GP2INFO blocks, computer-car\n"
    "setups and jam lists, and menu pictures of 640 x 480 and 440 x 330 (every\n"
    "track has a name, so a random season drawn from DIR/Tracks names every slot),\n"
    "and DIR/Tracks/Odd, one track without a block and one file that is no track\n"
    "file, so the program can be tried without owning GP2.  With --store the\n"
    "window's file browser starts on DIR/Tracks: it becomes the default track path.\n";

int runDemo(Invocation& inv, const Arguments& args) {
    DemoInstallation demo = buildDemoInstallation(args.operands[0]);
    const std::string gp2 = demo.gp2Folder.string();
    if (args.has("--store")) {
        try {
            CliSession session(inv);
            std::error_code ec;
            const std::filesystem::path tracks = std::filesystem::absolute(demo.tracksFolder, ec).lexically_normal();
            SaveTrackPath(session.ctx().store, (ec ? demo.tracksFolder : tracks).string());
            if (const std::string& why = session.ctx().store.writeError(); !why.empty()) return failure(inv, why);
        } catch (const Error& e) {
            return failure(inv, terminalText(e.description()));
        }
    }
    inv.out << "Demo installation created:\n"
            << "  " << gp2 << "  a made-up GP2 installation (American release)\n"
            << "  " << demo.tracksFolder.string() << "  " << demo.trackFiles.size()
            << " track files with #GP2INFO blocks (in Odd/ one without a block\n"
            << "  " << std::string(demo.tracksFolder.string().size(), ' ') << "  and one that is no track)\n"
            << "  " << std::string(demo.tracksFolder.string().size(), ' ') << "  and "
            << demo.bigPictures.size() + demo.smallPictures.size() << " menu pictures\n"
            << "\n"
            << "Point the program at it:\n"
            << "  lapforge-cli --gp2 " << gp2 << " detect\n"
            << "  lapforge-cli --gp2 " << gp2 << " export SEASON.lfs --all --no-run --yes\n"
            << "or in the program choose Edit > Select GP2 Path... and pick " << gp2 << "\n";
    return kOk;
}

const Registrar registrar(
    {"demo",
     "create a made-up GP2 installation and sample tracks to try the program",
     kDetails,
     {{"--store", "", "also keep DIR/Tracks as the default track path (the window's file browser starts there)"}},
     {{"DIR", "the folder that receives GP2/ and Tracks/"}},
     runDemo,
     {}});

}  // namespace
}  // namespace lapforge::cli
