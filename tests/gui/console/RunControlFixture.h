// The console driven as the run timers drive it: a tape window stands in as the front
// tape, the time of day is a clock the test turns, and every sound and message box is
// recorded instead of played or shown.
#pragma once

#include "ConsoleFixture.h"

#include "settings/NivorSeams.h"
#include "simulator/NivorInOut.h"
#include "simulator/NivorSim.h"
#include "simulator/NivorSound.h"

#include <QFile>
#include <QTimer>
#include <gtest/gtest.h>
#include <map>
#include <memory>

class RunControl : public ConsoleTest {
  protected:
    void SetUp() override {
        savedErrorBox = NivorSeams::ShowErrorBox;
        savedTime = NivorSeams::TimeOfDayMs;
        savedSleep = NivorSeams::SleepMs;
        savedSteady = NivorSeams::SteadyMs;
        NivorSeams::ShowErrorBox = [this](QWidget *, const QString &text) { boxes << text; };
        NivorSeams::TimeOfDayMs = [this] { return now; };
        NivorSeams::SleepMs = [this](int ms) {
            now += ms;
            slept += ms;
        };
        // An hour on from the last test: the run timer's period starts afresh.
        static qint64 steadyBase = 0;
        steady = steadyBase += 3600000;
        NivorSeams::SteadyMs = [this] { return steady += steadyStep; };
        NivorSound::SOUND = true;
        NivorSound::STOP_BELL = true;
        NivorSound::TELEPRINTER_SOUND = false;
        NivorSound::StartProcess = [this](const std::vector<std::string> &argv) {
            sounds.push_back(argv.back());
        };
        // Each look at the sounds' clock a second after the last: no bell still sounds when
        // the next is rung.
        savedSoundClock = NivorSound::SteadyMs;
        NivorSound::SteadyMs = [this] { return soundClock += 1000; };
        NivorMain::FrontTape = [this] { return front; };
        NivorMain::TapeTextOf = [this](QWidget *tape) { return texts.at(tape); };
        NivorMain::ShowStatus = [this](const QString &text) { status = text; };
        NivorMain::RefreshMenus = [this] { ++menuRefreshes; };

        NivorForm->Timer1->stop(); // the test ticks
        NivorForm->Timer2->stop();
        NivorForm->Timer2->setInterval(100);
        NivorSettings::REALTIME = false;
        NivorSettings::IOS = 2;
        NivorSettings::STSENABLED = true;
        NivorSim::InitialiseSimulator();
        NivorSim::CLOCK = 0;
        NivorSim::HALTED = false;
        NivorSim::RESET_ENABLED = false;
        NivorInOut::TapeText.clear();
        NivorInOut::DiscardOutput();
        NivorInOut::InitialiseInOut();
        NivorMain::LT = 0;
        NivorForm1->LT_UpDown->SetPosition(0);
        NivorDisply::ZeroizeDisplay(); // the tube and strips show the cleared machine
        NivorMain::TapeEditor = nullptr;
        NivorForm->InitializeRealtime();
        SetLabel(QStringLiteral("Output From: No Program"));
    }

    void TearDown() override {
        NivorForm->Timer2->stop();
        NivorSim::RUNNING = false;
        NivorSeams::ShowErrorBox = savedErrorBox;
        NivorSeams::TimeOfDayMs = savedTime;
        NivorSeams::SleepMs = savedSleep;
        NivorSeams::SteadyMs = savedSteady;
        NivorSettings::FULLSPEED = false;
        NivorSound::StartProcess = [](const std::vector<std::string> &) {};
        NivorSound::SteadyMs = savedSoundClock;
        NivorMain::FrontTape = nullptr;
        NivorMain::TapeTextOf = nullptr;
        NivorMain::ShowStatus = nullptr;
        NivorMain::RefreshMenus = nullptr;
        NivorSettings::REALTIME = false;
        ConsoleTest::TearDown();
    }

    static void SetLabel(const QString &text) { NivorForm1->laMemo->setText(text); }

    static std::string Fixture(const std::string &name) {
        QFile file(QString::fromStdString(std::string(NIVOR_FIXTURES) + "/" + name));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
        return NivorInOut::TapeTextFromFile(file.readAll().toStdString());
    }

    // A tape window in front holding text, as opening a file makes one.
    QWidget *OpenTape(const std::string &text, const QString &name = QStringLiteral("tape")) {
        windows.push_back(std::make_unique<QWidget>());
        front = windows.back().get();
        texts[front] = text;
        SetLabel(QStringLiteral("Output From: ") + name);
        return front;
    }

    // Start, then the loading timer's ticks until the initial orders are in.
    void StartAndLoad() {
        NivorForm->buStartClick();
        for (int tick = 0; tick < 100 && NivorForm->Timer2->isActive(); ++tick)
            NivorForm->Timer2Timer();
    }

    // Run-timer ticks until the machine stops; the number of ticks.
    int RunToStop(int maxTicks = 100000) {
        int ticks = 0;
        while (NivorSim::RUNNING && ticks < maxTicks) {
            NivorForm->Timer1Timer();
            ++ticks;
        }
        return ticks;
    }

    int Count(const std::string &file) const {
        return static_cast<int>(std::count(sounds.begin(), sounds.end(), file));
    }
    int Beeps() const { return Count("/Sounds/Beep.wav"); }

    QStringList boxes;
    std::vector<std::string> sounds;
    QString status;
    int menuRefreshes = 0;
    qint64 now = 10 * 3600 * 1000; // ten in the morning
    qint64 slept = 0;
    qint64 steady = 0;     // the steady clock ...
    qint64 steadyStep = 1; // ... goes on this far at every reading
    QWidget *front = nullptr;
    std::vector<std::unique_ptr<QWidget>> windows;
    std::map<QWidget *, std::string> texts;

  private:
    std::function<void(QWidget *, const QString &)> savedErrorBox;
    std::function<qint64()> savedTime;
    std::function<void(int)> savedSleep;
    std::function<qint64()> savedSteady;
    std::function<long long()> savedSoundClock;
    long long soundClock = 0;
};
