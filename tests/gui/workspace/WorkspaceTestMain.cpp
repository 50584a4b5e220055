// The workspace tests share one console, made as the program makes it, on an offscreen
// screen; each test makes a main window of its own.
#include "console/NivorMain1.h"
#include "settings/NivorAbout.h"
#include "settings/NivorOptions.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    // The preferences file goes to a home of the tests' own.
    QTemporaryDir home;
    qputenv("HOME", home.path().toUtf8());
    QApplication app(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    CreateConsole();
    // Laid out at its size as the program lays it out, whichever test runs first.
    NivorForm1->FormShow();
    NivorForm1->hide();
    fmNivorAbout = new TfmNivorAbout;
    fmNivorOptions = new TfmNivorOptions;
    return RUN_ALL_TESTS();
}
