// Checkpoints, recorded inputs and the obeying again that finds any moment of a run.
#include "simulator/NivorTimeline.h"

#include "simulator/NivorInOut.h"
#include "simulator/NivorProfile.h"
#include "simulator/NivorSound.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <vector>

namespace NivorTimeline {

std::function<void()> BeforeMove;
std::function<void()> AfterMove;

namespace {

using NivorSim::Batch;
using NivorSim::BatchEnd;
using NivorSim::StopReason;

// An input the machine was given, at the moment after `orders` orders.
enum class InputKind { Dial, Word, Change };
struct Input {
    std::uint64_t orders;
    InputKind kind;
    int value;                                 // Dial: the digit; Word: the address
    int32_t word;                              // Word: the word set
    std::shared_ptr<const MachineState> state; // Change: the machine after it
    std::shared_ptr<const std::string> tape;   // Change: the tape's text after it
};

struct Checkpoint {
    MachineState state;
    std::size_t inputs; // the inputs given before it was taken
    std::shared_ptr<const std::string> tape;
};

bool RECORDING = false;
// The moment's order number is the count the registers show: one count, kept by the order
// loop and Single E.P and set by Restore.
std::uint64_t &NOW = NivorSim::ORDERS_OBEYED;
std::uint64_t FURTHEST = 0;
std::uint64_t DIALLED = 0;
std::uint64_t SPACING = FIRST_SPACING;
std::vector<Checkpoint> CHECKPOINTS;     // in order-number order, the first at First()
std::vector<Input> INPUTS;               // in the order given
std::size_t NEXT_INPUT = 0;              // the first input still to come
std::shared_ptr<const std::string> TAPE; // the text the reader reads now

bool Same(const Input &a, const Input &b) {
    return a.orders == b.orders && a.kind == b.kind && a.kind != InputKind::Change &&
           a.value == b.value && a.word == b.word;
}

// The reader's text, kept for the moments read from it; shared while it does not change.
void NoteTape() {
    if (!TAPE || *TAPE != NivorInOut::TapeText)
        TAPE = std::make_shared<const std::string>(NivorInOut::TapeText);
}

void PutTape(const std::shared_ptr<const std::string> &tape) {
    if (tape && tape != TAPE) {
        TAPE = tape;
        NivorInOut::TapeText = *tape;
    }
}

// The next checkpoint falls at the next multiple of the spacing after the last one.
std::uint64_t NextCheckpointDue() {
    const std::uint64_t last = CHECKPOINTS.back().state.orders;
    return (last / SPACING + 1) * SPACING;
}

// Every other checkpoint goes, the first and the last staying, and the spacing doubles.
void Thin() {
    SPACING *= 2;
    std::vector<Checkpoint> kept;
    kept.reserve(MAX_CHECKPOINTS + 1);
    for (std::size_t i = 0; i < CHECKPOINTS.size(); ++i)
        if (i == 0 || i + 1 == CHECKPOINTS.size() || CHECKPOINTS[i].state.orders % SPACING == 0)
            kept.push_back(std::move(CHECKPOINTS[i]));
    CHECKPOINTS = std::move(kept);
}

void TakeCheckpoint() {
    CHECKPOINTS.push_back(Checkpoint{Capture(), NEXT_INPUT, TAPE});
    if (CHECKPOINTS.size() > MAX_CHECKPOINTS)
        Thin();
}

// The machine leaves the recorded future here: what was recorded after this moment goes.
void StartNewFuture() {
    INPUTS.erase(INPUTS.begin() + static_cast<std::ptrdiff_t>(NEXT_INPUT), INPUTS.end());
    while (CHECKPOINTS.size() > 1 && CHECKPOINTS.back().state.orders > NOW)
        CHECKPOINTS.pop_back();
    FURTHEST = NOW;
    NivorInOut::Paper.ForgetLater();
}

// The machine goes on from this moment without the input the recorded run was given here.
void LeaveRecordedFutureHere() {
    if (NEXT_INPUT < INPUTS.size() && INPUTS[NEXT_INPUT].orders == NOW)
        StartNewFuture();
}

// An input given now: the recorded future holds while it is the input recorded next.
void Record(Input input) {
    if (NEXT_INPUT < INPUTS.size() && Same(INPUTS[NEXT_INPUT], input)) {
        ++NEXT_INPUT;
        return;
    }
    StartNewFuture();
    INPUTS.push_back(std::move(input));
    NEXT_INPUT = INPUTS.size();
}

void Reached() {
    FURTHEST = std::max(FURTHEST, NOW);
    if (NOW >= NextCheckpointDue())
        TakeCheckpoint();
}

void Apply(const Input &input) {
    switch (input.kind) {
    case InputKind::Dial:
        NivorSim::Dial(input.value);
        ++DIALLED;
        break;
    case InputKind::Word:
        NivorSim::SetWordByHand(input.value, input.word);
        break;
    case InputKind::Change:
        Restore(*input.state);
        PutTape(input.tape);
        break;
    }
}

// A stop where obeying again stopped: a breakpoint before the order, a watchpoint after it.
struct Hit {
    std::uint64_t orders;
    StopReason reason;
};

// Obeys the orders again from the moment the machine stands at to the moment after n
// orders, giving the recorded inputs before n where they came and going on from every stop
// as the run went on. The stops at breakpoints and watchpoints go into hits, when given.
// False where the run cannot get there (it would not have got there either).
bool ObeyAgainTo(std::uint64_t n, std::vector<Hit> *hits) {
    int standing = 0; // batches in a row that obeyed nothing
    for (;;) {
        while (NEXT_INPUT < INPUTS.size() && INPUTS[NEXT_INPUT].orders == NOW && NOW < n)
            Apply(INPUTS[NEXT_INPUT++]);
        if (NOW >= n)
            return true;
        if (!NivorSim::RUNNING)
            NivorSim::StartRunning();
        std::uint64_t limit = n - NOW;
        if (NEXT_INPUT < INPUTS.size() && INPUTS[NEXT_INPUT].orders < n)
            limit = INPUTS[NEXT_INPUT].orders - NOW;
        const Batch batch = NivorSim::RunOrders(limit);
        const StopReason reason = NivorSim::STOP_REASON;
        if (hits && !NivorSim::RUNNING &&
            (reason == StopReason::Breakpoint || reason == StopReason::Watchpoint))
            hits->push_back(Hit{NOW, reason});
        // A breakpoint stops once before its order; an input that fails for ever does not
        // let the run go on.
        standing = batch.obeyed == 0 ? standing + 1 : 0;
        if (standing > 2)
            return false;
    }
}

// The machine's hooks and the sound are quiet while orders are obeyed again; the profile
// stays that of the run as it went.
class Quiet {
  public:
    Quiet()
        : muted_(NivorSound::MUTED), stopLight_(std::move(NivorSim::SetStopLight)),
          zeroizeClock_(std::move(NivorSim::ZeroizeClock)),
          message_(std::move(NivorInOut::ShowErrorMessage)),
          menus_(std::move(NivorInOut::UpdateMenus)) {
        NivorSound::MUTED = true;
        NivorSim::SetStopLight = nullptr;
        NivorSim::ZeroizeClock = nullptr;
        NivorInOut::ShowErrorMessage = nullptr;
        NivorInOut::UpdateMenus = nullptr;
        std::copy(std::begin(NivorProfile::ORDERS), std::end(NivorProfile::ORDERS),
                  std::begin(profileOrders_));
        std::copy(std::begin(NivorProfile::TIME), std::end(NivorProfile::TIME),
                  std::begin(profileTime_));
        if (BeforeMove)
            BeforeMove();
    }
    ~Quiet() {
        NivorSound::MUTED = muted_;
        NivorSim::SetStopLight = std::move(stopLight_);
        NivorSim::ZeroizeClock = std::move(zeroizeClock_);
        NivorInOut::ShowErrorMessage = std::move(message_);
        NivorInOut::UpdateMenus = std::move(menus_);
        std::copy(std::begin(profileOrders_), std::end(profileOrders_),
                  std::begin(NivorProfile::ORDERS));
        std::copy(std::begin(profileTime_), std::end(profileTime_), std::begin(NivorProfile::TIME));
        if (AfterMove)
            AfterMove();
    }
    Quiet(const Quiet &) = delete;
    Quiet &operator=(const Quiet &) = delete;

