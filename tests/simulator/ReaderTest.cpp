// The tape reader: skipping, comments, case folding, and its messages.
#include "MachineFixture.h"

#include <random>

using namespace NivorInOut;

namespace {

// Shared by the table-driven cases and the single tests. The reader keeps its text, position and
// line count in globals, so a test that needs a fresh start must set TapeText and then call
// ResetInput.
class ReaderTest : public MachineTest {
  protected:
    // Reads until the first failure; the codes read, then the failing status.
    std::vector<int> ReadAll(const std::string &tape) {
        TapeText = tape;
        ResetInput();
        std::vector<int> read;
        // This ends for every tape, because running out of text is itself a failure, with status
        // -2.
        for (;;) {
            int code = -9, status = 0;
            GetNivorChar(code, status);
            if (status != 0) {
                read.push_back(status);
                return read;
            }
            read.push_back(code);
        }
    }
};

struct TapeCase {
    const char *what;
    // A std::string rather than a C string, since one tape contains a zero byte.
    std::string tape;
    bool ignoreCase;
    std::vector<int> read; // codes, then the status that ended the reading
    std::string message;   // the message of that failure
};

// Names the case in the test's name.
std::ostream &operator<<(std::ostream &out, const TapeCase &c) {
    return out << c.what;
}

class Tapes : public ReaderTest, public ::testing::WithParamInterface<TapeCase> {};

// Reading ends at the first failure, so exactly one message and one beep are expected however long
// the tape is.
TEST_P(Tapes, ReadAsCodes) {
    const TapeCase &c = GetParam();
    IGNORE_CASE = c.ignoreCase;
    EXPECT_EQ(ReadAll(c.tape), c.read) << c.what;
    ASSERT_EQ(messages.size(), 1u) << c.what;
    EXPECT_EQ(messages[0], c.message) << c.what;
    EXPECT_EQ(started, std::vector<std::string>{"/res/Sounds/Beep.wav"}) << "beeep first";
}

const std::string END = "End of input tape encountered";

// The line is counted from 1, and the value is that of the unsigned byte, so 0xC2 is reported as
// 194 and not as a negative number.
std::string Illegal(int line, const std::string &ch, int value) {
    return "Illegal character on line number " + std::to_string(line) + "\n\r[\"" + ch +
           "\" ASCII value " + std::to_string(value) + "]";
}

INSTANTIATE_TEST_SUITE_P(
    Cases, Tapes,
    ::testing::Values(
        TapeCase{"empty", "", true, {-2}, END},
        TapeCase{"blanks", "T 64 K", true, {5, 6, 4, 14, -2}, END},
        TapeCase{"packed", "T64K", true, {5, 6, 4, 14, -2}, END},
        TapeCase{"tabs, line ends, 255", "\tQ\r\n\xFFW", true, {1, 2, -2}, END},
        TapeCase{"comment", "[a comment with lower case and %]Z", true, {13, -2}, END},
        TapeCase{"two comments", "[first][second]A", true, {28, -2}, END},
        TapeCase{"stray close", "A]B", true, {28, 29, -2}, END},
        TapeCase{"no nesting", "[a [b] C] D", true, {30, 19, -2}, END},
        TapeCase{"open at the end", "A [never closed", true, {28, -2}, END},
        TapeCase{"folded", "a", true, {28, -2}, END},
        TapeCase{"case kept", "a", false, {-1}, Illegal(1, "a", 97)},
        TapeCase{"signs", "+-_", true, {21, 22, 31, -2}, END},
        TapeCase{"symbols", "#*.@!&", true, {11, 15, 16, 18, 20, 24, -2}, END},
        TapeCase{"digits", "0123456789", true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, -2}, END},
        TapeCase{"question mark", "?", true, {-1}, Illegal(1, "?", 63)},
        TapeCase{"equals", "A\n\n=", true, {28, -1}, Illegal(3, "=", 61)},
        TapeCase{"lines in comments", "[\n]\nA %", true, {28, -1}, Illegal(3, "%", 37)},
        TapeCase{"high byte", "\xC2\xA3", true, {-1}, Illegal(1, "\xC2", 194)},
        TapeCase{
            "nul", std::string("A\0", 2), true, {28, -1}, Illegal(1, std::string(1, '\0'), 0)}),
    PrintedName());

// The table has two halves of 32, and a code is the position within its half. The underscore fills
// many places and the last one wins: 63 & 31 = 31.
TEST_F(ReaderTest, TapeTableGivesEachCharacterTheLastCode) {
    const std::string table(TapeTable, 64);
    EXPECT_EQ(table, "PQWERTYUIOJ#SZK*.F@D!HNM&LXGABCV0123456789___________+-_________");
    for (int i = 0; i < 64; ++i) {
        TapeText = std::string(1, TapeTable[i]);
        ResetInput();
        int code = -9, status = -9;
        GetNivorChar(code, status);
        EXPECT_EQ(status, 0);
        EXPECT_EQ(code, static_cast<int>(table.find_last_of(TapeTable[i])) & 31);
    }
}

