// The console running as in the program, its timers driven by the event loop for some
// seconds: orders a wall-clock second in fast mode at each size; in real time, how far
// the simulated clock strays from the wall clock at any tick and the share of a processor
// used; the share used while the machine is idle; and Full Speed against the runner on
// the same tape. The seconds are the argument.
#include "cli/NivorRun.h"
#include "console/NivorMain.h"
#include "console/NivorMain1.h"
#include "settings/NivorSettings.h"
#include "simulator/NivorDebug.h"
#include "simulator/NivorIOs.h"
#include "simulator/NivorInOut.h"
#include "simulator/NivorSim.h"
#include "simulator/NivorSound.h"
#include "simulator/NivorTimeline.h"
#include "workspace/Main.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QTimer>
#include <algorithm>
#include <atomic>
#include <benchmark/benchmark.h>
#include <chrono>
#include <ctime>
#include <fstream>
#include <functional>
#include <sstream>
#include <sys/resource.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

// The memory the program holds now, from /proc.
double ResidentMegabytes() {
    std::ifstream statm("/proc/self/statm");
    long long pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * (sysconf(_SC_PAGESIZE) / 1024.0) / 1024.0;
}

double ThreadProcessorSeconds() {
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return now.tv_sec + now.tv_nsec / 1e9;
}

double ProcessorSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec +
           (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

void ShowConsoleAt(int sf) {
    static bool made = false;
    if (!made) {
        CreateConsole();
        made = true;
    }
    NivorSound::SOUND = false;
    NivorSettings::SF = sf;
    NivorForm1->FormShow();
    NivorForm1->show();
    NivorForm->FormShow();
    NivorSettings::STSENABLED = true;
}

// A jump to itself at 64, running until stopped: every order takes 1.5 ms.
void StartEndlessLoop() {
    using namespace NivorSim;
    InitialiseSimulator();
    STORE[64] = (3 << 12) | (64 << 1); // E 64 F, the accumulator being 0
    SCR = 64;
    StartRunning();
}

// Runs the event loop for the given seconds; after each tick of the run timer, what
// the tick left is given to afterTick.
void RunEventLoop(double seconds, const std::function<void()> &afterTick) {
    QMetaObject::Connection watch;
    if (afterTick)
        watch = QObject::connect(NivorForm->Timer1, &QTimer::timeout, afterTick);
    NivorForm->Timer1->start();
    QTimer::singleShot(static_cast<int>(seconds * 1000), Qt::PreciseTimer,
                       [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
    QObject::disconnect(watch);
}

void BM_FastModeOrdersPerSecond(benchmark::State &state) {
    const double seconds = static_cast<double>(state.range(1));
    for (auto _ : state) {
        ShowConsoleAt(static_cast<int>(state.range(0)));
        NivorSettings::REALTIME = false;
        StartEndlessLoop();
        const int32_t clockBefore = NivorSim::CLOCK;
        QElapsedTimer wall;
        wall.start();
        RunEventLoop(seconds, nullptr);
        state.counters["orders_per_second"] =
            (NivorSim::CLOCK - clockBefore) / 15 / (wall.nsecsElapsed() / 1e9);
        NivorSim::RUNNING = false;
    }
}
BENCHMARK(BM_FastModeOrdersPerSecond)
    ->ArgsProduct({{83, 100, 133, 150, 200}, {5}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

void BM_RealTimeDriftAndLoad(benchmark::State &state) {
    const double seconds = static_cast<double>(state.range(0));
    for (auto _ : state) {
        ShowConsoleAt(200);
        NivorSettings::REALTIME = true;
        StartEndlessLoop();
        NivorForm->InitializeRealtime();
        const int32_t clockBefore = NivorSim::CLOCK;
        QElapsedTimer wall;
        wall.start();
        double worst = 0;
        const double processorBefore = ProcessorSeconds();
        RunEventLoop(seconds, [&] {
            const double simulated = (NivorSim::CLOCK - clockBefore) / 10.0;
            worst = std::max(worst, std::abs(wall.nsecsElapsed() / 1e6 - simulated));
        });
        state.counters["worst_drift_ms"] = worst;
        state.counters["processor_share"] =
            (ProcessorSeconds() - processorBefore) / (wall.nsecsElapsed() / 1e9);
        NivorSim::RUNNING = false;
        NivorSettings::REALTIME = false;
    }
}
BENCHMARK(BM_RealTimeDriftAndLoad)->Arg(60)->Iterations(1)->Unit(benchmark::kSecond);

void BM_IdleLoad(benchmark::State &state) {
    const double seconds = static_cast<double>(state.range(0));
    for (auto _ : state) {
        ShowConsoleAt(100);
        NivorSim::RUNNING = false;
        QElapsedTimer wall;
        wall.start();
        const double processorBefore = ProcessorSeconds();
        RunEventLoop(seconds, nullptr);
        state.counters["processor_share"] =
            (ProcessorSeconds() - processorBefore) / (wall.nsecsElapsed() / 1e9);
    }
}
BENCHMARK(BM_IdleLoad)->Arg(5)->Iterations(1)->Unit(benchmark::kSecond);

// A loop of two orders that counts a long number of about half a billion down to below
// zero, then prints a letter and stops.
const char *const LONG_LOOP = "T64K GK\n"
                              "A80D S82D E65F O70F O71F ZF\n"
                              "*F YF\n"
                              "T80K PF P954F PD PF\n"
                              "E64KPF\n";
constexpr double LONG_LOOP_COUNT = 1908.0 * 262144; // the long number at 80

// Orders the long loop has obeyed, from what is left of its count in the accumulator.
double LongLoopOrders() {
    return 2 * (LONG_LOOP_COUNT - (NivorSim::ACC[0] * 262144.0 + NivorSim::ACC[1]));
}

// The runner's orders a second on the long loop, its first 300 million orders.
double RunnerOrdersPerSecond() {
    NivorRun::RunOptions options;
    options.maxOrders = 300000000;
    std::ostringstream messages, trace;
    QElapsedTimer wall;
    wall.start();
    const NivorRun::RunResult result = NivorRun::RunTape(LONG_LOOP, options, messages, trace);
    const double seconds = wall.nsecsElapsed() / 1e9;
    InstallMachineHooks(); // the runner has its own
    return result.orders / seconds;
}

// The long loop loaded at Full Speed, as Start and the loading leave it, the tape in the
// reader and the run recorded for going back.
void LoadTheLongLoopAtFullSpeed() {
    NivorSettings::REALTIME = false;
    NivorSettings::FULLSPEED = true;
    NivorSim::InitialiseSimulator();
    NivorInOut::TapeText = LONG_LOOP;
    NivorInOut::ResetInput();
    NivorSim::ClearRegs();
    int orderNumber = 0;
    NivorIOs::PlaceInitialOrders(2, orderNumber, true);
    NivorTimeline::Begin();
}

// The window's orders a second at Full Speed on the long loop, for some seconds, with the
// console as it stands.
double FullSpeedOrdersPerSecond(benchmark::State &state, double seconds) {
    LoadTheLongLoopAtFullSpeed();
    NivorForm->Timer1Timer(); // the tape read, the count begun
    const double before = LongLoopOrders();
    QElapsedTimer wall;
    wall.start();
    RunEventLoop(seconds, nullptr);
    const double window = (LongLoopOrders() - before) / (wall.nsecsElapsed() / 1e9);
    if (!NivorSim::RUNNING)
        state.SkipWithError("the loop ended");
    NivorSim::RUNNING = false;
    NivorSettings::FULLSPEED = false;
    return window;
}

// The window at full speed against the runner on the same tape, in the same run: the
// console at each size, with the short tanks drawn (1) or not (0).
void BM_FullSpeedAgainstTheRunner(benchmark::State &state) {
    const double seconds = static_cast<double>(state.range(2));
    for (auto _ : state) {
        const double runner = RunnerOrdersPerSecond();
        ShowConsoleAt(static_cast<int>(state.range(0)));
        NivorSettings::STSENABLED = state.range(1) != 0;
        const double window = FullSpeedOrdersPerSecond(state, seconds);
        state.counters["window_orders_per_second"] = window;
        state.counters["runner_orders_per_second"] = runner;
        state.counters["window_to_runner"] = window / runner;
        NivorSettings::STSENABLED = true;
    }
}
BENCHMARK(BM_FullSpeedAgainstTheRunner)
    ->ArgsProduct({{100, 200}, {1, 0}, {5}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

// A fixed amount of work for the window at Full Speed, the event loop driving it as in the
// program: the long loop's first N million orders, N the argument. Timed as a whole process
// against another build, it shows what the run loop costs there (nothing shown but the
// console: no profile, no breakpoint).
void BM_FullSpeedFixedOrders(benchmark::State &state) {
    const double orders = static_cast<double>(state.range(0)) * 1e6;
    for (auto _ : state) {
        ShowConsoleAt(100);
        LoadTheLongLoopAtFullSpeed();
        RunEventLoop(600, [orders] {
            if (LongLoopOrders() >= orders || !NivorSim::RUNNING)
                QCoreApplication::exit(0);
        });
        state.counters["orders"] = LongLoopOrders();
        if (!NivorSim::RUNNING)
            state.SkipWithError("the loop ended");
        NivorSim::RUNNING = false;
        NivorSettings::FULLSPEED = false;
    }
}
BENCHMARK(BM_FullSpeedFixedOrders)->Arg(600)->Iterations(1)->Unit(benchmark::kSecond);

// Full Speed with the history kept (the store window showing it) against Full Speed
// without, in turn, three times each: the history's cost is the ratio.
void BM_FullSpeedWithTheHistory(benchmark::State &state) {
    const double seconds = static_cast<double>(state.range(0));
    for (auto _ : state) {
        ShowConsoleAt(100);
        std::vector<double> ratios;
        for (int pair = 0; pair < 3; ++pair) {
            const double without = FullSpeedOrdersPerSecond(state, seconds);
            NivorDebug::KeepHistory(true);
            const double with = FullSpeedOrdersPerSecond(state, seconds);
            NivorDebug::KeepHistory(false);
            ratios.push_back(with / without);
            state.counters["orders_per_second_without"] = without;
            state.counters["orders_per_second_with"] = with;
        }
        std::sort(ratios.begin(), ratios.end());
        state.counters["with_to_without_median"] = ratios[1];
    }
}
BENCHMARK(BM_FullSpeedWithTheHistory)->Arg(2)->Iterations(1)->Unit(benchmark::kSecond);

// Tapes that print for ever: ten letters and a line end (0), and letters with no line end
// (1).
const char *const PRINTING_FOR_EVER[] = {"T64K GK\n"
                                         "O13@ O14@ O15@ O16@ O17@ O18@ O19@ O20@ O21@ O22@\n"
                                         "O23@ O24@ E0@\n"
                                         "AF BF CF DF EF FF GF HF IF JF @F &F\n"
                                         "EZPF\n",
                                         "T64K GK O2@ E0@ AF EZPF\n"};

// Opens the main window's Nivor menu as a key or a click would, at moments chosen by another
// thread while the program runs: the milliseconds from each request to the menu shown.
class MenuOpening {
  public:
    explicit MenuOpening(QMenu *menu) : menu_(menu) {
        watch_.start();
        thread_ = std::thread([this] {
            while (!stop_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(97));
                const qint64 asked = watch_.nsecsElapsed();
                // Handled by the program's event loop, in turn with the events waiting there.
                QMetaObject::invokeMethod(
                    menu_,
                    [this, asked] {
                        menu_->popup(QPoint(0, 0));
                        times_.push_back((watch_.nsecsElapsed() - asked) / 1e6);
                        menu_->hide();
                    },
                    Qt::QueuedConnection);
            }
        });
    }
    ~MenuOpening() { Stop(); }
    void Stop() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
        QCoreApplication::processEvents(); // the last requests, answered
    }
    double Worst() const {
        return times_.empty() ? 0 : *std::max_element(times_.begin(), times_.end());
    }
    double Median() {
        if (times_.empty())
            return 0;
        std::nth_element(times_.begin(), times_.begin() + times_.size() / 2, times_.end());
        return times_[times_.size() / 2];
    }

  private:
    QMenu *menu_;
    QElapsedTimer watch_;
    std::atomic<bool> stop_{false};
    std::vector<double> times_; // handled on the program's thread only
    std::thread thread_;
};

// Full Speed printing for ever, for some seconds: how late an event of the window (a click on
// Stop, a menu) is handled at worst, how long the Nivor menu takes to open, the memory the
// program holds at the end and at its peak, and the characters printed a second.
void BM_PrintingForEverAtFullSpeed(benchmark::State &state) {
    const double seconds = static_cast<double>(state.range(1));
    static TfmMain *mainWindow = new TfmMain; // the menus, as the program has them
    for (auto _ : state) {
        ShowConsoleAt(100);
        NivorSettings::REALTIME = false;
        NivorSettings::FULLSPEED = true;
        NivorSim::InitialiseSimulator();
        NivorInOut::DiscardOutput();
        NivorInOut::TapeText = PRINTING_FOR_EVER[state.range(0)];
        NivorInOut::ResetInput();
        NivorSim::ClearRegs();
        int orderNumber = 0;
        NivorIOs::PlaceInitialOrders(2, orderNumber, true);
        // An event every 5 ms: how much later than due it runs is how long a click waits.
        QElapsedTimer wall;
        wall.start();
        QTimer probe;
        probe.setTimerType(Qt::PreciseTimer);
        // On a busy computer the wall clock also counts the time others had the processor:
        // the processor time between two probes is the work that held the event back.
        qint64 last = 0;
        double lastProcessor = 0, worstLateMs = 0, worstWorkMs = 0;
        QObject::connect(&probe, &QTimer::timeout, [&] {
            const qint64 now = wall.nsecsElapsed();
            const double processor = ThreadProcessorSeconds();
            if (last != 0) {
                worstLateMs = std::max(worstLateMs, (now - last) / 1e6 - 5);
                worstWorkMs = std::max(worstWorkMs, (processor - lastProcessor) * 1000);
            }
            last = now;
            lastProcessor = processor;
        });
        probe.start(5);
        // The teleprinter tells the menus of every character it prints.
        const std::function<void()> updateMenus = NivorInOut::UpdateMenus;
        double printed = 0;
        NivorInOut::UpdateMenus = [&] {
            ++printed;
            if (updateMenus)
                updateMenus();
        };
        MenuOpening menu(mainWindow->miNivor);
        RunEventLoop(seconds, nullptr);
        probe.stop();
        menu.Stop();
        NivorInOut::UpdateMenus = updateMenus;
        if (!NivorSim::RUNNING)
            state.SkipWithError("the printing stopped");
        state.counters["characters_per_second"] = printed / (wall.nsecsElapsed() / 1e9);
        state.counters["worst_event_late_ms"] = worstLateMs;
        state.counters["worst_work_between_events_ms"] = worstWorkMs;
        state.counters["menu_open_worst_ms"] = menu.Worst();
        state.counters["menu_open_median_ms"] = menu.Median();
        state.counters["resident_mb"] = ResidentMegabytes();
        rusage usage{};
        getrusage(RUSAGE_SELF, &usage);
        state.counters["peak_mb"] = usage.ru_maxrss / 1024.0;
        state.counters["paper_lines"] = NivorInOut::Paper.LineCount();
        state.counters["lines_dropped"] = static_cast<double>(NivorInOut::Paper.DroppedLines());
        NivorSim::RUNNING = false;
        NivorSettings::FULLSPEED = false;
        NivorInOut::DiscardOutput();
    }
}
BENCHMARK(BM_PrintingForEverAtFullSpeed)
    ->ArgsProduct({{0, 1}, {20}})
    ->Iterations(1)
    ->Unit(benchmark::kSecond);

} // namespace
