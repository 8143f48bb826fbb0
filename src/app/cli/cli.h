#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace lapforge::cli {

// Exit statuses of the command line tool.
inline constexpr int kOk = 0;
inline constexpr int kFailed = 1;
inline constexpr int kUsage = 2;

// What every command gets: the global options and its own arguments (UTF-8,
// as the terminal gave them).  Each command parses its own arguments, `--`
// included, which ends its options.
struct Invocation {
    std::optional<std::filesystem::path> appFolder;  // --app-folder
    std::optional<std::filesystem::path> gp2Folder;  // --gp2
    std::vector<std::string> args;                    // after the command name
    std::ostream& out;
    std::ostream& err;
};

struct Command {
    std::string name;     // "season", "export", ...
    std::string summary;  // one line for --help
    std::string usage;    // full usage text for `COMMAND --help`
    std::function<int(Invocation&)> run;
};

std::vector<Command>& commands();

// Registers a command from a static object in the command's own file.
struct Registrar {
    explicit Registrar(Command command);
};

// The words of a command split into options (words that begin with a dash,
// before "--") and operands; "--" ends the options and is dropped.
struct SplitArguments {
    std::vector<std::string> options;
    std::vector<std::string> operands;
};
SplitArguments splitArguments(const std::vector<std::string>& args);

// True for an existing regular file (errors count as "no").
bool isExistingFile(const std::filesystem::path& file);

// A usage error: message on standard error, status 2.
int usageError(Invocation& inv, const std::string& message);
// A failed operation: message on standard error, status 1.
int failure(Invocation& inv, const std::string& message);

}  // namespace lapforge::cli
