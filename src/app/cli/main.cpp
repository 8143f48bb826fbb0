// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/cli/cli.h"
#include "app/cli/prefixed_lines.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <iostream>

namespace lapforge::cli {

namespace {

void defineCommand(CLI::App& app, const Command& command, const Command*& chosen, Arguments& arguments) {
    app.footer(command.details);
    for (const OptionDef& o : command.options) {
        const std::string name = o.name;
        if (o.valueName.empty()) {
            app.add_flag_callback(
                name, [&arguments, name] { arguments.flags.insert(name); }, o.help);
        } else {
            app.add_option_function<std::string>(
                   name, [&arguments, name](const std::string& v) { arguments.values[name] = v; }, o.help)
                ->type_name(o.valueName);
        }
    }
    for (const OperandDef& operand : command.operands) {
        CLI::Option* option = nullptr;
        if (operand.count == 1 || operand.count == 0) {
            option = app.add_option_function<std::string>(
                operand.name, [&arguments](const std::string& word) { arguments.operands.push_back(word); },
                operand.help);
        } else {
            option = app.add_option_function<std::vector<std::string>>(
                operand.name,
                [&arguments](const std::vector<std::string>& words) {
                    arguments.operands.insert(arguments.operands.end(), words.begin(), words.end());
                },
                operand.help);
            if (operand.count < 0) {
                option->expected(1, CLI::detail::expected_max_vector_size);
            } else {
                option->expected(operand.count);
            }
        }
        if (operand.count != 0) option->required();
        option->type_name("");
    }
    if (!command.subcommands.empty()) {
        app.require_subcommand(1);
        for (const Command& sub : command.subcommands) {
            CLI::App* subApp = app.add_subcommand(sub.name, sub.summary);
            subApp->group("Commands");
            defineCommand(*subApp, sub, chosen, arguments);
        }
    } else {
        app.callback([&chosen, &command] { chosen = &command; });
    }
}

// What is wrong with a command line that names no command the parser knows:
// no command at all, an unknown one, or an option before it that is none of
// the tool's.  Otherwise the parser's own message.
std::string topLevelProblem(const std::vector<std::string>& args, const std::string& parserMessage) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--app-folder" || word == "--gp2" || word == "--dosbox" || word == "--dosbox-conf") {
            if (i + 1 >= args.size()) return parserMessage;  // the value is missing
            ++i;
            continue;
        }
        if (word.rfind("--app-folder=", 0) == 0 || word.rfind("--gp2=", 0) == 0 || word.rfind("--dosbox=", 0) == 0 ||
            word.rfind("--dosbox-conf=", 0) == 0) {
            continue;
        }
        if (word == "--") continue;
        if (word.size() > 1 && word[0] == '-') {
            return "unknown option " + word;
        }
        const auto& all = commands();
        const bool known = std::any_of(all.begin(), all.end(), [&](const Command& c) { return c.name == word; });
        return known ? parserMessage : "unknown command '" + word + "'";
    }
    return args.empty() || parserMessage.find("required") != std::string::npos ? "no command given" : parserMessage;
}

// A command that needs a subcommand got none, or one it does not know.
std::string subcommandProblem(const CLI::App& command, const std::vector<std::string>& args) {
    std::string names;
    for (const CLI::App* sub : command.get_subcommands([](const CLI::App*) { return true; })) {
        names += (names.empty() ? "" : ", ") + sub->get_name();
    }
    auto it = std::find(args.begin(), args.end(), command.get_name());
    if (it != args.end()) ++it;
    while (it != args.end() && (it->empty() || (*it)[0] == '-')) ++it;
    if (it == args.end()) return "a subcommand is needed: " + names;
    return "unknown subcommand '" + *it + "' (" + names + ")";
}

}  // namespace

void defineCommands(CLI::App& app, const Command*& chosen, Arguments& arguments) {
    auto sorted = commands();
    std::sort(sorted.begin(), sorted.end(), [](const Command& a, const Command& b) { return a.name < b.name; });
    static std::vector<Command> kept;  // the parser refers to the commands
    kept = std::move(sorted);
    for (const Command& c : kept) {
        CLI::App* sub = app.add_subcommand(c.name, c.summary);
        sub->group("Commands");
        defineCommand(*sub, c, chosen, arguments);
    }
}

