// Speed of the machine: ordinary orders, multiplications and the tape reader.
#include "PinToLastProcessor.h"
#include "simulator/NivorDebug.h"
#include "simulator/NivorInOut.h"
#include "simulator/NivorSim.h"
#include "simulator/NivorSound.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

constexpr int ORIGIN = 64;

int Order(char letter, int address, bool isLong = false) {
    return NivorSim::Code(letter) * 4096 + address * 2 + (isLong ? 1 : 0);
}

// Places a loop of orders at ORIGIN whose last order jumps back with the accumulator
// cleared, and sets the machine running.
void LoadLoop(const std::vector<int> &orders) {
    using namespace NivorSim;
    InitialiseSimulator();
    NivorInOut::InitialiseInOut();
    NivorSound::SOUND = false;
    int address = ORIGIN;
    for (int word : orders)
        STORE[address++] = word;
    STORE[address++] = Order('T', 200);
    STORE[address] = Order('E', ORIGIN);
    STORE[100] = 0x0C001;
    STORE[101] = 0x00F0F;
    STORE[102] = 0x18000;
    SCR = ORIGIN;
    RUNNING = true;
}

// Obeys the loop by the order loop that the runner, fast mode and Full Speed run, in
// batches of the size Full Speed reads the clock after.
void RunOrders(benchmark::State &state, int ordersInLoop) {
    std::int64_t obeyed = 0;
    for (auto _ : state)
        obeyed += static_cast<std::int64_t>(NivorSim::RunOrders(4096).obeyed);
    if (!NivorSim::RUNNING)
        state.SkipWithError("the loop stopped");
    state.SetItemsProcessed(obeyed);
    state.counters["loop"] = ordersInLoop;
}

// A mixed program without multiplications: adds, subtractions, collation, shifts,
// transfers, rounding and jumps.
void BM_OrdinaryOrders(benchmark::State &state) {
    std::vector<int> loop = {Order('A', 100),       Order('S', 101, true),   Order('H', 102),
                             Order('C', 101),       Order('U', 150),         Order('R', 0, true),
                             Order('A', 100, true), Order('L', 8),           Order('Y', 0),
                             Order('X', 0),         Order('G', ORIGIN + 11), Order('U', 152, true)};
    LoadLoop(loop);
    RunOrders(state, static_cast<int>(loop.size()) + 2);
}
BENCHMARK(BM_OrdinaryOrders);

// The same program with a few breakpoints where the loop never goes and a few watchpoints
// on words it reads but never changes (argument 0), or with the history kept (1): the
// price of the checks, which must leave at least half the speed.
void BM_OrdinaryOrdersChecked(benchmark::State &state) {
    std::vector<int> loop = {Order('A', 100),       Order('S', 101, true),   Order('H', 102),
                             Order('C', 101),       Order('U', 150),         Order('R', 0, true),
                             Order('A', 100, true), Order('L', 8),           Order('Y', 0),
                             Order('X', 0),         Order('G', ORIGIN + 11), Order('U', 152, true)};
    LoadLoop(loop);
    if (state.range(0) == 0) {
        for (int address : {10, 500, 1000})
            NivorDebug::SetBreakpoint(address, true);
        for (int address : {100, 101, 102})
            NivorDebug::SetWatchpoint(address, true);
    } else {
        NivorDebug::KeepHistory(true);
    }
    RunOrders(state, static_cast<int>(loop.size()) + 2);
    NivorDebug::RemoveAll();
    NivorDebug::KeepHistory(false);
}
BENCHMARK(BM_OrdinaryOrdersChecked)->Arg(0)->Arg(1);

// Multiplications, with a transfer and a jump closing every eight of them.
void BM_Multiplications(benchmark::State &state) {
    std::vector<int> loop = {Order('H', 100, true)};
    for (int i = 0; i < 8; ++i)
        loop.push_back(Order(i % 2 ? 'N' : 'V', 101 + (i % 2), i % 3 == 0));
    LoadLoop(loop);
    std::int64_t multiplications = 0;
    for (auto _ : state)
        multiplications += static_cast<std::int64_t>(NivorSim::RunOrders(11000).obeyed) * 8 / 11;
    if (!NivorSim::RUNNING)
        state.SkipWithError("the loop stopped");
    state.SetItemsProcessed(multiplications);
}
BENCHMARK(BM_Multiplications);

// The reader over a tape of orders, blanks, line ends and comments.
void BM_TapeReader(benchmark::State &state) {
    std::string line = "T64K GK A70@ S71D [a comment, with lower case] u72@ E64@ +-_ 0123456789\n";
    std::string tape;
    while (tape.size() < (8u << 20))
        tape += line;
    NivorInOut::InitialiseInOut();
    NivorSound::SOUND = false;
    NivorInOut::ShowErrorMessage = nullptr;
    NivorInOut::TapeText = tape;
    std::int64_t codes = 0;
    for (auto _ : state) {
        NivorInOut::ResetInput();
        int code = 0, status = 0;
        while (true) {
            NivorInOut::GetNivorChar(code, status);
            if (status != 0)
                break;
            ++codes;
        }
        benchmark::DoNotOptimize(code);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations()) *
                            static_cast<std::int64_t>(tape.size()));
    state.counters["codes"] = static_cast<double>(codes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TapeReader)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    PinToLastProcessor("nivor_bench");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
