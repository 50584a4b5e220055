// The page's machine: the simulator compiled to WebAssembly, driven by the page's script as
// the console drives it. The commands refuse what the console refuses (the page beeps), the
// run timer's batch, Full Speed and the loading of the initial orders are here, and the
// page reads the store and the registers straight from the module's memory to draw them.
#include "simulator/NivorDebug.h"
#include "simulator/NivorIOs.h"
#include "simulator/NivorInOut.h"
#include "simulator/NivorSim.h"
#include "simulator/NivorSound.h"
#include "simulator/TapeLanguage.h"

#include <emscripten/emscripten.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>
#include <vector>

namespace {

using namespace NivorSim;

// Orders obeyed at Full Speed between two readings of the clock.
constexpr int ORDERS_PER_CLOCK_READING = 4096;
// The most characters the paper holds: a program that prints for ever stops there, and the
// page's memory stays bounded.
constexpr std::size_t PAPER_LIMIT = 2000000;

int IOS = 2;
int ORDERNUMBER = 0;
bool LOADING = false;
bool PaperFull = false;
int StopLight = 0; // the lamp lit by a stop order, put out by the commands

// What the page hands over and is given back: a tape, the editor's text to colour, a file.
std::vector<char> Exchange;
std::string Reply;
std::vector<std::string> Messages;

// Which lines of the paper changed since the page last looked, and how much it holds.
class PaperWatch : public TeleprinterPaper::Listener {
  public:
    int firstChanged = 0;
    std::size_t characters = 0;
    std::vector<std::size_t> lengths = {0};

    void Changed(int line) { firstChanged = std::min(firstChanged, line); }
    void LineChanged(int line, std::size_t) override {
        const std::size_t now = NivorInOut::Paper.Line(line).Held();
        characters += now - lengths[static_cast<std::size_t>(line)];
        lengths[static_cast<std::size_t>(line)] = now;
        Changed(line);
    }
    void LineAppended() override {
        lengths.push_back(0);
        Changed(NivorInOut::Paper.LineCount() - 1);
    }
    void Cleared() override {
        characters = 0;
        lengths.assign(1, 0);
        firstChanged = 0;
    }
    void PrintPositionMoved() override {}
    void ScrollBarsChanged() override {}
    void ModifiedChanged() override {}
};
PaperWatch Watch;

// A full paper stops the machine as the Stop button does, so that the page can tell why and
// Reset goes on once the paper is cleared.
void StopIfPaperFull() {
    if (Watch.characters < PAPER_LIMIT || !RUNNING)
        return;
    StopMachine();
    PaperFull = true;
}

bool Idle() {
    return !RUNNING && !LOADING;
}

} // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE void web_initialise() {
    NivorSound::SOUND = false;
    RemoveHooks();
    NivorInOut::ShowErrorMessage = [](const std::string &message) { Messages.push_back(message); };
    NivorInOut::Paper.SetListener(&Watch);
    SetStopLight = [](int state) {
        if (state == 0 || state == 1)
            StopLight = state;
    };
    InitialiseSimulator();
    NivorInOut::InitialiseInOut();
    NivorInOut::DiscardOutput();
    CLOCK = 0;
}

// A buffer of at least size bytes for the page to fill.
EMSCRIPTEN_KEEPALIVE char *web_buffer(int size) {
    Exchange.resize(static_cast<std::size_t>(std::max(size, 1)));
    return Exchange.data();
}

// The buffer's first size bytes, a file's, as the reader takes them; the page reads the
// result with web_reply.
EMSCRIPTEN_KEEPALIVE int web_tape_from_file(int size) {
    Reply =
        NivorInOut::TapeTextFromFile(std::string(Exchange.data(), static_cast<std::size_t>(size)));
    return static_cast<int>(Reply.size());
}

EMSCRIPTEN_KEEPALIVE const char *web_reply() {
    return Reply.data();
}

// The buffer's first size bytes become the tape in the reader, read from its start.
EMSCRIPTEN_KEEPALIVE void web_take_tape(int size) {
    NivorInOut::TapeText.assign(Exchange.data(), static_cast<std::size_t>(size));
    NivorInOut::ResetInput();
}

EMSCRIPTEN_KEEPALIVE void web_set_options(int ios, int ignoreCase, int literal) {
    if (NivorIOs::InitialOrdersLength(ios) > 0)
        IOS = ios;
    NivorInOut::IGNORE_CASE = ignoreCase != 0;
    NivorInOut::LITERAL_OUTPUT = literal != 0;
}

// The commands return 1 when done and 0 when refused.
EMSCRIPTEN_KEEPALIVE int web_start() {
    if (RUNNING)
        return 0;
    StopLight = 0;
    PaperFull = false;
    NivorInOut::ResetInput();
    ClearRegs();
    ORDERNUMBER = 0;
    LOADING = true;
    return 1;
}

// One tick of the loading timer: one word, or the whole set in fast mode. 1 when the machine
// has started.
EMSCRIPTEN_KEEPALIVE int web_load_tick(int realTime) {
    if (!LOADING)
        return 1;
    const bool loaded = NivorIOs::PlaceInitialOrders(IOS, ORDERNUMBER, realTime == 0);
    CLOCK += 1000; // the tick's 0.1 s
    LOADING = !loaded;
    return loaded ? 1 : 0;
}