// An illegal character is passed over, so the next call reads Q. Reading at the end repeats the
// failure and its message without moving on, which makes three messages with the one for "%".
TEST_F(ReaderTest, AnIllegalCharacterIsConsumedAndTheEndStays) {
    TapeText = "%Q";
    int code = -9, status = 0;
    GetNivorChar(code, status);
    EXPECT_EQ(status, -1);
    GetNivorChar(code, status);
    EXPECT_EQ(status, 0);
    EXPECT_EQ(code, 1);
    for (int k = 0; k < 2; ++k) {
        GetNivorChar(code, status);
        EXPECT_EQ(status, -2);
        EXPECT_EQ(code, 1) << "the code is left alone";
        EXPECT_EQ(TapePos, 3);
    }
    EXPECT_EQ(messages.size(), 3u);
}

// This lower step returns blanks and line ends as they are, and bytes above 127 as positive
// values. TapeLine counts the line ends passed, so it is 1 while the second line is read. TapePos
// rests one beyond the length, at 4 for three bytes.
TEST_F(ReaderTest, NextTapeCharReadsBytesAndCountsLines) {
    TapeText = "a\n\xE9";
    int ch = 0, status = -9;
    std::vector<int> bytes;
    for (;;) {
        NextTapeChar(ch, status);
        if (status != 0)
            break;
        bytes.push_back(ch);
    }
    EXPECT_EQ(bytes, (std::vector<int>{'a', '\n', 0xE9}));
    EXPECT_EQ(status, -2);
    EXPECT_EQ(TapeLine, 1);
    EXPECT_EQ(TapePos, 4);
    EXPECT_EQ(messages, std::vector<std::string>{END});
}

// GetNivorChar reads the text in place; it must give what the byte-at-a-time steps give.
struct Reading {
    int code, status, pos, line;
    // A copy of all messages so far, so that a message given too early or too late also counts as
    // a difference.
    std::vector<std::string> messages;
    bool operator==(const Reading &o) const {
        return code == o.code && status == o.status && pos == o.pos && line == o.line &&
               messages == o.messages;
    }
};

TEST_F(ReaderTest, ReadsAsTheByteStepsOverRandomTapes) {
    // The fixed seed gives the same tapes on every run, so a failure can be repeated.
    std::mt19937 random(7);
    const std::string alphabet = "[]  \n\t\rAzq9+-_?%#*.@!&\xFF\x80\x01";
    // The plain model of the rules, built on NextTapeChar. That call reports the end of the tape
    // itself, while the message for an illegal character has to be added here.
    auto stepwise = [this](int &code, int &status) {
        bool inComment = false;
        int ch = 0;
        for (;;) {
            NextTapeChar(ch, status);
            if (status != 0)
                return;
            // The brackets are tested before the blanks and the comment flag. Otherwise a close
            // bracket inside a comment would be skipped and the comment would never end.
            if (ch == '[')
                inComment = true;
            else if (ch == ']')
                inComment = false;
            else if (ch == 9 || ch == 10 || ch == 13 || ch == 32 || ch == 255 || inComment)
                continue;
            else
                break;
        }
        if (IGNORE_CASE && ch >= 'a' && ch <= 'z')
            ch -= 32;
        code = -1;
        // The loop does not break at a match, so the last of several equal characters decides the
        // code.
        for (int i = 0; i < 64; ++i)
            if (static_cast<unsigned char>(TapeTable[i]) == ch)
                code = i & 31;
        if (code != -1) {
            status = 0;
            return;
        }
        messages.push_back(Illegal(TapeLine + 1, std::string(1, static_cast<char>(ch)), ch));
        status = -1;
    };
    for (int trial = 0; trial < 300; ++trial) {
        std::string tape;
        const int length = static_cast<int>(random() % 40);
        for (int k = 0; k < length; ++k)
            tape += alphabet[random() % alphabet.size()];
        // Every third trial keeps the case, so lower case letters are met both as letters and as
        // illegal characters.
        IGNORE_CASE = trial % 3 != 0;
        auto run = [&](bool fast) {
            TapeText = tape;
            ResetInput();
            messages.clear();
            std::vector<Reading> readings;
            // Tapes have at most 39 characters, so 50 readings go past the end and compare the
            // repeated failures too.
            for (int k = 0; k < 50; ++k) {
                // Fresh values each time show whether a reading leaves the code untouched.
                int code = -9, status = -9;
                if (fast)
                    GetNivorChar(code, status);
                else
                    stepwise(code, status);
                readings.push_back({code, status, TapePos, TapeLine, messages});
            }
            return readings;
        };
        const auto fast = run(true), slow = run(false);
        for (size_t k = 0; k < fast.size(); ++k)
            ASSERT_TRUE(fast[k] == slow[k])
                << "tape \"" << tape << "\" reading " << k << ": " << fast[k].code << " "
                << fast[k].status << " " << fast[k].pos << " " << fast[k].line << " / "
                << slow[k].code << " " << slow[k].status << " " << slow[k].pos << " "
                << slow[k].line;
    }
}

} // namespace
