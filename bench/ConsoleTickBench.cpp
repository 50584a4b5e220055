// One tick of the run timer in fast mode, as the console spends it: 200 orders with the
// tube and the strips redrawn after each, the clock, and the repaint on the screen.
#include "console/NivorDisply.h"
#include "console/NivorMain.h"
#include "console/NivorMain1.h"
#include "settings/NivorSettings.h"
#include "simulator/NivorInOut.h"
#include "simulator/NivorSim.h"
#include "simulator/NivorSound.h"

#include <QApplication>
#include <QTimer>
#include <benchmark/benchmark.h>

namespace {

int Order(char letter, int address, bool isLong = false) {
    return NivorSim::Code(letter) * 4096 + address * 2 + (isLong ? 1 : 0);
}

// A loop in long tank 2 that changes a store word and every register on each pass, so that
// the tube and the strips have bits to draw after most orders.
void LoadBusyLoop() {
    using namespace NivorSim;
    InitialiseSimulator();
    const int origin = 64;
    const int loop[] = {Order('A', 100), Order('H', 101),   Order('V', 102), Order('U', 90),
                        Order('A', 90),  Order('L', 4),     Order('U', 91),  Order('R', 2),
                        Order('T', 92),  Order('A', 93),    Order('A', 100), Order('U', 93),
                        Order('T', 94),  Order('E', origin)};
    int address = origin;
    for (int word : loop)
        STORE[address++] = word;
    STORE[100] = 0x00F01;
    STORE[101] = 0x0A5A5;
    STORE[102] = 0x13C3C;
    SCR = origin;
    StartRunning();
}

void BM_FastTickAtScale(benchmark::State &state) {
    static bool made = false;
    if (!made) {
        CreateConsole();
        made = true;
    }
    NivorSound::SOUND = false;
    NivorSettings::SF = static_cast<int>(state.range(0));
    NivorForm1->FormShow();
    NivorForm1->show();
    NivorForm->FormShow();
    NivorForm->Timer1->stop();
    NivorSettings::REALTIME = false;
    NivorSettings::STSENABLED = true;
    NivorMain::LT = 2;
    LoadBusyLoop();
    for (auto _ : state) {
        NivorForm->Timer1Timer();
        QCoreApplication::processEvents(); // the repaint
        if (!NivorSim::RUNNING)
            state.SkipWithError("the loop stopped");
    }
    NivorForm->Timer1->stop();
    state.SetItemsProcessed(state.iterations() * 200);
}
BENCHMARK(BM_FastTickAtScale)->Arg(83)->Arg(100)->Arg(200)->Unit(benchmark::kMicrosecond);

} // namespace
