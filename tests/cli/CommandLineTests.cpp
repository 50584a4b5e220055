// The description of each program's command line is what the program takes, what --help
// and the manual page say, and what the README says.
#include "cli/CommandLines.h"
#include "cli/NivorRun.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <sys/wait.h>

namespace {

using CommandLines::Command;

// A file that cannot be opened gives an empty text, which the tests then report as a missing
// section or name.
std::string ReadmeText() {
    std::ifstream file(NIVOR_README);
    std::stringstream text;
    text << file.rdbuf();
    return text.str();
}

// The part of the README from the heading to the next heading of its level.
std::string ReadmeSection(const std::string &heading) {
    // The search for the end starts after the heading, so the heading does not end its own
    // section. A "### " heading does not match "\n## " and stays inside; the last section runs to
    // the end of the file.
    const std::string readme = ReadmeText();
    const std::size_t start = readme.find(heading);
    if (start == std::string::npos)
        return {};
    const std::size_t end = readme.find("\n## ", start + heading.size());
    return readme.substr(start, end == std::string::npos ? std::string::npos : end - start);
}

// Runs of blanks and line breaks become one blank and those at the ends go, so texts wrapped
// differently compare equal: "a\n  b " gives "a b".
std::string Squeezed(const std::string &text) {
    std::istringstream words(text);
    std::string word, out;
    while (words >> word)
        out += (out.empty() ? "" : " ") + word;
    return out;
}

// A value the parser takes for each kind of value the options name.
const std::map<std::string, std::string> SAMPLE_VALUES = {
    {"1|2|3", "3"},     {"N", "10"},    {"DIGITS", "12"},
    {"FILE", "s.json"}, {"ADDR", "73"}, {"ADDR[@N]", "73@2"},
};

// Whether the text tells of the exit status: "0 for a stop order", "5 at a breakpoint".
bool TellsOfStatus(const std::string &text, int code) {
    // The word boundary keeps 0 from being found in "10 for". Squeezing first lets the number and
    // its word stand on two lines.
    return std::regex_search(Squeezed(text),
                             std::regex("\\b" + std::to_string(code) + " (for|when|at)\\b"));
}

// ParseArguments is not tried with these two; AnswerHelpOrVersion deals with them and has its own
// test.
bool AnswersAlone(const CommandLines::Option &option) {
    return option.name == "--help" || option.name == "--version";
}

} // namespace

TEST(CommandLine, EveryOptionDescribedIsTakenByTheRunner) {
    for (const CommandLines::Option &option : CommandLines::NivorRun().options) {
        if (AnswersAlone(option))
            continue;
        std::vector<const char *> argv = {"nivor-run", option.name.c_str()};
        if (!option.value.empty()) {
            // An option with a new kind of value stops the test here with a message, until
            // SAMPLE_VALUES has an entry for it; at() below would throw instead.
            ASSERT_TRUE(SAMPLE_VALUES.count(option.value))
                << option.name << ": no sample value for " << option.value;
            argv.push_back(SAMPLE_VALUES.at(option.value).c_str());
        }
        // The tape's name comes last, so an option that took one argument too many would swallow
        // it. For the kind ADDR[@N] the arguments are the option, 73@2 and t.txt.
        argv.push_back("t.txt");
        NivorRun::RunOptions options;
        std::string error;
        EXPECT_TRUE(
            NivorRun::ParseArguments(static_cast<int>(argv.size()), argv.data(), options, error))
            << option.name << ": " << error;
    }
}

struct AnswerCase {
    std::vector<const char *> args;
    std::string answer; // empty: the command line asks for neither
};

// The first of the two options wins, but not where it is another option's value or follows "--".
// An unknown option such as --colour gets no answer here either.
TEST(CommandLine, HelpAndVersionAreAnsweredWhereverTheyStand) {
    const std::string help = CommandLines::HelpText(CommandLines::NivorRun());
    const std::string version = "nivor-run " + CommandLines::Version() + "\n";
    const std::vector<AnswerCase> cases = {
        {{"--help"}, help},
        {{"--version"}, version},
        {{"--io", "1", "t.txt", "--help"}, help},
        {{"--trace", "--version", "--help"}, version},
        {{"--state", "--help", "t.txt"}, ""}, // a file named --help
        {{"--", "--version"}, ""},
        {{"t.txt"}, ""},
        {{"--colour"}, ""},
    };
    for (const AnswerCase &c : cases) {
        std::vector<const char *> argv = {"nivor-run"};
        argv.insert(argv.end(), c.args.begin(), c.args.end());
        std::ostringstream out;
        // The result and the output are checked together: without an answer, the function returns
        // false and writes nothing.
        EXPECT_EQ(CommandLines::AnswerHelpOrVersion(
                      CommandLines::NivorRun(), static_cast<int>(argv.size()), argv.data(), out),
                  !c.answer.empty())
            << c.args[c.args.size() - 1];
        EXPECT_EQ(out.str(), c.answer);
    }
}

