/*
 * Collects the subcommands registered during static initialisation and builds one CLI11 program
 * from them, which serves to run a command line, to write the manual page and to write the shell
 * completions. Running goes from a check of the first plain word through parsing, which calls the
 * chosen subcommand's callback, to a last check of standard output. The manual page and
 * completions do not parse; they walk the built program's options and subcommands. The exit code
 * travels through a reference the callbacks may keep, so its variable must outlive the program.
 */
#include "cli/cli_command.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "cli/cli_io.h"
#include "images/image_profile.h"

namespace {

// A local static exists from the first registration on. Registrations run while other files'
// static variables are set up, in an order the language leaves open, so a plain global might not
// be constructed yet.
std::vector<CliCommand>& Table() {
    static std::vector<CliCommand> table;
    return table;
}

constexpr const char* kProgramExitCodesText =
    "Exit codes: 0 success (profiles the same, no findings); 1 profiles differ, or warnings "
    "with check --strict; 2 a file could not be read or written, or check found errors; 64 "
    "wrong command line.";

constexpr const char* kStreamsText =
    "A FILE of - is standard input, and -o - writes to standard output; pipes, FIFOs and "
    "process substitutions are read once.";

// The options of a (sub)command that are not positional, the help flag left out.
std::vector<const CLI::Option*> NamedOptions(const CLI::App& app) {
    std::vector<const CLI::Option*> named;
    for (const CLI::Option* option : app.get_options())
        if (!option->get_positional()) named.push_back(option);
    return named;
}

std::vector<const CLI::Option*> Positionals(const CLI::App& app) {
    std::vector<const CLI::Option*> positionals;
    for (const CLI::Option* option : app.get_options())
        if (option->get_positional()) positionals.push_back(option);
    return positionals;
}

// A flag has a maximum of zero here, so it never counts as taking a value.
bool TakesValue(const CLI::Option& option) {
    return option.get_type_size_max() > 0 && option.get_expected_max() > 0;
}

// A value that names a file or folder, rather than a number.
bool TakesPath(const CLI::Option& option) {
    // CLI11 calls the type of a string option TEXT, so the choice rests on the type name alone; an
    // option given another type name stops counting as a path.
    return TakesValue(option) && option.get_type_name() == "TEXT";
}

// "-o, --output FILE" as the manual shows an option.
std::string OptionSpelling(const CLI::Option& option, const char* separator) {
    // Short names come first, and the first spelling has no separator before it: q and quiet with
    // ", " give "-q, --quiet".
    std::string text;
    for (const std::string& s : option.get_snames())
        text += (text.empty() ? "-" : separator + std::string("-")) + s;
    for (const std::string& l : option.get_lnames())
        text += (text.empty() ? "--" : separator + std::string("--")) + l;
    return text;
}

std::string RoffEscaped(const std::string& text) {
    std::string out;
    bool lineStart = true;
    for (const char c : text) {
        // A dot or quote at the start of a line would make roff read the line as a request; the
        // zero-width \& before it stops that.
        if (lineStart && (c == '.' || c == '\'')) out += "\\&";
        // A backslash would begin a roff escape, and a bare - may print as a hyphen instead of the
        // minus sign an option is typed with.
        if (c == '\\')
            out += "\\e";
        else if (c == '-')
            out += "\\-";
        else
            out += c;
        lineStart = c == '\n';
    }
    return out;
}

// Brackets mark what may be left out and dots what may repeat. For calc this gives " FILE
// VALUES...", since VALUES fills a vector; the leading space lets it follow the name directly.
std::string PositionalUsage(const CLI::App& sub) {
    std::string usage;
    for (const CLI::Option* p : Positionals(sub)) {
        std::string name = p->get_name();
        if (p->get_expected_max() > 1) name += "...";
        usage += " " + (p->get_required() ? name : "[" + name + "]");
    }
    return usage;
}

std::string FishQuoted(const std::string& text) {
    std::string out = "'";
    for (const char c : text) {
        // Inside fish single quotes only these two characters need a backslash: it's becomes
        // 'it\'s'.
        if (c == '\'' || c == '\\') out += '\\';
        out += c;
    }
    return out + "'";
}

// Every named option's long and short spellings, separated by spaces.
std::string OptionWords(const CLI::App& app) {
    std::string words;
    for (const CLI::Option* option : NamedOptions(app)) {
        for (const std::string& s : option->get_snames()) words += " -" + s;
        for (const std::string& l : option->get_lnames()) words += " --" + l;
    }
    // Drops the space before the first word; substr(1) on an empty string would throw.
    return words.empty() ? words : words.substr(1);
}

std::string BashCompletion(const CLI::App& program) {
    std::string commands;
    std::string cases;
    for (const CLI::App* sub : program.get_subcommands({})) {
        commands += (commands.empty() ? "" : " ") + sub->get_name();
        std::string valued;
        for (const CLI::Option* option : NamedOptions(*sub)) {
            if (!TakesPath(*option)) continue;
            for (const std::string& s : option->get_snames()) valued += "|-" + s;
            for (const std::string& l : option->get_lnames()) valued += "|--" + l;
        }
        cases += "        " + sub->get_name() + ")\n";
        cases += "            options=\"" + OptionWords(*sub) + "\"\n";
        // With -o and --output, valued is "|-o|--output" and loses its first bar to become a case
        // pattern. Without such options the inner case is left out, as an empty pattern would be a
        // syntax error.
        if (!valued.empty()) {
            cases += "            case $previous in " + valued.substr(1) +
                     ") COMPREPLY=($(compgen -f -- \"$current\")); return ;; esac\n";
        }
        cases += "            ;;\n";
    }
    std::string script = "# bash completion for " + std::string(kCliProgramName) + "\n";
    script += "_prisolt_cli() {\n";
    script += "    local current=${COMP_WORDS[COMP_CWORD]} previous=${COMP_WORDS[COMP_CWORD-1]}\n";
    script += "    local command='' word options\n";
    // Looks at the words between the program's name and the one being typed; the first without a
    // leading dash is the subcommand, so flags before it do not hide it. While there is none, the
    // script offers subcommands and the program's options.
    script += "    for word in \"${COMP_WORDS[@]:1:COMP_CWORD-1}\"; do\n";
    script += "        case $word in -*) ;; *) command=$word; break ;; esac\n";
    script += "    done\n";
    script += "    if [ -z \"$command\" ]; then\n";
    script += "        COMPREPLY=($(compgen -W \"" + commands + " " + OptionWords(program) +
              "\" -- \"$current\"))\n";
    script += "        return\n";
    script += "    fi\n";
    script += "    case $command in\n" + cases + "        *) options='' ;;\n    esac\n";
    script += "    if [[ $current == -* ]]; then\n";
    script += "        COMPREPLY=($(compgen -W \"$options\" -- \"$current\"))\n";
    script += "    else\n";
    script += "        COMPREPLY=($(compgen -f -- \"$current\"))\n";
    script += "    fi\n";
    script += "}\n";
    // With -o filenames readline treats the replies as file names, so a folder gets its slash; -o
    // bashdefault falls back on bash's own completion when there are no replies.
    script += "complete -o filenames -o bashdefault -F _prisolt_cli " +
              std::string(kCliProgramName) + "\n";
    return script;
}

// The _arguments words of one option: "(-o --output)"{-o,--output}"[Image file to
// write]:file:_files".
std::string ZshOptionArguments(const CLI::Option& option) {
    std::vector<std::string> spellings;
    for (const std::string& s : option.get_snames()) spellings.push_back("-" + s);
    for (const std::string& l : option.get_lnames()) spellings.push_back("--" + l);
    std::string description = option.get_description();
    // These characters mean something in the generated line: a quote would end the shell word, a
    // bracket would end or open the description, and colons separate fields.
    std::replace(description.begin(), description.end(), '\'', ' ');
    std::replace(description.begin(), description.end(), '[', '(');
    std::replace(description.begin(), description.end(), ']', ')');
    std::replace(description.begin(), description.end(), ':', ' ');
    const std::string tail = "[" + description + "]" +
                             (TakesPath(option)    ? ":file:_files"
                              : TakesValue(option) ? ":value: "
                                                   : "");
    std::string words;
    // Each spelling gets a quoted word of its own with the same tail: '-o[...]:file:_files'
    // '--output[...]:file:_files'.
    for (const std::string& s : spellings) words += " '" + s + tail + "'";
    return words;
}

std::string ZshCompletion(const CLI::App& program) {
    std::string script = "#compdef " + std::string(kCliProgramName) + "\n";
    script += "# zsh completion for " + std::string(kCliProgramName) + "\n";
    script += "_prisolt_cli() {\n";
    script += "    local -a commands\n";
    script += "    commands=(\n";
    for (const CLI::App* sub : program.get_subcommands({})) {
        std::string summary = sub->get_description();
        // The shell splits each entry at the colon into name and explanation, so the summary's own
        // colons and quotes are taken out.
        std::replace(summary.begin(), summary.end(), '\'', ' ');
        std::replace(summary.begin(), summary.end(), ':', ' ');
        script += "        '" + sub->get_name() + ":" + summary + "'\n";
    }
    script += "    )\n";
    // zsh counts words from 1, the program's name, so the second word is completed as the
    // subcommand and words[2] picks the branch for what follows.
    script += "    if (( CURRENT == 2 )); then\n";
    script += "        _describe -t commands 'prisolt-cli subcommand' commands\n";
    script += "        return\n";
    script += "    fi\n";
    script += "    case ${words[2]} in\n";
    for (const CLI::App* sub : program.get_subcommands({})) {
        script += "        " + sub->get_name() + ")\n            _arguments -s";
        for (const CLI::Option* option : NamedOptions(*sub)) script += ZshOptionArguments(*option);
        script += " '*:file:_files'\n            ;;\n";
    }
    script += "    esac\n";
    script += "}\n";
    // The body of the file runs when zsh first loads the function, so it must also call what it
    // has just defined.
    script += "_prisolt_cli \"$@\"\n";
    return script;
}

std::string FishCompletion(const CLI::App& program) {
    const std::string c = "complete -c " + std::string(kCliProgramName);
    std::string names;
    for (const CLI::App* sub : program.get_subcommands({})) names += " " + sub->get_name();
    std::string script = "# fish completion for " + std::string(kCliProgramName) + "\n";
    // The condition lists every subcommand, so it holds only until one is typed. Up to then -f
    // keeps file names out; the -F lines below bring them back.
    script += c + " -f -n 'not __fish_seen_subcommand_from" + names + "'\n";
    for (const CLI::App* sub : program.get_subcommands({})) {
        script += c + " -f -n 'not __fish_seen_subcommand_from" + names + "' -a " +
                  sub->get_name() + " -d " + FishQuoted(sub->get_description()) + "\n";
    }
    for (const CLI::App* sub : program.get_subcommands({})) {
        const std::string when = " -n '__fish_seen_subcommand_from " + sub->get_name() + "'";
        script += c + " -F" + when + "\n";
        for (const CLI::Option* option : NamedOptions(*sub)) {
            std::string line = c + when;
            for (const std::string& s : option->get_snames()) line += " -s " + s;
            for (const std::string& l : option->get_lnames()) line += " -l " + l;
            // -r asks for an argument and -F offers files for it; -x asks for one without offering
            // files. A flag gets neither.
            if (TakesPath(*option))
                line += " -r -F";
            else if (TakesValue(*option))
                line += " -x";
            line += " -d " + FishQuoted(option->get_description());
            script += line + "\n";
        }
    }
    return script;
}

// The first word that names no option, and whether any subcommand is called so.
bool NamesUnknownSubcommand(const CLI::App& program, int argc, char** argv, std::string& word) {
    // Dash words are skipped without looking for a value, which holds while the program's own
    // options are all flags: in "-q foo" the word is foo. With dash words alone, as in --version,
    // the answer is false and the parser decides.
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (!argument.empty() && argument[0] == '-') continue;
        word = argument;
        for (const CLI::App* sub : program.get_subcommands({}))
            if (sub->get_name() == argument) return false;
        return true;
    }
    return false;
}

}  // namespace

