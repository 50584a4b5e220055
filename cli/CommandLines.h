// The command lines of nivor and nivor-run, each described once: the usage line, --help,
// the manual pages and the shell's completion are all made from these descriptions, and
// nivor-run's parser refuses an option that its description does not list. A new option
// is a row in the description's table (CommandLines.cpp) and a branch in the parser.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

namespace CommandLines {

// The exit status of both programs for a command line they cannot take (sysexits' EX_USAGE).
constexpr int BAD_USAGE = 64;

struct Option {
    std::string name;  // "--io"
    std::string value; // what follows it, "1|2|3"; empty for a switch
    std::string text;  // what it does, a sentence without its full stop
    bool repeatable = false;
    // What the shell offers for the value: "files", a list of words, or nothing.
    std::string completion = {};
};

struct ExitStatus {
    int code;
    std::string text;
};

struct File {
    std::string path;
    std::string text;
};

struct Command {
    std::string name;
    std::string summary;                  // the manual page's one line, after the name
    std::string operands;                 // "TAPE", "[TAPE ...]"
    std::vector<std::string> description; // paragraphs
    std::vector<Option> options;          // --help and --version included
    std::vector<ExitStatus> exitStatuses;
    std::vector<File> files;
    std::vector<std::string> seeAlso; // other pages of section 1
};

const Command &Nivor();
const Command &NivorRun();

// The program's version, set in one place: the build's project version.
std::string Version();

// The option of this name in the command's table, or null.
const Option *FindOption(const Command &command, const std::string &name);

// "usage: nivor-run [--io 1|2|3] ... TAPE", wrapped to 80 columns.
std::string Usage(const Command &command);
// What --help prints: the usage, the description, the options and the exit statuses.
std::string HelpText(const Command &command);
// What --version prints: "nivor-run 7.1.0".
std::string VersionText(const Command &command);
// The manual page, section 1, in roff.
std::string ManPage(const Command &command);
// A bash completion script for the command: its options, their values and files.
std::string BashCompletion(const Command &command);

// Answers --help or --version on out and returns true when the command line asks for one
// (before any "--", values of options skipped); false otherwise, and nothing is printed.
// Needs no display: the programs ask before they start anything else.
bool AnswerHelpOrVersion(const Command &command, int argc, const char *const *argv,
                         std::ostream &out);

// The operands of a command line whose options are all in the table and take no value
// (nivor's own, after Qt has taken its options); false with the reason in error for any
// other option. "--" ends the options, so a file whose name starts with "-" can be given.
bool Operands(const Command &command, const std::vector<std::string> &args,
              std::vector<std::string> &operands, std::string &error);

} // namespace CommandLines
