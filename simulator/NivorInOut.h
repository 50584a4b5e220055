// The tape reader and the teleprinter, with the five-hole character code they share.
#pragma once

#include "simulator/TeleprinterPaper.h"

#include <cstdint>
#include <functional>
#include <string>

namespace NivorInOut {

extern char PrintTable[64];  // letter shift at c, figure shift at 32 + c
extern char TapeTable[64];   // a tape character's code is its position AND 31
extern char LetterTable[32]; // literal output

// What the reader does with each byte, so that skipping costs one look-up. The reader and
// the tape windows' colouring (TapeLanguage) read the same two tables.
enum ByteKind : uint8_t { CHARACTER, BLANK_SPACE, OPEN_COMMENT, CLOSE_COMMENT };
extern ByteKind KindOfByte[256];
extern int8_t CodeOfByte[256]; // from TapeTable, the last position winning; -1 when absent

// The code the reader takes a character byte for, lower case folded when ignoreCase;
// -1 for a character the reader refuses.
inline int CodeOf(unsigned char ch, bool ignoreCase) {
    if (ignoreCase && ch >= 'a' && ch <= 'z')
        ch = static_cast<unsigned char>(ch - 'a' + 'A');
    return CodeOfByte[ch];
}

// The reader.
extern std::string TapeText; // the text of the console's input memo, lines joined by LF
extern int TapePos;          // from 1
extern int TapeLine;         // line ends read so far
extern bool IGNORE_CASE;     // true at start

// The teleprinter.
extern int ShiftOffset; // 0 letter shift, 32 figure shift
extern int PrintColumn;
extern int LiteralGroup; // 1 to 4
extern bool LITERAL_OUTPUT;
extern TeleprinterPaper Paper; // what the console shows in memoNivorOutput

// A tape file's bytes as the reader takes them, in the window and in the runner alike: a
// UTF-8 byte-order mark at the start dropped, a line ended by LF, CR or CRLF, the lines
// joined by LF with no line end after the last; every other byte as it stands.
std::string TapeTextFromFile(const std::string &bytes);

void InitialiseInOut();
void ResetInput();
void NextTapeChar(int &ch, int &status);   // status 0, or -2 at the end
void GetNivorChar(int &code, int &status); // status 0, -1 illegal character, -2 end
void PutNivorChar(int code);
void DiscardOutput();

// Messages the reader shows in a modal error box with an OK button; the console
// installs the box, the runner writes them to standard error.
extern std::function<void(const std::string &message)> ShowErrorMessage;
// The main window's menu refresh.
extern std::function<void()> UpdateMenus;

} // namespace NivorInOut
