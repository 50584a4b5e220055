// The saved machine state's file: what is written is read back as it was, and a damaged or
// hostile file is refused with its reason and changes nothing.
#include "cli/NivorRun.h"
#include "simulator/NivorInOut.h"
#include "simulator/NivorProvenance.h"
#include "simulator/NivorSim.h"
#include "simulator/NivorStateFile.h"
#include "simulator/NivorTimeline.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>

namespace {

std::string SavedSquares() {
    std::string tape, error;
    EXPECT_TRUE(NivorRun::ReadTapeFile(std::string(NIVOR_FIXTURES) + "/squares.txt", tape, error));
    NivorRun::RunOptions options;
    options.maxOrders = 500;
    options.stateFile = "kept"; // the paper is kept for the state
    std::ostringstream messages, trace;
    NivorProvenance::KEEP = true;
    const NivorRun::RunResult result = NivorRun::RunTape(tape, options, messages, trace);
    return NivorRun::StateJson(result);
}

TEST(StateFile, IsReadBackAsItWasWritten) {
    const std::string text = SavedSquares();
    const NivorTimeline::MachineState before = NivorTimeline::Capture();
    NivorStateFile::SavedRun run;
    std::string error;
    ASSERT_TRUE(NivorStateFile::Read(text, run, error)) << error;
    EXPECT_EQ(std::memcmp(run.state.store, before.store, sizeof before.store), 0);
    EXPECT_EQ(run.state.orders, 500u);
    EXPECT_EQ(run.state.clock, before.clock);
    EXPECT_EQ(run.state.tapePos, before.tapePos);
    EXPECT_EQ(run.paper, NivorInOut::Paper.Text());
    const std::string listing = NivorRun::Listing(NivorProvenance::TapeWords(), run.tape);
    ASSERT_GT(NivorProvenance::TapeWords().size(), 10u) << "the words read in 500 orders";
    EXPECT_EQ(NivorRun::Listing(run.tapeWords, run.tape), listing) << "the tape's words";
    EXPECT_EQ(NivorStateFile::Text(run), text) << "written again, the same file";

    // A file written before the tape's words were kept lists those the store still holds
    // as the tape stored them, by the lines the origins keep.
    std::string older = text;
    const std::size_t words = older.find(",\"tape_words\":[");
    ASSERT_NE(words, std::string::npos);
    older.erase(words, older.find("]]", words) + 2 - words);
    NivorStateFile::SavedRun earlier;
    ASSERT_TRUE(NivorStateFile::Read(older, earlier, error)) << error;
    ASSERT_FALSE(earlier.tapeWords.empty());
    for (const NivorProvenance::TapeWord &w : earlier.tapeWords) {
        EXPECT_EQ(w.line, NivorProvenance::LOADED_LINE[w.address]) << "word " << w.address;
        EXPECT_EQ(w.word, NivorProvenance::LOADED_WORD[w.address]) << "word " << w.address;
    }
}

// A window keeps only the end of a long line: its state, put back in the runner, holds that
// end, and the print position still counts from the line's true start.
TEST(StateFile, KeepsWhereTheEndOfALongLineStands) {
    using NivorInOut::Paper;
    SavedSquares();
    Paper.KeepTail(true);
    Paper.Clear();
    for (std::size_t i = 0; i < 2 * TeleprinterPaper::TAIL_LINE_CHARACTERS; ++i) {
        Paper.ReplaceAtCaret(U'A');
        Paper.SetCaret(Paper.CaretX() + 1, Paper.CaretY());
    }
    Paper.KeepTail(false);
    const std::string paper = Paper.Text();
    const long long column = Paper.CaretX();
    const std::size_t cut = Paper.Line(Paper.CaretY() - 1).Cut();
    ASSERT_GT(cut, 0u);
    const std::string text = NivorStateFile::Text(NivorStateFile::SaveNow(paper, 2, ""));
    NivorStateFile::SavedRun run;
    std::string error;
    ASSERT_TRUE(NivorStateFile::Read(text, run, error)) << error;
    Paper.Clear();
    NivorStateFile::Put(run);
    EXPECT_EQ(Paper.Text(), paper);
    EXPECT_EQ(Paper.CaretX(), column);
    EXPECT_EQ(Paper.Line(Paper.CaretY() - 1).Cut(), cut);
}

// The teleprinter's code of a letter.
int Code(char letter) {
    return static_cast<int>(std::strchr(NivorInOut::PrintTable, letter) - NivorInOut::PrintTable);
}

void PrintLines(int lines, char letter) {
    for (int i = 0; i < lines; ++i) {
        for (int j = 0; j < 10; ++j)
            NivorInOut::PutNivorChar(Code(letter));
        NivorInOut::PutNivorChar(18); // carriage return
        NivorInOut::PutNivorChar(24); // line feed
    }
}

// A window's paper that lost its oldest lines or the start of a long line, saved and put back
// in a window, goes on as the paper never saved: its note counts what went, and only that.
TEST(StateFile, AWindowsPaperPutBackGoesOnAsItWould) {
    using NivorInOut::Paper;
    struct Case {
        const char *name;
        int lines;            // lines of ten letters
        std::size_t longLine; // then a line of this many letters
        bool endedLongLine;   // ended, with a letter on the next line
    };
    const std::size_t longLine = 2 * TeleprinterPaper::TAIL_LINE_CHARACTERS;
    for (const Case &c :
         {Case{"many lines", TeleprinterPaper::TAIL_LINES + 10, 0, false},
          Case{"a long line", 3, longLine, false}, Case{"a long line ended", 3, longLine, true}}) {
        SCOPED_TRACE(c.name);
        SavedSquares();
        Paper.KeepTail(true);
        NivorInOut::DiscardOutput();
        PrintLines(c.lines, 'A');
        for (std::size_t i = 0; i < c.longLine; ++i)
            NivorInOut::PutNivorChar(Code('B'));
        if (c.endedLongLine) {
            PrintLines(1, 'B');
            NivorInOut::PutNivorChar(Code('C'));
        }
        ASSERT_TRUE(Paper.WhatWent());
        const std::string saved = Paper.Text();
        const std::string file = NivorStateFile::Text(NivorStateFile::SaveNow(saved, 2, ""));
        const auto goOn = [] { PrintLines(TeleprinterPaper::TAIL_LINES, 'D'); };
        goOn();
        const std::string expected = Paper.Text();
        const long long dropped = Paper.DroppedLines();

        NivorInOut::DiscardOutput();
        NivorStateFile::SavedRun run;
        std::string error;
        ASSERT_TRUE(NivorStateFile::Read(file, run, error)) << error;
        NivorStateFile::Put(run);
        EXPECT_EQ(Paper.Text(), saved);
        goOn();
        EXPECT_EQ(Paper.Text().substr(0, 80), expected.substr(0, 80)) << "the note";
        EXPECT_EQ(Paper.Text(), expected);
        EXPECT_EQ(Paper.DroppedLines(), dropped);
    }
    Paper.KeepTail(false);
}

struct Damage {
    const char *name;
    const char *from; // replaced by `to` where it first stands in a good file
    const char *to;
    const char *reason;
};

void PrintTo(const Damage &damage, std::ostream *os) {
    *os << damage.name;
}

class DamagedStateFile : public testing::TestWithParam<Damage> {};

TEST_P(DamagedStateFile, IsRefusedWithItsReason) {
    const Damage &damage = GetParam();
    std::string text = SavedSquares();
    const std::size_t at = text.find(damage.from);
    ASSERT_NE(at, std::string::npos) << damage.from;
    text.replace(at, std::strlen(damage.from), damage.to);
    NivorStateFile::SavedRun run;
    run.dial = "untouched";
    std::string error;
    EXPECT_FALSE(NivorStateFile::Read(text, run, error));
    EXPECT_NE(error.find(damage.reason), std::string::npos) << error;
    EXPECT_EQ(run.dial, "untouched") << "nothing read into the run";
}

INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedStateFile,
    testing::Values(
        Damage{"Trailing", "\"paper\":", "\"paper\":\"\"}{\"paper\":", "something follows"},
        Damage{"Cut", ",\"orders\":", "", "a comma or a closing brace was expected"},
        Damage{"HalfANote", "\"paper_note\":null", "\"paper_note\":[3]",
               "\"paper_note\" is not a list of 2 numbers"},
        Damage{"NotJson", "{\"store\":[", "<html>", "a value was expected"},
        Damage{"OtherFormat", "nivor machine state", "a spreadsheet", "its format is"},
        Damage{"LaterVersion", "\"version\":1", "\"version\":7", "a later version"},
        Damage{"LongStore", "{\"store\":[", "{\"store\":[5,", "not a list of 1024 numbers"},
        Damage{"WordTooWide", "\"mpr\":[", "\"mpr\":[262144,0],\"t\":[",
               "\"mpr[0]\" is 262144, not from 0 to 262143"},
        Damage{"AccumulatorTooWide", "\"acc\":[", "\"acc\":[131072,0,0,0],\"x\":[",
               "\"acc[0]\" is 131072"},
        Damage{"SequenceControlOutside", "\"scr\":", "\"scr\":-1,\"y\":", "\"scr\" is -1"},
        Damage{"ClockPastADay", "\"clock\":", "\"clock\":864000000,\"z\":", "\"clock\" is"},
        Damage{"FlagNotAFlag", "\"halted\":", "\"halted\":1,\"w\":", "not true or false"},
        Damage{"Twice", "\"orders\":", "\"orders\":1,\"orders\":", "given twice"},
        Damage{"Fraction", "\"orders\":", "\"orders\":1.5,\"v\":", "a whole number"},
        Damage{"Huge", "\"orders\":", "\"orders\":99999999999999999999999,\"u\":", "too large"},
        Damage{"Nested",
               "\"orders\":", "\"q\":[[[[[[[[[[1]]]]]]]]]],\"orders\":", "nested too deep"},
        Damage{"TapeChanged", "T64K", "T65K", "does not match its hash"},
        Damage{"ReaderPastTheTape", "\"reader\":{\"position\":",
               "\"reader\":{\"position\":99999999,\"p\":", "\"position\" is 99999999"},
        Damage{"UnknownStop", "\"stop_reason\":\"", "\"stop_reason\":\"tea", "names no stop"},
        Damage{"DialNotDigits", "\"dial\":\"", "\"dial\":\"x", "other than digits"},
        Damage{"TapeWordsNotTriples", "\"tape_words\":[", "\"tape_words\":[7,",
               "\"tape_words\" is not a list of [line, address, word]"},
        Damage{"TapeWordTooWide", "\"tape_words\":[", "\"tape_words\":[[1,64,262144],",
               "\"tape_words\" is 262144"},
        Damage{"BrokenEscape", "\"tape\":\"", "\"tape\":\"\\q", "unknown escape"}),
    [](const testing::TestParamInfo<Damage> &info) { return std::string(info.param.name); });

} // namespace
