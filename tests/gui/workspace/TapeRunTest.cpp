// A tape file run in the window (opened, started, run by the console's timers) and by
// nivor-run gives the same paper, the same reader messages and the same end.
#include "WorkspaceFixture.h"

#include "cli/NivorRun.h"
#include "console/NivorMain.h"
#include "console/NivorMain1.h"

#include <QTimer>
#include <sstream>

namespace {

struct TapeCase {
    const char *file;
    int ios;
    const char *dial; // digits dialled at successive stops, 0 dialling ten
};

std::ostream &operator<<(std::ostream &out, const TapeCase &c) {
    std::string name = c.file;
    for (char &ch : name)
        if (!std::isalnum(static_cast<unsigned char>(ch)))
            ch = '_';
    return out << name;
}

class WindowAndRunner : public Workspace, public ::testing::WithParamInterface<TapeCase> {
  protected:
    void TearDown() override {
        NivorSettings::IOS = 2;
        Workspace::TearDown();
    }

    // As a user runs it: Clear, Start, the loading and run timers, the dial at each stop.
    void RunInTheWindow(const TapeCase &c) {
        NivorForm->Timer1->stop();
        NivorSettings::IOS = c.ios;
        NivorForm->buClearClick();
        NivorInOut::InitialiseInOut();
        NivorInOut::DiscardOutput();
        NivorForm->buStartClick();
        while (NivorForm->Timer2->isActive())
            NivorForm->Timer2Timer();
        for (const char *digit = c.dial;; ++digit) {
            for (int tick = 0; NivorSim::RUNNING && tick < 100000; ++tick)
                NivorForm->Timer1Timer();
            if (!*digit || NivorSim::STOP_REASON != NivorSim::StopReason::StopOrder)
                break;
            NivorForm->DoDial(*digit == '0' ? 10 : *digit - '0');
        }
    }
};

TEST_P(WindowAndRunner, GiveTheSamePaperMessagesAndEnd) {
    const TapeCase &c = GetParam();
    const QString path = QStringLiteral(NIVOR_FIXTURES "/") + QString::fromLatin1(c.file);
    ASSERT_NE(Open(path), nullptr);
    RunInTheWindow(c);
    const std::string windowPaper = NivorInOut::Paper.Text();
    const NivorSim::StopReason windowEnd = NivorSim::STOP_REASON;
    EXPECT_FALSE(NivorSim::RUNNING) << "the tape stops in the window";

    std::string tape, error;
    ASSERT_TRUE(NivorRun::ReadTapeFile(path.toStdString(), tape, error)) << error;
    NivorRun::RunOptions options;
    options.ios = c.ios;
    options.dial = c.dial;
    std::ostringstream messages, trace;
    NivorRun::RunTape(tape, options, messages, trace);
    NivorMain::MenusStale = false;
    InstallMachineHooks(); // the runner left the machine without the console's hooks

    EXPECT_EQ(windowPaper, NivorInOut::Paper.Text());
    EXPECT_EQ(windowEnd, NivorSim::STOP_REASON);
    // The reader's messages, each shown as the console shows it: a byte a character.
    std::string runnerMessages = messages.str();
    runnerMessages.erase(runnerMessages.find("nivor-run:"));
    QString shown;
    for (const QString &box : errors)
        shown += box + QLatin1Char('\n');
    EXPECT_EQ(shown, QString::fromLatin1(runnerMessages.c_str()));
}

INSTANTIATE_TEST_SUITE_P(
    Fixtures, WindowAndRunner,
    ::testing::Values(TapeCase{"hi42.txt", 2, ""}, TapeCase{"squares.txt", 2, ""},
                      TapeCase{"nivor-io1.txt", 1, ""}, TapeCase{"dial.txt", 2, "3190"},
                      TapeCase{"illegal.txt", 2, ""}, TapeCase{"unfinished.txt", 2, ""},
                      TapeCase{"empty-program.txt", 2, ""}, TapeCase{"hi42-crlf-bom.txt", 2, ""},
                      TapeCase{"latin1-illegal.txt", 2, ""},
                      TapeCase{"utf8-illegal-cr.txt", 2, ""}),
    [](const ::testing::TestParamInfo<TapeCase> &info) {
        std::ostringstream name;
        name << info.param;
        return name.str();
    });

} // namespace
