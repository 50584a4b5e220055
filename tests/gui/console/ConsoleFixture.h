// Puts the shared console back at 100 percent after a test that resized it.
#pragma once

#include "console/ConsoleSizes.h"
#include "console/NivorDisply.h"
#include "console/NivorMain.h"
#include "console/NivorMain1.h"
#include "settings/NivorSettings.h"

#include <QRect>
#include <gtest/gtest.h>
#include <ostream>
#include <string>

// A row of the size table prints, and names its test case, by its scale factor.
namespace ConsoleSizes {
inline void PrintTo(const ConsoleSize &size, std::ostream *os) {
    *os << "SF" << size.sf;
}
} // namespace ConsoleSizes

inline std::string SizeName(const ::testing::TestParamInfo<ConsoleSizes::ConsoleSize> &info) {
    return "SF" + std::to_string(info.param.sf);
}

inline QRect Rect(const ConsoleSizes::Box &box) {
    return QRect(box.left, box.top, box.width, box.height);
}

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