// One tick of the run timer: up to limit orders, ending early after an output order, so that
// each character shows (and, in real time, is paced) before the next, or a stop.
EMSCRIPTEN_KEEPALIVE int web_run_batch(int limit) {
    const Batch batch = RunOrders(static_cast<std::uint64_t>(std::max(limit, 0)), true);
    if (batch.end == BatchEnd::Output)
        StopIfPaperFull();
    return static_cast<int>(batch.obeyed);
}

// Full Speed: orders until the machine stops or the page's clock reaches deadline (ms).
EMSCRIPTEN_KEEPALIVE double web_run_until(double deadline) {
    double count = 0;
    while (RUNNING) {
        count += static_cast<double>(RunOrders(ORDERS_PER_CLOCK_READING).obeyed);
        StopIfPaperFull();
        if (emscripten_get_now() >= deadline)
            break;
    }
    return count;
}

EMSCRIPTEN_KEEPALIVE int web_stop() {
    if (!RUNNING)
        return 0;
    StopLight = 0;
    PaperFull = false;
    StopMachine();
    return 1;
}

EMSCRIPTEN_KEEPALIVE int web_reset() {
    if (!Idle() || !RESET_ENABLED)
        return 0;
    StopLight = 0;
    StartRunning();
    return 1;
}

EMSCRIPTEN_KEEPALIVE int web_dial(int digit) {
    if (!Idle() || !RESET_ENABLED || digit < 1 || digit > 10)
        return 0;
    StopLight = 0;
    Dial(digit);
    return 1;
}

EMSCRIPTEN_KEEPALIVE int web_single_order() {
    if (!Idle())
        return 0;
    StopLight = 0;
    NivorDebug::ObeySingleOrder();
    return 1;
}

EMSCRIPTEN_KEEPALIVE int web_clear() {
    if (!Idle())
        return 0;
    StopLight = 0;
    ClearStore();
    ClearRegs();
    return 1;
}

EMSCRIPTEN_KEEPALIVE void web_set_breakpoint(int address, int on) {
    NivorDebug::SetBreakpoint(address, on != 0);
}

EMSCRIPTEN_KEEPALIVE void web_set_watchpoint(int address, int on) {
    NivorDebug::SetWatchpoint(address, on != 0);
}

// The machine as the console shows it, in one array that the page reads from memory in
// this order (page.js, state).
EMSCRIPTEN_KEEPALIVE const int32_t *web_state() {
    static int32_t state[18];
    const int32_t values[] = {SCRPREV, ORDER,         ACC[0],  ACC[1], ACC[2],    ACC[3],
                              MPR[0],  MPR[1],        MPD[0],  MPD[1], CLOCK,     RUNNING,
                              HALTED,  RESET_ENABLED, LOADING, SCR,    PaperFull, StopLight};
    static_assert(sizeof values == sizeof state, "every value has its place");
    std::copy(std::begin(values), std::end(values), state);
    return state;
}

EMSCRIPTEN_KEEPALIVE const int32_t *web_store() {
    return STORE;
}

// Why the machine stopped and where, empty while nothing stopped it; a full paper says so.
EMSCRIPTEN_KEEPALIVE const char *web_stop_text() {
    Reply = NivorDebug::StopText();
    if (PaperFull && STOP_REASON == StopReason::StopButton)
        Reply = "stopped: the paper is full (" + std::to_string(PAPER_LIMIT) +
                " characters); clear it to go on";
    return Reply.c_str();
}

// The reader's next message, or an empty text.
EMSCRIPTEN_KEEPALIVE const char *web_take_message() {
    Reply.clear();
    if (!Messages.empty()) {
        Reply = Messages.front();
        Messages.erase(Messages.begin());
    }
    return Reply.c_str();
}

// The first line of the paper that changed since the page last asked, -1 for none; the text
// of that line and every line after it, joined by LF, is then web_reply's.
EMSCRIPTEN_KEEPALIVE int web_paper_changes() {
    const int count = NivorInOut::Paper.LineCount();
    if (Watch.firstChanged >= count)
        return -1;
    const int first = Watch.firstChanged;
    Reply.clear();
    for (int line = first; line < count; ++line) {
        if (line > first)
            Reply += '\n';
        Reply += NivorInOut::Paper.LineUtf8(line);
    }
    Watch.firstChanged = count;
    return first;
}

EMSCRIPTEN_KEEPALIVE int web_paper_line_count() {
    return NivorInOut::Paper.LineCount();
}

EMSCRIPTEN_KEEPALIVE void web_clear_paper() {
    NivorInOut::DiscardOutput();
    PaperFull = false;
}

// The parts of the editor's text, its UTF-16 units in the buffer: one byte per unit in the
// reply, the part's letter, and LF where a line ends.
EMSCRIPTEN_KEEPALIVE void web_classify_text(int units, int ignoreCase, int latin1) {
    const std::u16string_view text(reinterpret_cast<const char16_t *>(Exchange.data()),
                                   static_cast<std::size_t>(units));
    std::vector<TapeLanguage::Part> parts(text.size());
    int state = TapeLanguage::START;
    for (std::size_t start = 0; start <= text.size();) {
        std::size_t end = std::min(text.find(u'\n', start), text.size());
        state = TapeLanguage::ClassifyLine(text.substr(start, end - start), state, ignoreCase != 0,
                                           latin1 != 0, parts.data() + start);
        if (end < text.size())
            parts[end] = TapeLanguage::Part::Skipped;
        start = end + 1;
    }
    Reply.assign(parts.size(), ' ');
    for (std::size_t i = 0; i < parts.size(); ++i)
        Reply[i] = static_cast<char>(parts[i]);
}

} // extern "C"
