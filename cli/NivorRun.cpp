#include "cli/NivorRun.h"

#include "cli/CommandLines.h"

#include "simulator/NivorDebug.h"
#include "simulator/NivorIOs.h"
#include "simulator/NivorInOut.h"
#include "simulator/NivorProfile.h"
#include "simulator/NivorProvenance.h"
#include "simulator/NivorSim.h"
#include "simulator/NivorSound.h"
#include "simulator/NivorStateFile.h"
#include "simulator/NivorTimeline.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>
#include <sys/stat.h>
#include <vector>

namespace NivorRun {

namespace {

bool ParseCount(const std::string &text, std::uint64_t &value) {
    if (text.empty() || text.size() > 19)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

RunEnd EndOf(NivorSim::StopReason reason) {
    using NivorSim::StopReason;
    switch (reason) {
    case StopReason::StopOrder:
    case StopReason::StopButton:
    case StopReason::None:
        break;
    case StopReason::NotAnOrder:
        return StoppedOnNotAnOrder;
    case StopReason::IllegalCharacter:
        return IllegalTapeCharacter;
    case StopReason::EndOfTape:
        return EndOfTape;
    case StopReason::OrderLimit:
        return OrderLimitReached;
    case StopReason::Breakpoint:
        return StoppedAtBreakpoint;
    case StopReason::Watchpoint:
        return StoppedAtWatchpoint;
    }
    return StoppedOnStopOrder;
}

// The closing line's account of the stop: "stopped on a stop order at address 70",
// "stopped at breakpoint 73", "stopped: word 73 changed from 12 to 13 by the order at 70".
// A limit reached at a stop order waiting for its digit is told as the limit, at the order
// that comes next.
std::string EndText(bool limitReached) {
    using NivorSim::StopReason;
    if (limitReached && NivorSim::STOP_REASON != StopReason::OrderLimit)
        return std::string(NivorDebug::StopReasonWords(StopReason::OrderLimit)) + " at address " +
               std::to_string(NivorSim::SCR & (NivorSim::STORE_SIZE - 1));
    const StopReason reason = NivorSim::STOP_REASON;
    const std::string words =
        NivorDebug::StopReasonWords(reason == StopReason::None ? StopReason::StopOrder : reason);
    const std::string address = std::to_string(NivorDebug::StopAddress());
    switch (reason) {
    case StopReason::Breakpoint:
        return words + " " + address;
    case StopReason::Watchpoint:
        return words + ": " + NivorDebug::ChangeText() + " by the order at " +
               std::to_string(NivorDebug::LAST_CHANGE.orderAt);
    default:
        return words + " at address " + address;
    }
}

// An address of the store, 0 to 1023, in decimal.
bool ParseAddress(const std::string &text, int &address) {
    std::uint64_t value = 0;
    if (!ParseCount(text, value) || value >= NivorSim::STORE_SIZE)
        return false;
    address = static_cast<int>(value);
    return true;
}

// Under a millisecond of orders: the paper is seen as it prints, and a program printing a
// line end at every other order leaves no more than some thousands of lines to write.
constexpr std::uint64_t ORDERS_BETWEEN_PAPER_WRITES = 1 << 16;

void TraceOrder(std::ostream &trace) {
    using namespace NivorSim;
    char line[96];
    std::snprintf(line, sizeof line, "%4d %-9s acc %05X %05X %05X %05X\n", SCRPREV,
                  NivorSim::OrderText(ORDER).c_str(), ACC[0], ACC[1], ACC[2], ACC[3]);
    trace << line;
}

} // namespace

bool ParseBreakpoint(const std::string &text, Breakpoint &breakpoint, std::string &error) {
    const std::size_t condition = text.find(" if ");
    std::string place = text.substr(0, condition);
    while (!place.empty() && place.back() == ' ')
        place.pop_back();
    const std::size_t at = place.find('@');
    breakpoint = Breakpoint{};
    if (!ParseAddress(place.substr(0, at), breakpoint.address)) {
        error = "the address is from 0 to 1023, not \"" + place.substr(0, at) + "\"";
        return false;
    }
    if (at != std::string::npos) {
        const std::string count = place.substr(at + 1);
        if (!ParseCount(count, breakpoint.terms.count) || breakpoint.terms.count == 0) {
            error = "the count after @ is a whole number from 1, not \"" + count + "\"";
            return false;
        }
    }
    if (condition != std::string::npos) {
        breakpoint.terms.conditional = true;
        if (!NivorDebug::ParseCondition(text.substr(condition + 4), breakpoint.terms.condition,
                                        error))
            return false;
    }
    return true;
}

std::string Usage() {
    return CommandLines::Usage(CommandLines::NivorRun());
}

bool ParseArguments(int argc, const char *const *argv, RunOptions &options, std::string &error) {
    auto valueOf = [&](int &i, const std::string &name, std::string &value) {
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return false;
        }
        value = argv[++i];
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        // Only the options that the help and the manual page describe are taken.
        if (arg.size() > 1 && arg[0] == '-' &&
            !CommandLines::FindOption(CommandLines::NivorRun(), arg)) {
            error = "unknown option " + arg;
            return false;
        }
        if (arg == "--io") {
            if (!valueOf(i, arg, value))
                return false;
            if (value != "1" && value != "2" && value != "3") {
                error = "--io takes 1, 2 or 3, not \"" + value + "\"";
                return false;
            }
            options.ios = value[0] - '0';
        } else if (arg == "--case-sensitive") {
            options.caseSensitive = true;
        } else if (arg == "--literal") {
            options.literal = true;
        } else if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--max-orders") {
            if (!valueOf(i, arg, value))
                return false;
            if (!ParseCount(value, options.maxOrders)) {
                error = "--max-orders takes a whole number, not \"" + value + "\"";
                return false;
            }
        } else if (arg == "--dial") {
            if (!valueOf(i, arg, value))
                return false;
            if (value.find_first_not_of("0123456789") != std::string::npos) {
                error = "--dial takes digits, not \"" + value + "\"";
                return false;
            }
            options.dial = value;
        } else if (arg == "--break") {
            if (!valueOf(i, arg, value))
                return false;
            Breakpoint breakpoint;
            std::string fault;
            if (!ParseBreakpoint(value, breakpoint, fault)) {
                error = "--break \"" + value + "\": " + fault;
                return false;
            }
            options.breakpoints.push_back(breakpoint);
        } else if (arg == "--watch") {
            if (!valueOf(i, arg, value))
                return false;
            int address = 0;
            if (!ParseAddress(value, address)) {
                error = arg + " takes an address from 0 to 1023, not \"" + value + "\"";
                return false;
            }
            options.watchpoints.push_back(address);
        } else if (arg == "--listing" || arg == "--profile" || arg == "--state" ||
                   arg == "--resume") {
            if (!valueOf(i, arg, value))
                return false;
            if (value.empty()) {
                error = arg + " needs a file name";
                return false;
            }
            (arg == "--listing"   ? options.listingFile
             : arg == "--profile" ? options.profileFile
             : arg == "--state"   ? options.stateFile
                                  : options.resumeFile) = value;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else if (options.tapePath.empty()) {
            options.tapePath = arg;
        } else {
            error = "only one tape may be given";
            return false;
        }
    }
    if (options.tapePath.empty() && options.resumeFile.empty()) {
        error = "no tape given";
        return false;
    }
    return true;
}

bool ReadTapeFile(const std::string &path, std::string &text, std::string &error,
                  std::size_t maxBytes) {
    std::string bytes;
    if (!ReadWholeFile(path, bytes, error, maxBytes))
        return false;
    text = NivorInOut::TapeTextFromFile(bytes);
    return true;
}

bool ReadWholeFile(const std::string &path, std::string &bytes, std::string &error,
                   std::size_t maxBytes) {
    // What the file is and how large, before a byte is read: a device such as /dev/zero or a
    // pipe tells no size and could be read for ever.
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        error = "it is a folder";
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = "it is not a regular file (a device or a pipe)";
        return false;
    }
    const std::string tooLarge =
        "it is larger than " + std::to_string(maxBytes) + " bytes, the most that is read";
    if (static_cast<std::uint64_t>(info.st_size) > maxBytes) {
        error = tooLarge;
        return false;
    }
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    // Read up to the limit and no further, should the file have grown since.
    bytes.clear();
    bool failed = false;
    try {
        std::vector<char> buffer(1 << 16);
        std::size_t got;
        while ((got = std::fread(buffer.data(), 1, buffer.size(), file)) > 0) {
            if (bytes.size() + got > maxBytes) {
                error = tooLarge;
                failed = true;
                break;
            }
            bytes.append(buffer.data(), got);
        }
        if (!failed && std::ferror(file)) {
            error = std::strerror(errno);
            failed = true;
        }
    } catch (const std::bad_alloc &) {
        error = "there is not enough memory to hold it";
        failed = true;
    }
    std::fclose(file);
    return !failed;
}

