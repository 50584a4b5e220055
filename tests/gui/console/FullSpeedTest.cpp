// The three speeds of the run timer: the same machine at each, Full Speed's long ticks
// that still end on the clock, and the period counted from when a tick was due.
#include "RunControlFixture.h"

#include "console/NivorDisply.h"
#include "console/TeleprinterView.h"

#include <QTextBlock>
#include <algorithm>

namespace {

using namespace NivorSim;

enum class Speed { Fast, RealTime, Full, SwitchedEveryTick };

const char *const SPEED_NAMES[] = {"fast", "real time", "Full Speed", "switched every tick"};

// As the option strip sets it: ticking Real Time re-bases the pacing.
void Choose(Speed speed) {
    NivorSettings::REALTIME = speed == Speed::RealTime;
    NivorSettings::FULLSPEED = speed == Speed::Full;
    if (NivorSettings::REALTIME)
        NivorForm->InitializeRealtime();
}

// What a run leaves that a user can see or hear.
struct Outcome {
    std::string paper;
    std::string shown; // the console's view of the paper
    std::vector<int32_t> store;
    std::vector<int32_t> registers;
    StopReason stop;
    bool resetEnabled;
    int32_t timeAfterLoading; // CLOCK units the orders took
    QStringList boxes;
    std::vector<std::string> sounds;
};

struct Tape {
    const char *file;
    std::vector<int> dialled; // dialled at each stop, one after the other
    StopReason stop;
};

std::ostream &operator<<(std::ostream &out, const Tape &tape) {
    return out << tape.file;
}

bool TeleprinterSound(const std::string &file) {
    for (const char *sound : {"/Sounds/Print.wav", "/Sounds/Space.wav", "/Sounds/C_return.wav",
                              "/Sounds/Linefeed.wav", "/Sounds/TeleprinterBell.wav"})
        if (file == sound)
            return true;
    return false;
}

class EverySpeed : public RunControl, public ::testing::WithParamInterface<Tape> {
  protected:
    Outcome Run(Speed speed) {
        InitialiseSimulator();
        CLOCK = 0;
        HALTED = false;
        RESET_ENABLED = false;
        NivorInOut::DiscardOutput();
        NivorInOut::InitialiseInOut();
        boxes.clear();
        sounds.clear();
        Choose(speed == Speed::SwitchedEveryTick ? Speed::Fast : speed);
        OpenTape(Fixture(GetParam().file));
        StartAndLoad();
        const int32_t loaded = CLOCK;
        int tick = 0;
        const auto runToStop = [&] {
            while (RUNNING && tick < 100000) {
                if (speed == Speed::SwitchedEveryTick)
                    Choose(static_cast<Speed>(tick % 3));
                NivorForm->Timer1Timer();
                ++tick;
            }
        };
        runToStop();
        for (int digit : GetParam().dialled) {
            NivorForm->DoDial(digit);
            runToStop();
        }
        return {NivorInOut::Paper.Text(),
                NivorForm1->memoNivorOutput->toPlainText().toStdString(),
                std::vector<int32_t>(std::begin(STORE), std::end(STORE)),
                {ACC[0], ACC[1], ACC[2], ACC[3], MPR[0], MPR[1], MPD[0], MPD[1], ORDER, SCR},
                STOP_REASON,
                RESET_ENABLED,
                CLOCK - loaded,
                boxes,
                sounds};
    }
};

// Full Speed changes when things are drawn, never what the machine does: the paper, the
// store, the registers, the stop, the messages and the time the orders took are those of
// the fast mode; only the teleprinter is silent.
TEST_P(EverySpeed, GivesTheSamePaperStoreAndStop) {
    NivorSound::TELEPRINTER_SOUND = true;
    const Outcome fast = Run(Speed::Fast);
    EXPECT_EQ(fast.stop, GetParam().stop);
    EXPECT_EQ(fast.shown, fast.paper);
    EXPECT_FALSE(RUNNING);
    for (Speed speed : {Speed::RealTime, Speed::Full, Speed::SwitchedEveryTick}) {
        SCOPED_TRACE(SPEED_NAMES[static_cast<int>(speed)]);
        const Outcome other = Run(speed);
        EXPECT_EQ(other.paper, fast.paper);
        EXPECT_EQ(other.shown, fast.shown);
        EXPECT_TRUE(other.store == fast.store);
        EXPECT_EQ(other.registers, fast.registers);
        EXPECT_EQ(other.stop, fast.stop);
        EXPECT_EQ(other.resetEnabled, fast.resetEnabled);
        EXPECT_EQ(other.timeAfterLoading, fast.timeAfterLoading);
        EXPECT_EQ(other.boxes, fast.boxes);
        if (speed == Speed::Full) {
            std::vector<std::string> heard = fast.sounds;
            heard.erase(std::remove_if(heard.begin(), heard.end(), TeleprinterSound), heard.end());
            EXPECT_EQ(other.sounds, heard);
        } else if (speed == Speed::RealTime) {
            EXPECT_EQ(other.sounds, fast.sounds);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tapes, EverySpeed,
    ::testing::Values(Tape{"squares.txt", {}, StopReason::StopOrder},
                      // 10 is the teleprinter's bell in figures: heard, not printed
                      Tape{"dial.txt", {3, 10, 7}, StopReason::StopOrder},
                      Tape{"illegal.txt", {}, StopReason::IllegalCharacter},
                      Tape{"unfinished.txt", {}, StopReason::EndOfTape}),
    [](const ::testing::TestParamInfo<Tape> &info) {
        std::string name = info.param.file;
        return name.substr(0, name.find_first_of(".-"));
    });

// An endless loop: a tick obeys orders until the clock has gone 15 ms on, leaves the
// picture showing the machine as it stands, and Stop takes effect before the next order.
TEST_F(RunControl, FullSpeedTicksEndOnTheClockAndStopActsAtTheNextTick) {
    NivorSettings::FULLSPEED = true;
    OpenTape(Fixture("endless.txt"));
    StartAndLoad();
    NivorForm->Timer1Timer(); // the tape read, the loop reached
    const int32_t before = CLOCK;
    const qint64 tickStart = steady;
    NivorForm->Timer1Timer();
    EXPECT_TRUE(RUNNING);
    EXPECT_GT((CLOCK - before) / 15, 200 * 50) << "far more than a batch of the fast mode";
    EXPECT_GE(steady - tickStart, 15) << "obeying until 15 ms have passed";
    EXPECT_LT(steady - tickStart, 20) << "and no longer";
    EXPECT_EQ(NivorDisply::ORDERPREV, static_cast<uint32_t>(ORDER));
    EXPECT_EQ(NivorDisply::SCRPREVPREV, static_cast<uint32_t>(SCRPREV));
    // The strips were forgotten at Start and drawn once since: the loop's address, 64,
    // lights bit 6 of the sequence control, bit 5 shows its zero.
    ASSERT_EQ(SCRPREV, 64);
    EXPECT_EQ(NivorForm1->tabulaRasa.pixel(NivorDisply::SCR_X - 6 * NivorDisply::DOT_PITCH + 1,
                                           NivorDisply::SCR_Y),
              qRgb(0, 255, 0));
    EXPECT_EQ(NivorForm1->tabulaRasa.pixel(NivorDisply::SCR_X - 5 * NivorDisply::DOT_PITCH + 1,
                                           NivorDisply::SCR_Y),
              qRgb(0, 0, 0));

    NivorForm->buStopClick();
    const int32_t stoppedAt = CLOCK;
    NivorForm->Timer1Timer();
    EXPECT_FALSE(RUNNING);
    EXPECT_EQ(CLOCK, stoppedAt) << "no order obeyed after Stop";
    EXPECT_EQ(STOP_REASON, StopReason::StopButton);
    NivorForm->buResetClick();
    EXPECT_TRUE(RUNNING);
}

// Output orders do not end a Full Speed batch: one tick prints thousands of characters,
// in order, on one line (its end kept), and refreshes the menus once.
TEST_F(RunControl, FullSpeedPrintsWithoutEndingTheBatch) {
    NivorSettings::FULLSPEED = true;
    OpenTape(Fixture("print-loop.txt"));
    StartAndLoad();
    NivorForm->Timer1Timer();
    menuRefreshes = 0;
    auto lastLine = [] { return NivorInOut::Paper.Line(NivorInOut::Paper.LineCount() - 1); };
    const std::size_t printed = lastLine().Length();
    NivorForm->Timer1Timer();
    EXPECT_GT(lastLine().Length() - printed, 1000u);
    const std::u32string held = lastLine().Text();
    EXPECT_EQ(held.find_first_not_of(U'A'), std::u32string::npos) << "A for ever, on one line";
    EXPECT_LE(held.size(), TeleprinterPaper::TAIL_LINE_CHARACTERS);
    // The view shows the paper, the long line in rows.
    std::string text = NivorInOut::Paper.Text();
    text.erase(std::remove(text.begin(), text.end(), '\n'), text.end());
    const QStringList rows = NivorForm1->memoNivorOutput->toPlainText().split(QLatin1Char('\n'));
    EXPECT_EQ(rows.join(QString()).toStdString(), text);
    for (const QString &row : rows)
        EXPECT_LE(row.size(), TeleprinterView::ROW_LENGTH);
    EXPECT_EQ(menuRefreshes, 1);
}

// A program printing more lines in a few ticks than the paper keeps: the oldest go at every
// tick, and the view, which takes some milliseconds to show the whole paper afresh, does so
// at most every 100 ms, at the start of a tick, and in the ticks between only notes what
// printed. What it shows is never much older than that, and once the machine stops it shows
// the paper as it stands.
TEST_F(RunControl, FullSpeedShowsAPaperOfManyLinesWholeAtMostEveryTenthOfASecond) {
    NivorSettings::FULLSPEED = true;
    OpenTape(Fixture("print-lines.txt"));
    StartAndLoad();
    const TeleprinterView *view = NivorForm1->memoNivorOutput;
    // Only the whole paper shown afresh changes the first line, which says what went.
    QString firstLine = view->document()->firstBlock().text();
    std::vector<qint64> shownWholeAt;
    bool waited = false;
    for (int tick = 0; tick < 60; ++tick) {
        const qint64 start = steady;
        NivorForm->Timer1Timer();
        waited = waited || view->WholePaperWaiting();
        if (view->document()->firstBlock().text() != firstLine) {
            firstLine = view->document()->firstBlock().text();
            shownWholeAt.push_back(start);
        }
    }
    ASSERT_TRUE(RUNNING);
    EXPECT_GT(NivorInOut::Paper.DroppedLines(), 0);
    EXPECT_TRUE(waited);
    ASSERT_GE(shownWholeAt.size(), 5u);
    for (std::size_t i = 1; i < shownWholeAt.size(); ++i) {
        const qint64 apart = shownWholeAt[i] - shownWholeAt[i - 1];
        EXPECT_GE(apart, 100) << "at most every 100 ms";
        EXPECT_LT(apart, 100 + 2 * 20) << "and no later than the tick after";
    }
    NivorForm->buStopClick();
    NivorForm->Timer1Timer();
    EXPECT_FALSE(view->WholePaperWaiting());
    EXPECT_EQ(view->toPlainText().toStdString(), NivorInOut::Paper.Text());
}

// The run timer is restarted with what is left of its 20 ms, counted from when the tick
// was due: a tick's own work and a late start (up to five periods, a busy computer) are
// taken from the period, while a tick held for long, by a reader's message box, starts a
// new period rather than a burst.
TEST_F(RunControl, TheRunTimerCountsItsPeriodFromWhenTheTickWasDue) {
    steadyStep = 0;
    NivorForm->Timer1->start();
    const qint64 start = steady;
    struct Step {
        qint64 at;
        qint64 perReading;
        int interval;
        const char *why;
    };
    for (const Step &step :
         {Step{start, 0, 20, "a first tick"}, Step{start + 22, 0, 18, "two milliseconds late"},
          Step{start + 100, 0, 0, "sixty milliseconds late: the next at once"},
          Step{start + 5000, 0, 20, "held by a message box"},
          Step{start + 5017, 3, 17, "three milliseconds of work"}}) {
        steady = step.at;
        steadyStep = step.perReading;
        NivorForm->Timer1Timer();
        EXPECT_TRUE(NivorForm->Timer1->isActive()) << step.why;
        EXPECT_EQ(NivorForm->Timer1->interval(), step.interval) << step.why;
    }
    NivorForm->Timer1->stop();
}

} // namespace
