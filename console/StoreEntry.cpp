/*
 * Converts what a user types into the machine's binary words. ReadWord tries the text as an order,
 * then as an integer, then as a fraction; ReadLongWord takes only the two kinds of number and
 * splits the result over an odd and an even word; ReadAddress takes plain digits. All three return
 * false with a message in why, and write their result only on success. The two word readers also
 * clear rounded at the start and fill it when a fraction had to be changed to fit.
 */
#include "console/StoreEntry.h"

#include "console/NivorMain.h"
#include "simulator/NivorSim.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>
#include <cstring>

namespace StoreEntry {

namespace {

const QString EXAMPLES =
    QStringLiteral("an order as A 12 F, an integer as -5 or a fraction as 0.25");

// A whole number of digits, or -1 when it is too long to be any address or integer.
long long DigitsValue(const QString &digits) {
    // Nine digits are far inside the range of long long, so the conversion cannot overflow.
    // Leading zeros count, so ten digits are refused even when the number is small.
    if (digits.size() > 9)
        return -1;
    return digits.toLongLong();
}

bool ReadOrder(const QString &text, int32_t &word, QString &why, bool &isOrder) {
    // A letter of the order code, an optional address, and F or D (S or L).
    static const QRegularExpression ORDER(QStringLiteral("^(\\S)\\s*(\\d*)\\s*([FDSL])$"));
    const QRegularExpressionMatch match = ORDER.match(text);
    // isOrder is apart from the result so that the caller can tell "not an order, try a number"
    // from "an order with a bad address".
    isOrder = false;
    if (!match.hasMatch())
        return false;
    const QChar letter = match.captured(1).at(0);
    // strchr given a null character finds the string's terminator, which would pass for a valid
    // letter; characters beyond ASCII are turned away before toLatin1 can change them.
    if (letter.isNull() || letter.unicode() >= 128)
        return false;
    const char *found = std::strchr(NivorSim::ORDER_LETTERS, letter.toLatin1());
    if (!found)
        return false;
    isOrder = true;
    const int function = static_cast<int>(found - NivorSim::ORDER_LETTERS);
    const QString digits = match.captured(2);
    const long long address = digits.isEmpty() ? 0 : DigitsValue(digits);
    // The address field holds the spare bit 11 too, as the order readouts show it.
    if (address < 0 || address >= 2 * NivorSim::STORE_SIZE) {
        why = QStringLiteral("The address of an order goes from 0 to 2047, not %1.").arg(digits);
        return false;
    }
    const QChar length = match.captured(3).at(0);
    const int longBit = (length == QLatin1Char('D') || length == QLatin1Char('L')) ? 1 : 0;
    // The letter's position in ORDER_LETTERS goes from bit 12 up, the address into bits 1 to 11
    // and the length into bit 0. An address of 12 with D gives 24 + 1 = 25 in the low bits; the
    // highest, 2047, gives 4094 and stays below bit 12.
    word = (function << 12) | (static_cast<int32_t>(address) << 1) | longBit;
    return true;
}

} // namespace

bool ReadWord(const QString &typed, int32_t &word, QString &why, QString &rounded) {
    rounded.clear();
    const QString text = typed.trimmed().toUpper();
    if (text.isEmpty()) {
        why = QStringLiteral("Type ") + EXAMPLES + QLatin1Char('.');
        return false;
    }
    bool isOrder = false;
    if (ReadOrder(text, word, why, isOrder))
        return true;
    // why already explains the bad address; going on would replace it with the general message at
    // the end.
    if (isOrder)
        return false;

    static const QRegularExpression INTEGER(QStringLiteral("^[+-]?\\d+$"));
    if (INTEGER.match(text).hasMatch()) {
        const bool negative = text.startsWith(QLatin1Char('-'));
        const QString digits = text.mid(text.startsWith(QLatin1Char('+')) || negative ? 1 : 0);
        long long value = DigitsValue(digits);
        if (value >= 0 && negative)
            value = -value;
        // The digits are tested again because value alone is ambiguous: -1 may be a typed "-1" or
        // the mark for too many digits.
        if (DigitsValue(digits) < 0 || value < -65536 || value > 65535) {
            why = QStringLiteral("An integer in a word goes from -65536 to 65535, not %1.")
                      .arg(typed.trimmed());
            return false;
        }
        // Masking leaves the two's complement form in 17 bits: -5 becomes 131072 - 5 = 131067.
        word = static_cast<int32_t>(value) & NivorSim::SHORT_MASK;
        return true;
    }

    static const QRegularExpression FRACTION(QStringLiteral("^[+-]?(\\d+\\.\\d*|\\.\\d+)$"));
    if (FRACTION.match(text).hasMatch()) {
        const double value = text.toDouble();
        if (!(value >= -1.0 && value < 1.0)) {
            why = QStringLiteral("A fraction in a word goes from -1 up to, but not including, 1; "
                                 "%1 is outside.")
                      .arg(typed.trimmed());
            return false;
        }
        // The nearest word, 2^-16 a step; the largest word stands for what rounds up to one.
        const long long units = std::min(std::llround(value * 65536.0), 65535LL);
        word = static_cast<int32_t>(units) & NivorSim::SHORT_MASK;
        const QString shown = NivorMain::FractionToStr(word, 0, 0, 0, 6);
        // 0.1 is 6553.6 steps and is held as 6554, which is worth a notice. Text equal to the
        // word's own readout gives none, so entering a displayed value again stays quiet.
        if (units != value * 65536.0 && text != shown && text != QLatin1Char('+') + shown)
            rounded = QStringLiteral("%1 is not held exactly: the word holds %2 (%3/65536).")
                          .arg(typed.trimmed(), shown)
                          .arg(units);
        return true;
    }

    why = QStringLiteral("\"%1\" is not an order, an integer or a fraction: type %2.")
              .arg(typed.trimmed(), EXAMPLES);
    return false;
}

bool ReadLongWord(const QString &typed, int32_t &odd, int32_t &even, QString &why,
                  QString &rounded) {
    constexpr long long HALF = 1LL << 34; // a long word's units in one
    rounded.clear();
    const QString text = typed.trimmed().toUpper();
    static const QRegularExpression INTEGER(QStringLiteral("^[+-]?\\d+$"));
    static const QRegularExpression FRACTION(QStringLiteral("^[+-]?(\\d+\\.\\d*|\\.\\d+)$"));
    long long units = 0;
    if (INTEGER.match(text).hasMatch()) {
        bool fits = false;
        units = text.toLongLong(&fits);
        if (!fits || units < -HALF || units >= HALF) {
            why = QStringLiteral("An integer in a long word goes from -17179869184 to "
                                 "17179869183, not %1.")
                      .arg(typed.trimmed());
            return false;
        }
    } else if (FRACTION.match(text).hasMatch()) {
        const double value = text.toDouble();
        if (!(value >= -1.0 && value < 1.0)) {
            why = QStringLiteral("A fraction in a long word goes from -1 up to, but not "
                                 "including, 1; %1 is outside.")
                      .arg(typed.trimmed());
            return false;
        }
        // ldexp changes only the exponent, so the rounding happens in llround alone. A fraction
        // that would round up to one is held at the largest long word, HALF - 1.
        units = std::min(std::llround(std::ldexp(value, 34)), HALF - 1);
        const QString shown = NivorMain::FractionToStr(static_cast<int32_t>(units >> 18),
                                                       static_cast<int32_t>(units), 0, 0, 11);
        if (static_cast<double>(units) != std::ldexp(value, 34) && text != shown &&
            text != QLatin1Char('+') + shown)
            rounded = QStringLiteral("%1 is not held exactly: the long word holds %2.")
                          .arg(typed.trimmed(), shown);
    } else {
        why = text.isEmpty()
                  ? QStringLiteral("Type an integer as -5 or a fraction as 0.25.")
                  : QStringLiteral("\"%1\" is not an integer or a fraction: a long word is "
                                   "typed as -5 or 0.25.")
                        .arg(typed.trimmed());
        return false;
    }
    // Two's complement in 35 bits: the sign is the odd word's top bit.
    odd = static_cast<int32_t>(units >> 18) & NivorSim::SHORT_MASK;
    // The low 18 bits form the even word and the 17 above them the odd one: the integer 262145
    // gives odd 1 and even 1, and the fraction 0.25, being 2^32 units, gives odd 16384 and even 0.
    even = static_cast<int32_t>(units & NivorSim::LIMB_MASK);
    return true;
}

bool ReadAddress(const QString &typed, int &address, QString &why) {
    const QString text = typed.trimmed();
    static const QRegularExpression DIGITS(QStringLiteral("^\\d+$"));
    // Signs, other characters and too many digits all end as -1, so the single range check below
    // covers them together with addresses past the store's end.
    const long long value = DIGITS.match(text).hasMatch() ? DigitsValue(text) : -1;
    if (value < 0 || value >= NivorSim::STORE_SIZE) {
        why = text.isEmpty()
                  ? QStringLiteral("Type an address of the store, from 0 to 1023.")
                  : QStringLiteral("\"%1\" is not an address of the store: type a number from 0 "
                                   "to 1023.")
                        .arg(text);
        return false;
    }
    address = static_cast<int>(value);
    return true;
}

} // namespace StoreEntry
