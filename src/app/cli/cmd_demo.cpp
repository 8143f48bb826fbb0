#include "app/cli/cli.h"
#include "demo/demo_installation.h"

namespace lapforge::cli {
namespace {

const char* const kDetails =
    "Creates DIR/GP2, a made-up GP2 installation (not the game: a gp2.exe of the\n"
    "American release with an installed season, f1gstate.sav, Circuits/, gamejams/,\n"
    "bitmaps/), and DIR/Tracks, sample track files with #GP2INFO blocks, computer-car\n"
    "setups and jam lists, one track without a block, one file that is no track file\n"
    "and menu pictures of 640 x 480 and 440 x 330, so the program can be tried\n"
    "without owning GP2.\n";

int runDemo(Invocation& inv, const Arguments& args) {
    DemoInstallation demo = buildDemoInstallation(args.operands[0]);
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
                           kDetails, {}, {{"DIR", "the folder that receives GP2/ and Tracks/"}}, runDemo, {}});

}  // namespace
}  // namespace lapforge::cli
