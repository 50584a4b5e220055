// The parts of a tape that its window colours, line by line as the window sees them.
#include "MachineFixture.h"

#include "simulator/TapeLanguage.h"

using TapeLanguage::Part;

namespace {

// One tape and the part expected for each of its characters. The two strings must be equally long,
// because PartsOf spells one letter for each character and copies each LF. The flags have
// defaults, so a row gives them just where it differs.
struct LinesCase {
    const char *what;
    std::u16string tape; // lines joined by LF
    std::string parts;   // one letter of Part for each character, LF where the lines part
    bool ignoreCase = true;
    bool latin1 = false;
};

std::ostream &operator<<(std::ostream &out, const LinesCase &c) {
    return out << c.what;
}

// Each line classified in the state the line before it left, as the window does it.
std::string PartsOf(const LinesCase &c) {
    std::string spelt;
    int state = TapeLanguage::START;
    std::size_t from = 0;
    for (;;) {
        // With no LF left, find returns npos and min turns it into the tape's size. A tape that
        // ends in LF therefore yields one more, empty line: u"ZF\n" gives "ZF" and then "".
        const std::size_t end = std::min(c.tape.find(u'\n', from), c.tape.size());
        const std::u16string_view line(c.tape.data() + from, end - from);
        // Filled with Illegal first, so that a character ClassifyLine failed to write would be
        // spelt as a refused one.
        std::vector<Part> parts(line.size(), Part::Illegal);
        // The returned state goes into the next call and carries an open comment or a control
        // combination over the LF: after "E64K" the PF of the next line is spelt KK.
        state = TapeLanguage::ClassifyLine(line, state, c.ignoreCase, c.latin1, parts.data());
        // The value of a Part is its letter, so the cast is the whole translation.
        for (Part part : parts)
            spelt += static_cast<char>(part);
        if (end == c.tape.size())
            break;
        spelt += '\n';
        from = end + 1;
    }
    return spelt;
}

class TapeLines : public MachineTest, public ::testing::WithParamInterface<LinesCase> {};

TEST_P(TapeLines, ArePartedAsTheReaderAndTheInitialOrdersReadThem) {
    const LinesCase &c = GetParam();
    EXPECT_EQ(PartsOf(c), c.parts) << c.what;
}

// In the expected strings L is an order's letter, N its number, T the code that ends it, K a
// control combination, C a comment, X a refused character and a blank none of these. So "A?6=F %"
// is spelt "LXNXT X".
INSTANTIATE_TEST_SUITE_P(
    Cases, TapeLines,
    ::testing::Values(
        LinesCase{"orders", u"A6@ U2F\tS71D", "LNT LNT LNNT"},
        LinesCase{"every terminator",
                  u"P1F P1D P1@ P1! P1H P1N P1M P1& P1L P1X P1G P1A P1B P1C P1V",
                  "LNT LNT LNT LNT LNT LNT LNT LNT LNT LNT LNT LNT LNT LNT LNT"},
        LinesCase{"the other codes end an order too", u"P# PS P* P.", "LT LT LT LT"},
        LinesCase{"letters P to O and J are digits after the letter", u"APF TQJWD", "LNT LNNNT"},
        LinesCase{"a letter with no number", u"GF ZF", "LT LT"},
        LinesCase{"control combinations", u"T64K GK E64K PF", "KKKK KK KKKK KK"},
        LinesCase{"starts at the origin", u"EZPF E20Z PF", "KKKK KKKK KK"},
        LinesCase{"a parameter is set by an ordinary word", u"T45K P100F", "KKKK LNNNT"},
        LinesCase{"the start word on the next line", u"E64K\n PF", "KKKK\n KK"},
        LinesCase{"a comment", u"O7@ [letter shift]", "LNT CCCCCCCCCCCCCC"},
        LinesCase{"a comment inside an order", u"A[x]6 @", "LCCCN T"},
        LinesCase{"comments do not nest; a stray ] is skipped", u"[a [b] C] D", "CCCCCC L  T"},
        LinesCase{"an unclosed bracket runs to the end of the tape", u"A6@ [open\nT64K\n",
                  "LNT CCCCC\nCCCC\n"},
        LinesCase{"and a later ] closes it", u"ZF[\nT64K\n] GK", "LTC\nCCCC\nC KK"},
        LinesCase{"lower case with Ignore Case", u"a6@ t64k", "LNT KKKK"},
        LinesCase{"lower case without it", u"a6@ T", "XLT L", false},
        LinesCase{"characters the reader refuses", u"A?6=F %", "LXNXT X"},
        LinesCase{"refused characters in a comment are not", u"[? = %]", "CCCCCCC"},
        LinesCase{"beyond ASCII", u"\u00A36F\u00FF", "XLTX"},
        LinesCase{"byte 255 in a Latin-1 tape is a blank", u"A\u00FF6F", "L NT", true, true},
        LinesCase{"the signs and the underscore", u"P+-_", "LTLT"}),
    PrintedName());

// The colouring refuses exactly what the reader refuses, byte for byte.
TEST_F(MachineTest, TheColouringRefusesWhatTheReaderRefuses) {
    for (bool ignoreCase : {true, false}) {
        // The reader takes this setting from a global and the classifier takes it as an argument,
        // so both must get the same value.
        NivorInOut::IGNORE_CASE = ignoreCase;
        for (char16_t ch = 1; ch < 0x80; ++ch) {
            Part part = Part::Illegal;
            TapeLanguage::ClassifyLine(std::u16string_view(&ch, 1), TapeLanguage::START, ignoreCase,
                                       false, &part);
            // The text is set before ResetInput, so that the reader begins at the first byte of
            // the new one-character tape.
            NivorInOut::TapeText = std::string(1, static_cast<char>(ch));
            NivorInOut::ResetInput();
            int code = 0, status = 0;
            NivorInOut::GetNivorChar(code, status);
            // Comparing two truths catches both errors: a character coloured as refused but read,
            // and one refused but coloured as good.
            EXPECT_EQ(part == Part::Illegal, status == -1)
                << "character " << int(ch) << (ignoreCase ? " ignoring case" : "");
        }
    }
}

} // namespace