TEST(CommandLine, TheRunnerAnswersHelpAndVersionAndNothingElse) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"--help", CommandLines::HelpText(CommandLines::NivorRun())},
        {"--version", std::string("nivor-run ") + NIVOR_PROJECT_VERSION + "\n"},
    };
    for (const auto &[arg, answer] : cases) {
        // Standard error is joined to the output, so a stray message there would fail the
        // comparison too.
        FILE *pipe = popen((std::string(NIVOR_RUN) + " " + arg + " 2>&1").c_str(), "r");
        ASSERT_NE(pipe, nullptr);
        std::string out;
        char buffer[4096];
        // The output is read to its end before pclose, which waits for the program; a program
        // still writing to a full pipe could not finish.
        for (std::size_t got; (got = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
            out.append(buffer, got);
        const int status = pclose(pipe);
        // WEXITSTATUS means something only after a normal exit. If the shell cannot find the
        // program, popen still succeeds and the status is 127.
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << arg;
        EXPECT_EQ(out, answer);
    }
}

TEST(CommandLine, HelpTellsEveryOptionAndExitStatusInLinesOfEightyColumns) {
    for (const Command *command : {&CommandLines::Nivor(), &CommandLines::NivorRun()}) {
        const std::string help = CommandLines::HelpText(*command);
        // The line break and two blanks hold the name to the start of an entry, so a mention
        // inside another option's text does not count.
        for (const CommandLines::Option &option : command->options)
            EXPECT_NE(help.find("\n  " + option.name), std::string::npos) << option.name;
        // The blank after the number keeps status 1 from being found in an entry for 10.
        for (const CommandLines::ExitStatus &status : command->exitStatuses)
            EXPECT_NE(help.find("\n  " + std::to_string(status.code) + " "), std::string::npos)
                << command->name << " " << status.code;
        std::istringstream lines(help);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), 80u) << line;
    }
}

// The operands are compared only where ok is true; for a refusal the error text is checked
// instead.
struct OperandCase {
    std::vector<std::string> args;
    std::vector<std::string> operands;
    bool ok;
};

// A "-" alone is an operand, while "-x.txt" is refused as an option unless "--" stands before it.
// One unknown option refuses the whole line, even after a good tape name.
TEST(CommandLine, TheProgramTakesTapesAndRefusesOptionsItLacks) {
    const std::vector<OperandCase> cases = {
        {{}, {}, true},
        {{"Hello.txt", "../b c.txt"}, {"Hello.txt", "../b c.txt"}, true},
        {{"--", "-x.txt", "--help"}, {"-x.txt", "--help"}, true},
        {{"-"}, {"-"}, true},
        {{"a.txt", "--colour"}, {}, false},
        {{"-x.txt"}, {}, false},
    };
    for (const OperandCase &c : cases) {
        std::vector<std::string> operands;
        std::string error;
        EXPECT_EQ(CommandLines::Operands(CommandLines::Nivor(), c.args, operands, error), c.ok)
            << error;
        if (c.ok)
            EXPECT_EQ(operands, c.operands);
        else
            EXPECT_NE(error.find("unknown option"), std::string::npos);
    }
}

TEST(CommandLine, TheReadmeTellsTheRunnersOptionsAndExitStatuses) {
    const Command &run = CommandLines::NivorRun();
    const std::string section = ReadmeSection("## Running a tape without a window");
    ASSERT_FALSE(section.empty());
    // The synopsis as the program prints it, laid out as it may be.
    std::string usage = CommandLines::Usage(run);
    // Whatever the usage text puts before the program's name is left off, as the README need not
    // have it.
    usage = usage.substr(usage.find("nivor-run"));
    EXPECT_NE(Squeezed(section).find(Squeezed(usage)), std::string::npos)
        << "the README's synopsis is not\n"
        << usage;
    // The names are gathered to check the other way as well: an option removed from the program
    // but left in the README fails below.
    std::set<std::string> described;
    for (const CommandLines::Option &option : run.options) {
        described.insert(option.name);
        // No closing backquote is looked for, since a value may follow the name inside the quotes.
        EXPECT_NE(section.find("`" + option.name), std::string::npos)
            << "the README does not tell of " << option.name;
    }
    // The name ends at the first character that is not a small letter or hyphen, so "`--name N`"
    // yields --name.
    const std::regex named("`(--[a-z-]+)");
    for (std::sregex_iterator it(section.begin(), section.end(), named), end; it != end; ++it)
        EXPECT_TRUE(described.count((*it)[1])) << "the README tells of " << (*it)[1];
    for (const CommandLines::ExitStatus &status : run.exitStatuses)
        EXPECT_TRUE(TellsOfStatus(section, status.code))
            << "the README does not tell of exit status " << status.code;
}

TEST(CommandLine, TheReadmeTellsTheProgramsFilesAndExitStatuses) {
    const std::string readme = ReadmeText();
    // A file may be told of anywhere in the README, between backquotes; the exit statuses must
    // stand in the section on a first tape.
    for (const CommandLines::File &file : CommandLines::Nivor().files)
        EXPECT_NE(readme.find("`" + file.path + "`"), std::string::npos) << file.path;
    const std::string section = ReadmeSection("## Running a first tape");
    ASSERT_FALSE(section.empty());
    for (const CommandLines::ExitStatus &status : CommandLines::Nivor().exitStatuses)
        EXPECT_TRUE(TellsOfStatus(section, status.code))
            << "the README does not tell of nivor's exit status " << status.code;
}
