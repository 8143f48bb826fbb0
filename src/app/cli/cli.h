// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <string>
#include <vector>

namespace CLI {
class App;
}

namespace lapforge::cli {

// Exit statuses of the command line tool.
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

// What every command gets: the global options and its streams.
struct Invocation {
    std::optional<std::filesystem::path> appFolder;  // --app-folder
    std::optional<std::filesystem::path> gp2Folder;  // --gp2
    std::ostream& out;
    std::ostream& err;
    std::optional<std::string> dosbox = std::nullopt;      // --dosbox
    std::optional<std::string> dosboxConf = std::nullopt;  // --dosbox-conf
};

// The words a command was given, as the parser found them (UTF-8, as the
// terminal gave them): the flags that were set, the options with their value
// and the operands in order.  `--` ends the options.
struct Arguments {
    std::set<std::string> flags;                // "--force"
    std::map<std::string, std::string> values;  // "--output" -> "x.lfs"
    std::vector<std::string> operands;

    bool has(const std::string& flag) const { return flags.count(flag) > 0; }
    // The value of an option, or nullptr when it was not given.
    const std::string* value(const std::string& option) const {
        auto it = values.find(option);
        return it == values.end() ? nullptr : &it->second;
    }
};

// An option of a command: "--name" with the name of its value ("" for a
// flag) and its line of help.
struct OptionDef {
    std::string name;
    std::string valueName;
    std::string help;
};

// An operand: its name in the help ("SEASON"), its line of help, and how
// many words it takes (-1: one or more; 0: one that may be left out).
struct OperandDef {
    std::string name;
    std::string help;
    int count = 1;
};

// One command (or a subcommand such as "season new"): its options and
// operands, which the parser checks, and what it does with them.
struct Command {
    std::string name;     // "season", "export", ...
    std::string summary;  // one line for the list of commands
    std::string details;  // text shown under the command's --help
    std::vector<OptionDef> options;
    std::vector<OperandDef> operands;
    std::function<int(Invocation&, const Arguments&)> run;
    std::vector<Command> subcommands;  // when set, one of them is required
};

std::vector<Command>& commands();

// Registers a command from a static object in the command's own file.
struct Registrar {
    explicit Registrar(Command command);
};

// Builds the parser of the whole tool.  `chosen` and `arguments` receive the
// command that was parsed and its words.
void defineCommands(CLI::App& app, const Command*& chosen, Arguments& arguments);

// Parses and runs a whole command line (argv without the program name);
// returns the exit status.
int runCommandLine(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// True for an existing regular file (errors count as "no").
bool isExistingFile(const std::filesystem::path& file);

// "" for an existing regular file that can be read; otherwise the one
// message for a file that is not there or cannot be used: "File not found:
// PATH", "PATH is a folder, not a file", "PATH is a device, not a file" (a
// FIFO, a socket alike) or "PATH cannot be read: <why>".
std::string fileProblem(const std::filesystem::path& file);

// A file operand of a reader: "-" is standard input, and
// "ARCHIVE//PATH/INSIDE.dat" a file inside a .zip, .7z or .rar archive (when
// no file has that name); either is read whole into a private temporary file
// (removed at the end) so that the readers, which want a file, take it as
// any other.  name() is what messages call it.
class InputFile {
public:
    explicit InputFile(const std::string& operand);
    ~InputFile();
    InputFile(const InputFile&) = delete;
    InputFile& operator=(const InputFile&) = delete;

    const std::filesystem::path& path() const { return path_; }
    const std::string& name() const { return name_; }
    bool isStdin() const { return stdin_; }
    // "" when the file can be read; otherwise why not, as fileProblem says
    // it, or why the file inside the archive cannot be read.
    std::string problem() const;
    // `message` with the temporary file's path replaced by the name.
    std::string named(std::string message) const;

private:
    std::filesystem::path path_;
    std::filesystem::path temporary_;
    std::string name_;
    std::string problem_;
    bool stdin_ = false;
};

// The name messages give standard input.
inline constexpr const char* kStdinName = "standard input";

// The --json flag of the commands whose output scripts read: one JSON object
// per record, one record per line.  `keys` lists the keys for the help.
OptionDef jsonOption(const std::string& keys);

// A usage error: message on standard error, status 2.
int usageError(Invocation& inv, const std::string& message);
// A warning or a note on standard error: "lapforge-cli: warning: ..."
void warning(Invocation& inv, const std::string& message);
void note(Invocation& inv, const std::string& message);
// A failed operation: message on standard error, status 1.
int failure(Invocation& inv, const std::string& message);

}  // namespace lapforge::cli
