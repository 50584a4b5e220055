// What the user types for a word of the store or an address, read back the way the
// readouts write it.
#pragma once

#include <QString>
#include <cstdint>

namespace StoreEntry {

// An order as the readouts write it ("A 12 F", "T 64 D", "L 1024 F" with the spare bit,
// also "A12F", "a 12 f", and S or L for F or D as under initial orders 1), a signed
// integer ("-5", from -65536 to 65535) or a fraction ("0.25", "-0.5", from -1 up to 1).
// The 17-bit word; false, with the reason in words for the user, when the text is none of
// them. A fraction no word holds becomes the nearest word, and rounded says so in words;
// rounded is empty when the word is what was typed or what the readouts show for it.
bool ReadWord(const QString &text, int32_t &word, QString &why, QString &rounded);

// A long word: a signed integer ("-5", from -17179869184 to 17179869183) or a fraction
// ("0.25", from -1 up to 1, to 2^-34). Its upper 17 bits in odd, its lower 18 in even; rounded
// as for ReadWord.
bool ReadLongWord(const QString &text, int32_t &odd, int32_t &even, QString &why, QString &rounded);

// An address of the store, 0 to 1023; false with the reason in words.
bool ReadAddress(const QString &text, int &address, QString &why);

} // namespace StoreEntry
