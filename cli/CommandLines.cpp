/*
 * Builds the tables that describe nivor and nivor-run and derives from them the text for the
 * terminal, a roff page and a bash script. The two table functions hand out constant references,
 * and the functions that make text or read arguments take a Command, so a row changed in a table
 * changes all of its outputs together. Plain text goes through Wrap, which counts columns; text
 * for the manual page goes through Roff, which escapes it and leaves the filling of lines to roff.
 * AnswerHelpOrVersion and Operands look arguments up in the same tables through FindOption.
 * Nothing is kept between calls but the tables themselves.
 */
#include "cli/CommandLines.h"

#include "cli/NivorRun.h"

#include <algorithm>
#include <ostream>
#include <sstream>

namespace CommandLines {

namespace {

// Both tables hold copies of these two rows, and AnswersAlone and AnswerHelpOrVersion compare with
// their names, so a new spelling is needed only here.
const Option HELP = {"--help", "", "print this help and exit"};
const Option VERSION = {"--version", "", "print the program's version and exit"};

} // namespace

// The table is made at the first call and lives until the program ends, so references to it, and
// pointers FindOption gives into it, stay good. None of its options takes a value, which Operands
// relies on: it refuses those that do.
const Command &Nivor() {
    static const Command command = {
        "nivor",
        "simulator of the Nivor, a stored-program computer of the late 1940s",
        "[TAPE ...]",
        {
            "Starts the simulator of the Nivor: 1024 seventeen-bit words, a 71-bit "
            "accumulator, five-hole paper tape and a teleprinter. The main window holds the "
            "menus, the toolbar and the subroutine library; the console shows the store and "
            "the registers on its monitor tubes, the simulated time on its clock and the "
            "teleprinter's paper in its panel.",
            "Each TAPE opens in a tape window of its own once the main window and the console "
            "stand, as File > Open opens it; a relative path is taken from the current "
            "folder. A tape that is missing or cannot be read is told in one message.",
            "Qt's own options, such as -platform and -style, are taken as well.",
        },
        {HELP, VERSION},
        {
            {0, "the main window was closed"},
            {BAD_USAGE, "bad usage: an option the program does not know"},
        },
        {
            {"~/.local/NivorLX_Prefs.ini",
             "the preferences: the Options dialog's choices, the recent tapes and where the "
             "windows were; delete it to start again from the defaults"},
            {"/usr/lib/nivor/Resources/",
             "the sounds and the two help documents, beside the program (lib/nivor/ under the "
             "prefix of an install of your own)"},
            {"/usr/lib/nivor/Nivor Tapes/",
             "the sample tapes, the tutorial guide's lessons, the subroutine library and the "
             "post-mortem routines"},
        },
        {"nivor-run"},
    };
    return command;
}

// Inside this function NivorRun:: still means the namespace of cli/NivorRun.h, because a name
// before :: is looked up among namespaces and types only, not functions. In the option rows the
// fourth value is repeatable and the fifth completion; a row that needs only the fifth has to
// spell out false before it.
const Command &NivorRun() {
    static const Command command = {
        "nivor-run",
        "run a Nivor tape without a window",
        "TAPE",
        {
            "Runs TAPE, a regular file, on the Nivor without a window: the machine loads it "
            "with a set of initial orders and obeys orders until it stops, and the "
            "teleprinter's paper is printed on standard output line by line as it prints.",
            "The reader's messages and a last line saying how the run ended go to standard "
            "error. At a breakpoint the last line reads \"stopped at breakpoint 73 after N "
            "orders; ...\", at a watchpoint \"stopped: word 73 changed from 12 to 13 by the "
            "order at 70 after N orders; ...\"; --state writes the machine as it stands at "
            "that stop.",
        },
        {
            {"--io", "1|2|3", "the set of initial orders (2 unless given)", false, "1 2 3"},
            {"--case-sensitive", "",
             "lower-case letters on the tape are illegal instead of read as capitals"},
            {"--literal", "", "the teleprinter shows the codes it receives, four to a line"},
            {"--max-orders", "N", "stop after N orders (100000000 unless given; 0 for no limit)"},
            {"--dial", "DIGITS", "at each stop order dial the next digit (0 dials ten) and go on"},
            {"--state", "FILE",
             "write the machine's final state as JSON, with the paper, the tape and the "
             "options: a state that --resume goes on from",
             false, "files"},
            {"--resume", "FILE",
             "go on with the run saved in FILE (by --state or the window's Save Machine "
             "State): the paper is the whole paper since Start, and the run ends as it would "
             "have without the stop; its tape, initial orders, case and literal output are "
             "the state's, and TAPE, if given, must be its tape",
             false, "files"},
            {"--trace", "", "one line per order obeyed on standard error"},
            {"--break", "ADDR[@N]",
             "stop before obeying the order at ADDR (0 to 1023); with @N first the N-th time "
             "it is reached; with ' if [W] OP V' added (OP one of = != < <= > >=) only while "
             "the word at W, as a signed integer, compares so with V: '70@3', '70 if [77] != 0'",
             true},
            {"--watch", "ADDR", "stop after an order that changes the word at ADDR", true},
            {"--profile", "FILE",
             "write for each address the orders obeyed there and their simulated time as CSV "
             "(address,orders,milliseconds)",
             false, "files"},
            {"--listing", "FILE",
             "write for each word a tape line stored: the line, the address, the word as an "
             "order and as an integer, and the line's text",
             false, "files"},
            HELP,
            VERSION,
        },
        {
            {NivorRun::StoppedOnStopOrder, "the machine stopped on a stop order"},
            {NivorRun::StoppedOnNotAnOrder, "it stopped on a code that is not an order"},
            {NivorRun::IllegalTapeCharacter, "the reader met an illegal tape character"},
            {NivorRun::EndOfTape, "the reader came to the end of the tape"},
            {NivorRun::OrderLimitReached, "the order limit was reached"},
            {NivorRun::StoppedAtBreakpoint, "it stopped at a breakpoint"},
            {NivorRun::StoppedAtWatchpoint, "it stopped at a watchpoint"},
            {NivorRun::BadUsage, "bad usage, or a tape that cannot be read"},
            {NivorRun::PaperNotWritten,
             "the paper could not be written to standard output (a full disk, or a reader "
             "that went away, which ends the run) or the --state file could not be written: "
             "the reason is on standard error"},
        },
        {},
        {"nivor"},
    };
    return command;
}

std::string Version() {
    return NIVOR_VERSION;
}

// The whole name must match, case included: "--io" is found, "--io=2" is not. The pointer goes
// into command.options and is good only as long as that command is.
const Option *FindOption(const Command &command, const std::string &name) {
    for (const Option &option : command.options)
        if (option.name == name)
            return &option;
    return nullptr;
}

namespace {

// Compared by name and not by address, since the tables hold copies. The usage line and the
// synopsis leave these options out of their lists.
bool AnswersAlone(const Option &option) {
    return option.name == HELP.name || option.name == VERSION.name;
}

// The words of text laid out in lines of at most width columns, each but the first
// indented by indent blanks; the first starts after what the caller has written, at
// column start.
std::string Wrap(const std::string &text, std::size_t width, std::size_t indent,
                 std::size_t start) {
    // Reading word by word drops the blanks and line breaks of the text itself, so a leading
    // blank, as in Usage's items, does no harm. An empty text gives an empty string.
    std::istringstream words(text);
    std::string word, out;
    std::size_t column = start;
    bool first = true;
    while (words >> word) {
        // The 1 is the blank before the word. With a width of 80 and column at 75, a word of 4
        // letters just fits (75 + 1 + 4 = 80) and one of 5 starts a new line. The first word stays
        // where the caller stopped, and a word wider than the line is not cut but sticks out.
        if (!first && column + 1 + word.size() > width) {
            out += '\n' + std::string(indent, ' ');
            column = indent;
        } else if (!first) {
            out += ' ';
            ++column;
        }
        out += word;
        column += word.size();
        first = false;
    }
    return out;
}

std::string OptionWithValue(const Option &option) {
    return option.value.empty() ? option.name : option.name + " " + option.value;
}

// A text as roff takes it: backslashes written as such, a minus at the start of a word (an
// option's, as in "--state") as a minus rather than a hyphen, no line taken for a request.
std::string Roff(const std::string &text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        // In "--max-orders" the first two minuses become "\-", the first by its place and the
        // second by the minus before it; the one after "max" follows a letter and stays a hyphen.
        if (c == '\\')
            out += "\\e";
        else if (c == '-' && (i == 0 || text[i - 1] == ' ' || text[i - 1] == '-'))
            out += "\\-";
        else
            out += c;
    }
    // A line that starts with a dot or an apostrophe is a request to roff; "\&" has no width and
    // takes that place. Only the first character is looked at, so a text must hold no line breaks
    // of its own, as the tables' texts do not.
    if (!out.empty() && (out[0] == '.' || out[0] == '\''))
        out = "\\&" + out;
    return out;
}

// Operands in italics: "[TAPE ...]" as "[\fITAPE\fR ...]".
std::string RoffOperands(const std::string &operands) {
    std::string out;
    for (std::size_t i = 0; i < operands.size();) {
        std::size_t end = i;
        // Finds the end of a run of capitals; end stays at i when there is none, and then one
        // character is taken below, so each pass moves on.
        while (end < operands.size() && operands[end] >= 'A' && operands[end] <= 'Z')
            ++end;
        if (end > i) {
            out += "\\fI" + operands.substr(i, end - i) + "\\fR";
            i = end;
        } else {
            // The character goes through Roff alone, so each dot of "..." comes back as "\&.",
            // which still prints as a dot.
            out += Roff(std::string(1, operands[i++]));
        }
    }
    return out;
}

std::string RoffOption(const Option &option) {
    std::string out = "\\fB" + Roff(option.name) + "\\fR";
    if (!option.value.empty())
        out += "\\ \\fI" + Roff(option.value) + "\\fR"; // never parted at the end of a line
    return out;
}

std::string Upper(std::string text) {
    // The lambda takes an unsigned char because toupper is undefined for the negative values a
    // plain char may have.
    std::transform(text.begin(), text.end(), text.begin(),
                   [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
    return text;
}

} // namespace

std::string Usage(const Command &command) {
    const std::string prefix = "usage: " + command.name;
    std::string items;
    for (const Option &option : command.options)
        if (!AnswersAlone(option))
            items += " [" + OptionWithValue(option) + "]" + (option.repeatable ? "..." : "");
    items += " " + command.operands;
    // Later lines are indented to stand under the first item: "usage: nivor-run" is 16 characters,
    // so the items start at column 17. Wrap parts at any blank, so an option and its value may
    // fall on two lines.
    return prefix + " " + Wrap(items, 80, prefix.size() + 1, prefix.size() + 1);
}

std::string HelpText(const Command &command) {
    std::string out = Usage(command) + "\n";
    for (const std::string &paragraph : command.description)
        out += "\n" + Wrap(paragraph, 80, 0, 0) + "\n";
    out += "\nOptions:\n";
    constexpr std::size_t TEXT_COLUMN = 24;
    for (const Option &option : command.options) {
        std::string line = "  " + OptionWithValue(option);
        // The text starts at column 24 with at least two blanks before it. "  --io 1|2|3" is 12
        // characters and gets 12 blanks; an option line of more than 22 stands alone, with its
        // text on the next line.
        line += line.size() + 2 <= TEXT_COLUMN ? std::string(TEXT_COLUMN - line.size(), ' ')
                                               : "\n" + std::string(TEXT_COLUMN, ' ');
        const std::string text = option.text + (option.repeatable ? "; may be given again" : "");
        out += line + Wrap(text, 80, TEXT_COLUMN, TEXT_COLUMN) + "\n";
    }
    out += "\nExit status:\n";
    for (const ExitStatus &status : command.exitStatuses) {
        std::string code = "  " + std::to_string(status.code);
        // Pads to the column where Wrap is told it starts: "  64" is 4 characters and gets 4
        // blanks. The subtraction is unsigned, so code must not grow past 8 characters; an exit
        // status of three digits makes 5.
        code += std::string(8 - code.size(), ' ');
        out += code + Wrap(status.text, 80, 8, 8) + "\n";
    }
    // The heading is left out when the table lists no files, as nivor-run's does.
    if (!command.files.empty()) {
        out += "\nFiles:\n";
        for (const File &file : command.files)
            out += "  " + file.path + "\n        " + Wrap(file.text, 80, 8, 8) + "\n";
    }
    return out;
}

std::string VersionText(const Command &command) {
    return command.name + " " + Version() + "\n";
}

std::string ManPage(const Command &command) {
    std::ostringstream page;
    page << ".TH " << Roff(Upper(command.name)) << " 1 \"\" \"Nivor " << Version()
         << "\" \"User Commands\"\n";
    // Name, "\-" and summary on one line is the form that whatis and apropos take their entries
    // from.
    page << ".SH NAME\n" << Roff(command.name) << " \\- " << Roff(command.summary) << "\n";
    page << ".SH SYNOPSIS\n.B " << Roff(command.name) << "\n";
    for (const Option &option : command.options)
        if (!AnswersAlone(option))
            page << "[" << RoffOption(option) << "]" << (option.repeatable ? "..." : "") << "\n";
    page << RoffOperands(command.operands) << "\n";
    // The break starts a second form of the command line, for the two options that were left out
    // of the first.
    page << ".br\n.B " << Roff(command.name) << "\n\\fB\\-\\-help\\fR | \\fB\\-\\-version\\fR\n";
    page << ".SH DESCRIPTION\n";
    // The paragraph request goes only between paragraphs, since the section heading already starts
    // the first.
    for (std::size_t i = 0; i < command.description.size(); ++i)
        page << (i ? ".PP\n" : "") << Roff(command.description[i]) << "\n";
    page << ".SH OPTIONS\n";
    // After .TP the next line is the tag and what follows is its indented text, so option and text
    // must be on separate lines. The full stop is added here because the tables' texts end without
    // one.
    for (const Option &option : command.options)
        page << ".TP\n"
             << RoffOption(option) << "\n"
             << Roff(option.text) << (option.repeatable ? "; may be given again" : "") << ".\n";
    page << ".SH EXIT STATUS\n";
    for (const ExitStatus &status : command.exitStatuses)
        page << ".TP\n.B " << status.code << "\n" << Roff(status.text) << ".\n";
    if (!command.files.empty()) {
        page << ".SH FILES\n";
        for (const File &file : command.files)
            page << ".TP\n.I \"" << Roff(file.path) << "\"\n" << Roff(file.text) << ".\n";
    }
    page << ".SH SEE ALSO\n";
    // .BR sets its arguments in bold and roman by turns and joins them without a blank, so the
    // comma is written against "(1)" to stay with it.
    for (std::size_t i = 0; i < command.seeAlso.size(); ++i)
        page << ".BR " << Roff(command.seeAlso[i]) << " (1)"
             << (i + 1 < command.seeAlso.size() ? "," : "") << "\n";
    return page.str();
}

std::string BashCompletion(const Command &command) {
    std::string function = "_" + command.name;
    // A program's name may hold a minus, which is replaced to give a plain shell identifier:
    // "nivor-run" gives _nivor_run and _nivor_run_files.
    std::replace(function.begin(), function.end(), '-', '_');
    const std::string files = function + "_files";
    // names is the word list offered for a word starting with "-", cases the branches chosen by
    // the word before the cursor, and takingNothing the options, joined by "|" into one pattern,
    // whose value the shell cannot suggest.
    std::string names, takingNothing, cases;
    for (const Option &option : command.options) {
        names += (names.empty() ? "" : " ") + option.name;
        // A switch needs no branch: the word after it is completed like any other.
        if (option.value.empty())
            continue;
        // A word list is written between single quotes in the script, so neither it nor an
        // option's name may contain one.
        if (option.completion == "files")
            cases += "    " + option.name + ")\n        " + files + "\n        ;;\n";
        else if (!option.completion.empty())
            cases += "    " + option.name + ")\n        mapfile -t COMPREPLY < <(compgen -W '" +
                     option.completion + "' -- \"$cur\")\n        ;;\n";
        else
            takingNothing += (takingNothing.empty() ? "" : "|") + option.name;
    }
    // With no such option the pattern would be empty, which bash does not accept. For nivor no
    // option takes a value, so its script has the "*" branch alone.
    if (!takingNothing.empty())
        cases += "    " + takingNothing + ")\n        COMPREPLY=()\n        ;;\n";
    std::string script;
    script += "# bash completion for " + command.name +
              ", made by the build from the description of its command line\n";
    script += files + "() {\n";
    script += "    compopt -o filenames 2> /dev/null\n";
    // mapfile stores one entry a line, so a file name with blanks in it stays whole.
    script += "    mapfile -t COMPREPLY < <(compgen -f -- \"$cur\")\n}\n";
    script += function + "() {\n";
    script += "    local cur=${COMP_WORDS[COMP_CWORD]} prev=\n";
    script += "    ((COMP_CWORD > 0)) && prev=${COMP_WORDS[COMP_CWORD - 1]}\n";
    // These branches must come before "*", as bash takes the first pattern that matches. So after
    // --state a word is completed as a file even when it starts with "-".
    script += "    case $prev in\n" + cases;
    script += "    *)\n";
    script += "        if [[ $cur == -* ]]; then\n";
    script += "            mapfile -t COMPREPLY < <(compgen -W '" + names + "' -- \"$cur\")\n";
    script += "        else\n            " + files + "\n        fi\n        ;;\n";
    script += "    esac\n}\n";
    script += "complete -F " + function + " " + command.name + "\n";
    return script;
}

bool AnswerHelpOrVersion(const Command &command, int argc, const char *const *argv,
                         std::ostream &out) {
    // Starts at 1 to pass over the program's name. The first of the two options met decides, and
    // an option the table does not have is passed over without a message.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--")
            return false;
        if (arg == HELP.name) {
            out << HelpText(command);
            return true;
        }
        if (arg == VERSION.name) {
            out << VersionText(command);
            return true;
        }
        const Option *option = FindOption(command, arg);
        // Steps over the option's value, so in "nivor-run --state --help" the second word is a
        // file name and prints no help. If the value is absent, i goes past argc and the loop just
        // ends.
        if (option && !option->value.empty())
            ++i;
    }
    return false;
}

// Every element of args is judged, so the caller leaves the program's name out. Operands are added
// to what the vector already holds, and those found before a refused option stay in it.
bool Operands(const Command &command, const std::vector<std::string> &args,
              std::vector<std::string> &operands, std::string &error) {
    bool optionsEnded = false;
    for (const std::string &arg : args) {
        if (!optionsEnded && arg == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && arg.size() > 1 && arg[0] == '-') {
            const Option *option = FindOption(command, arg);
            // An option that takes a value is refused like an unknown one, as its value would
            // otherwise be taken for an operand. A known switch is accepted and dropped.
            if (!option || !option->value.empty()) {
                error = "unknown option " + arg;
                return false;
            }
        } else {
            operands.push_back(arg);
        }
    }
    return true;
}

} // namespace CommandLines
