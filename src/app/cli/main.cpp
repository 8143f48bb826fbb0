#include "app/cli/cli.h"

#include <algorithm>
#include <iostream>

namespace lapforge::cli {

std::vector<Command>& commands() {
    static std::vector<Command> all;
    return all;
}

Registrar::Registrar(Command command) { commands().push_back(std::move(command)); }

SplitArguments splitArguments(const std::vector<std::string>& args) {
    SplitArguments split;
    bool optionsDone = false;
    for (const std::string& a : args) {
        if (!optionsDone && a == "--") {
            optionsDone = true;
        } else if (!optionsDone && a.size() > 1 && a[0] == '-') {
            split.options.push_back(a);
        } else {
            split.operands.push_back(a);
        }
    }
    return split;
}

bool isExistingFile(const std::filesystem::path& file) {
    std::error_code ec;
    return std::filesystem::is_regular_file(file, ec);
}

int usageError(Invocation& inv, const std::string& message) {
    inv.err << "lapforge-cli: " << message << "\n"
            << "Try 'lapforge-cli --help'.\n";
    return kUsage;
}

int failure(Invocation& inv, const std::string& message) {
    inv.err << "lapforge-cli: " << message << "\n";
    return kFailed;
}

namespace {

void printHelp(std::ostream& out) {
    out << "Usage: lapforge-cli [--app-folder DIR] [--gp2 DIR] COMMAND [ARGUMENTS]\n"
           "\n"
           "GP2 Lapforge on the command line: build, inspect and export GP2 seasons.\n"
           "\n"
           "Options:\n"
           "  --app-folder DIR  the application folder (Mall.lda, Time.lda, File/, Bat/)\n"
           "  --gp2 DIR         the GP2 folder for this call (default: the stored GP2Path)\n"
           "  --help            this text; COMMAND --help shows the command's usage\n"
           "  --version         the program version\n"
           "  --                ends the options\n"
           "\n"
           "Commands:\n";
    auto sorted = commands();
    std::sort(sorted.begin(), sorted.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
    for (const Command& c : sorted) {
        std::string name = c.name;
        name.resize(std::max<std::size_t>(name.size(), 14), ' ');
        out << "  " << name << "  " << c.summary << "\n";
    }
    out << "\nExit status: 0 success, 1 the operation failed or found a problem, 2 usage error.\n";
}

}  // namespace
}  // namespace lapforge::cli

int main(int argc, char** argv) {
    using namespace lapforge::cli;
    std::vector<std::string> args(argv + 1, argv + argc);
    Invocation inv{std::nullopt, std::nullopt, {}, std::cout, std::cerr};

    std::size_t i = 0;
    for (; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (a == "--help" || a == "-h") {
            printHelp(std::cout);
            return kOk;
        }
        if (a == "--version") {
            std::cout << "lapforge-cli " << LAPFORGE_VERSION << "\n";
            return kOk;
        }
        if (a == "--app-folder" || a == "--gp2") {
            if (i + 1 >= args.size()) return usageError(inv, a + " needs a folder");
            (a == "--app-folder" ? inv.appFolder : inv.gp2Folder) = std::filesystem::path(args[++i]);
            continue;
        }
        if (a == "--") {
            ++i;
            break;
        }
        if (a.size() > 1 && a[0] == '-') return usageError(inv, "unknown option " + a);
        break;
    }
    if (i >= args.size()) return usageError(inv, "no command given");
    const std::string name = args[i];
    auto& all = commands();
    auto it = std::find_if(all.begin(), all.end(), [&](const Command& c) { return c.name == name; });
    if (it == all.end()) return usageError(inv, "unknown command '" + name + "'");

    std::vector<std::string> rest(args.begin() + static_cast<std::ptrdiff_t>(i) + 1, args.end());
    for (const std::string& a : rest) {
        if (a == "--") break;
        if (a == "--help" || a == "-h") {
            std::cout << it->usage;
            return kOk;
        }
        if (a == "--version") {
            std::cout << "lapforge-cli " << LAPFORGE_VERSION << "\n";
            return kOk;
        }
    }
    inv.args = std::move(rest);
    try {
        return it->run(inv);
    } catch (const std::exception& e) {
        return failure(inv, e.what());
    }
}
