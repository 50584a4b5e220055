// The console's five buttons, the dial and the two timers: the machine's states and the
// commands that move it between them, loading, batches and the real-time pacing.
#include "RunControlFixture.h"

#include "simulator/NivorIOs.h"

#include <QPushButton>
#include <algorithm>

namespace {

using namespace NivorSim;

// The machine's states as the tests tell them apart; Current works them out from Timer2 and the
// run flags. The values index STATE_NAMES, so both lists must keep the same order.
enum State { Idle, Loading, Running, MayContinue, MayNotContinue };

// These become parts of test names, where googletest takes only letters, digits and underscores.
const char *const STATE_NAMES[] = {"idle", "loading", "running", "stopped_may_continue",
                                   "stopped_may_not_continue"};

// The order of the questions matters: a machine whose loading timer is active counts as Loading
// whatever the run flags say, and RESET_ENABLED is looked at only once the machine is halted.
State Current() {
    if (NivorForm->Timer2->isActive())
        return Loading;
    if (RUNNING)
        return Running;
    if (HALTED)
        return RESET_ENABLED ? MayContinue : MayNotContinue;
    return Idle;
}

// Indexes COMMAND_NAMES, in the same order.
enum Command { Start, Stop, Reset, Clear, SingleEP, DialThree };
const char *const COMMAND_NAMES[] = {"Start", "Stop", "Reset", "Clear", "SingleEP", "Dial3"};

// One row of the state table: the command given in one state, the state it must lead to and the
// beeps it must cause. A beep marks a refused command, and the test then also demands an unchanged
// machine.
struct Transition {
    State from;
    Command command;
    State to;
    int beeps;
};

// Serves both googletest's failure messages and the test names, as in running_Stop. The target
// state is left out, so a pair of state and command may stand in the table only once, or two tests
// would share a name.
std::ostream &operator<<(std::ostream &out, const Transition &t) {
    return out << STATE_NAMES[t.from] << "_" << COMMAND_NAMES[t.command];
}

// What a refused command must leave as it was.
struct Snapshot {
    std::vector<int32_t> store;
    std::vector<int32_t> registers;
    bool running, halted, resetEnabled;
    int32_t clock;
    std::string paper;

    // Copies the values, so the snapshot stays as it was while the machine goes on.
    static Snapshot Take() {
        return {
            std::vector<int32_t>(std::begin(STORE), std::end(STORE)),
            {ACC[0], ACC[1], ACC[2], ACC[3], MPR[0], MPR[1], MPD[0], MPD[1], ORDER, SCR, SCRPREV},
            RUNNING,
            HALTED,
            RESET_ENABLED,
            CLOCK,
            NivorInOut::Paper.Text()};
    }
    bool operator==(const Snapshot &o) const {
        return store == o.store && registers == o.registers && running == o.running &&
               halted == o.halted && resetEnabled == o.resetEnabled && clock == o.clock &&
               paper == o.paper;
    }
};

// Runs one row of the table: Reach brings the machine to the starting state, Give presses the
// control, and the test compares the state, the beeps and, after a refusal, the whole snapshot.
class Transitions : public RunControl, public ::testing::WithParamInterface<Transition> {
  protected:
    // Each state reached as a user reaches it, with a real tape.
    void Reach(State state) {
        switch (state) {
        case Idle:
            OpenTape(Fixture("hi42.txt"));
            break;
        case Loading:
            OpenTape(Fixture("hi42.txt"));
            // No tick follows, so Timer2 is still active and the initial orders are not yet in.
            NivorForm->buStartClick();
            break;
        case Running:
            // This tape never comes to a stop, so the machine is still running after the tick.
            OpenTape(Fixture("endless.txt"));
            StartAndLoad();
            NivorForm->Timer1Timer();
            break;
        case MayContinue:
            OpenTape(Fixture("hi42.txt"));
            StartAndLoad();
            RunToStop();
            break;
        case MayNotContinue:
            // Stops on a word that is not an order, after which Reset and the dial are refused.
            OpenTape(Fixture("empty-program.txt"));
            StartAndLoad();
            RunToStop();
            break;
        }
        // A failure here leaves Reach only; the test still gives its command.
        ASSERT_EQ(Current(), state) << STATE_NAMES[state];
        // Forgets the bells and beeps of the way here, so that Beeps counts those of the command
        // alone.
        sounds.clear();
    }

