// Going back in time over a long run: a run of more than 10^9 orders is recorded as the
// window records it (batches of 4096 orders, the words' origins kept), then Go to Order to
// any order of it, Step Back from any order, and Run Back to a breakpoint some 10^6 orders
// back are timed; the memory held for going back is a counter of each.
#include "PinToLastProcessor.h"
#include "cli/NivorRun.h"
#include "simulator/NivorDebug.h"
#include "simulator/NivorSim.h"
#include "simulator/NivorTimeline.h"

#include <benchmark/benchmark.h>

#include <fstream>
#include <random>
#include <sstream>
#include <string>

namespace {

// The nested loop of bench/tapes, its outer count raised by hand: some 1.18 * 10^9 orders.
constexpr int OUTER_COUNT_WORD = 101;
constexpr int OUTER_LOOP = 65; // the order that reads the outer count, once a pass
constexpr int OUTER_COUNT = 12000;
constexpr std::uint64_t ORDERS_PER_PASS = 98308; // 32767 inner passes of 3 orders, and more

double Megabytes(std::size_t bytes) {
    return static_cast<double>(bytes) / (1 << 20);
}

void RecordTheLongRun() {
    static bool recorded = false;
    if (recorded)
        return;
    recorded = true;
    std::ifstream file(std::string(NIVOR_BENCH_TAPES) + "/nested-loop.txt");
    std::stringstream tape;
    tape << file.rdbuf();
    NivorRun::RunOptions options;
    options.maxOrders = 1000;
    std::ostringstream messages, trace;
    NivorRun::RunTape(tape.str(), options, messages, trace);
    NivorTimeline::SetWordByHand(OUTER_COUNT_WORD, OUTER_COUNT);
    while (NivorSim::RUNNING)
        NivorTimeline::RunOrders(4096);
}

std::uint64_t RandomOrder(std::mt19937_64 &random, std::uint64_t from) {
    return from + random() % (NivorTimeline::Furthest() - from);
}

void Report(benchmark::State &state) {
    state.counters["run_orders"] = static_cast<double>(NivorTimeline::Furthest());
    state.counters["memory_MB"] = Megabytes(NivorTimeline::MemoryUsed());
}

void BM_GoToOrderAnywhere(benchmark::State &state) {
    RecordTheLongRun();
    std::mt19937_64 random(1);
    for (auto _ : state)
        if (!NivorTimeline::GoToOrder(RandomOrder(random, 0)))
            state.SkipWithError("an order of the run was not reached");
    Report(state);
}
BENCHMARK(BM_GoToOrderAnywhere)->Unit(benchmark::kMillisecond)->Iterations(50);

void BM_StepBack(benchmark::State &state) {
    RecordTheLongRun();
    std::mt19937_64 random(2);
    for (auto _ : state) {
        state.PauseTiming();
        NivorTimeline::GoToOrder(RandomOrder(random, 1));
        state.ResumeTiming();
        if (!NivorTimeline::StepBack())
            state.SkipWithError("no step back");
    }
    Report(state);
}
BENCHMARK(BM_StepBack)->Unit(benchmark::kMillisecond)->Iterations(50);

// A breakpoint on the outer loop that holds ten passes back, about a million orders.
void BM_RunBackOverAMillionOrders(benchmark::State &state) {
    RecordTheLongRun();
    std::mt19937_64 random(3);
    double back = 0;
    for (auto _ : state) {
        state.PauseTiming();
        NivorTimeline::GoToOrder(RandomOrder(random, 20 * ORDERS_PER_PASS));
        const std::uint64_t from = NivorTimeline::Now();
        NivorDebug::BreakpointTerms terms;
        terms.conditional = true;
        terms.condition =
            NivorDebug::Condition{OUTER_COUNT_WORD, NivorDebug::Comparison::Equal,
                                  NivorDebug::ShortInteger(NivorSim::STORE[OUTER_COUNT_WORD]) + 10};
        NivorDebug::SetBreakpoint(OUTER_LOOP, terms);
        state.ResumeTiming();
        if (!NivorTimeline::RunBack() || NivorSim::STOP_REASON != NivorSim::StopReason::Breakpoint)
            state.SkipWithError("the breakpoint was not found");
        state.PauseTiming();
        back += static_cast<double>(from - NivorTimeline::Now());
        NivorDebug::RemoveAll();
        state.ResumeTiming();
    }
    state.counters["orders_back"] = back / static_cast<double>(state.iterations());
    Report(state);
}
BENCHMARK(BM_RunBackOverAMillionOrders)->Unit(benchmark::kMillisecond)->Iterations(20);

// A breakpoint no order of the run reaches, from the run's end: the whole run is obeyed
// again, looking for it, before the machine goes to the first moment.
void BM_RunBackWithNoHit(benchmark::State &state) {
    RecordTheLongRun();
    for (auto _ : state) {
        state.PauseTiming();
        NivorTimeline::GoToOrder(NivorTimeline::Furthest());
        NivorDebug::SetBreakpoint(1000, NivorDebug::BreakpointTerms{});
        state.ResumeTiming();
        if (!NivorTimeline::RunBack() || NivorTimeline::Now() != NivorTimeline::First())
            state.SkipWithError("not at the first moment");
        state.PauseTiming();
        NivorDebug::RemoveAll();
        state.ResumeTiming();
    }
    Report(state);
}
BENCHMARK(BM_RunBackWithNoHit)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    PinToLastProcessor("nivor_timeline_bench");
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
