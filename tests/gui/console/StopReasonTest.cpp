// Why the machine stopped, told in the status bar after every kind of stop, and the
// breakpoints and watchpoints of the debugger in the console's run, in fast mode, in real
// time and at full speed alike.
#include "RunControlFixture.h"

#include "simulator/NivorDebug.h"

#include <QApplication>
#include <QPushButton>

namespace {

using namespace NivorSim;

// What ends the run of a case: RunIt leaves it to the tape or to a mark, while PressStop is for a
// tape that would go on without end.
enum Action { RunIt, PressStop };

// One way for the machine to stop: the tape that leads to it, the marks set before the run and the
// words expected afterwards. The text in what also becomes part of the test's name, so no two
// cases may share it.
struct StopCase {
    const char *what;
    const char *tape;
    int breakpoint; // -1: none
    // An address, or -1 for none, as with the breakpoint.
    int watchpoint;
    Action action;
    const char *status; // the status bar after the stop; %1 stands for SCR
};

// Stands for two settings at once: RealTime and Full each turn one flag on, and Fast leaves both
// off. The order of the values matters, since operator<< uses them as indexes.
enum class Speed { Fast, RealTime, Full };

struct ReasonInMode {
    StopCase stop;
    Speed speed;
};

// Writes a case as words, from which the suite's name generator makes the test's name. The texts
// stand in the order of Speed, so Full, which is 2, takes the third one; a new speed needs its
// text at the matching place.
std::ostream &operator<<(std::ostream &out, const ReasonInMode &c) {
    const char *const speeds[] = {" in fast mode", " in real time", " at full speed"};
    return out << c.stop.what << speeds[static_cast<int>(c.speed)];
}

// The marks are kept in NivorDebug and not in the fixture, so they would outlast a test and stop
// the runs of the next ones. TearDown therefore clears them whether the test passed or not.
class StopReasons : public RunControl, public ::testing::WithParamInterface<ReasonInMode> {
  protected:
    void TearDown() override {
        NivorDebug::RemoveAll();
        RunControl::TearDown();
    }
};

// Goes through one stop from Start to the status bar. The settings and marks are in place before
// the tape is loaded, so they hold for the whole run.
TEST_P(StopReasons, AreToldInTheStatusBar) {
    const StopCase &c = GetParam().stop;
    NivorSettings::REALTIME = GetParam().speed == Speed::RealTime;
    NivorSettings::FULLSPEED = GetParam().speed == Speed::Full;
    // Called for cases without marks too, so the test counts on -1 setting nothing.
    NivorDebug::SetBreakpoint(c.breakpoint, true);
    NivorDebug::SetWatchpoint(c.watchpoint, true);
    OpenTape(Fixture(c.tape));
    // Puts some words in the status bar first; otherwise an empty status after Start would prove
    // nothing.
    status = QStringLiteral("a readout");
    StartAndLoad();
    EXPECT_EQ(status, QString()) << "Start clears the last stop's words";
    if (c.action == PressStop) {
        // Five ticks let the endless program get going before the button is pressed. RunToStop
        // would not do here, as this tape does not stop by itself.
        for (int tick = 0; tick < 5; ++tick)
            NivorForm->Timer1Timer();
        NivorForm1->buStop->click();
    } else {
        RunToStop();
    }
    EXPECT_FALSE(RUNNING);
    // Where the Stop button catches the machine depends on how far the ticks took it, so that
    // address is read from SCR. The other texts have no %1 and keep the address written in the
    // table.
    EXPECT_EQ(status, QString::fromLatin1(c.status).arg(SCR));
}

// The addresses belong to the tapes named beside them. A stop order is told with its own address,
// and a watchpoint with the order that changed the word, here the one at 69.
constexpr StopCase STOP_CASES[] = {
    {"a stop order", "hi42.txt", -1, -1, RunIt, "Stopped on a stop order at 70"},
    {"a code that is not an order", "empty-program.txt", -1, -1, RunIt,
     "Stopped on a code that is not an order at 64"},
    {"the end of the tape", "unfinished.txt", -1, -1, RunIt,
     "Stopped at the end of the tape at 34"},
    {"an illegal character", "illegal.txt", -1, -1, RunIt,
     "Stopped on an illegal tape character at 34"},
    {"the Stop button", "endless.txt", -1, -1, PressStop, "Stopped by the Stop button at %1"},
    {"a breakpoint", "hi42.txt", 70, -1, RunIt, "Stopped at breakpoint 70"},
    {"a watchpoint", "squares.txt", -1, 103, RunIt,
     "Stopped: word 103 changed from 0 to 1 (order at 69)"},
};

// Crosses the stops with the speeds: 7 stops at 3 speeds make 21 cases. The copies hold pointers
// to string literals, which live as long as the program.
std::vector<ReasonInMode> AllModes() {
    std::vector<ReasonInMode> cases;
    for (const StopCase &c : STOP_CASES)
        for (Speed speed : {Speed::Fast, Speed::RealTime, Speed::Full})
            cases.push_back({c, speed});
    return cases;
}

// GoogleTest takes only letters, digits and underscores in such a name, so the words are run
// together with a capital at the start of each: "a stop order in fast mode" becomes
// AStopOrderInFastMode.
INSTANTIATE_TEST_SUITE_P(Stops, StopReasons, ::testing::ValuesIn(AllModes()),
                         [](const ::testing::TestParamInfo<ReasonInMode> &info) {
                             std::string name;
                             std::ostringstream text;
                             text << info.param;
                             bool up = true;
                             for (char ch : text.str()) {
                                 if (std::isalnum(static_cast<unsigned char>(ch))) {
                                     name += up ? static_cast<char>(std::toupper(ch)) : ch;
                                     up = false;
                                 } else {
                                     // A space or other sign is dropped, and the next letter
                                     // becomes a capital.
                                     up = true;
                                 }
                             }
                             return name;
                         });

class ConsoleBreakpoints : public RunControl {
  protected:
    void TearDown() override {
        NivorDebug::RemoveAll();
        RunControl::TearDown();
    }
};

// A breakpoint stops the machine before its order is obeyed, so SCR is still 70. Reset then has to
// get past the same mark: the order at 70 is obeyed, SCR moves on to 71, and the status still
// names 70.
TEST_F(ConsoleBreakpoints, StopTheRunWithTheLightOnAndResetGoesOn) {
    NivorDebug::SetBreakpoint(70, true); // HI42's stop order
    OpenTape(Fixture("hi42.txt"));
    StartAndLoad();
    RunToStop();
    EXPECT_EQ(STOP_REASON, StopReason::Breakpoint);
    EXPECT_EQ(SCR, 70);
    // The full red is the lit lamp and the half red of 128 below is the dark one.
    EXPECT_EQ(NivorForm1->shapeStopLight->BrushColor(), QColor(255, 0, 0));
    EXPECT_EQ(NivorInOut::Paper.Text(), "HI42") << "the orders before it were obeyed";
    NivorForm1->buReset->click();
    EXPECT_EQ(NivorForm1->shapeStopLight->BrushColor(), QColor(128, 0, 0));
    RunToStop();
    EXPECT_EQ(STOP_REASON, StopReason::StopOrder);
    EXPECT_EQ(SCR, 71);
    EXPECT_EQ(status, QStringLiteral("Stopped on a stop order at 70"));
}

TEST_F(ConsoleBreakpoints, SingleEPObeysTheOrderAtABreakpointAndSaysWhyItStopped) {
    NivorDebug::SetBreakpoint(70, true);
    OpenTape(Fixture("hi42.txt"));
    StartAndLoad();
    RunToStop();
    NivorForm1->buSingleEP->click();
    EXPECT_EQ(STOP_REASON, StopReason::StopOrder) << "the stop order itself was obeyed";
    EXPECT_EQ(status, QStringLiteral("Stopped on a stop order at 70"));
    NivorForm1->buSingleEP->click(); // the letter shift at 71 is not an order
    EXPECT_EQ(status, QStringLiteral("Stopped on a code that is not an order at 71"));
}

// Unlike a breakpoint, a watchpoint stops after the order: the word already holds 1, and SCRPREV
// gives the order that wrote it.
TEST_F(ConsoleBreakpoints, AWatchpointStopsTheConsoleAfterTheOrder) {
    NivorDebug::SetWatchpoint(103, true);
    OpenTape(Fixture("squares.txt"));
    StartAndLoad();
    RunToStop();
    EXPECT_EQ(STOP_REASON, StopReason::Watchpoint);
    EXPECT_EQ(STORE[103], 1);
    EXPECT_EQ(SCRPREV, 69);
    // With the watchpoint left in place, a further change of word 103 would stop the run before
    // the paper is complete.
    NivorDebug::RemoveAll();
    NivorForm1->buReset->click();
    RunToStop();
    EXPECT_EQ(NivorInOut::Paper.Text(), "1\n4\n9\n16\n25\n36\n49\n64\n81\n")
        << "the run goes on to the same paper";
}

// A readout takes the status bar while the pointer is on the tube or a strip; as it leaves
// them, the stop's words come back, and nothing while the machine runs.
TEST_F(ConsoleBreakpoints, TheStopsWordsComeBackWhenThePointerLeavesTheTubeAndStrips) {
    // Both settings are shared with the other tests, so they are kept here and put back at the
    // end.
    const bool hints = NivorSettings::HINTS, strips = NivorSettings::STSENABLED;
    NivorSettings::STSENABLED = true;
    NivorForm->SetHints(true);
    OpenTape(Fixture("hi42.txt"));
    StartAndLoad();
    RunToStop();
    ASSERT_EQ(status, QStringLiteral("Stopped on a stop order at 70"));
    // Entering the accumulator's shape brings up a readout, and leaving either outer frame must
    // bring the stop's words back. The events are sent straight to the widgets, so no real pointer
    // is needed.
    for (THoverShape *outer : {NivorForm1->hsREGSouter, NivorForm1->hsLTouter}) {
        QEvent enter(QEvent::Enter);
        QApplication::sendEvent(NivorForm1->hsACC, &enter);
        EXPECT_TRUE(status.contains(QStringLiteral("ACCUMULATOR"))) << status.toStdString();
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(outer, &leave);
        EXPECT_EQ(status, QStringLiteral("Stopped on a stop order at 70"));
    }
    // Only the flag is set and no order is obeyed. That is enough to show that the old stop is not
    // told while the machine counts as running.
    RUNNING = true;
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(NivorForm1->hsLTouter, &leave);
    EXPECT_EQ(status, QString()) << "no stop while it runs";
    RUNNING = false;
    NivorSettings::STSENABLED = strips;
    NivorForm->SetHints(hints);
}

} // namespace