namespace {

// The index of the command word: the first word that is neither a global
// option nor its value; args.size() when there is none.
std::size_t commandWordIndex(const std::vector<std::string>& args) {
    for (std::size_t i = 0; i < args.size(); ++i) {
        const std::string& word = args[i];
        if (word == "--app-folder" || word == "--gp2" || word == "--dosbox" || word == "--dosbox-conf") {
            ++i;
            continue;
        }
        if (word == "--") return i + 1 < args.size() ? i + 1 : args.size();
        if (word.size() > 1 && word[0] == '-') continue;
        return i;
    }
    return args.size();
}

bool isKnownCommand(const std::string& word) {
    const auto& all = commands();
    return std::any_of(all.begin(), all.end(), [&](const Command& c) { return c.name == word; });
}

// The help command: "help season show" is "season show --help".
std::vector<std::string> helpWords(const std::vector<std::string>& args, std::size_t at) {
    std::vector<std::string> words(args.begin(), args.begin() + static_cast<std::ptrdiff_t>(at));
    words.insert(words.end(), args.begin() + static_cast<std::ptrdiff_t>(at) + 1, args.end());
    words.push_back("--help");
    return words;
}

int runHelp(Invocation& inv, const Arguments&) {
    // Reached only as "help --help" or with words the parser took otherwise.
    return usageError(inv, "help takes the names of a command and its subcommand");
}

const Registrar helpRegistrar{Command{"help",
                                      "show the help of the tool or of COMMAND",
                                      "E.g. lapforge-cli help season show.",
                                      {},
                                      {{"COMMAND", "the command (and subcommand)", 0}},
                                      runHelp,
                                      {}}};

int runWords(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    Invocation inv{std::nullopt, std::nullopt, out, err};
    std::vector<std::string> args = given;
    if (const std::size_t at = commandWordIndex(args); at < args.size()) {
        if (args[at] == "help" && (at + 1 >= args.size() || args[at + 1] != "--help")) {
            args = helpWords(args, at);
        }
        if (const std::size_t command = commandWordIndex(args);
            command < args.size() && !isKnownCommand(args[command])) {
            // Before the parser, which would take the word for an operand of
            // a later command.
            return usageError(inv, "unknown command '" + args[at] + "'");
        }
    }
    CLI::App app{"GP2 Lapforge on the command line: build, inspect and export GP2 seasons.", "lapforge-cli"};
    app.get_formatter()->label("SUBCOMMAND", "COMMAND");
    app.get_formatter()->label("Subcommands", "Commands");
    std::string appFolder, gp2Folder;
    app.add_option("--app-folder", appFolder, "the application folder (Mall.lda, Time.lda, File/, Bat/)")
        ->type_name("DIR");
    app.add_option("--gp2", gp2Folder, "the GP2 folder for this call (default: the stored GP2Path)")->type_name("DIR");
    std::optional<std::string> dosbox, dosboxConf;
    app.add_option_function<std::string>(
           "--dosbox", [&dosbox](const std::string& v) { dosbox = v; },
           "the DOSBox command for this call: a program and its arguments, or off (default: $LAPFORGE_DOSBOX, "
           "else the stored setting, else found on PATH or as a Flatpak)")
        ->type_name("CMD");
    app.add_option_function<std::string>(
           "--dosbox-conf", [&dosboxConf](const std::string& v) { dosboxConf = v; },
           "a DOSBox configuration file passed with -conf (default: the stored setting)")
        ->type_name("FILE");
    app.set_version_flag("--version", std::string("lapforge-cli ") + LAPFORGE_VERSION, "the program version");
    app.require_subcommand(1);
    app.footer(
        "COMMAND --help shows the command's usage; -- ends the options.\n\n"
        "Exit status: 0 success, 1 the operation failed or found a problem, 2 usage error.");
    const Command* chosen = nullptr;
    Arguments arguments;
    defineCommands(app, chosen, arguments);

    // CLI11 takes the words last first.
    std::vector<std::string> words(args.rbegin(), args.rend());
    try {
        app.parse(words);
    } catch (const CLI::Success& e) {
        // --help and --version
        return app.exit(e, out, err);
    } catch (const CLI::ParseError& e) {
        // The message names the command it is about, and its help.
        std::string path;
        const CLI::App* at = &app;
        while (!at->get_subcommands().empty()) {
            at = at->get_subcommands().front();
            path += (path.empty() ? "" : " ") + at->get_name();
        }
        std::string message = e.what();
        if (path.empty()) {
            message = topLevelProblem(args, message);
        } else if (dynamic_cast<const CLI::RequiredError*>(&e) && at->get_require_subcommand_min() > 0) {
            message = subcommandProblem(*at, args);
        }
        inv.err << "lapforge-cli: " << (path.empty() ? "" : path + ": ") << message << "\n"
                << "Try 'lapforge-cli " << (path.empty() ? "" : path + " ") << "--help'.\n";
        return kUsage;
    }
    if (!appFolder.empty()) inv.appFolder = std::filesystem::path(appFolder);
    if (!gp2Folder.empty()) inv.gp2Folder = std::filesystem::path(gp2Folder);
    inv.dosbox = dosbox;
    inv.dosboxConf = dosboxConf;
    if (!chosen) return usageError(inv, "no command given");
    try {
        return chosen->run(inv, arguments);
    } catch (const std::exception& e) {
        return failure(inv, e.what());
    }
}

}  // namespace

int runCommandLine(const std::vector<std::string>& given, std::ostream& out, std::ostream& err) {
    // Every line of standard error names the program, the lines that follow
    // a message's first one too.
    PrefixedLines lines(err, "lapforge-cli: ");
    std::ostream prefixed(&lines);
    prefixed.setf(std::ios::unitbuf);
    return runWords(given, out, prefixed);
}

}  // namespace lapforge::cli

int main(int argc, char** argv) {
    return lapforge::cli::runCommandLine(std::vector<std::string>(argv + 1, argv + argc), std::cout, std::cerr);
}