  private:
    bool muted_;
    std::function<void(int)> stopLight_;
    std::function<void()> zeroizeClock_;
    std::function<void(const std::string &)> message_;
    std::function<void()> menus_;
    std::uint64_t profileOrders_[NivorSim::STORE_SIZE];
    std::uint64_t profileTime_[NivorSim::STORE_SIZE];
};

// The last checkpoint at or before n.
std::size_t CheckpointBefore(std::uint64_t n) {
    const auto after = std::upper_bound(
        CHECKPOINTS.begin(), CHECKPOINTS.end(), n,
        [](std::uint64_t orders, const Checkpoint &c) { return orders < c.state.orders; });
    return static_cast<std::size_t>(after - CHECKPOINTS.begin()) - 1;
}

void RestoreCheckpoint(std::size_t index) {
    const Checkpoint &checkpoint = CHECKPOINTS[index];
    Restore(checkpoint.state);
    PutTape(checkpoint.tape);
    NEXT_INPUT = checkpoint.inputs;
}

// The machine stands at the moment reached: stopped as the run was there, or as by Stop.
void StandStill() {
    if (NivorSim::RUNNING)
        NivorSim::StopMachine();
}

// The moment after n orders, reached from the checkpoint before it; with the history
// kept, from one a history's length before it, so that the history is full.
bool MoveTo(std::uint64_t n, StopReason stop) {
    if (!RECORDING || n < First() || n > FURTHEST)
        return false;
    const bool history = NivorDebug::KeepingHistory();
    std::size_t from = CheckpointBefore(
        history && n >= NivorDebug::HISTORY_SIZE ? n - NivorDebug::HISTORY_SIZE : n);
    Quiet quiet;
    RestoreCheckpoint(from);
    if (history)
        NivorDebug::HISTORY_RECORDED = 0;
    const bool there = ObeyAgainTo(n, nullptr);
    // A breakpoint stops the machine before its order: it stands there as it stopped.
    if (there && stop == StopReason::Breakpoint) {
        NivorSim::StartRunning();
        NivorSim::RunOrders(1);
    }
    StandStill();
    return there;
}

} // namespace

MachineState Capture() {
    using namespace NivorSim;
    MachineState s;
    s.orders = NOW;
    s.dialled = DIALLED;
    std::memcpy(s.store, STORE, sizeof s.store);
    std::memcpy(s.acc, ACC, sizeof s.acc);
    std::memcpy(s.mpr, MPR, sizeof s.mpr);
    std::memcpy(s.mpd, MPD, sizeof s.mpd);
    s.order = ORDER;
    s.scr = SCR;
    s.scrPrev = SCRPREV;
    s.funcshun = FUNCSHUN;
    s.address = ADDRESS;
    s.lenth = LENTH;
    s.lastch = LASTCH;
    s.clock = CLOCK;
    s.halted = HALTED;
    s.running = RUNNING;
    s.resetEnabled = RESET_ENABLED;
    s.stopReason = STOP_REASON;
    s.tapePos = NivorInOut::TapePos;
    s.tapeLine = NivorInOut::TapeLine;
    s.ignoreCase = NivorInOut::IGNORE_CASE;
    s.shiftOffset = NivorInOut::ShiftOffset;
    s.printColumn = NivorInOut::PrintColumn;
    s.literalGroup = NivorInOut::LiteralGroup;
    s.literalOutput = NivorInOut::LITERAL_OUTPUT;
    s.paper = NivorInOut::Paper.MarkNow();
    s.passes = NivorDebug::PassesNow();
    if (NivorProvenance::KEEP) {
        auto origins = std::make_shared<Origins>();
        std::memcpy(origins->writtenBy, NivorProvenance::WRITTEN_BY, sizeof origins->writtenBy);
        std::memcpy(origins->tapeOf, NivorProvenance::TAPE_OF, sizeof origins->tapeOf);
        std::memcpy(origins->lineOf, NivorProvenance::LINE_OF, sizeof origins->lineOf);
        origins->initialOrdersEnd = NivorProvenance::INITIAL_ORDERS_END;
        origins->tape = NivorProvenance::TAPE;
        origins->tapeWords = NivorProvenance::TapeWordsNow();
        s.origins = std::move(origins);
    }
    return s;
}

void Restore(const MachineState &s) {
    using namespace NivorSim;
    NOW = s.orders;
    DIALLED = s.dialled;
    std::memcpy(STORE, s.store, sizeof s.store);
    std::memcpy(ACC, s.acc, sizeof s.acc);
    std::memcpy(MPR, s.mpr, sizeof s.mpr);
    std::memcpy(MPD, s.mpd, sizeof s.mpd);
    ORDER = s.order;
    SCR = s.scr;
    SCRPREV = s.scrPrev;
    FUNCSHUN = s.funcshun;
    ADDRESS = s.address;
    LENTH = s.lenth;
    LASTCH = s.lastch;
    CLOCK = s.clock;
    HALTED = s.halted;
    RUNNING = s.running;
    RESET_ENABLED = s.resetEnabled;
    STOP_REASON = s.stopReason;
    NivorInOut::TapePos = s.tapePos;
    NivorInOut::TapeLine = s.tapeLine;
    NivorInOut::IGNORE_CASE = s.ignoreCase;
    NivorInOut::ShiftOffset = s.shiftOffset;
    NivorInOut::PrintColumn = s.printColumn;
    NivorInOut::LiteralGroup = s.literalGroup;
    NivorInOut::LITERAL_OUTPUT = s.literalOutput;
    NivorInOut::Paper.CutBack(s.paper);
    NivorDebug::RestorePasses(s.passes);
    if (s.origins) {
        const Origins &origins = *s.origins;
        std::memcpy(NivorProvenance::WRITTEN_BY, origins.writtenBy, sizeof origins.writtenBy);
        std::memcpy(NivorProvenance::TAPE_OF, origins.tapeOf, sizeof origins.tapeOf);
        std::memcpy(NivorProvenance::LINE_OF, origins.lineOf, sizeof origins.lineOf);
        NivorProvenance::INITIAL_ORDERS_END = origins.initialOrdersEnd;
        NivorProvenance::TAPE = origins.tape;
        if (origins.tapeWords)
            NivorProvenance::PutTapeWordsRecord(origins.tapeWords);
    }
}

void Begin() {
    DIALLED = 0;
    BeginAt(0);
}

void BeginAt(std::uint64_t orders) {
    Forget();
    RECORDING = true;
    NOW = orders;
    FURTHEST = orders;
    NoteTape();
    CHECKPOINTS.reserve(MAX_CHECKPOINTS + 1);
    CHECKPOINTS.push_back(Checkpoint{Capture(), 0, TAPE});
}

void Forget() {
    RECORDING = false;
    FURTHEST = NOW;
    SPACING = FIRST_SPACING;
    std::vector<Checkpoint>().swap(CHECKPOINTS);
    std::vector<Input>().swap(INPUTS);
    NEXT_INPUT = 0;
    TAPE.reset();
}

bool Recording() {
    return RECORDING;
}

Batch RunOrders(std::uint64_t limit, bool endAtOutput) {
    if (!RECORDING || !NivorSim::RUNNING || limit == 0)
        return NivorSim::RunOrders(limit, endAtOutput);
    // The batch is cut where a checkpoint falls due and where the recorded run was given
    // an input, so that the run sees both between two batches.
    Batch total{0, BatchEnd::Limit};
    while (total.obeyed < limit) {
        LeaveRecordedFutureHere();
        std::uint64_t piece = std::min(limit - total.obeyed, NextCheckpointDue() - NOW);
        if (NEXT_INPUT < INPUTS.size())
            piece = std::min(piece, INPUTS[NEXT_INPUT].orders - NOW);
        const Batch batch = NivorSim::RunOrders(piece, endAtOutput);
        total.obeyed += batch.obeyed;
        Reached();
        if (batch.end != BatchEnd::Limit) {
            total.end = batch.end;
            break;
        }
    }
    return total;
}

bool ObeySingleOrder() {
    if (RECORDING)
        LeaveRecordedFutureHere();
    NivorDebug::ObeySingleOrder();
    const bool counted = NivorDebug::OrderObeyed();
    if (counted && RECORDING)
        Reached();
    return counted;
}

void Dial(int digit) {
    if (RECORDING)
        Record(Input{NOW, InputKind::Dial, digit, 0, nullptr, nullptr});
    NivorSim::Dial(digit);
    ++DIALLED;
}

void SetWordByHand(int address, int32_t word) {
    if (RECORDING)
        Record(Input{NOW, InputKind::Word, address, word, nullptr, nullptr});
    NivorSim::SetWordByHand(address, word);
}

void MachineChanged() {
    if (!RECORDING)
        return;
    NoteTape();
    Record(
        Input{NOW, InputKind::Change, 0, 0, std::make_shared<const MachineState>(Capture()), TAPE});
}

std::uint64_t Now() {
    return NOW;
}

std::uint64_t First() {
    return CHECKPOINTS.empty() ? NOW : CHECKPOINTS.front().state.orders;
}

std::uint64_t Furthest() {
    return FURTHEST;
}

std::uint64_t Dialled() {
    return DIALLED;
}

bool GoToOrder(std::uint64_t n) {
    return MoveTo(n, StopReason::None);
}

bool StepBack() {
    return NOW > First() && GoToOrder(NOW - 1);
}

bool RunBack(const std::function<bool(double searched)> &goOn) {
    if (!RECORDING || NOW <= First())
        return false;
    const std::uint64_t target = NOW;
    const StopReason standing = NivorSim::STOP_REASON;
    if (!NivorDebug::Breakpoints().empty() || !NivorDebug::Watchpoints().empty()) {
        // Each stretch between two checkpoints is obeyed again, the latest first, until
        // one holds a stop before the moment the machine stood at.
        std::vector<Hit> hits;
        bool givenUp = false;
        {
            Quiet quiet;
            for (std::size_t i = CheckpointBefore(target - 1) + 1;
                 i-- > 0 && hits.empty() && !givenUp;) {
                const std::uint64_t end = i + 1 < CHECKPOINTS.size()
                                              ? std::min(CHECKPOINTS[i + 1].state.orders, target)
                                              : target;
                RestoreCheckpoint(i);
                // A breakpoint's stop at the stretch's end, before the next order, was seen
                // in the next stretch: obeying again from a checkpoint stops there first.
                std::vector<Hit> found;
                ObeyAgainTo(end, &found);
                for (const Hit &hit : found)
                    if (hit.orders < target)
                        hits.push_back(hit);
                const double searched = static_cast<double>(target - CHECKPOINTS[i].state.orders) /
                                        static_cast<double>(target - First());
                givenUp = hits.empty() && goOn && !goOn(searched);
            }
        }
        if (givenUp) {
            MoveTo(target, standing);
            return false;
        }
        if (!hits.empty())
            return MoveTo(hits.back().orders, hits.back().reason);
    }
    return GoToOrder(First());
}

std::size_t MemoryUsed() {
    std::size_t bytes =
        CHECKPOINTS.capacity() * sizeof(Checkpoint) + INPUTS.capacity() * sizeof(Input);
    const NivorProvenance::TapeWordsRecord *counted = nullptr; // shared by the next ones
    for (const Checkpoint &c : CHECKPOINTS) {
        bytes += c.state.paper.text.BytesHeldAlone() +
                 c.state.passes.reached.capacity() * sizeof(c.state.passes.reached[0]) +
                 (c.state.origins ? sizeof(Origins) : 0);
        if (c.state.origins && c.state.origins->tapeWords.get() != counted) {
            counted = c.state.origins->tapeWords.get();
            bytes += sizeof(NivorProvenance::TapeWordsRecord);
        }
    }
    for (const Input &input : INPUTS)
        if (input.state)
            bytes += sizeof(MachineState) + sizeof(Origins);
    return bytes;
}

} // namespace NivorTimeline
