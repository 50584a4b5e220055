// What each character of a tape is, to the reader and to the initial orders: the parts a
// tape window colours. The reader's own byte tables (NivorInOut) decide what is skipped,
// what is a comment and what is refused; the orders are told apart as initial orders 2
// read them.
//
// An order on the tape is a letter, a number and a terminator. After the letter, codes 0 to
// 10 are the number's digits (so P to O, and J, count as digits there: T P K is T 0 K), and
// any other code ends the order. An order ended by K or Z is a control combination
// (T m K, G K, E m K, E Z, E m Z), and the order after one begun by E (the P F of E m K P F)
// belongs to it too.
#pragma once

#include <string_view>

namespace TapeLanguage {

// The value of each part is the letter that stands for it where a test spells a line out.
enum class Part : char {
    Skipped = ' ',    // blanks, tabs, byte 255, a "]" outside a comment
    Comment = 'C',    // from "[" to the next "]", both included; an unclosed "[" to the end
    Letter = 'L',     // an order's letter
    Number = 'N',     // a digit of an order's number
    Terminator = 'T', // the character that ends an order: F, D, @, ...
    Directive = 'K',  // every character of a control combination
    Illegal = 'X',    // a character the reader refuses
};

// The state the next line starts in: whether a comment is open and how far the order has
// got. A line's state is a small number >= 0, kept as the line's block state.
constexpr int START = 0;

// Classifies a line of a tape window's text, one part for each of its UTF-16 units, and
// returns the state the next line starts in. Characters beyond ASCII are refused, except
// U+00FF in a tape kept as Latin-1, which is the byte 255 that the reader skips.
int ClassifyLine(std::u16string_view line, int state, bool ignoreCase, bool latin1, Part *parts);

} // namespace TapeLanguage