    // Presses the real buttons, so their wiring is tested too. Qt ignores click() on a disabled
    // button, so a refusal by disabling would fail for want of its beep.
    static void Give(Command command) {
        switch (command) {
        case Start:
            NivorForm1->buStart->click();
            break;
        case Stop:
            NivorForm1->buStop->click();
            break;
        case Reset:
            NivorForm1->buReset->click();
            break;
        case Clear:
            NivorForm1->buClear->click();
            break;
        case SingleEP:
            NivorForm1->buSingleEP->click();
            break;
        case DialThree:
            NivorForm1->DialClick(NivorForm1->stDial3);
            break;
        }
    }
};

TEST_P(Transitions, LeaveTheMachineInItsNextState) {
    const Transition &t = GetParam();
    Reach(t.from);
    const Snapshot before = Snapshot::Take();
    Give(t.command);
    EXPECT_EQ(Current(), t.to) << "now " << STATE_NAMES[Current()];
    EXPECT_EQ(Beeps(), t.beeps);
    // Accepted commands may change the machine, so the snapshot is compared only after a refusal.
    if (t.beeps > 0) {
        EXPECT_TRUE(Snapshot::Take() == before) << "a refused command changes nothing";
    }
    EXPECT_TRUE(boxes.isEmpty());
    EXPECT_FALSE(NivorForm1->focusWidget() && NivorForm1->focusWidget()->hasFocus())
        << "no button keeps the keyboard focus";
}

// The rules behind the rows: Start is refused only while running; loading refuses everything but
// Start; Reset and the dial go on only from a stop that may continue; Stop on a standing machine
// does nothing and does not beep.
INSTANTIATE_TEST_SUITE_P(
    Table, Transitions,
    ::testing::Values(
        Transition{Idle, Start, Loading, 0}, Transition{Loading, Start, Loading, 0},
        Transition{Running, Start, Running, 1}, Transition{MayContinue, Start, Loading, 0},
        Transition{MayNotContinue, Start, Loading, 0}, Transition{Loading, Stop, Loading, 1},
        Transition{Loading, Reset, Loading, 1}, Transition{Loading, Clear, Loading, 1},
        Transition{Loading, SingleEP, Loading, 1}, Transition{Loading, DialThree, Loading, 1},
        Transition{Running, Stop, MayContinue, 0}, Transition{Running, Clear, Running, 1},
        Transition{Running, SingleEP, Running, 1}, Transition{Running, Reset, Running, 1},
        Transition{Running, DialThree, Running, 1}, Transition{MayContinue, Reset, Running, 0},
        Transition{MayContinue, DialThree, Running, 0}, Transition{Idle, Reset, Idle, 1},
        Transition{Idle, DialThree, Idle, 1}, Transition{MayNotContinue, Reset, MayNotContinue, 1},
        Transition{MayNotContinue, DialThree, MayNotContinue, 1}, Transition{Idle, Stop, Idle, 0},
        Transition{MayContinue, Stop, MayContinue, 0},
        Transition{MayContinue, Clear, MayContinue, 0},
        Transition{MayNotContinue, Clear, MayNotContinue, 0},
        // Single E.P. leaves what the order leaves: the word after HI42's stop is the
        // letter-shift character, which is not an order.
        Transition{MayContinue, SingleEP, MayNotContinue, 0},
        Transition{MayNotContinue, SingleEP, MayNotContinue, 0}),
    [](const ::testing::TestParamInfo<Transition> &info) {
        std::ostringstream name;
        name << info.param;
        return name.str();
    });

TEST_F(RunControl, TimersAreMadeAsTheConsoleNeedsThem) {
    // A form of its own, because the fixture has stopped the shared form's timers and set the
    // interval of Timer2.
    TNivorForm form;
    EXPECT_TRUE(form.Timer1->isActive()) << "the run timer runs from the start";
    EXPECT_EQ(form.Timer1->interval(), 20);
    EXPECT_FALSE(form.Timer2->isActive());
    EXPECT_EQ(form.Timer2->interval(), 100);
}

TEST_F(RunControl, StartWithoutATapeAsksForOne) {
    NivorForm->buStartClick();
    EXPECT_EQ(boxes, QStringList{"Please load a program "});
    EXPECT_EQ(Beeps(), 1);
    EXPECT_EQ(Current(), Idle);
    // A tape window that was closed is no front tape: Start has no program.
    OpenTape(Fixture("hi42.txt"));
    // The window itself still lives in the fixture's list; only the question for the front tape
    // now finds none.
    front = nullptr;
    NivorForm->buStartClick();
    // The list gathers both refusals, one box for each.
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(Current(), Idle);
}

TEST_F(RunControl, StartClearsTheRegistersAndLeavesTheStoreAndTheTank) {
    STORE[900] = 1234;
    ACC[0] = 5;
    NivorSim::SCR = 77;
    NivorForm1->LT_UpDown->SetPosition(4);
    NivorDisply::SetStopLight(1);
    OpenTape(Fixture("hi42.txt"));
    // No loading tick is given, so everything checked below is the work of Start itself.
    NivorForm->buStartClick();
    EXPECT_EQ(STORE[900], 1234);
    EXPECT_EQ(ACC[0], 0);
    EXPECT_EQ(NivorSim::SCR, 0);
    EXPECT_EQ(NivorMain::LT, 4);
    // The dark lamp; a lit one is QColor(255, 0, 0).
    EXPECT_EQ(NivorForm1->shapeStopLight->BrushColor(), QColor(128, 0, 0));
    EXPECT_EQ(NivorInOut::TapeText, Fixture("hi42.txt")) << "the front tape is the reader's";
    EXPECT_EQ(NivorMain::TapeEditor, front);
    EXPECT_EQ(NivorMain::ORDERNUMBER, 0);
}

TEST_F(RunControl, FastLoadingPlacesTheWholeSetInOneTick) {
    OpenTape(Fixture("hi42.txt"));
    NivorForm->buStartClick();
    NivorForm->Timer2Timer();
    for (int n = 0; n < 41; ++n)
        EXPECT_EQ(STORE[n], NivorIOs::InitialOrder(2, n)) << n;
    EXPECT_FALSE(NivorForm->Timer2->isActive());
    // Fast loading shortens the period from the fixture's 100 ms.
    EXPECT_EQ(NivorForm->Timer2->interval(), 1);
    // The clock counts tenths of a millisecond, so the whole set is charged 100 ms here, as much
    // as a single word in real time.
    EXPECT_EQ(CLOCK, 1000);
    EXPECT_TRUE(RUNNING);
    EXPECT_EQ(NivorSim::SCR, 0);
    // The first word, T 0 F, has bit 12 set: its whole cell glows on the tube.
    const int bit12 = NivorDisply::TUBE_X - 12 * NivorDisply::DOT_PITCH;
    EXPECT_EQ(NivorForm1->tabulaRasa.pixel(bit12 - 1, NivorDisply::TUBE_Y), qRgb(0, 255, 0));
    RunToStop();
    EXPECT_EQ(NivorInOut::Paper.Text(), "HI42");
    EXPECT_EQ(NivorForm1->shapeStopLight->BrushColor(), QColor(255, 0, 0));
}

TEST_F(RunControl, RealTimeLoadingPlacesAWordATick) {
    NivorSettings::REALTIME = true;
    OpenTape(Fixture("nivor-io1.txt"));
    // The set must be chosen before Start, and its length decides the number of ticks below. The
    // next SetUp puts set 2 back.
    NivorSettings::IOS = 1;
    NivorForm->buStartClick();
    int ticks = 0;
    while (NivorForm->Timer2->isActive()) {
        NivorForm->Timer2Timer();
        ++ticks;
        // 1000 units are 100 ms, the same as the timer's interval, so the clock and the ticks keep
        // step.
        EXPECT_EQ(CLOCK, 1000 * ticks);
        EXPECT_EQ(NivorForm->Timer2->interval(), 100);
    }
    EXPECT_EQ(ticks, NivorIOs::InitialOrdersLength(1));
    EXPECT_TRUE(RUNNING);
}

TEST_F(RunControl, StopWhileLoadingBeepsAndTheProgramStillStarts) {
    OpenTape(Fixture("hi42.txt"));
    NivorForm->buStartClick();
    NivorForm->buStopClick();
    EXPECT_EQ(Beeps(), 1);
    // Presses Start a second time, which is accepted quietly while loading, then ticks until the
    // orders are in.
    StartAndLoad();
    EXPECT_TRUE(RUNNING);
}

TEST_F(RunControl, StopOrderThenResetOrTheDialGoesOn) {
    OpenTape(Fixture("dial.txt"));
    StartAndLoad();
    RunToStop();
    ASSERT_EQ(Current(), MayContinue);
    // The sequence control already points past the stop order, which is why going on does not meet
    // the same stop at once.
    EXPECT_EQ(NivorSim::SCR, 64 + 3);
    const int32_t acc = ACC[0];
    NivorForm->DoDial(3);
    // A unit of ACC[0] is 2^-16, so 3 at 2^-15 adds 3 x 2 = 6.
    EXPECT_EQ(ACC[0], acc + 6) << "three at 2^-15";
    EXPECT_EQ(Count("/Sounds/Dial.wav"), 1);
    EXPECT_EQ(NivorForm1->shapeStopLight->BrushColor(), QColor(128, 0, 0));
    RunToStop();
    EXPECT_EQ(NivorInOut::Paper.Text(), "3");
    // Reset goes on at the order after the stop, with nothing dialled.
    NivorForm->buResetClick();
    EXPECT_TRUE(RUNNING);
    // The program has come round to the same stop, so one tape serves for both ways of going on.
    EXPECT_EQ(NivorSim::SCR, 64 + 3);
    RunToStop();
    // Nothing was added this time, so a 0 is printed after the 3.
    EXPECT_EQ(NivorInOut::Paper.Text(), "30");
}

TEST_F(RunControl, ResetAfterTheEndOfTapeReadsANewFrontTapeFromItsStart) {
    OpenTape(Fixture("unfinished.txt"), QStringLiteral("unfinished"));
    StartAndLoad();
    RunToStop();
    EXPECT_EQ(boxes, QStringList{"End of input tape encountered"});
    EXPECT_EQ(STOP_REASON, StopReason::EndOfTape);
    // The same tape in front: the end again.
    NivorForm->buResetClick();
    RunToStop();
    // The reader still stands at the end of the same tape, so the box comes a second time.
    EXPECT_EQ(boxes.size(), 2);
    // Another tape in front: read from its first character.
    OpenTape(Fixture("hi42.txt"), QStringLiteral("hi42"));
    // Reset alone, without Start: the program already in the store goes on reading, now from the
    // new front tape.
    NivorForm->buResetClick();
    RunToStop();
    EXPECT_EQ(boxes.size(), 2);
    EXPECT_EQ(NivorInOut::Paper.Text(), "HI42");
    EXPECT_EQ(STOP_REASON, StopReason::StopOrder);
}

TEST_F(RunControl, AfterACodeThatIsNotAnOrderSingleEPObeysTheNextWord) {
    OpenTape(Fixture("empty-program.txt"));
    StartAndLoad();
    RunToStop();
    ASSERT_EQ(Current(), MayNotContinue);
    // SCRPREV holds the address of the word last obeyed, here the bad word at 64, so the next one
    // is 65.
    EXPECT_EQ(NivorSim::SCRPREV, 64);
    // The letter stands from bit 12 up and the address from bit 1 up, so 100 is shifted by one.
    STORE[65] = (Code('A') << 12) | (100 << 1); // A 100 F
    STORE[100] = 7;
    NivorForm->buSingleEPClick();
    EXPECT_EQ(NivorSim::SCRPREV, 65);
    EXPECT_EQ(ACC[0], 7);
    EXPECT_FALSE(RUNNING);
}

TEST_F(RunControl, ClearEmptiesStoreAndRegistersButKeepsTheClock) {
    OpenTape(Fixture("hi42.txt"));
    StartAndLoad();
    RunToStop();
    const int32_t clock = CLOCK;
    NivorForm->buClearClick();
    EXPECT_TRUE(std::all_of(std::begin(STORE), std::end(STORE), [](int32_t w) { return w == 0; }));
    EXPECT_EQ(ORDER, 0);
    EXPECT_EQ(CLOCK, clock);
    EXPECT_EQ(Current(), MayContinue) << "the run flags stay";
    const int bit12 = NivorDisply::TUBE_X - 12 * NivorDisply::DOT_PITCH;
    // The point that fast loading turns green is black once word 0 is cleared.
    EXPECT_EQ(NivorForm1->tabulaRasa.pixel(bit12 - 1, NivorDisply::TUBE_Y), qRgb(0, 0, 0));
}

TEST_F(RunControl, StopButtonRingsTheBellAndTheLampStaysOff) {
    OpenTape(Fixture("endless.txt"));
    StartAndLoad();
    NivorForm->Timer1Timer();
    NivorForm->buStopClick();
    EXPECT_EQ(Count("/Sounds/Bell.wav"), 1);
    EXPECT_EQ(STOP_REASON, StopReason::StopButton);
    // A stop order lights the lamp; the button rings the bell but leaves it dark.
    EXPECT_EQ(NivorForm1->shapeStopLight->BrushColor(), QColor(128, 0, 0));
}

TEST_F(RunControl, AnOutputOrderEndsTheBatch) {
    OpenTape(Fixture("print-loop.txt"));
    StartAndLoad();
    int ticks = 0;
    // Reads the tape up to the first printed letter; the limit keeps a failure from hanging the
    // test.
    while (NivorInOut::Paper.Text().empty() && ticks++ < 100)
        NivorForm->Timer1Timer();
    // One more letter a tick shows that the batch ends at the output order; a longer batch would
    // print several at once.
    for (int printed = 1; printed <= 5; ++printed) {
        EXPECT_EQ(NivorInOut::Paper.Text(), std::string(printed, 'A'));
        NivorForm->Timer1Timer();
    }
}

TEST_F(RunControl, PrintingRefreshesTheMenusOnceATick) {
    OpenTape(Fixture("print-loop.txt"));
    StartAndLoad();
    NivorForm->Timer1Timer(); // the clock leaves zero: the menus follow
    menuRefreshes = 0;
    for (int tick = 0; tick < 4; ++tick)
        NivorForm->Timer1Timer();
    // Each tick prints one letter, so four ticks give four refreshes.
    EXPECT_EQ(menuRefreshes, 4);
    NivorForm->buStopClick();
    NivorForm->Timer1Timer();
    EXPECT_EQ(menuRefreshes, 4) << "nothing printed, nothing to refresh";
}

// A program of 100 ordinary orders and a stop, placed straight in the store.
void PlaceHundredOrdersAndAStop() {
    // 100 orders at 15 clock units make 1500; the stop in word 100 adds 15, giving the 1515 the
    // pacing tests expect.
    for (int a = 0; a < 100; ++a)
        STORE[a] = Code('X') << 12; // does nothing, takes 1.5 ms
    STORE[100] = Code('Z') << 12;
    // No tape and no loading: the run starts at word 0.
    NivorSim::SCR = 0;
    StartRunning();
}

TEST_F(RunControl, RealTimeHoldsEachTickUntilTheWallClockCatchesUp) {
    NivorSettings::REALTIME = true;
    // Sets the pacing base afresh, now that real time is on and before the first order.
    NivorForm->InitializeRealtime();
    PlaceHundredOrdersAndAStop();
    const qint64 start = now;
    int ticks = 0;
    while (RUNNING) {
        NivorForm->Timer1Timer();
        ++ticks;
        // The first two ticks obey 50 orders each, 750 units a time; the third finds only the
        // stop, so the clock ends at 1515 and not at 2250.
        EXPECT_EQ(CLOCK, std::min(750 * ticks, 1515)) << ticks;
        // The tick ends as soon as the wall clock has caught up: within a millisecond.
        EXPECT_GE((now - start) * 10, CLOCK);
        // One millisecond less would not have been enough. With the check above this fixes the
        // wait to the least whole millisecond: 75, 150 and then 152 for 151.5.
        EXPECT_LT((now - start - 1) * 10, CLOCK);
    }
    EXPECT_EQ(ticks, 3) << "50 orders a tick in real time";
    EXPECT_EQ(CLOCK, 1515);
    EXPECT_EQ(now - start, 152);
}

TEST_F(RunControl, RealTimeGoesOnPacedAfterAWaitAtTheDial) {
    NivorSettings::REALTIME = true;
    OpenTape(Fixture("dial.txt"));
    StartAndLoad();
    RunToStop();
    // Both ways of leaving the stop must set the base anew, each after its own wait.
    for (const bool dial : {true, false}) {
        now += 60000; // a minute at the stop
        if (dial)
            NivorForm->DoDial(3);
        else
            NivorForm->buResetClick();
        // Taken after the command, so the minute at the stop is not in the measure. Were the old
        // base kept, the wall clock would be a minute ahead and the printing would not wait at
        // all.
        const qint64 start = now;
        const int32_t clock = CLOCK;
        RunToStop();
        EXPECT_GE((now - start) * 10, CLOCK - clock) << "the printing is paced, not caught up";
        EXPECT_GE(now - start, 151) << "a printed character takes 151.5 ms";
    }
}

TEST_F(RunControl, RealTimePacingReBasesAtMidnight) {
    now = 86400000 - 10; // ten milliseconds to midnight
    // Replaces the fixture's sleep with one whose time of day wraps to 0 at midnight, as a real
    // one does; TearDown restores the saved hook. The first tick's wait of 75 ms already crosses
    // midnight.
    NivorSeams::SleepMs = [this](int ms) {
        now = (now + ms) % 86400000;
        slept += ms;
    };
    NivorSettings::REALTIME = true;
    NivorForm->InitializeRealtime();
    PlaceHundredOrdersAndAStop();
    RunToStop();
    // The program takes 151.5 ms. Against the old base the time of day would seem to lie nearly a
    // day back, and the wait would last until it caught up.
    EXPECT_LT(slept, 200) << "the wait does not last a day";
    // RealStart is a fraction of a day, so the product is in milliseconds since midnight.
    EXPECT_LT(NivorMain::RealStart * 86400000, 1000) << "re-based after midnight";
    EXPECT_EQ(CLOCK, 1515);
}

TEST_F(RunControl, ZeroizeClockWhileRunningGoesOnWithoutAPause) {
    NivorSettings::REALTIME = true;
    OpenTape(Fixture("endless.txt"));
    StartAndLoad();
    // SCRPREV first reaches 64 when the program itself is entered, so the tape's reading is over.
    while (NivorSim::SCRPREV != 64) // the tape read, the program's loop reached
        NivorForm->Timer1Timer();
    NivorForm->ZeroizeClock();
    EXPECT_EQ(CLOCK, 0);
    const qint64 before = slept;
    NivorForm->Timer1Timer();
    EXPECT_EQ(CLOCK, 750);
    // 750 units are 75 ms. A base not moved along with the zeroed clock would give some other
    // wait.
    EXPECT_EQ(slept - before, 75) << "one batch of simulated time, no more";
    EXPECT_TRUE(RUNNING);
}

} // namespace
