// Going back in time in the window: Nivor > Step Back, Run Back and Go to Order put the
// machine, the console, the paper, the reader's line and the store window where a fresh run
// stopped after as many orders stands; going forward again gives the run that happened.
#include "WorkspaceFixture.h"

#include "cli/NivorRun.h"
#include "console/GoToOrderDialog.h"
#include "console/NivorMain.h"
#include "console/NivorMain1.h"
#include "console/StoreWindow.h"
#include "console/TimeTravel.h"
#include "simulator/NivorDebug.h"
#include "simulator/NivorProvenance.h"
#include "simulator/NivorTimeline.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStatusBar>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <map>
#include <sstream>

namespace {

const QString TAPES = QStringLiteral(NIVOR_TAPES "/");
const QString LESSON_12 = TAPES + "Tutorial/Lesson 12 Debugger.txt";
const QString PRIMES = TAPES + "Samples/Primes.txt"; // 67,240 orders: past the first checkpoint

// What a moment of the machine is, as text, so that a difference reads at a glance.
std::string Moment() {
    using namespace NivorSim;
    std::ostringstream out;
    out << "acc " << ACC[0] << ' ' << ACC[1] << ' ' << ACC[2] << ' ' << ACC[3] << "\nmpr " << MPR[0]
        << ' ' << MPR[1] << " mpd " << MPD[0] << ' ' << MPD[1] << "\norder " << ORDER << " scr "
        << SCR << " scrprev " << SCRPREV << " lastch " << LASTCH << " clock " << CLOCK
        << "\nreader " << NivorInOut::TapePos << ' ' << NivorInOut::TapeLine << " shift "
        << NivorInOut::ShiftOffset << "\n";
    for (int address = 0; address < STORE_SIZE; ++address)
        if (STORE[address] != 0)
            out << address << ':' << STORE[address] << (address % 8 == 7 ? '\n' : ' ');
    out << "\npaper\n" << NivorInOut::Paper.Text();
    return out.str();
}

class GoingBack : public Workspace {
  protected:
    void SetUp() override {
        Workspace::SetUp();
        NivorForm->Timer1->stop();
    }
    void TearDown() override {
        if (StoreWindow)
            StoreWindow->close();
        NivorDebug::RemoveAll();
        NivorSim::RUNNING = false;
        NivorTimeline::Forget();
        NivorSettings::FULLSPEED = false;
        Workspace::TearDown();
    }

    // A fresh run of the tape stopped after n orders (n > 0), as nivor-run --max-orders n
    // leaves it.
    static std::string FreshRun(const QString &path, std::uint64_t n) {
        std::string tape, error;
        EXPECT_TRUE(NivorRun::ReadTapeFile(path.toStdString(), tape, error)) << error;
        NivorRun::RunOptions options;
        options.maxOrders = n;
        std::ostringstream messages, trace;
        NivorRun::RunTape(tape, options, messages, trace);
        std::string moment = Moment();
        InstallMachineHooks();     // the runner left the machine without the console's hooks
        NivorSim::RUNNING = false; // and running on, at its order limit
        return moment;
    }

    // As a user runs it: Clear, the clock zeroed, Start, the timers until the machine stops.
    TfmEdit *StartInTheWindow(const QString &path) {
        TfmEdit *W = Open(path);
        EXPECT_NE(W, nullptr);
        NivorForm->buClearClick();
        NivorInOut::InitialiseInOut(); // the teleprinter's shift as the runner starts it
        NivorInOut::DiscardOutput();
        NivorForm->ZeroizeClock();
        NivorForm->buStartClick();
        while (NivorForm->Timer2->isActive())
            NivorForm->Timer2Timer();
        return W;
    }
    static void RunOn() {
        for (int tick = 0; NivorSim::RUNNING && tick < 100000; ++tick)
            NivorForm->Timer1Timer();
        ASSERT_FALSE(NivorSim::RUNNING);
    }

    QString Status() const { return fmMain->StatusBar->currentMessage(); }
    static QString Shown() { return NivorForm1->memoNivorOutput->toPlainText(); }
    static QString PaperText() { return QString::fromStdString(NivorInOut::Paper.Text()); }
    static bool StopLightLit() {
        return NivorForm1->shapeStopLight->BrushColor() == QColor(255, 0, 0);
    }