namespace {

// As Start does: the tape rewound, the registers cleared, and the whole set of initial
// orders placed in the loading timer's one tick of fast mode.
void StartTape(const std::string &tapeText, const RunOptions &options) {
    using namespace NivorSim;
    if (!options.keepStore)
        InitialiseSimulator();
    NivorInOut::InitialiseInOut();
    NivorInOut::DiscardOutput();
    CLOCK = 0;
    HALTED = false;
    RESET_ENABLED = false;
    NivorInOut::IGNORE_CASE = !options.caseSensitive;
    NivorInOut::LITERAL_OUTPUT = options.literal;
    NivorInOut::TapeText = tapeText;
    NivorInOut::ResetInput();
    ClearRegs();
    int orderNumber = 0;
    NivorIOs::PlaceInitialOrders(options.ios, orderNumber, true);
    CLOCK += 1000;
}

// A run from Start on the tape text, or from the saved state.
RunResult RunFrom(const std::string &tapeText, const NivorStateFile::SavedRun *saved,
                  const RunOptions &options, std::ostream &messages, std::ostream &trace,
                  const PaperWriter &paper) {
    using namespace NivorSim;
    NivorSound::SOUND = false;
    RemoveHooks();
    NivorInOut::ShowErrorMessage = [&messages](const std::string &message) {
        messages << message << '\n';
    };
    if (saved) {
        InitialiseSimulator();
        NivorInOut::InitialiseInOut();
        NivorInOut::DiscardOutput();
        NivorStateFile::Put(*saved); // the tape's words as stored so far with it
    } else {
        StartTape(tapeText, options);
        NivorProvenance::NewTape();
    }

    // Set after the initial orders are placed: placing them is not watched.
    NivorDebug::RemoveAll();
    for (const Breakpoint &breakpoint : options.breakpoints)
        NivorDebug::SetBreakpoint(breakpoint.address, breakpoint.terms);
    NivorProfile::Keep(!options.profileFile.empty());
    for (int address : options.watchpoints)
        NivorDebug::SetWatchpoint(address, true);
    if (saved) // the breakpoints' counts go on from the saved ones
        NivorDebug::RestorePasses(saved->state.passes);
    else
        NivorTimeline::Begin();

    // Only a listing and a state file read the words' origins after a run here: without
    // them the orders need not record them. The listing is of the words the tape stored, as
    // it stored them; a state keeps them for the listing of the run resumed from it.
    const bool keptOrigins = NivorProvenance::KEEP;
    const bool listing = !options.listingFile.empty();
    NivorProvenance::KEEP = listing || !options.stateFile.empty();
    RunResult result;
    result.orders = NivorTimeline::Now();
    result.initialOrders = options.ios;
    result.dial = options.dial;
    // A state file holds the whole paper since Start: what was written is kept for it.
    const bool keepPaper = !options.stateFile.empty();
    std::string printed, paperError;
    bool paperLost = false;
    // The lines printed so far go to the paper writer; false when it failed.
    auto writeFinishedLines = [&] {
        NivorInOut::Paper.TakeFinishedLines(printed);
        if (printed.empty())
            return true;
        paperLost = !paper(printed, paperError);
        if (keepPaper)
            result.paper += printed;
        printed.clear();
        return !paperLost;
    };
    // The paper printed before a saved state comes first.
    if (paper && saved)
        writeFinishedLines();
    bool limitReached = false;
    while (!paperLost) {
        std::uint64_t room = options.maxOrders == 0              ? UINT64_MAX
                             : options.maxOrders > result.orders ? options.maxOrders - result.orders
                                                                 : 0;
        // A stop order is answered by the next digit to dial, unless the orders are all
        // obeyed: the digit is then still to come, as the moment after them holds.
        const bool dialling = !RUNNING && STOP_REASON == StopReason::StopOrder &&
                              NivorTimeline::Dialled() < options.dial.size();
        if (!RUNNING && !dialling)
            break;
        if (room == 0) { // a stop order waiting for its digit stays as it is
            limitReached = true;
            if (RUNNING)
                STOP_REASON = StopReason::OrderLimit;
            break;
        }
        if (dialling) {
            const int digit = options.dial[NivorTimeline::Dialled()] - '0';
            NivorTimeline::Dial(digit == 0 ? 10 : digit);
        }
        // The trace is written after every order, the paper after every batch.
        if (options.trace)
            room = 1;
        else if (paper)
            room = std::min<std::uint64_t>(room, ORDERS_BETWEEN_PAPER_WRITES);
        const Batch batch = NivorTimeline::RunOrders(room);
        result.orders += batch.obeyed;
        if (options.trace && batch.obeyed != 0)
            TraceOrder(trace);
        if (paper && !writeFinishedLines())
            break;
    }
    if (listing) {
        result.listing = Listing(NivorProvenance::TapeWords(), tapeText);
    }
    NivorProvenance::KEEP = keptOrigins;
    const bool cutShort = paperLost; // the run was ended because its paper was lost
    if (paper && !paperLost)         // the line being printed, and the paper's last line end
        paperLost = !paper(NivorInOut::Paper.Text() + "\n", paperError);
    if (keepPaper)
        result.paper += NivorInOut::Paper.Text();
    if (paperLost)
        messages << "nivor-run: cannot write the paper: " << paperError << '\n';
    result.end = paperLost      ? PaperNotWritten
                 : limitReached ? OrderLimitReached
                                : EndOf(STOP_REASON);
    const std::string end = cutShort ? "ended as the paper could not be written, at address " +
                                           std::to_string(SCR & (STORE_SIZE - 1))
                                     : EndText(limitReached);
    messages << "nivor-run: " << end << " after " << result.orders << " orders; simulated time "
             << SimulatedTime(CLOCK) << '\n';
    if (NivorProfile::KEEP)
        result.profile = NivorProfile::Csv();
    NivorProfile::Keep(false);
    NivorDebug::RemoveAll();
    // The reader's messages went to the caller's stream, which need not outlive the run.
    NivorInOut::ShowErrorMessage = nullptr;
    return result;
}

} // namespace

