// The settings tests share one console, made as the program makes it, on an offscreen
// screen, and a home folder of their own for the preferences file.
#include "console/NivorMain1.h"
#include "settings/NivorAbout.h"
#include "settings/NivorOptions.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    CreateConsole();
    NivorForm1->FormShow();
    NivorForm1->hide();
    fmNivorAbout = new TfmNivorAbout;
    fmNivorOptions = new TfmNivorOptions;
    return RUN_ALL_TESTS();
}