bool RegisterCommand(const CliCommand& command) {
    // Only the pointers to the strings are kept, so the strings must live as long as the table, as
    // literals do. The result gives PRISOLT_CLI_COMMAND something to initialise its static
    // variable with.
    Table().push_back(command);
    return true;
}

std::vector<CliCommand> RegisteredCommands() {
    std::vector<CliCommand> sorted = Table();
    // Registration order between files is not fixed, so sorting gives the help, manual and
    // completions a steady order. strcmp compares the letters, where < on the pointers would
    // compare addresses.
    std::sort(sorted.begin(), sorted.end(), [](const CliCommand& a, const CliCommand& b) {
        return std::strcmp(a.name, b.name) < 0;
    });
    return sorted;
}

std::string CliVersionText(const std::string& version) {
    return std::string(kCliProgramName) + " " + version +
           "\nimage formats: " + BuiltInImageFormatsText();
}

std::unique_ptr<CLI::App> MakeCliProgram(int& exitCode, const std::string& version) {
    auto program = std::make_unique<CLI::App>(kCliProgramSummary, kCliProgramName);
    program->set_version_flag("--version", version);
    program->footer(std::string(kStreamsText) + "\n\n" + kProgramExitCodesText);
    // Exactly one subcommand is needed. A subcommand takes over the fallthrough setting when it is
    // added, so it must be set before the loop below; it lets --quiet or --verbose also follow the
    // subcommand.
    program->require_subcommand(1);
    program->fallthrough();
    auto quiet = program->add_flag_callback(
        "-q,--quiet", [] { SetVerbosity(Verbosity::Quiet); },
        "Print no messages on standard error but those of a wrong command line and of output "
        "that could not be written");
    program
        ->add_flag_callback(
            "-v,--verbose", [] { SetVerbosity(Verbosity::Verbose); },
            "Also print on standard error what each file was read or written as")
        ->excludes(quiet);
    for (const CliCommand& command : RegisteredCommands()) {
        CLI::App* sub = program->add_subcommand(command.name, command.summary);
        sub->set_version_flag("--version", version);
        // Set before setup runs, so that a subcommand with exit codes of its own can replace it.
        sub->footer(kCommonExitCodesText);
        command.setup(*sub, exitCode);
    }
    return program;
}

