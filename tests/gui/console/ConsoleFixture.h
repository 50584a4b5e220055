// Puts the shared console back at 100 percent after a test that resized it.
#pragma once

#include "console/NivorDisply.h"
#include "console/NivorMain.h"
#include "console/NivorMain1.h"
#include "settings/NivorSettings.h"

#include <gtest/gtest.h>

class ConsoleTest : public ::testing::Test {
  protected:
    static void ShowAt(int sf) {
        NivorSettings::SF = sf;
        NivorForm->FormShow();
        NivorForm1->FormShow();
        NivorDisply::ForcedRedraw();
    }
    void TearDown() override {
        if (NivorSettings::SF != 100)
            ShowAt(100);
    }
};