RunResult RunTape(const std::string &tapeText, const RunOptions &options, std::ostream &messages,
                  std::ostream &trace, const PaperWriter &paper) {
    return RunFrom(tapeText, nullptr, options, messages, trace, paper);
}

RunResult ResumeRun(const NivorStateFile::SavedRun &saved, const RunOptions &options,
                    std::ostream &messages, std::ostream &trace, const PaperWriter &paper) {
    RunOptions run = options;
    run.ios = saved.initialOrders;
    run.caseSensitive = !saved.state.ignoreCase;
    run.literal = saved.state.literalOutput;
    if (run.dial.empty())
        run.dial = saved.dial;
    return RunFrom(saved.tape, &saved, run, messages, trace, paper);
}

std::string Listing(const std::vector<NivorProvenance::TapeWord> &words,
                    const std::string &tapeText) {
    std::vector<NivorProvenance::TapeWord> inOrder = words;
    std::stable_sort(inOrder.begin(), inOrder.end(),
                     [](const NivorProvenance::TapeWord &a, const NivorProvenance::TapeWord &b) {
                         return a.line != b.line ? a.line < b.line : a.address < b.address;
                     });
    std::vector<std::string> lines;
    std::istringstream text(tapeText);
    for (std::string line; std::getline(text, line);)
        lines.push_back(line);
    std::string listing = " line addr  order       integer  text\n";
    for (const NivorProvenance::TapeWord &w : inOrder) {
        const std::string &line = w.line >= 1 && static_cast<std::size_t>(w.line) <= lines.size()
                                      ? lines[static_cast<std::size_t>(w.line - 1)]
                                      : std::string();
        char columns[64];
        std::snprintf(columns, sizeof columns, "%5d %4d  %-10s %7d  ", w.line, w.address,
                      NivorSim::OrderText(w.word).c_str(), NivorDebug::ShortInteger(w.word));
        listing += columns + line + "\n";
    }
    return listing;
}

std::string PaperText() {
    return NivorInOut::Paper.Text() + "\n";
}

std::string SimulatedTime(std::int32_t clock) {
    int tenths = clock % 10000;
    int seconds = clock / 10000;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%04d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60, tenths);
    return text;
}

std::string StateJson(const RunResult &result) {
    return NivorStateFile::Text(
        NivorStateFile::SaveNow(result.paper, result.initialOrders, result.dial));
}

} // namespace NivorRun
