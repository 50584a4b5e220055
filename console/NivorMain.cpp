#include "NivorMain.h"

#include "NivorDisply.h"
#include "NivorInOut.h"
#include "NivorMain1.h"
#include "NivorSim.h"
#include "NivorSound.h"
#include "settings/NivorSeams.h"
#include "settings/NivorSettings.h"

#include <QTimer>

namespace NivorMain {

int LT = 0;
int ORDERNUMBER = 0;
double RealStart = 0;
int32_t ClockAtStart = 0;
int32_t RealElapsed = 0;

} // namespace NivorMain

TNivorForm *NivorForm = nullptr;

using namespace NivorMain;

TNivorForm::TNivorForm(QObject *parent) : QObject(parent) {
    Timer1 = new QTimer(this);
    Timer1->setInterval(20);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    Timer2 = new QTimer(this);
    Timer2->setInterval(100);
    connect(Timer2, &QTimer::timeout, this, [this] { Timer2Timer(); });
}

// The machine's commands are not wired yet: each is refused.
void TNivorForm::buStartClick() {
    NivorSound::PlayNivorSound(NivorSound::beeep);
}
void TNivorForm::buClearClick() {
    NivorSound::PlayNivorSound(NivorSound::beeep);
}
void TNivorForm::buSingleEPClick() {
    NivorSound::PlayNivorSound(NivorSound::beeep);
}
void TNivorForm::buStopClick() {
    NivorSound::PlayNivorSound(NivorSound::beeep);
}
void TNivorForm::buResetClick() {
    NivorSound::PlayNivorSound(NivorSound::beeep);
}
void TNivorForm::DoDial(int) {
    NivorSound::PlayNivorSound(NivorSound::beeep);
}
void TNivorForm::Timer1Timer() {
    NivorSound::PlayNivorSound(NivorSound::beeep);
}
void TNivorForm::Timer2Timer() {
    NivorSound::PlayNivorSound(NivorSound::beeep);
}

void TNivorForm::InitializeRealtime() {
    RealStart = NivorSeams::TimeOfDayMs() / 86400000.0;
    ClockAtStart = NivorSim::CLOCK;
}

void TNivorForm::ZeroizeClock() {
    NivorSim::CLOCK = 0;
    NivorDisply::DrawClock();
    InitializeRealtime();
    if (NivorInOut::UpdateMenus)
        NivorInOut::UpdateMenus();
}

// The hidden console keeps no picture of its own: the visible one is the only one drawn.
void TNivorForm::SetupScreen() {}

void TNivorForm::FormShow() {
    SetupScreen();
    NivorDisply::SetDisplayParameters();
    if (!FIRSTTIMETHRU) {
        NivorDisply::ForcedRedraw();
        return;
    }
    NivorSim::InitialiseSimulator();
    NivorDisply::ZeroizeDisplay();
    NivorInOut::InitialiseInOut();
    NivorDisply::SetStopLight(0);
    InitializeRealtime();
    NivorSettings::STSENABLED = ShortTanksChecked;
    NivorSim::CLOCK = 0;
    FIRSTTIMETHRU = false;
}

void TNivorForm::miLT_UpClick() {
    if (LT < 31) {
        ++LT;
        NivorForm1->ShowLongTank();
    }
}

void TNivorForm::miLT_DownClick() {
    if (LT > 0) {
        --LT;
        NivorForm1->ShowLongTank();
    }
}

void TNivorForm::cbShortTanksChange(bool checked) {
    using namespace NivorSim;
    NivorSettings::STSENABLED = checked;
    SetHints(NivorSettings::HINTS);
    if (checked) {
        NivorDisply::MonitorRegs();
        return;
    }
    // Draw the strips as zeros and leave the machine as it was.
    const int32_t acc[4] = {ACC[0], ACC[1], ACC[2], ACC[3]};
    const int32_t mpr[2] = {MPR[0], MPR[1]}, mpd[2] = {MPD[0], MPD[1]};
    const int32_t order = ORDER, scrPrev = SCRPREV;
    std::fill(std::begin(ACC), std::end(ACC), 0);
    MPR[0] = MPR[1] = MPD[0] = MPD[1] = ORDER = SCRPREV = 0;
    NivorDisply::MonitorRegs();
    std::copy(std::begin(acc), std::end(acc), ACC);
    std::copy(std::begin(mpr), std::end(mpr), MPR);
    std::copy(std::begin(mpd), std::end(mpd), MPD);
    ORDER = order;
    SCRPREV = scrPrev;
}

void TNivorForm::SetHints(bool on) {
    NivorSettings::HINTS = on;
    for (THoverShape *area : {NivorForm1->hsLT, NivorForm1->hsLTouter})
        area->setEnabled(on);
    for (THoverShape *area : {NivorForm1->hsSCR, NivorForm1->hsOrder, NivorForm1->hsMPR,
                              NivorForm1->hsMPD, NivorForm1->hsACC})
        area->setEnabled(on && NivorSettings::STSENABLED);
}
