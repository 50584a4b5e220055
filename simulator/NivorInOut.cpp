// The tape reader and the teleprinter.
#include "simulator/NivorInOut.h"

#include "simulator/NivorSound.h"

#include <cstdint>
#include <cstring>

namespace NivorInOut {

char PrintTable[64];
char TapeTable[64];
char LetterTable[32];

std::string TapeText;
int TapePos = 1;
int TapeLine = 0;
bool IGNORE_CASE = true;

// Added to a printing code to index PrintTable: code 5 gives T at 5 in letter shift and the figure
// 5 at 37 in figure shift. It holds from one code to the next until a shift code or
// InitialiseInOut changes it.
int ShiftOffset = 0;
int PrintColumn = 0;
int LiteralGroup = 1;
bool LITERAL_OUTPUT = false;
TeleprinterPaper Paper;

std::function<void(const std::string &message)> ShowErrorMessage;
std::function<void()> UpdateMenus;

ByteKind KindOfByte[256];
int8_t CodeOfByte[256];

namespace {

// Underscores stand where the teleprinter acts by itself (shifts, blank, carriage return,
// line feed, space, the bell) and for the figure-shift H, which prints a pound sign.
constexpr char PRINT_CHARACTERS[] = "PQWERTYUIOJ_SZK__F_D_HNM_LXGABCV"
                                    "0123456789__\"+(__$_;__,._)/#-?:=";
constexpr char TAPE_CHARACTERS[] = "PQWERTYUIOJ#SZK*.F@D!HNM&LXGABCV"
                                   "0123456789___________+-_________";
// Unlike PRINT_CHARACTERS, this has a visible character for every code, so in literal output a
// figure shift shows as #, a letter shift as * and a line feed as &.
constexpr char LETTERS[] = "PQWERTYUIOJ#SZK*.F@D!HNM&LXGABCV";
static_assert(sizeof(PRINT_CHARACTERS) == 65 && sizeof(TAPE_CHARACTERS) == 65 &&
                  sizeof(LETTERS) == 33,
              "the character tables have 64, 64 and 32 entries");

constexpr int FIGURE_SHIFT = 11;
constexpr int LETTER_SHIFT = 15;
constexpr int BLANK = 16;
constexpr int CARRIAGE_RETURN = 18;
constexpr int SPACE = 20;
constexpr int LINE_FEED = 24;
constexpr int BELL = 10;
// 32 + 21, the code of H in figure shift. The pound sign is beyond ASCII, so Print takes it from
// POUND_SIGN and not from PrintTable.
constexpr int POUND_POSITION = 53;
constexpr char32_t POUND_SIGN = 0x00A3;

// Bytes start as CHARACTER with code -1, so that one no table entry claims is reported as illegal
// and not silently skipped.
void BuildReaderTables() {
    for (int b = 0; b < 256; ++b) {
        KindOfByte[b] = CHARACTER;
        CodeOfByte[b] = -1;
    }
    // The unsigned loop variable makes '\xFF' index 255 even where char is signed.
    for (unsigned char b : {'\t', '\n', '\r', ' ', '\xFF'})
        KindOfByte[b] = BLANK_SPACE;
    KindOfByte[static_cast<unsigned char>('[')] = OPEN_COMMENT;
    KindOfByte[static_cast<unsigned char>(']')] = CLOSE_COMMENT;
    // The AND folds the figure half onto the letter half: 5 at position 37 gets code 5, the same
    // as T, and + at 53 gets 21, the same as H.
    for (int i = 0; i < 64; ++i)
        CodeOfByte[static_cast<unsigned char>(TapeTable[i])] = static_cast<int8_t>(i & 31);
}

// The tables are copied without the closing zero, so they are not C strings. BuildReaderTables
// comes last because it reads TapeTable.
void FillTables() {
    std::memcpy(PrintTable, PRINT_CHARACTERS, 64);
    std::memcpy(TapeTable, TAPE_CHARACTERS, 64);
    std::memcpy(LetterTable, LETTERS, 32);
    BuildReaderTables();
}

// The tables hold their contents from the start, before InitialiseInOut.
[[maybe_unused]] const bool TABLES_FILLED = (FillTables(), true);

void ReportError(const std::string &message) {
    NivorSound::PlayNivorSound(NivorSound::beeep);
    if (ShowErrorMessage)
        ShowErrorMessage(message);
}

void ReportEndOfTape() {
    ReportError("End of input tape encountered");
}

// A line feed is never illegal, so TapeLine still counts the line ends before ch, and adding 1
// gives its line.
void ReportIllegalCharacter(unsigned char ch) {
    std::string message = "Illegal character on line number ";
    message += std::to_string(TapeLine + 1);
    message += "\n\r[\"";
    message += static_cast<char>(ch);
    message += "\" ASCII value ";
    message += std::to_string(static_cast<unsigned>(ch));
    message += "]";
    ReportError(message);
}

void MoveRight() {
    Paper.SetCaret(Paper.CaretX() + 1, Paper.CaretY());
}

void PrintLiteral(int code) {
    Paper.InsertAtCaret(static_cast<unsigned char>(LetterTable[code]));
    Paper.SetCaret(Paper.CaretX() + 1, Paper.CaretY() + 1);
    // Counting from 1, the fourth letter brings the count to 5 and closes the group.
    if (++LiteralGroup == 5) {
        LiteralGroup = 1;
        Paper.AppendLine();
        Paper.SetCaret(1, Paper.CaretY() + 2);
    }
}

void Print(int code) {
    switch (code) {
    case FIGURE_SHIFT:
        ShiftOffset = 32;
        return;
    case LETTER_SHIFT:
        ShiftOffset = 0;
        return;
    case BLANK:
        return;
    // Return and feed are separate movements: this one stays on its line, so later characters
    // replace those already there, while a line feed keeps the column.
    case CARRIAGE_RETURN:
        NivorSound::PlayNivorSound(NivorSound::CR);
        Paper.SetCaret(1, Paper.CaretY());
        PrintColumn = 0;
        return;
    case LINE_FEED:
        NivorSound::PlayNivorSound(NivorSound::LF);
        Paper.AppendLine();
        Paper.SetCaret(Paper.CaretX(), Paper.CaretY() + 1);
        return;
    default:
        break;
    }
    const int position = code + ShiftOffset;
    // Code 10 rings only in figure shift; in letter shift it prints J.
    if (code == BELL && ShiftOffset == 32) {
        NivorSound::PlayNivorSound(NivorSound::teleprinterBell);
        return;
    }
    // A space passes over what stands at the caret without erasing it, which shows after a
    // carriage return.
    if (code != SPACE) {
        const char32_t ch = position == POUND_POSITION
                                ? POUND_SIGN
                                : static_cast<unsigned char>(PrintTable[position]);
        Paper.ReplaceAtCaret(ch);
    }
    MoveRight();
    if (PrintColumn < INT32_MAX) // a line printed for ever stays at its end
        ++PrintColumn;
    // PrintColumn counts spaces as well as characters, so the 35th since the carriage return turns
    // the bars on.
    if (PrintColumn >= 35)
        Paper.SetBothScrollBars(true);
    NivorSound::PlayNivorSound(code == SPACE ? NivorSound::space : NivorSound::prnt);
}

} // namespace

// For example, A CR LF LF B CR becomes A LF LF B: the pair counts as one line end, the empty line
// stays and the last end goes.
std::string TapeTextFromFile(const std::string &bytes) {
    static const std::string BYTE_ORDER_MARK = "\xEF\xBB\xBF";
    // With fewer than three bytes the comparison fails, so start stays 0 and the subtraction below
    // cannot wrap.
    const std::size_t start = bytes.compare(0, 3, BYTE_ORDER_MARK) == 0 ? 3 : 0;
    std::string text;
    text.reserve(bytes.size() - start);
    for (std::size_t i = start; i < bytes.size(); ++i) {
        const char c = bytes[i];
        if (c == '\r') {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            text += c;
        }
    }
    if (!text.empty() && text.back() == '\n') // a line end closes the last line
        text.pop_back();
    return text;
}

void InitialiseInOut() {
    FillTables();
    ShiftOffset = 0;
    PrintColumn = 0;
    LiteralGroup = 1;
}

void ResetInput() {
    TapePos = 1;
    TapeLine = 0;
}

// Gives every byte, blanks and comments included. At the end ch and TapePos keep their values, so
// another call reports the end again.
void NextTapeChar(int &ch, int &status) {
    if (TapePos < 1 || static_cast<size_t>(TapePos) > TapeText.size()) {
        ReportEndOfTape();
        status = -2;
        return;
    }
    ch = static_cast<unsigned char>(TapeText[TapePos - 1]);
    ++TapePos;
    if (ch == '\n')
        ++TapeLine;
    status = 0;
}

// NextTapeChar's steps, run over the text in place: a tape is read a byte at a time and
// the reader must keep up with tapes of many megabytes.
void GetNivorChar(int &code, int &status) {
    // Read as unsigned, bytes above 127 index the 256-entry tables correctly.
    const unsigned char *text = reinterpret_cast<const unsigned char *>(TapeText.data());
    const size_t size = TapeText.size();
    // A position below 1 counts as the end of the tape, as in NextTapeChar.
    const size_t start = TapePos < 1 ? size : static_cast<size_t>(TapePos) - 1;
    size_t pos = start;
    int line = TapeLine;
    // This can start afresh at each call because a character is returned only outside a comment.
    // Comments do not nest: the first ] closes them, however many [ came before.
    bool inComment = false;
    unsigned char ch;
    for (;;) {
        if (pos >= size) {
            if (pos != start) // the position stays past the end of the tape
                TapePos = static_cast<int>(pos) + 1;
            TapeLine = line;
            ReportEndOfTape();
            status = -2;
            return;
        }
        ch = text[pos++];
        if (ch == '\n')
            ++line;
        const ByteKind kind = KindOfByte[ch];
        if (kind == CHARACTER) {
            if (!inComment)
                break;
        } else if (kind == OPEN_COMMENT) {
            inComment = true;
        } else if (kind == CLOSE_COMMENT) {
            inComment = false;
        }
    }
    // The position is stored before the code is judged, so a refused character is used up: when
    // the input order is obeyed again, reading goes on after it.
    TapePos = static_cast<int>(pos) + 1;
    TapeLine = line;
    code = CodeOf(ch, IGNORE_CASE);
    if (code >= 0) {
        status = 0;
        return;
    }
    ReportIllegalCharacter(ch);
    status = -1;
}

// The mask keeps the code within 0 to 31, and so within the tables. In literal output the shift
// codes are printed as letters and leave ShiftOffset alone.
void PutNivorChar(int code) {
    code &= 31;
    // Literal output is marked as modified too, so that it can be discarded.
    Paper.SetModified(true);
    if (UpdateMenus)
        UpdateMenus();
    if (LITERAL_OUTPUT)
        PrintLiteral(code);
    else
        Print(code);
}

// ShiftOffset is kept, so later output goes on in the shift last set. The menus are refreshed
// last, when the paper is already unmodified.
void DiscardOutput() {
    Paper.Clear();
    Paper.SetModified(false);
    PrintColumn = 0;
    LiteralGroup = 1;
    if (UpdateMenus)
        UpdateMenus();
}

} // namespace NivorInOut
