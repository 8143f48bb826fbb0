// SPDX-License-Identifier: GPL-3.0-or-later
// lapforge-cli pack, unpack and archive: seasons shared as one file, and
// tracks read straight from downloaded archives.

#include "app/cli/cli.h"
#include "app/cli/cli_session.h"
#include "app/cli/json_output.h"
#include "archive/archive_reader.h"
#include "archive/season_pack.h"
#include "platform/cp1252.h"
#include "platform/error.h"
#include "platform/files.h"
#include "platform/sha256.h"

#include <system_error>

namespace lapforge::cli {
namespace {

namespace fs = std::filesystem;

// Help text passed to the pack Command below as its details. The code of this file only passes it
// on; writeSeasonPack does what it describes.
constexpr const char* kPackDetails =
    "Writes one zip archive (a season pack, *.lfpack) that holds the season, every\n"
    "track file and menu picture it names, and a manifest (pack.ini: the name,\n"
    "author and note, the program version, and each file's size and SHA-256).\n"
    "Inside the pack the season names its files as tracks/NAME and pictures/NAME;\n"
    "SEASON itself is not changed.  Files of the same name get unique names, files\n"
    "of the same bytes are stored once, and the same season always gives the same\n"
    "bytes, so packs can be compared by their hash (printed).  A slot without a\n"
    "track or a file that cannot be read is named and nothing is written.  An\n"
    "existing OUT is replaced only with --force.\n";

constexpr const char* kUnpackDetails =
    "Checks the whole pack first (the manifest, every file's size and SHA-256, and\n"
    "the entries: no absolute or \"..\" paths, links, devices, duplicates, unlisted\n"
    "files, oversized files or zip bombs), then unpacks it into a folder of its own,\n"
    "named after the pack, in DIR or by default in the Packs folder beside the\n"
    "default track path (setting PacksPath).  The season's paths are set to the\n"
    "unpacked files, and its path is printed; it opens and exports like any other.\n"
    "Nothing is overwritten: a file that is there with the same bytes is used as it\n"
    "is, otherwise the pack gets the next free folder name (\"NAME (2)\").\n";

constexpr const char* kArchiveDetails =
    "Reads .zip, .7z and .rar archives as downloaded, without unpacking them.  A\n"
    "track inside one is named ARCHIVE//PATH/INSIDE.dat, which trackinfo, trackmap\n"
    "and checksum verify also accept.  An archive with an absolute or \"..\" path,\n"
    "a link, a device, a duplicate entry or a zip bomb is refused; a track or\n"
    "picture protected by a password or damaged is named and skipped.\n";

// Takes SEASON and OUT as operands. It checks SEASON and OUT before any session is opened, writes
// the pack, then reads it back to report what is in it. Any Error thrown on the way becomes a
// failure exit carrying its description.
int runPack(Invocation& inv, const Arguments& args) {
    const fs::path season = args.operands[0];
    const fs::path out = args.operands[1];
    // fileProblem gives an empty string when the file can be used. Any other text is the message,
    // and the command stops before a session exists.
    if (const std::string problem = fileProblem(season); !problem.empty()) return failure(inv, problem);
    std::error_code ec;
    // symlink_status looks at OUT itself and not at what it points to, so a link at OUT counts as
    // existing even when its target is gone. The error_code form keeps a failed status query from
    // throwing.
    if (!args.has("--force") && fs::exists(fs::symlink_status(out, ec))) {
        return failure(inv, out.string() + " exists; use --force to replace it");
    }
    PackInfo info;
    // Each option name is paired with a pointer to the PackInfo member it fills. An option that is
    // not given leaves that member as PackInfo starts it.
    for (const auto& [option, field] : {std::pair{"--name", &PackInfo::name}, std::pair{"--author", &PackInfo::author},
                                        std::pair{"--note", &PackInfo::note}}) {
        // value() returns a null pointer for an option that is not on the command line.
        if (const std::string* v = args.value(option)) info.*field = *v;
    }
    try {
        CliSession session(inv);
        writeSeasonPack(session.ctx(), season, out, info);
        // The file count comes from the pack as it was written and read back, not from the
        // season's slots. Files stored once for several names therefore count once.
        const PackContents written = readSeasonPack(out);
        inv.out << "Written: " << out.string() << "\n";
        inv.out << "Files: " << written.files.size() << "\n";
        // The hash covers every byte of the written file. Equal seasons give equal bytes, so this
        // line can be compared between two packs.
        inv.out << "SHA-256: " << sha256Hex(readFileBytes(out)) << "\n";
        return kOk;
    } catch (const Error& e) {
        // The description goes through terminalText before it reaches the terminal, as every
        // message of this file does.
        return failure(inv, terminalText(e.description()));
    }
}

// Unpacks PACK into the folder given by --into. Without --into it passes an empty optional, and
// unpackSeasonPack chooses the place. Notes, author and note go through note(). The season's path
// is the only line written to inv.out, so a script can take it from standard output.
int runUnpack(Invocation& inv, const Arguments& args) {
    const fs::path pack = args.operands[0];
    if (const std::string problem = fileProblem(pack); !problem.empty()) return failure(inv, problem);
    std::optional<fs::path> into;
    if (const std::string* dir = args.value("--into")) into = fs::path(*dir);
    try {
        CliSession session(inv);
        const UnpackedPack u = unpackSeasonPack(session.ctx(), pack, into);
        // Each line unpackSeasonPack reported is passed on after terminalText.
        for (const std::string& line : u.notes) note(inv, terminalText(line));
        // An empty author or note from the manifest is not mentioned at all.
        if (!u.info.author.empty()) note(inv, "Pack by " + terminalText(u.info.author));
        if (!u.info.note.empty()) note(inv, terminalText(u.info.note));
        inv.out << u.season.string() << "\n";
        return kOk;
    } catch (const Error& e) {
        return failure(inv, terminalText(e.description()));
    }
}

// Lists an archive without a CliSession, because listArchive needs no context. Skipped entries are
// warned about first, then one line or one JSON object follows for each entry the listing kept.
int runArchiveList(Invocation& inv, const Arguments& args) {
    const fs::path archive = args.operands[0];
    if (const std::string problem = fileProblem(archive); !problem.empty()) return failure(inv, problem);
    try {
        const ArchiveListing listing = listArchive(archive);
        // Each skip names the archive, the entry path and the reason text, all sent through
        // terminalText as one string.
        for (const SkippedEntry& s : listing.skipped) {
            warning(inv, terminalText(archive.string() + ": skipped \"" + s.path + "\", which " + s.reason));
        }
        for (const ArchiveEntry& e : listing.entries) {
            // Only Track entries print as "track"; any other kind prints as "picture".
            const char* kind = e.kind == ArchiveEntryKind::Track ? "track" : "picture";
            if (args.has("--json")) {
                Json record;
                record["archive"] = archive.string();
                record["entry"] = e.path;
                record["kind"] = kind;
                record["size"] = e.size;
                // printJson writes one object per entry. An archive with no usable entries prints
                // nothing and still exits with kOk.
                printJson(inv.out, record);
            } else {
                // The columns are kind, size and path, separated by tabs. Only the path comes from
                // the archive's own entry names, so it alone is passed through terminalText.
                inv.out << kind << "\t" << e.size << "\t" << terminalText(e.path) << "\n";
            }
        }
        return kOk;
    } catch (const Error& e) {
        return failure(inv, terminalText(e.description()));
    }
}

// ENTRY is passed on exactly as typed. The printed path is whatever extractArchiveEntry returns,
// so it can differ from ENTRY's file name.
int runArchiveExtract(Invocation& inv, const Arguments& args) {
    const fs::path archive = args.operands[0];
    const std::string& entry = args.operands[1];
    if (const std::string problem = fileProblem(archive); !problem.empty()) return failure(inv, problem);
    try {
        // The session is needed only for archiveUnpackFolder, but it is created even when --into
        // is given.
        CliSession session(inv);
        const std::string* dir = args.value("--into");
        // With --into the folder is used as given. Otherwise archiveUnpackFolder derives it from
        // the session's context and the archive's path.
        const fs::path into = dir ? fs::path(*dir) : archiveUnpackFolder(session.ctx(), archive);
        inv.out << extractArchiveEntry(archive, entry, into).string() << "\n";
        return kOk;
    } catch (const Error& e) {
        return failure(inv, terminalText(e.description()));
    }
}

// A namespace-scope Registrar holding the pack Command. Its options are triples of name, value
// name and help; an empty value name marks a flag such as --force.
const Registrar packRegistrar{Command{"pack",
                                      "write a season with its tracks and pictures into one season pack (*.lfpack)",
                                      kPackDetails,
                                      {{"--name", "TEXT", "the pack's name (default: the season file's name)"},
                                       {"--author", "TEXT", "who made the pack"},
                                       {"--note", "TEXT", "a note for the players"},
                                       {"--force", "", "replace an existing OUT"}},
                                      {{"SEASON", "the season file (.lfs)"}, {"OUT", "the pack to write (.lfpack)"}},
                                      runPack,
                                      {}}};

const Registrar unpackRegistrar{
    Command{"unpack",
            "check a season pack and unpack it into a folder of its own; prints the season's path",
            kUnpackDetails,
            {{"--into", "DIR", "the folder that gets the pack's folder (default: the Packs folder)"}},
            {{"PACK", "the season pack (.lfpack)"}},
            runUnpack,
            {}}};

// The archive command has a null handler, and its work is done by the list and extract subcommands
// nested in its last field.
const Registrar archiveRegistrar{
    Command{"archive",
            "list the tracks and pictures of a downloaded .zip, .7z or .rar archive, or unpack one",
            kArchiveDetails,
            {},
            {},
            nullptr,
            {Command{"list",
                     "print kind, size and path of each track and picture (tab-separated)",
                     "",
                     {jsonOption("archive, entry, kind (track or picture), size")},
                     {{"ARCHIVE", "the archive"}},
                     runArchiveList,
                     {}},
             Command{"extract",
                     "unpack one track or picture, never overwriting a file; prints the unpacked file's path",
                     "Without --into the file goes to a folder named after the archive in the\n"
                     "default track path.  A file there with the same bytes is used as it is;\n"
                     "one with other bytes keeps its name and the new file gets \"NAME (2)\".\n",
                     {{"--into", "DIR", "the folder to unpack into"}},
                     {{"ARCHIVE", "the archive"}, {"ENTRY", "the path of the file inside the archive"}},
                     runArchiveExtract,
                     {}}}}};

}  // namespace
}  // namespace lapforge::cli
