// A fresh machine for every test: state cleared, hooks recording instead of acting, and no
// sound player ever started.
#pragma once

#include "simulator/NivorInOut.h"
#include "simulator/NivorSim.h"
#include "simulator/NivorSound.h"

#include <gtest/gtest.h>

#include <cctype>

#include <string>
#include <vector>

class MachineTest : public ::testing::Test {
  protected:
    void SetUp() override {
        NivorSim::RemoveHooks();
        NivorSim::SetStopLight = [this](int state) { stopLights.push_back(state); };
        NivorInOut::ShowErrorMessage = [this](const std::string &m) { messages.push_back(m); };
        NivorInOut::UpdateMenus = [this] { ++menuUpdates; };
        NivorSound::StartProcess = [this](const std::vector<std::string> &argv) {
            started.push_back(argv.back());
        };
        NivorSound::Pause = [this](int ms) { pauses.push_back(ms); };
        // Each look at the clock a second after the last, in this test and the ones before it
        // in the same process: no bell still sounds when the next is rung, unless a test
        // turns the clock itself.
        savedSteadyMs = NivorSound::SteadyMs;
        NivorSound::SteadyMs = [] { return soundClock += 1000; };
        NivorSound::SOUND = true;
        NivorSound::TELEPRINTER_SOUND = false;
        NivorSound::STOP_BELL = false;
        NivorSound::RESOURCES = "/res";

        NivorSim::InitialiseSimulator();
        NivorSim::CLOCK = 0;
        NivorSim::HALTED = false;
        NivorSim::RESET_ENABLED = false;
        NivorInOut::InitialiseInOut();
        NivorInOut::LITERAL_OUTPUT = false;
        NivorInOut::IGNORE_CASE = true;
        NivorInOut::TapeText.clear();
        NivorInOut::ResetInput();
        NivorInOut::DiscardOutput();
        menuUpdates = 0;
    }

    void TearDown() override {
        NivorSim::RemoveHooks();
        NivorSound::StartProcess = nullptr;
        NivorSound::Pause = nullptr;
        NivorSound::SteadyMs = savedSteadyMs;
    }

    // Places the order word w at SCR and obeys it.
    static void Obey(int32_t w) {
        NivorSim::STORE[NivorSim::SCR] = w;
        NivorSim::ExecuteOrder();
    }

    // An order word from its function code, address and length bit: Order(Code('A'), 5, 1)
    // is A 5 D.
    static int32_t Order(int f, int address, int length = 0) {
        return (f << 12) | (address << 1) | length;
    }

    std::vector<int> stopLights;
    std::vector<std::string> messages;
    std::vector<std::string> started; // the sound files the player was given
    std::vector<int> pauses;
    static inline long long soundClock = 0;
    std::function<long long()> savedSteadyMs;
    int menuUpdates = 0;
};

// A case's description as a test name, its words run together with capitals and the signs
// spelt out: "1/2 + 1/2 is -1" names the case 1Over2Plus1Over2IsMinus1.
inline std::string CaseName(const std::string &description) {
    std::string name;
    bool wordStarts = true;
    for (char ch : description) {
        const char *sign = ch == '+' ? "Plus" : ch == '-' ? "Minus" : ch == '/' ? "Over" : nullptr;
        if (sign) {
            name += sign;
            wordStarts = true;
        } else if (std::isalnum(static_cast<unsigned char>(ch))) {
            name +=
                wordStarts ? static_cast<char>(std::toupper(static_cast<unsigned char>(ch))) : ch;
            wordStarts = false;
        } else {
            wordStarts = true;
        }
    }
    return name;
}

// Names each case of a parameterised suite by how it prints, which its operator<< gives.
struct PrintedName {
    template <class T> std::string operator()(const ::testing::TestParamInfo<T> &info) const {
        return CaseName(::testing::PrintToString(info.param));
    }
};
