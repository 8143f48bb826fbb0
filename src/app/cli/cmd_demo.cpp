#include "app/cli/cli.h"
#include "demo/demo_installation.h"

namespace lapforge::cli {
namespace {

const char* const kUsage =
    "Usage: lapforge-cli demo DIR\n"
    "\n"
    "Creates DIR/GP2, a made-up GP2 installation (not the game: a gp2.exe of the\n"
    "American release with an installed season, f1gstate.sav, Circuits/, gamejams/,\n"
    "bitmaps/), and DIR/Tracks, sample track files with #GP2INFO blocks, computer-car\n"
    "setups and jam lists, one track without a block, one file that is no track file\n"
    "and menu pictures of 640 x 480 and 440 x 330, so the program can be tried\n"
    "without owning GP2.\n";

int runDemo(Invocation& inv) {
    std::vector<std::string> args;
    for (const std::string& a : inv.args) {
        if (a == "--") continue;
        args.push_back(a);
    }
    if (args.size() != 1) return usageError(inv, "demo needs one folder");
    DemoInstallation demo = buildDemoInstallation(args[0]);
    const std::string gp2 = demo.gp2Folder.string();
    inv.out << "Demo installation created:\n"
            << "  " << gp2 << "  a made-up GP2 installation (American release)\n"
            << "  " << demo.tracksFolder.string() << "  " << demo.trackFiles.size()
            << " track files with #GP2INFO blocks, one without a block, one that is no track,\n"
            << "  " << std::string(demo.tracksFolder.string().size(), ' ') << "  and "
            << demo.bigPictures.size() + demo.smallPictures.size() << " menu pictures\n"
            << "\n"
            << "Point the program at it:\n"
            << "  lapforge-cli --gp2 " << gp2 << " detect\n"
            << "  lapforge-cli --gp2 " << gp2 << " export SEASON.lfs --all --no-run --yes\n"
            << "or in the program choose Edit > Select GP2 Path... and pick " << gp2 << "\n";
    return kOk;
}

const Registrar registrar({"demo", "create a made-up GP2 installation and sample tracks to try the program",
                           kUsage, runDemo});

}  // namespace
}  // namespace lapforge::cli