    // Go to Order ... with text typed into its dialog and OK pressed.
    void GoToOrderTyped(const QString &text) {
        NivorSeams::ExecDialog = [&](QDialog *dialog) {
            auto *goTo = dynamic_cast<TGoToOrderDialog *>(dialog);
            EXPECT_NE(goTo, nullptr);
            if (!goTo)
                return 0;
            goTo->OrderEdit->setText(text);
            goTo->accept();
            return goTo->result();
        };
        fmMain->miNivorGoToOrder->trigger();
        NivorSeams::ExecDialog = [](QDialog *) { return 0; };
    }
};

TEST_F(GoingBack, TheNivorMenuGoesBackWithKeysOfItsOwn) {
    const std::map<QAction *, QString> items = {
        {fmMain->miNivorStepBack, "Step Back"},
        {fmMain->miNivorRunBack, "Run Back"},
        {fmMain->miNivorGoToOrder, "Go to Order ..."},
        {fmMain->miNivorSaveState, "Save Machine State ..."},
        {fmMain->miNivorLoadState, "Load Machine State ..."}};
    for (const auto &[item, caption] : items) {
        EXPECT_TRUE(fmMain->miNivor->actions().contains(item)) << caption.toStdString();
        EXPECT_EQ(Workspace::Shown(item->text()), caption);
        EXPECT_FALSE(item->shortcut().isEmpty()) << caption.toStdString();
    }
}

// Every moment of the run, on a short tape and on one past the first checkpoint, is the
// moment a fresh run stopped there shows, word for word, the paper too.
TEST_F(GoingBack, GoToOrderPutsTheMachineWhereAFreshRunStops) {
    for (const QString &path : {LESSON_12, PRIMES}) {
        std::map<std::uint64_t, std::string> fresh;
        const std::uint64_t end = path == LESSON_12 ? 790 : 67240;
        for (std::uint64_t n : {std::uint64_t(1), end / 3, end / 2 + 7, end - 1, end})
            fresh[n] = FreshRun(path, n);

        StartInTheWindow(path);
        RunOn();
        ASSERT_EQ(NivorTimeline::Furthest(), end) << "the runner counts as the window does";
        const std::string uninterrupted = Moment();
        for (auto it = fresh.rbegin(); it != fresh.rend(); ++it) {
            GoToOrderTyped(TimeTravel::Count(it->first));
            ASSERT_EQ(NivorTimeline::Now(), it->first) << errors.join('\n').toStdString();
            EXPECT_EQ(Moment(), it->second) << "after " << it->first << " orders";
            EXPECT_EQ(Shown(), PaperText()) << "the panel shows the paper";
            EXPECT_EQ(Status().left(6 + TimeTravel::Count(it->first).size()),
                      "Order " + TimeTravel::Count(it->first));
        }
        EXPECT_EQ(errors, QStringList());
        // Going forward again: Reset runs on to the end, the same end.
        fmMain->miReset->trigger();
        RunOn();
        EXPECT_EQ(Moment(), uninterrupted);
        EXPECT_EQ(Shown(), PaperText());
        fmMain->miFileCloseClick();
    }
}

TEST_F(GoingBack, StepBackUndoesSingleEPAndTheStopLightFollows) {
    StartInTheWindow(LESSON_12);
    RunOn();
    ASSERT_EQ(NivorSim::STOP_REASON, NivorSim::StopReason::StopOrder);
    EXPECT_TRUE(StopLightLit());
    const std::string atTheStop = Moment();
    const std::uint64_t end = NivorTimeline::Now();
    std::vector<std::string> moments; // after end - 1, end - 2, ...
    for (int step = 1; step <= 20; ++step) {
        fmMain->miNivorStepBack->trigger();
        ASSERT_EQ(NivorTimeline::Now(), end - step);
        moments.push_back(Moment());
        EXPECT_FALSE(StopLightLit()) << "no stop order stopped the run there";
        EXPECT_EQ(Status(),
                  "Order " + TimeTravel::Count(end - step) + " of " + TimeTravel::Count(end));
        if (step == 3) { // before the carriage return and the line feed
            EXPECT_EQ(Shown(), "1 3 5");
        }
    }
    EXPECT_EQ(Shown(), "1") << "two times round the loop back";
    for (int step = 19; step >= 1; --step) {
        fmMain->miSingleEP->trigger();
        EXPECT_EQ(Moment(), moments[step - 1]) << step << " back";
    }
    fmMain->miSingleEP->trigger();
    EXPECT_EQ(Moment(), atTheStop);
    EXPECT_TRUE(StopLightLit());
    EXPECT_EQ(Shown(), "1 3 5\n") << "they come back as the run is repeated";
}

TEST_F(GoingBack, RunBackStopsWhereABreakpointWouldHave) {
    StartInTheWindow(LESSON_12);
    RunOn();
    NivorDebug::SetBreakpoint(69, true);
    fmMain->miNivorRunBack->trigger();
    EXPECT_EQ(NivorSim::SCR, 69);
    EXPECT_EQ(Shown(), "1 3 5") << "the last time round the loop";
    EXPECT_EQ(Status(), "Order 783 of 790: stopped at breakpoint 69");
    EXPECT_TRUE(StopLightLit());
    fmMain->miNivorRunBack->trigger();
    EXPECT_EQ(NivorSim::SCR, 69);
    EXPECT_EQ(Shown(), "1 3");
    NivorDebug::RemoveAll();
    fmMain->miNivorRunBack->trigger();
    EXPECT_EQ(NivorTimeline::Now(), NivorTimeline::First()) << "with nothing set, to the start";
    EXPECT_EQ(Shown(), "");
}

// A number that names no moment of the run is told, and the machine stays where it is.
TEST_F(GoingBack, GoToOrderSaysWhatIsWrongWithTheNumber) {
    StartInTheWindow(LESSON_12);
    RunOn();
    const std::string before = Moment();
    const struct {
        const char *typed;
        const char *message;
    } cases[] = {
        {"", "Type the number of orders since Start, from 0 to 790."},
        {"abc", "\"abc\" is not an order number: type a whole number of orders since Start, "
                "from 0 to 790."},
        {"12.5", "\"12.5\" is not an order number: type a whole number of orders since Start, "
                 "from 0 to 790."},
        {"-3", "\"-3\" is below the run's start: type a number of orders since Start, from 0 "
               "to 790."},
        {"791", "The run has gone 790 orders since Start, not 791: type a number from 0 to 790."},
        {"99999999999999999999999", "The run has gone 790 orders since Start, not "
                                    "99999999999999999999999: type a number from 0 to 790."},
    };
    for (const auto &c : cases) {
        errors.clear();
        GoToOrderTyped(QString::fromUtf8(c.typed));
        EXPECT_EQ(errors, QStringList{QString::fromUtf8(c.message)}) << c.typed;
        EXPECT_EQ(Moment(), before) << c.typed;
    }
    errors.clear();
    GoToOrderTyped(QStringLiteral(" 1 00 "));
    EXPECT_EQ(NivorTimeline::Now(), 100u) << "blanks and commas between the digits are read";
    EXPECT_EQ(errors, QStringList());
}

TEST_F(GoingBack, NothingMovesWhileTheMachineRunsOrBeforeARun) {
    NivorTimeline::Forget();
    fmMain->miNivorGoToOrder->trigger();
    EXPECT_EQ(errors.size(), 1);
    fmMain->miNivorStepBack->trigger();
    fmMain->miNivorRunBack->trigger();
    EXPECT_EQ(Beeps(), 3);
    StartInTheWindow(LESSON_12);
    NivorForm->Timer1Timer();
    ASSERT_TRUE(NivorSim::RUNNING);
    const std::uint64_t now = NivorTimeline::Now();
    fmMain->miNivorStepBack->trigger();
    fmMain->miNivorRunBack->trigger();
    fmMain->miNivorGoToOrder->trigger();
    EXPECT_EQ(NivorTimeline::Now(), now);
    EXPECT_EQ(Beeps(), 6);
    EXPECT_EQ(errors.size(), 1);
}

// The reader's line in its tape window is the line it read last at that moment.
TEST_F(GoingBack, TheTapeWindowMarksTheReadersLineOfTheMoment) {
    std::map<std::uint64_t, int> lines;
    for (std::uint64_t n : {50, 200, 400}) {
        FreshRun(LESSON_12, n);
        lines[n] = NivorInOut::TapeLine + 1;
    }
    TfmEdit *W = StartInTheWindow(LESSON_12);
    RunOn();
    const int lastLine = W->EditMemo->ReaderLine();
    for (const auto &[n, line] : lines) {
        TimeTravel::GoToOrder(n);
        EXPECT_EQ(W->EditMemo->ReaderLine(), line) << "after " << n << " orders";
    }
    TimeTravel::GoToOrder(NivorTimeline::Furthest());
    EXPECT_EQ(W->EditMemo->ReaderLine(), lastLine);
}

TEST_F(GoingBack, TheStoreWindowSaysWhereAndItsHistoryGoesBackToAnOrder) {
    ShowStoreWindow();
    StoreWindow->cbKeepHistory->setChecked(true);
    StartInTheWindow(LESSON_12);
    RunOn();
    StoreWindow->Follow();
    EXPECT_EQ(StoreWindow->laPosition->text(), "Order 790 of 790");
    const int rows = StoreWindow->History->rowCount();
    ASSERT_GT(rows, 10);
    const QModelIndex row = StoreWindow->History->index(rows - 11, 0);
    const QString address = row.data().toString();
    emit StoreWindow->HistoryTable->doubleClicked(row);
    EXPECT_EQ(NivorTimeline::Now(), 780u) << "ten orders before the last";
    EXPECT_EQ(StoreWindow->laPosition->text(), "Order 780 of 790");
    EXPECT_EQ(QString::number(NivorSim::SCRPREV), address) << "that order was the last obeyed";
    EXPECT_EQ(StoreWindow->History->rowCount(), rows - 10) << "the history ends at the moment";
}

// A state saved and loaded again puts the machine where it stood, after another run in
// between; Reset goes on from there to the end of the run never interrupted.
TEST_F(GoingBack, ASavedStateLoadsBackAndItsRunGoesOn) {
    StartInTheWindow(LESSON_12);
    RunOn();
    const std::string atTheEnd = Moment();
    TimeTravel::GoToOrder(400);
    const std::string at400 = Moment();
    // A word's line left over from a longer tape read before, as the store keeps it.
    NivorProvenance::LINE_OF[600] = 5000;
    const QString path = folder.filePath("state.json");
    savePaths << path;
    fmMain->miNivorSaveState->trigger();
    ASSERT_EQ(errors, QStringList());
    ASSERT_EQ(proposals.size(), 1);
    EXPECT_EQ(proposals.first(), "Lesson 12 Debugger at order 400.json");

    NivorForm->buClearClick();
    NivorForm->buStartClick();
    while (NivorForm->Timer2->isActive())
        NivorForm->Timer2Timer();
    NivorForm->Timer1Timer();
    NivorForm->buStopClick();
    openPaths << path;
    fmMain->miNivorLoadState->trigger();
    ASSERT_EQ(errors, QStringList());
    EXPECT_EQ(Moment(), at400);
    EXPECT_EQ(Shown(), PaperText());
    EXPECT_EQ(Status(), "Order 400 of 400");
    fmMain->miReset->trigger();
    RunOn();
    EXPECT_EQ(Moment(), atTheEnd);
    EXPECT_EQ(Shown(), "1 3 5\n");
}

// A file that is no state this program wrote, or one made from another tape, is refused
// with the reason, and nothing changes.
TEST_F(GoingBack, AStateThatCannotBeLoadedIsRefusedAndChangesNothing) {
    StartInTheWindow(LESSON_12);
    RunOn();
    const QString good = folder.filePath("good.json");
    savePaths << good;
    fmMain->miNivorSaveState->trigger();
    const QByteArray saved = ReadFile(good);
    ASSERT_TRUE(saved.startsWith("{")) << saved.left(100).toStdString();
    TimeTravel::GoToOrder(300);
    const std::string before = Moment();

    QByteArray wrongStore = saved;
    wrongStore.replace("\"store\"", "\"stor\"");
    QByteArray hugeClock = saved;
    const int clock = hugeClock.indexOf("\"clock\"");
    ASSERT_GE(clock, 0);
    hugeClock.insert(hugeClock.indexOf(':', clock) + 1, "99999999999999999999");
    const struct {
        const char *name;
        QString path;
        const char *reason;
    } cases[] = {
        {"missing", folder.filePath("nothing here.json"), "Cannot read file "},
        {"folder", folder.path(), "Cannot read file "},
        {"text", WriteFile("text.json", "Hello, machine\n"), "is not a machine state"},
        {"empty", WriteFile("empty.json", ""), "is not a machine state"},
        {"cut short", WriteFile("short.json", saved.left(saved.size() / 2)),
         "is not a machine state"},
        {"a key renamed", WriteFile("renamed.json", wrongStore), "is not a machine state"},
        {"a number too large", WriteFile("huge.json", hugeClock), "is not a machine state"},
        {"binary", WriteFile("binary.json", QByteArray("{\0\xff\xfe\"store\":[", 12)),
         "is not a machine state"},
    };
    for (const auto &c : cases) {
        errors.clear();
        openPaths << c.path;
        fmMain->miNivorLoadState->trigger();
        ASSERT_EQ(errors.size(), 1) << c.name;
        EXPECT_TRUE(errors.first().contains(QLatin1String(c.reason)))
            << c.name << ": " << errors.first().toStdString();
        EXPECT_TRUE(errors.first().contains(c.path)) << c.name;
        EXPECT_EQ(Moment(), before) << c.name;
        EXPECT_EQ(NivorTimeline::Now(), 300u) << c.name;
    }

    errors.clear();
    Open(TAPES + "Samples/Hello.txt");
    openPaths << good;
    fmMain->miNivorLoadState->trigger();
    EXPECT_EQ(errors, QStringList{good + " was made from another tape than \"Hello\", the "
                                         "tape in front: bring the tape it was made from to the "
                                         "front, as it was then, and load it again."});
    EXPECT_EQ(Moment(), before);
}

} // namespace
