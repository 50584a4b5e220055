#include "simulator/TapeLanguage.h"

#include "simulator/NivorInOut.h"
#include "simulator/NivorSim.h"

namespace TapeLanguage {

namespace {

// The bits of a line's state.
constexpr int IN_COMMENT = 1;
constexpr int IN_ORDER = 2;        // the letter is read: digits or the terminator follow
constexpr int LETTER_E = 4;        // the order's letter is E
constexpr int START_WORD_NEXT = 8; // the next order belongs to E m K P F
constexpr int IN_START_WORD = 16;  // this order does

constexpr int LAST_DIGIT = 10; // J, code 10, counts as a digit worth ten

// The byte the reader meets first for a character of the window's text: the character
// itself in ASCII and, in a Latin-1 tape, up to U+00FF; otherwise the lead byte of its
// UTF-8 form, which the reader refuses whatever it is (0x80 stands for them all).
unsigned char ReaderByte(char16_t unit, bool latin1) {
    return unit < 0x80 || (latin1 && unit <= 0xFF) ? static_cast<unsigned char>(unit) : 0x80;
}

} // namespace

int ClassifyLine(std::u16string_view line, int state, bool ignoreCase, bool latin1, Part *parts) {
    using NivorSim::Code;
    if (state < 0)
        state = START;
    std::size_t orderFrom = 0; // where this line's part of the present order begins
    for (std::size_t i = 0; i < line.size(); ++i) {
        const unsigned char byte = ReaderByte(line[i], latin1);
        switch (NivorInOut::KindOfByte[byte]) {
        case NivorInOut::OPEN_COMMENT:
            state |= IN_COMMENT;
            parts[i] = Part::Comment;
            continue;
        case NivorInOut::CLOSE_COMMENT:
            parts[i] = state & IN_COMMENT ? Part::Comment : Part::Skipped;
            state &= ~IN_COMMENT;
            continue;
        case NivorInOut::BLANK_SPACE:
            parts[i] = state & IN_COMMENT ? Part::Comment : Part::Skipped;
            continue;
        case NivorInOut::CHARACTER:
            break;
        }
        if (state & IN_COMMENT) {
            parts[i] = Part::Comment;
            continue;
        }
        const int code = NivorInOut::CodeOf(byte, ignoreCase);
        if (code < 0) { // the reader stops here; the order around it is read as it stands
            parts[i] = Part::Illegal;
            continue;
        }
        if (!(state & IN_ORDER)) {
            parts[i] = Part::Letter;
            orderFrom = i;
            const bool startWord = state & START_WORD_NEXT;
            state = (state & ~(START_WORD_NEXT | LETTER_E | IN_START_WORD)) | IN_ORDER |
                    (code == Code('E') ? LETTER_E : 0) | (startWord ? IN_START_WORD : 0);
            continue;
        }
        if (code <= LAST_DIGIT) {
            parts[i] = Part::Number;
            continue;
        }
        const bool control = code == Code('K') || code == Code('Z');
        if (control || (state & IN_START_WORD)) {
            for (std::size_t j = orderFrom; j < i; ++j)
                if (parts[j] == Part::Letter || parts[j] == Part::Number)
                    parts[j] = Part::Directive;
            parts[i] = Part::Directive;
        } else {
            parts[i] = Part::Terminator;
        }
        const bool startWordNext = control && (state & LETTER_E);
        state = (state & IN_COMMENT) | (startWordNext ? START_WORD_NEXT : 0);
    }
    return state;
}

} // namespace TapeLanguage
