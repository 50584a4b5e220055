// The headless runner: loads a tape, starts the machine as Start does in fast mode and
// obeys orders until the machine stops.
#pragma once

#include "cli/CommandLines.h"
#include "simulator/NivorDebug.h"
#include "simulator/NivorProvenance.h"
#include "simulator/NivorStateFile.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace NivorRun {

// A breakpoint of --break: a plain one stops every time the order is reached.
struct Breakpoint {
    Breakpoint(int at = 0, const NivorDebug::BreakpointTerms &with = {})
        : address(at), terms(with) {}
    int address;
    NivorDebug::BreakpointTerms terms;
};

struct RunOptions {
    int ios = 2;
    bool caseSensitive = false;
    bool literal = false;
    std::uint64_t maxOrders = 100000000; // 0: no limit
    std::string dial;                    // digits dialled at successive stops
    std::string stateFile;
    bool trace = false;
    // Keep the store that the last run left, as Start does in the window: a post-mortem
    // routine run this way reads what the program before it left behind.
    bool keepStore = false;
    std::vector<Breakpoint> breakpoints; // addresses 0 to 1023
    std::vector<int> watchpoints;
    std::string profileFile; // where the profile goes as CSV; none kept without one
    std::string listingFile; // where the listing of the tape's words goes
    std::string resumeFile;  // a saved state to go on from (NivorStateFile)
    std::string tapePath;    // none needed with a state to go on from
};

// How a run ended; the values are the runner's exit statuses.
enum RunEnd {
    StoppedOnStopOrder = 0,
    StoppedOnNotAnOrder = 1,
    IllegalTapeCharacter = 2,
    EndOfTape = 3,
    OrderLimitReached = 4,
    StoppedAtBreakpoint = 5,
    StoppedAtWatchpoint = 6,
    BadUsage = CommandLines::BAD_USAGE,
    PaperNotWritten = 74, // the paper or the state file could not be written (a full disk, a
                          // closed pipe)
};

struct RunResult {
    RunEnd end = StoppedOnStopOrder;
    std::uint64_t orders = 0; // orders obeyed since Start, the initial orders' own included
    std::string paper;        // with a state file asked for: the whole paper since Start
    int initialOrders = 2;    // the run's set of initial orders and digits, for its state
    std::string dial;
    std::string profile; // with a profile file asked for: NivorProfile::Csv of the run
    std::string listing; // with a listing file asked for: Listing of the run
};

// Reads the value of --break: "70", "70@3" (from the third time the order is reached),
// "70 if [77] != 0", "70@3 if [77] < 0". False with the fault in error.
bool ParseBreakpoint(const std::string &text, Breakpoint &breakpoint, std::string &error);

// Parses the command line; false with a message in error on bad usage.
bool ParseArguments(int argc, const char *const *argv, RunOptions &options, std::string &error);
std::string Usage();

// The largest tape the reader can take: its position counts from 1 in an int.
constexpr std::size_t MAX_TAPE_BYTES = 2147483646;

// Reads a regular file's bytes, at most maxBytes of them; false with the reason in error, also
// for what is not a regular file (a device, a pipe), refused before anything is read.
bool ReadWholeFile(const std::string &path, std::string &bytes, std::string &error,
                   std::size_t maxBytes);

// Reads a tape file and makes it the reader's text as a tape window does
// (NivorInOut::TapeTextFromFile). False with the reason in error, also for a tape of more
// than maxBytes bytes and for what is not a regular file (a device, a pipe), refused before
// anything is read.
bool ReadTapeFile(const std::string &path, std::string &text, std::string &error,
                  std::size_t maxBytes = MAX_TAPE_BYTES);

// Where the paper goes as it prints: text that ends in a line end. False, with the reason
// in error, when it could not be written.
using PaperWriter = std::function<bool(const std::string &text, std::string &error)>;

// Runs the tape text on a fresh machine, with the options' breakpoints and watchpoints set
// for the run and removed after it. Messages of the reader and the closing line go
// to messages; the trace, when asked for, to trace. With a paper writer, each line of the
// paper goes to it soon after it is printed and the last one at the end, and the run holds
// no more of the paper than the line being printed; a paper that cannot be written ends the
// run (PaperNotWritten). Without one, the paper stays for PaperText.
RunResult RunTape(const std::string &tapeText, const RunOptions &options, std::ostream &messages,
                  std::ostream &trace, const PaperWriter &paper = nullptr);

// Goes on with a run from a saved state (NivorStateFile::Read) as RunTape runs a tape: the
// paper printed before the state was saved comes first, and the run ends as the run never
// interrupted would have, with the same order count, clock and state. The state's initial
// orders, case and literal output are the run's; its digits are, unless the options give
// their own.
RunResult ResumeRun(const NivorStateFile::SavedRun &saved, const RunOptions &options,
                    std::ostream &messages, std::ostream &trace,
                    const PaperWriter &paper = nullptr);

// The listing a programmer writes by hand beside the tape: for each word a line stored, in
// the order of the lines, the line's number, the address, the word as an order and as an
// integer, and the line's text:
//  "    4   64  T 47 F       47440  T47@        [ 0  clear the accumulator]".
std::string Listing(const std::vector<NivorProvenance::TapeWord> &words,
                    const std::string &tapeText);

// The paper's text with a final LF: what a run without a paper writer printed.
std::string PaperText();
// The machine's state after a run, with its paper, tape and options: a state file
// (NivorStateFile) that --resume goes on from.
std::string StateJson(const RunResult &result);
// CLOCK as hh:mm:ss.ssss of simulated time.
std::string SimulatedTime(std::int32_t clock);

} // namespace NivorRun
