// The console tests share one console, made as the program makes it, on an offscreen
// screen and without sound.
#include "console/NivorMain.h"
#include "console/NivorMain1.h"
#include "settings/NivorSeams.h"
#include "simulator/NivorSound.h"

#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    NivorSound::StartProcess = [](const std::vector<std::string> &) {};
    NivorSound::Pause = [](int) {};
    // No modal box may wait for a click that never comes.
    NivorSeams::ShowErrorBox = [](QWidget *, const QString &) {};
    CreateConsole();
    NivorForm1->FormShow();
    NivorForm->FormShow();
    return RUN_ALL_TESTS();
}