int RunCliProgram(int argc, char** argv, const std::string& version) {
    int exitCode = kExitOk;
    const std::unique_ptr<CLI::App> program = MakeCliProgram(exitCode, version);
    std::string word;
    // Checked ahead of parsing, so that a mistyped name is answered with the list of subcommands.
    if (NamesUnknownSubcommand(*program, argc, argv, word)) {
        std::string names;
        for (const CLI::App* sub : program->get_subcommands({}))
            names += (names.empty() ? "" : ", ") + sub->get_name();
        std::fprintf(stderr, "%s: unknown subcommand '%s' (the subcommands are %s)\n",
                     kCliProgramName, word.c_str(), names.c_str());
        return kExitUsage;
    }
    // The subcommand's callback runs inside parse, so exitCode is set when it returns. Help and
    // version requests arrive as exceptions derived from ParseError; their handlers must come
    // before its own, or asking for help would end with 64.
    try {
        program->parse(argc, argv);
    } catch (const CLI::CallForHelp& e) {
        program->exit(e);
        return FinishOutput() ? kExitOk : kExitTrouble;
    } catch (const CLI::CallForAllHelp& e) {
        program->exit(e);
        return FinishOutput() ? kExitOk : kExitTrouble;
    } catch (const CLI::CallForVersion& e) {
        program->exit(e);
        return FinishOutput() ? kExitOk : kExitTrouble;
    } catch (const CLI::ParseError& e) {
        program->exit(e);
        return kExitUsage;
    }
    // Lost output turns 0 and 1 into 2, since both would claim a result that did not arrive; a
    // code that already tells of trouble, such as 2 or 64, stays.
    if (!FinishOutput())
        return exitCode == kExitOk || exitCode == kExitDiffer ? kExitTrouble : exitCode;
    return exitCode;
}

