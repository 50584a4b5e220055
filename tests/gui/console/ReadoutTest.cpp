// The value readouts in the status bar: words as orders, integers and fractions, under
// the pointer on the tube and on the register strips.
#include "RunControlFixture.h"

#include <QApplication>
#include <QEnterEvent>
#include <QMouseEvent>

// Readable texts in failure messages.
inline void PrintTo(const QString &text, std::ostream *out) {
    *out << '"' << text.toStdString() << '"';
}

namespace {

using namespace NivorSim;
using NivorMain::FractionToStr;
using NivorMain::NumberToStr;
using NivorMain::OrderToStr;

TEST(Readouts, NumberIsTheLowSeventeenBitsSigned) {
    const std::pair<int32_t, const char *> cases[] = {
        {0, "0"}, {65535, "65535"}, {65536, "-65536"}, {131071, "-1"}, {0x20005, "5"}};
    for (const auto &[word, text] : cases)
        EXPECT_EQ(NumberToStr(word), text) << word;
}

TEST(Readouts, OrderNamesLetterAddressAndLength) {
    struct Case {
        int32_t word;
        int ios;
        const char *text;
    };
    const int32_t f100 = (Code('F') << 12) | (100 << 1);
    const Case cases[] = {{0, 2, "P 0 F"},
                          {f100, 1, "F 100 S"},
                          {f100, 2, "F 100 F"},
                          {f100 | (1 << 11), 2, "F 1124 F"}, // the spare bit: 1024 more
                          {(Code('V') << 12) | 1, 1, "V 0 L"},
                          {(Code('V') << 12) | 1, 3, "V 0 D"}};
    for (const Case &c : cases) {
        NivorSettings::IOS = c.ios;
        EXPECT_EQ(OrderToStr(c.word), c.text) << c.word << " under set " << c.ios;
    }
    NivorSettings::IOS = 2;
}

struct FractionCase {
    int32_t a, b, c, d;
    int places;
    const char *text;
};

class Fractions : public ::testing::TestWithParam<FractionCase> {};

TEST_P(Fractions, AreWrittenRoundedHalfUp) {
    const FractionCase &f = GetParam();
    EXPECT_EQ(FractionToStr(f.a, f.b, f.c, f.d, f.places), f.text);
}

INSTANTIATE_TEST_SUITE_P(
    Words, Fractions,
    ::testing::Values(FractionCase{0x8000, 0, 0, 0, 6, "0.500000"},
                      FractionCase{0xC000, 0, 0, 0, 6, "0.750000"},
                      FractionCase{0x5555, 0, 0, 0, 6, "0.333328"},
                      FractionCase{0xFFFF, 0, 0, 0, 6, "0.999985"},
                      FractionCase{0x1FFFF, 0, 0, 0, 6, "-0.000015"},
                      // -1 as a short word rounds to one: written as such, not with a colon.
                      FractionCase{0x10000, 0, 0, 0, 6, "-1.000000"},
                      FractionCase{0x18000, 0, 0, 0, 6, "-0.500000"},
                      FractionCase{0x20000 | 0x4000, 0, 0, 0, 6, "0.250000"},
                      // 2^-34 = 5.82e-11, the low word's unit in a long fraction.
                      FractionCase{0, 1, 0, 0, 11, "0.00000000006"},
                      FractionCase{0x4000, 0, 0, 0, 21, "0.250000000000000000000"},
                      // 2^-16 + 2^-52 = 0.00001525878906272204460..., to 21 places.
                      FractionCase{1, 0, 1, 0, 21, "0.000015258789062722045"}),
    [](const ::testing::TestParamInfo<FractionCase> &info) {
        std::string name; // the text, as 0_500000 or Minus1_000000
        for (const char *c = info.param.text; *c; ++c)
            name += *c == '-' ? "Minus" : *c == '.' ? "_" : std::string(1, *c);
        return name;
    });

// The tube's readout at three places of the long tank LT = 3, at every size: the pointer
// is given within hsLT, whose size follows the scale.
class TubeReadouts : public RunControl, public ::testing::WithParamInterface<int> {};

TEST_P(TubeReadouts, NameTheWordUnderThePointer) {
    ShowAt(GetParam());
    const int width = NivorSettings::Scaled(215), height = NivorSettings::Scaled(176);
    NivorMain::LT = 3;
    STORE[96] = 0;
    STORE[97] = 0x8000;
    STORE[126] = (Code('A') << 12) | (5 << 1) | 1;
    EXPECT_EQ(NivorMain::TubeReadout(width - 2, height - 1),
              "      WORD 96   Order = P 0 F   Integer 96F = 0   Fraction 96F = 0.000000");
    EXPECT_EQ(NivorMain::TubeReadout(1, height - 1),
              "      WORD 97   Order = I 0 F   Integer 97F = 32768   Fraction 96D = "
              "0.50000000000");
    EXPECT_EQ(NivorMain::TubeReadout(width - 2, 0).left(46),
              "      WORD 126   Order = A 5 D   Integer 126F ");
    NivorSettings::IOS = 1;
    EXPECT_TRUE(NivorMain::TubeReadout(1, height - 1).endsWith("Fraction 96L = 0.50000000000"));
    NivorSettings::IOS = 2;
    NivorMain::LT = 0;
}

INSTANTIATE_TEST_SUITE_P(FiveSizes, TubeReadouts, ::testing::Values(83, 100, 133, 150, 200),
                         [](const ::testing::TestParamInfo<int> &info) {
                             return "SF" + std::to_string(info.param);
                         });

TEST_F(RunControl, PointerOnTheTubeShowsTheWordAndLeavingClearsIt) {
    NivorForm1->hsLT->OnMouseMove(NivorSettings::Scaled(215) - 2, NivorSettings::Scaled(176) - 1);
    EXPECT_TRUE(status.startsWith("      WORD 0   Order = ")) << status.toStdString();
    NivorForm1->hsLTouter->OnMouseLeave();
    EXPECT_EQ(status, "");
}

TEST_F(RunControl, RegisterStripsShowTheirValueOnEntry) {
    ORDER = (Code('A') << 12) | (70 << 1);
    MPR[0] = 0x10000;
    MPR[1] = 0;
    MPD[0] = 3;
    MPD[1] = 0;
    ACC[0] = 0x8000;
    struct Case {
        THoverShape *area;
        const char *text;
    };
    const Case cases[] = {
        {NivorForm1->hsOrder, "      ORDER TANK = A 70 F"},
        {NivorForm1->hsMPR, "      MULTIPLIER    Integer = -65536    Fraction = -1.00000000000"},
        {NivorForm1->hsMPD, "      MULTIPLICAND    Integer = 3    Fraction = 0.00004577637"},
        {NivorForm1->hsACC, "       ACCUMULATOR  Integer = 32768    Fraction = "
                            "0.500000000000000000000"},
    };
    for (const Case &c : cases) {
        c.area->OnMouseEnter();
        EXPECT_EQ(status, c.text);
        NivorForm1->hsREGSouter->OnMouseLeave();
        EXPECT_EQ(status, "");
    }
    EXPECT_FALSE(NivorForm1->hsSCR->OnMouseEnter) << "the sequence control shows no readout";
}

// The areas as the window system reaches them: Qt gives a disabled widget its enter and
// leave events too. With Hints off no area shows a readout; with Short Tanks off the
// strips show none (they draw zeros) while the tube still does.
TEST_F(RunControl, DisabledAreasShowNoReadout) {
    ACC[0] = 0x8000;
    MPR[0] = MPD[0] = 3;
    ORDER = (Code('A') << 12) | (70 << 1);
    struct Case {
        bool hints, shortTanks;
        bool tube, strips; // a readout expected
    };
    const Case cases[] = {{false, true, false, false},
                          {false, false, false, false},
                          {true, false, true, false},
                          {true, true, true, true}};
    const QString untouched = QStringLiteral("(untouched)");
    for (const Case &c : cases) {
        NivorSettings::STSENABLED = c.shortTanks;
        NivorForm->SetHints(c.hints);
        const std::string name = std::string("hints ") + (c.hints ? "on" : "off") +
                                 ", short tanks " + (c.shortTanks ? "on" : "off");
        for (THoverShape *area :
             {NivorForm1->hsOrder, NivorForm1->hsMPR, NivorForm1->hsMPD, NivorForm1->hsACC}) {
            status = untouched;
            QEnterEvent enter(QPointF(2, 2), QPointF(2, 2), QPointF(2, 2));
            QApplication::sendEvent(area, &enter);
            EXPECT_EQ(status != untouched, c.strips) << name << ": " << status.toStdString();
        }
        status = untouched;
        QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), QPointF(2, 2), Qt::NoButton,
                         Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(NivorForm1->hsLT, &move);
        EXPECT_EQ(status != untouched, c.tube) << name << ": the tube";
        // Leaving the tube clears its readout only while Hints are on.
        QEvent leave(QEvent::Leave);
        QApplication::sendEvent(NivorForm1->hsLTouter, &leave);
        EXPECT_EQ(status.isEmpty(), c.hints) << name << ": leaving the tube";
    }
    NivorSettings::STSENABLED = true;
    NivorForm->SetHints(false);
}

} // namespace
