// Sound effects: which switches let which sound be heard, the pauses, and the player.
#include "MachineFixture.h"

#include <chrono>
#include <cstdio>
#include <fstream>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

using namespace NivorSound;

namespace {

struct SwitchCase {
    soundType type;
    const char *file; // the file played when every switch is on
    bool needsTeleprinterSound;
    bool needsStopBell;
};

// Names the case in the test's name.
std::ostream &operator<<(std::ostream &out, const SwitchCase &c) {
    return out << "type " << static_cast<int>(c.type);
}

class Switches : public MachineTest, public ::testing::WithParamInterface<SwitchCase> {};

TEST_P(Switches, DecideWhatIsHeardAndHowLongItHolds) {
    const SwitchCase &c = GetParam();
    EXPECT_EQ(SoundFile(c.type),
              std::string(c.file).empty() ? "" : std::string("/Sounds/") + c.file);
    for (int mask = 0; mask < 8; ++mask) {
        SOUND = mask & 1;
        TELEPRINTER_SOUND = mask & 2;
        STOP_BELL = mask & 4;
        started.clear();
        pauses.clear();
        PlayNivorSound(c.type);
        const bool heard = SOUND && std::string(c.file) != "" &&
                           (!c.needsTeleprinterSound || TELEPRINTER_SOUND) &&
                           (!c.needsStopBell || STOP_BELL);
        if (heard)
            EXPECT_EQ(started, std::vector<std::string>{"/res/Sounds/" + std::string(c.file)});
        else
            EXPECT_TRUE(started.empty()) << "switches " << mask;
        std::vector<int> expectedPauses;
        if (heard && c.type == dial)
            expectedPauses.push_back(1000);
        if (heard && TELEPRINTER_SOUND)
            expectedPauses.push_back(100);
        EXPECT_EQ(pauses, expectedPauses) << "switches " << mask;
    }
}

INSTANTIATE_TEST_SUITE_P(
    Types, Switches,
    ::testing::Values(
        SwitchCase{beeep, "Beep.wav", false, false}, SwitchCase{dial, "Dial.wav", false, false},
        SwitchCase{prnt, "Print.wav", true, false}, SwitchCase{space, "Space.wav", true, false},
        SwitchCase{LF, "Linefeed.wav", true, false}, SwitchCase{CR, "C_return.wav", true, false},
        SwitchCase{spare, "", false, false}, SwitchCase{bell, "Bell.wav", false, true},
        SwitchCase{tick, "", false, false},
        SwitchCase{teleprinterBell, "TeleprinterBell.wav", false, false}),
    PrintedName());

// A program that rings the bell for ever rings one bell after another: none is started
// while the last still sounds, however many the program asks for meanwhile.
TEST_F(MachineTest, OneBellSoundsAtATime) {
    RESOURCES = NIVOR_RESOURCES;
    ASSERT_EQ(WavMilliseconds(RESOURCES + "/Sounds/TeleprinterBell.wav", -1), 300);
    EXPECT_EQ(WavMilliseconds(RESOURCES + "/Sounds/Bell.wav", -1), 400);
    EXPECT_EQ(WavMilliseconds("/no/such.wav", -1), -1);
    STOP_BELL = true;
    long long now = 0;
    NivorSound::SteadyMs = [&now] { return now; };
    for (now = 0; now < 3000; now += 20) // a bell asked for at every tick for three seconds
        PlayNivorSound(teleprinterBell);
    EXPECT_EQ(started.size(), 3000u / 300) << "each one when the last has ended";
    started.clear();
    now = 3000;
    PlayNivorSound(teleprinterBell);
    now = 3100;
    PlayNivorSound(bell);
    PlayNivorSound(beeep);
    EXPECT_EQ(started, (std::vector<std::string>{RESOURCES + "/Sounds/TeleprinterBell.wav",
                                                 RESOURCES + "/Sounds/Beep.wav"}))
        << "the stop bell waits for the teleprinter's; other sounds do not";
    now = 3300;
    PlayNivorSound(bell);
    EXPECT_EQ(started.back(), RESOURCES + "/Sounds/Bell.wav");
}

TEST(Player, TakesThePathAsOneArgument) {
    const std::string path = "/Applications/Nivor Simulator/Resources/Sounds/Bell.wav";
#ifdef __APPLE__
    EXPECT_EQ(PlayerCommand(path), (std::vector<std::string>{"afplay", path}));
#else
    EXPECT_EQ(PlayerCommand(path), (std::vector<std::string>{"aplay", "-q", path}));
#endif
}

TEST(Player, StartsWithoutWaitingAndLeavesNoChild) {
    char folder[] = "/tmp/nivor sound XXXXXX";
    ASSERT_NE(mkdtemp(folder), nullptr);
    const std::string file = std::string(folder) + "/played 'it'.txt";
    // No shell: the blanks and quotes of the path reach the program as they are.
    StartDetachedProcess({"touch", file});
    struct stat info;
    bool made = false;
    for (int k = 0; k < 500 && !made; ++k) {
        made = stat(file.c_str(), &info) == 0;
        if (!made)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_TRUE(made);
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1) << "no child of ours is left to reap";
    StartDetachedProcess({"/no/such/player", file}); // silently not heard
    EXPECT_EQ(waitpid(-1, nullptr, WNOHANG), -1);
    std::remove(file.c_str());
    rmdir(folder);
}

} // namespace
