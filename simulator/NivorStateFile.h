// A saved machine state: the machine's whole state at a moment of a run and what the run
// needs to go on from there, as one JSON file that the window and nivor-run both write and
// read. The keys the runner's --state wrote before stay with their meanings: store, acc,
// mpr, mpd, scr, scrprev, order, lastch, clock, halted, running, reset_enabled, orders.
// Reading takes nothing on trust: the size, every key's type and range are checked, and a
// file that fails leaves the machine as it was.
#pragma once

#include "simulator/NivorProvenance.h"
#include "simulator/NivorTimeline.h"
#include "simulator/TeleprinterPaper.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace NivorStateFile {

// What a file holds beside the machine: the paper printed since Start, the tape and the
// options the run was made with.
struct SavedRun {
    NivorTimeline::MachineState state; // its paper mark is made again from the paper
    std::string paper;                 // the whole paper since Start, lines joined by LF
    // Characters at the start of the paper's last line that it does not hold: a window keeps
    // only the end of a long line. The print position's column counts them.
    std::size_t paperCut = 0;
    // What went before the lines a window's paper kept, told by its first line: counted on
    // when it drops more. None where the paper has no such note.
    std::optional<TeleprinterPaper::Gone> paperGone;
    std::string tape;      // the tape's text as the reader takes it
    int initialOrders = 2; // the set of initial orders, 1 to 3
    std::string dial;      // the runner's digits (--dial), "" for the window's
    // The words the initial orders stored from the tape, as they stored them: the listing
    // (NivorProvenance::TapeWords), kept with the origins.
    std::vector<NivorProvenance::TapeWord> tapeWords;
};

// The largest file read: a tape and a paper of some megabytes fit many times over.
constexpr std::size_t MAX_FILE_BYTES = 256u << 20;

// The machine as it is now, with the run's paper, tape and options.
SavedRun SaveNow(const std::string &paper, int initialOrders, const std::string &dial);

// The file's text: one JSON object.
std::string Text(const SavedRun &run);

// Reads a file's text; false, with the reason in error ("the key \"acc\" is ..."), for
// anything that is not a state this program wrote or could have written. run is set only
// on success.
bool Read(const std::string &text, SavedRun &run, std::string &error);

// A hash of a tape's text (64-bit FNV-1a, as 16 hexadecimal digits): the file names it, so
// that a state made from another tape is told.
std::string TapeHash(const std::string &tape);

// Puts the machine at the saved moment: the store, registers, reader, teleprinter, origins
// and breakpoints' counts; the paper holds the saved paper, the reader the saved tape; the
// timeline begins there. The caller applies the initial orders and the dial (its own).
void Put(const SavedRun &run);

} // namespace NivorStateFile