std::string CliManualPage(const CLI::App& program, const std::string& date) {
    const std::string name = kCliProgramName;
    std::string page = ".\\\" Made by prisolt-cli from its own command table; edit the table.\n";
    page += ".TH PRISOLT-CLI 1 \"" + date + "\" \"Prisolt\" \"User Commands\"\n";
    page +=
        ".SH NAME\n" + RoffEscaped(name) + " \\- " + RoffEscaped(program.get_description()) + "\n";
    page +=
        ".SH SYNOPSIS\n.B " + RoffEscaped(name) + "\n[\\fIOPTIONS\\fR] \\fISUBCOMMAND\\fR ...\n";
    page += ".SH DESCRIPTION\n" + RoffEscaped(name) +
            " prints what the Prisolt windows show, for scripts and build pipelines. Errors go "
            "to standard error with the status and its meaning.\n.PP\n" +
            RoffEscaped(kStreamsText) + "\n";
    page += ".SH OPTIONS\n";
    for (const CLI::Option* option : NamedOptions(program)) {
        page += ".TP\n.B " + RoffEscaped(OptionSpelling(*option, ", ")) + "\n" +
                RoffEscaped(option->get_description()) + "\n";
    }
    page += ".SH SUBCOMMANDS\n";
    for (const CLI::App* sub : program.get_subcommands({})) {
        page += ".SS " + RoffEscaped(sub->get_name() + PositionalUsage(*sub)) + "\n";
        // The full stop is added here, so a summary is registered without one.
        page += RoffEscaped(sub->get_description()) + ".\n";
        for (const CLI::Option* p : Positionals(*sub)) {
            page += ".TP\n.I " + RoffEscaped(p->get_name()) + "\n" +
                    RoffEscaped(p->get_description()) + "\n";
        }
        for (const CLI::Option* option : NamedOptions(*sub)) {
            // Each subcommand has a version flag and help of its own, which would repeat under
            // every heading. The whole list of long names is compared, so an option with a further
            // long name would still be printed.
            if (option->get_lnames() == std::vector<std::string>{"help"} ||
                option->get_lnames() == std::vector<std::string>{"version"})
                continue;
            std::string spelling = OptionSpelling(*option, ", ");
            if (TakesValue(*option)) spelling += " " + option->get_type_name();
            page += ".TP\n.B " + RoffEscaped(spelling) + "\n" +
                    RoffEscaped(option->get_description()) + "\n";
        }
        page += ".PP\n" + RoffEscaped(sub->get_footer()) + "\n";
    }
    page += ".SH EXIT STATUS\n" + RoffEscaped(kProgramExitCodesText) + "\n";
    page += ".SH SEE ALSO\n.BR prisolt (1)\n";
    return page;
}

std::string CliCompletion(const CLI::App& program, CompletionShell shell) {
    switch (shell) {
        case CompletionShell::Bash:
            return BashCompletion(program);
        case CompletionShell::Zsh:
            return ZshCompletion(program);
        case CompletionShell::Fish:
            return FishCompletion(program);
    }
    // Reached only by a value outside the enumeration, which gets an empty script.
    return {};
}
