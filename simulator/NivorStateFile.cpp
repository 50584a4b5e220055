// The saved machine state's JSON: written key by key, read by a small reader that knows the
// few kinds of value the file holds and bounds everything it reads.
#include "simulator/NivorStateFile.h"

#include "simulator/NivorInOut.h"
#include "simulator/NivorProvenance.h"
#include "simulator/NivorSim.h"
#include "simulator/Utf8.h"

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <utility>
#include <vector>

namespace NivorStateFile {

namespace {

using NivorSim::StopReason;
using NivorSim::STORE_SIZE;

// Read compares this with the file's "format" before it looks at the version or the machine's
// keys, so another program's JSON object is refused as no machine state and not for a missing
// store.
constexpr const char *FORMAT = "nivor machine state";
// Read takes files from version 1 up to this number and refuses higher ones. A key that older
// files lack has to be read as optional, as "paper_cut", "paper_note" and "tape_words" are, or
// those files no longer load.
constexpr int VERSION = 1;
// The parser calls itself for each level, so this bounds its use of the stack. The state needs
// four levels: the root, "origins", "tape_words" and one [line, address, word].
constexpr int DEEPEST = 6; // objects and arrays within each other

// The words for why the machine stopped, in the order of StopReason.
constexpr const char *STOP_NAMES[] = {"none",        "stop order",        "stop button",
                                      "end of tape", "illegal character", "not an order",
                                      "order limit", "breakpoint",        "watchpoint"};

// ---- Writing

void WriteString(std::ostringstream &json, const std::string &text) {
    json << '"';
    // The bytes are taken unsigned: as a signed char, a byte of 0x80 or more would be negative,
    // pass the test for c < 0x20 and be escaped as a control character.
    for (unsigned char c : text) {
        switch (c) {
        case '"':
            json << "\\\"";
            break;
        case '\\':
            json << "\\\\";
            break;
        case '\n':
            json << "\\n";
            break;
        case '\r':
            json << "\\r";
            break;
        case '\t':
            json << "\\t";
            break;
        default:
            if (c < 0x20) {
                char escape[8];
                std::snprintf(escape, sizeof escape, "\\u%04x", c);
                json << escape;
            } else { // other bytes as they stand: a tape need not be UTF-8
                json << static_cast<char>(c);
            }
        }
    }
    json << '"';
}

// Writes the values with a comma before each but the first, since the parser refuses a comma
// before the closing bracket. The values must be of a type the stream prints as a number: a char
// would come out as a letter.
template <typename T> void WriteList(std::ostringstream &json, const T *values, int count) {
    json << '[';
    for (int i = 0; i < count; ++i)
        json << (i ? "," : "") << values[i];
    json << ']';
}

// A stream prints a bool as 1 or 0 by default, which Reader::Flag would refuse as not true or
// false.
const char *Flag(bool value) {
    return value ? "true" : "false";
}

// ---- Reading

struct Value {
    enum Kind { Null, Boolean, Number, String, Array, Object } kind = Null;
    bool boolean = false;
    // Sign and size are kept apart so that a count may use all 64 bits. IntegerOf joins them for
    // the signed numbers, while Count takes the magnitude alone and refuses a minus sign.
    bool negative = false;
    std::uint64_t magnitude = 0;
    std::string text;
    std::vector<Value> items;
    // The keys in the file's order. Reader::Find walks them from the front; a key can't be there
    // twice, as ReadObject refuses the second.
    std::vector<std::pair<std::string, Value>> members;
};

// A recursive-descent parser with one position, at_, that moves only forward. Each Read method
// starts with at_ on the first character of its value and leaves it just after the last one. The
// first fault ends the parse: every caller passes the false on. An instance serves for one text,
// as neither at_ nor fault_ is reset.
class Parser {
  public:
    explicit Parser(const std::string &text) : text_(text) {}

    // Reads one value and requires that nothing but blanks follow it. The byte in the message is
    // where reading stood when it gave up, counted from 1.
    bool Parse(Value &value, std::string &error) {
        if (!ReadValue(value, 0)) {
            error = fault_ + " at byte " + std::to_string(at_ + 1);
            return false;
        }
        // Text ends the file with a newline after the last brace, so blanks are passed over before
        // the end is checked.
        SkipBlanks();
        if (at_ != text_.size()) {
            error =
                "something follows the state's closing brace at byte " + std::to_string(at_ + 1);
            return false;
        }
        return true;
    }

  private:
    // Returns false so that a caller can write return Fail(...). A later fault replaces an earlier
    // one: a bad second half of a surrogate pair is reported as a broken pair, not as ReadHex's
    // missing digits.
    bool Fail(const std::string &fault) {
        fault_ = fault;
        return false;
    }

    void SkipBlanks() {
        while (at_ < text_.size() && (text_[at_] == ' ' || text_[at_] == '\n' ||
                                      text_[at_] == '\r' || text_[at_] == '\t'))
            ++at_;
    }

    // Moves past word if the text has it at at_, and otherwise leaves at_ alone, so alternatives
    // can be tried in turn. Near the end of the text the comparison just finds fewer characters
    // and fails; at_ must not be beyond the end, or compare throws.
    bool Take(const char *word) {
        const std::size_t length = std::char_traits<char>::length(word);
        if (text_.compare(at_, length, word) != 0)
            return false;
        at_ += length;
        return true;
    }

    // The first character after the blanks decides the kind of value. The value handed in must be
    // a fresh one, as the readers append to its text, items and members and build on its
    // magnitude.
    bool ReadValue(Value &value, int depth) {
        SkipBlanks();
        if (at_ >= text_.size())
            return Fail("the file ends early");
        const char c = text_[at_];
        if (c == '{' || c == '[') {
            // The root is read at depth 0, so containers at depths 0 to 5 are accepted and a
            // seventh one inside the others is refused before it is entered.
            if (depth >= DEEPEST)
                return Fail("lists are nested too deep");
            return c == '{' ? ReadObject(value, depth) : ReadArray(value, depth);
        }
        if (c == '"') {
            value.kind = Value::String;
            return ReadString(value.text);
        }
        if (c == '-' || (c >= '0' && c <= '9'))
            return ReadNumber(value);
        if (Take("true") || Take("false")) {
            value.kind = Value::Boolean;
            // Both words end in e, and at_ is now just after it; the letter before is u in true
            // and s in false, which tells which of them was taken.
            value.boolean = text_[at_ - 1] == 'e' && text_[at_ - 2] == 'u';
            return true;
        }
        if (Take("null")) {
            value.kind = Value::Null;
            return true;
        }
        return Fail("a value was expected");
    }

    bool ReadObject(Value &value, int depth) {
        value.kind = Value::Object;
        ++at_;
        SkipBlanks();
        if (at_ < text_.size() && text_[at_] == '}') {
            ++at_;
            return true;
        }
        // A comma leads back to the demand for a key, so {"a":1,} is refused: the closing brace
        // stands where a quote is expected. The empty object is dealt with above, since only there
        // may a brace come without a key.
        for (;;) {
            SkipBlanks();
            std::string key;
            // A key that ReadString began but could not finish has set its own fault, which is
            // kept; only when there was no quote at all is the fault still empty.
            if (at_ >= text_.size() || text_[at_] != '"' || !ReadString(key))
                return fault_.empty() ? Fail("a key in quotes was expected") : false;
            // A repeated key would otherwise be dropped silently, as Find returns the first one.
            for (const auto &member : value.members)
                if (member.first == key)
                    return Fail("the key \"" + key + "\" is given twice");
            SkipBlanks();
            if (at_ >= text_.size() || text_[at_] != ':')
                return Fail("a colon was expected");
            ++at_;
            // The member is added first and its value read in place, which avoids copying whole
            // subtrees. The reference stays good during the call because the nested reading grows
            // only the new value's own lists, not this one.
            value.members.emplace_back(key, Value());
            if (!ReadValue(value.members.back().second, depth + 1))
                return false;
            SkipBlanks();
            if (at_ < text_.size() && text_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < text_.size() && text_[at_] == '}') {
                ++at_;
                return true;
            }
            return Fail("a comma or a closing brace was expected");
        }
    }

    bool ReadArray(Value &value, int depth) {
        value.kind = Value::Array;
        ++at_;
        SkipBlanks();
        if (at_ < text_.size() && text_[at_] == ']') {
            ++at_;
            return true;
        }
        for (;;) {
            // As in ReadObject, the item is added and then filled in place. After a comma a value
            // must come, so [1,] fails with "a value was expected".
            value.items.emplace_back();
            if (!ReadValue(value.items.back(), depth + 1))
                return false;
            SkipBlanks();
            if (at_ < text_.size() && text_[at_] == ',') {
                ++at_;
                continue;
            }
            if (at_ < text_.size() && text_[at_] == ']') {
                ++at_;
                return true;
            }
            return Fail("a comma or a closing bracket was expected");
        }
    }

    // Whole numbers only: the file holds no fractions.
    bool ReadNumber(Value &value) {
        value.kind = Value::Number;
        value.negative = text_[at_] == '-';
        if (value.negative)
            ++at_;
        // Marks the place after a minus sign, so that a lone minus is found to have no digits.
        const std::size_t start = at_;
        while (at_ < text_.size() && text_[at_] >= '0' && text_[at_] <= '9') {
            const std::uint64_t digit = static_cast<std::uint64_t>(text_[at_] - '0');
            // Tests before multiplying, since unsigned overflow would wrap unnoticed. For
            // 18446744073709551615 the magnitude before the last digit is 1844674407370955161 and
            // the limit (UINT64_MAX - 5) / 10 is the same, so it passes; with a last digit of 6
            // the limit is one lower and the number is refused.
            if (value.magnitude > (UINT64_MAX - digit) / 10)
                return Fail("a number is too large");
            value.magnitude = value.magnitude * 10 + digit;
            ++at_;
        }
        if (at_ == start)
            return Fail("a digit was expected");
        // Without this a fraction would still be refused, but with a puzzling complaint about a
        // missing comma or brace.
        if (at_ < text_.size() && (text_[at_] == '.' || text_[at_] == 'e' || text_[at_] == 'E'))
            return Fail("a whole number was expected");
        return true;
    }

    bool ReadHex(unsigned &code) {
        // Checked once for all four digits, so the loop can read without testing for the end.
        if (at_ + 4 > text_.size())
            return Fail("an escape \\u needs four hexadecimal digits");
        code = 0;
        for (int k = 0; k < 4; ++k) {
            const char h = text_[at_++];
            const int digit = h >= '0' && h <= '9'   ? h - '0'
                              : h >= 'a' && h <= 'f' ? h - 'a' + 10
                              : h >= 'A' && h <= 'F' ? h - 'A' + 10
                                                     : -1;
            if (digit < 0)
                return Fail("an escape \\u needs four hexadecimal digits");
            code = code * 16 + static_cast<unsigned>(digit);
        }
        return true;
    }

    // A string: its bytes as they stand, escapes as JSON has them.
    bool ReadString(std::string &out) {
        ++at_;
        for (;;) {
            if (at_ >= text_.size())
                return Fail("a string is not closed");
            const unsigned char c = static_cast<unsigned char>(text_[at_++]);
            if (c == '"')
                return true;
            // WriteString escapes every such byte, so a raw one means the text is not as it was
            // written. Bytes of 0x80 and above pass unchanged, whether or not they form UTF-8.
            if (c < 0x20)
                return Fail("a string holds a control character");
            if (c != '\\') {
                out += static_cast<char>(c);
                continue;
            }
            if (at_ >= text_.size())
                return Fail("a string is not closed");
            const char e = text_[at_++];
            switch (e) {
            case '"':
            case '\\':
            case '/':
                out += e;
                break;
            case 'b':
                out += '\b';
                break;
            case 'f':
                out += '\f';
                break;
            case 'n':
                out += '\n';
                break;
            case 'r':
                out += '\r';
                break;
            case 't':
                out += '\t';
                break;
            case 'u': {
                unsigned code = 0;
                if (!ReadHex(code))
                    return false;
                unsigned low = 0;
                if (code >= 0xD800 && code < 0xDC00 && Take("\\u")) { // a surrogate pair
                    if (!ReadHex(low) || low < 0xDC00 || low >= 0xE000)
                        return Fail("an escaped surrogate pair is broken");
                    code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                }
                AppendUtf8(out, static_cast<char32_t>(code));
                break;
            }
            default:
                return Fail("a string holds an unknown escape");
            }
        }
    }

    // A reference, not a copy: the text must outlive the parser. Read makes its parser for a
    // single expression over its own argument.
    const std::string &text_;
    // Stays from 0 to the text's size; it is advanced only past characters already known to be
    // there.
    std::size_t at_ = 0;
    // Empty until something fails, which ReadObject uses to tell whether a fault is already named.
    std::string fault_;
};

// The checks of a key's value: each says what is wrong in the user's terms.
class Reader {
  public:
    // Faults go straight into the caller's string, which must be empty at the start: Fail keeps
    // what it finds there.
    explicit Reader(std::string &error) : error_(error) {}

    // Gives null for a key that is not there, and notes a fault only if it is needed. The pointer
    // is into the parsed tree and good as long as that is. A value that is not an object has no
    // members, so each key looked for in it counts as missing.
    const Value *Find(const Value &object, const char *key, bool needed = true) {
        for (const auto &member : object.members)
            if (member.first == key)
                return &member.second;
        if (needed)
            Fail(std::string("the key \"") + key + "\" is missing");
        return nullptr;
    }

    // Keeps the first fault, unlike the parser's Fail. So a precise message, such as an address
    // out of range in "reached", is not overwritten by the general one the caller gives after it.
    bool Fail(const std::string &fault) {
        if (error_.empty())
            error_ = fault;
        return false;
    }

    bool Integer(const Value &object, const char *key, long long lowest, long long highest,
                 long long &out) {
        const Value *value = Find(object, key);
        return value && IntegerOf(*value, key, lowest, highest, out);
    }

    // The check behind every bounded number; what is only the name used in the message. The bounds
    // are inclusive, and out is written only when the number passes.
    bool IntegerOf(const Value &value, const std::string &what, long long lowest, long long highest,
                   long long &out) {
        if (value.kind != Value::Number)
            return Fail("\"" + what + "\" is not a whole number");
        // Refused before the conversion, so that neither the cast nor the negation below can
        // overflow.
        if (value.magnitude > static_cast<std::uint64_t>(INT64_MAX))
            return Fail("\"" + what + "\" is out of range");
        const long long n = value.negative ? -static_cast<long long>(value.magnitude)
                                           : static_cast<long long>(value.magnitude);
        if (n < lowest || n > highest)
            return Fail("\"" + what + "\" is " + std::to_string(n) + ", not from " +
                        std::to_string(lowest) + " to " + std::to_string(highest));
        out = n;
        return true;
    }

    // Narrows to the type of the field after the check, so lowest and highest must themselves fit
    // in T.
    template <typename T>
    bool Int(const Value &object, const char *key, long long lowest, long long highest, T &out) {
        long long n = 0;
        if (!Integer(object, key, lowest, highest, n))
            return false;
        out = static_cast<T>(n);
        return true;
    }

    // Takes the whole unsigned 64-bit range, where Integer stops at INT64_MAX.
    bool Count(const Value &object, const char *key, std::uint64_t &out) {
        const Value *value = Find(object, key);
        if (!value)
            return false;
        if (value->kind != Value::Number || value->negative)
            return Fail(std::string("\"") + key + "\" is not a count");
        out = value->magnitude;
        return true;
    }

    bool Flag(const Value &object, const char *key, bool &out) {
        const Value *value = Find(object, key);
        if (!value)
            return false;
        if (value->kind != Value::Boolean)
            return Fail(std::string("\"") + key + "\" is not true or false");
        out = value->boolean;
        return true;
    }

    bool Text(const Value &object, const char *key, std::string &out) {
        const Value *value = Find(object, key);
        if (!value)
            return false;
        if (value->kind != Value::String)
            return Fail(std::string("\"") + key + "\" is not a string");
        out = value->text;
        return true;
    }

    // The length must be exactly count, and out must have room for that many. The values are
    // stored as they are checked, so a failure part way leaves out half filled; Read therefore
    // reads into a state of its own.
    template <typename T>
    bool List(const Value &object, const char *key, int count, long long lowest, long long highest,
              T *out) {
        const Value *value = Find(object, key);
        if (!value)
            return false;
        if (value->kind != Value::Array || static_cast<int>(value->items.size()) != count)
            return Fail(std::string("\"") + key + "\" is not a list of " + std::to_string(count) +
                        " numbers");
        for (int i = 0; i < count; ++i) {
            long long n = 0;
            // Names the element in the message, as in "store[5]".
            if (!IntegerOf(value->items[static_cast<std::size_t>(i)],
                           std::string(key) + "[" + std::to_string(i) + "]", lowest, highest, n))
                return false;
            out[i] = static_cast<T>(n);
        }
        return true;
    }

    // With needed false, a missing key and a null both give a null pointer without a fault, while
    // a value of another kind gives a null pointer with one. A caller that allows absence must
    // look at the error to tell them apart.
    const Value *Object(const Value &object, const char *key, bool needed = true) {
        const Value *value = Find(object, key, needed);
        if (!value)
            return nullptr;
        if (value->kind == Value::Null && !needed)
            return nullptr;
        if (value->kind != Value::Object) {
            Fail(std::string("\"") + key + "\" is not an object");
            return nullptr;
        }
        return value;
    }

  private:
    std::string &error_;
};

} // namespace

// The 64-bit FNV-1a hash of the tape's bytes, as 16 lowercase hexadecimal digits. Read compares
// the text exactly, so a change to the algorithm, the padding or the case makes existing files
// fail to load.
std::string TapeHash(const std::string &tape) {
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // Unsigned, so that a byte of 0x80 or more changes only the low eight bits; sign extension
    // would flip the upper bits too and give another hash.
    for (unsigned char c : tape) {
        hash ^= c;
        hash *= 0x100000001b3ull;
    }
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Gathers what a file needs: the captured state, and beside it the tape, the note of what left the
// paper and the tape's words, which are read from the live program. The caller's paper text must
// be of the same moment, with no order obeyed in between.
SavedRun SaveNow(const std::string &paper, int initialOrders, const std::string &dial) {
    SavedRun run;
    run.state = NivorTimeline::Capture();
    run.paper = paper;
    run.paperCut = run.state.paper.text.Cut();
    run.paperGone = NivorInOut::Paper.WhatWent();
    run.tape = NivorInOut::TapeText;
    run.initialOrders = initialOrders;
    run.dial = dial;
    if (run.state.origins)
        run.tapeWords = NivorProvenance::TapeWords();
    return run;
}

// Writes the keys that Read looks for. Read finds them by name, so their order is free, but a
// name, a list's length or a value's range has to change in both. The decoded function, address
// and length are not written, as Read works them out from "order".
std::string Text(const SavedRun &run) {
    const NivorTimeline::MachineState &s = run.state;
    std::ostringstream json;
    // The keys the runner always wrote come first, as they were.
    json << "{\"store\":";
    WriteList(json, s.store, STORE_SIZE);
    json << ",\"acc\":";
    WriteList(json, s.acc, 4);
    json << ",\"mpr\":";
    WriteList(json, s.mpr, 2);
    json << ",\"mpd\":";
    WriteList(json, s.mpd, 2);
    json << ",\"scr\":" << s.scr << ",\"scrprev\":" << s.scrPrev << ",\"order\":" << s.order
         << ",\"lastch\":" << s.lastch << ",\"clock\":" << s.clock
         << ",\"halted\":" << Flag(s.halted) << ",\"running\":" << Flag(s.running)
         << ",\"reset_enabled\":" << Flag(s.resetEnabled) << ",\"orders\":" << s.orders;
    json << ",\n\"format\":";
    WriteString(json, FORMAT);
    json << ",\"version\":" << VERSION << ",\"stop_reason\":";
    // The enumerator is the index into STOP_NAMES, so a new StopReason needs its name at the same
    // place in that table.
    WriteString(json, STOP_NAMES[static_cast<int>(s.stopReason)]);
    json << ",\"initial_orders\":" << run.initialOrders << ",\"ignore_case\":" << Flag(s.ignoreCase)
         << ",\"literal_output\":" << Flag(s.literalOutput) << ",\"dial\":";
    WriteString(json, run.dial);
    json << ",\"dialled\":" << s.dialled << ",\"reader\":{\"position\":" << s.tapePos
         << ",\"line\":" << s.tapeLine << "},\"teleprinter\":{\"shift\":" << s.shiftOffset
         << ",\"column\":" << s.printColumn << ",\"literal_group\":" << s.literalGroup
         << "},\"paper_column\":" << s.paper.column
         << ",\"paper_modified\":" << Flag(s.paper.modified)
         << ",\"paper_both_scroll_bars\":" << Flag(s.paper.bothScrollBars)
         << ",\"paper_cut\":" << run.paperCut << ",\"paper_note\":";
    if (run.paperGone)
        json << '[' << run.paperGone->lines << ',' << run.paperGone->characters << ']';
    else
        json << "null";
    json << ",\"passes\":{\"passed_breakpoint\":" << s.passes.passedBreakpoint << ",\"reached\":[";
    for (std::size_t i = 0; i < s.passes.reached.size(); ++i)
        json << (i ? "," : "") << '[' << s.passes.reached[i].first << ','
             << s.passes.reached[i].second << ']';
    const NivorDebug::WordChange &change = s.passes.lastChange;
    // The four numbers stand in the order in which Read builds the WordChange from them: address,
    // from, to, orderAt.
    json << "],\"last_change\":[" << change.address << ',' << change.from << ',' << change.to << ','
         << change.orderAt << "]}";
    json << ",\n\"origins\":";
    if (s.origins) {
        json << "{\"initial_orders_end\":" << s.origins->initialOrdersEnd << ",\"written_by\":";
        WriteList(json, s.origins->writtenBy, STORE_SIZE);
        // A word's line is kept only while the word is one read from the tape in the reader:
        // the lines of other words are left over from earlier tapes, longer ones perhaps.
        int32_t lines[STORE_SIZE];
        for (int a = 0; a < STORE_SIZE; ++a)
            lines[a] = s.origins->writtenBy[a] == NivorProvenance::FROM_TAPE &&
                               s.origins->tapeOf[a] == s.origins->tape
                           ? s.origins->lineOf[a]
                           : 0;
        json << ",\"line_of\":";
        WriteList(json, lines, STORE_SIZE);
        json << ",\"tape_words\":[";
        for (std::size_t i = 0; i < run.tapeWords.size(); ++i) {
            const NivorProvenance::TapeWord &w = run.tapeWords[i];
            json << (i ? "," : "") << '[' << w.line << ',' << w.address << ',' << w.word << ']';
        }
        json << "]}";
    } else {
        json << "null";
    }
    // Taken from the same string that is written next, so the two always agree in a file this
    // function writes.
    json << ",\n\"tape_hash\":";
    WriteString(json, TapeHash(run.tape));
    json << ",\n\"tape\":";
    WriteString(json, run.tape);
    json << ",\n\"paper\":";
    WriteString(json, run.paper);
    json << "}\n";
    return json.str();
}

namespace {

// The tape's words as stored, [line, address, word] each. A file without them, of an
// earlier version, lists the words still holding what the tape stored, by their lines.
bool ReadTapeWords(Reader &read, const Value &origins, const NivorTimeline::Origins &kept,
                   const int32_t *store, long long lines,
                   std::vector<NivorProvenance::TapeWord> &words) {
    const Value *list = read.Find(origins, "tape_words", false);
    if (!list) {
        for (int a = kept.initialOrdersEnd; a < STORE_SIZE; ++a)
            if (kept.writtenBy[a] == NivorProvenance::FROM_TAPE && kept.lineOf[a] != 0)
                words.push_back(
                    NivorProvenance::TapeWord{kept.lineOf[a], a, store[a] & NivorSim::SHORT_MASK});
        return true;
    }
    const std::string fault = "\"tape_words\" is not a list of [line, address, word]";
    if (list->kind != Value::Array || list->items.size() > STORE_SIZE)
        return read.Fail(fault);
    for (const Value &item : list->items) {
        long long line = 0, address = 0, word = 0;
        if (item.kind != Value::Array || item.items.size() != 3)
            return read.Fail(fault);
        // lines counts the newlines, and the last line may lack one: "a\nb" has one newline and
        // two lines, hence lines + 1.
        if (!read.IntegerOf(item.items[0], "tape_words", 1, lines + 1, line) ||
            !read.IntegerOf(item.items[1], "tape_words", 0, STORE_SIZE - 1, address) ||
            !read.IntegerOf(item.items[2], "tape_words", 0, NivorSim::SHORT_MASK, word))
            return false;
        words.push_back(NivorProvenance::TapeWord{
            static_cast<int32_t>(line), static_cast<int>(address), static_cast<int32_t>(word)});
    }
    return true;
}

} // namespace

// Parses the text into a tree, then checks the keys one group at a time, filling a SavedRun of its
// own. The first fault goes into error and ends the reading; run is assigned only at the very end,
// so after a failure the caller still has what it had.
bool Read(const std::string &text, SavedRun &run, std::string &error) {
    error.clear();
    // Checked before parsing, as the tree takes several times the memory of the text.
    if (text.size() > MAX_FILE_BYTES) {
        error = "the file is larger than " + std::to_string(MAX_FILE_BYTES >> 20) +
                " MB, more than a machine state holds";
        return false;
    }
    Value root;
    if (!Parser(text).Parse(root, error))
        return false;
    if (root.kind != Value::Object) {
        error = "it is not a machine state: it holds no object";
        return false;
    }
    Reader read(error);
    SavedRun loaded;
    NivorTimeline::MachineState &s = loaded.state;
    using NivorSim::LIMB_MASK;
    using NivorSim::SHORT_MASK;
    std::string format, stopName, hash;
    long long version = 0;
    if (!read.Text(root, "format", format))
        return false;
    if (format != FORMAT)
        return read.Fail("it is not a machine state: its format is \"" + format + "\"");
    // The version comes before the other keys, so a file from a later program is reported as such
    // and not by some key that has changed since.
    if (!read.Integer(root, "version", 1, 1000000, version))
        return false;
    if (version > VERSION)
        return read.Fail("it was written by a later version of the program (format " +
                         std::to_string(version) + ")");
    // The && stops at the first key that fails, and its fault is the one reported. The bounds keep
    // the machine's invariants: cells and limbs within 18 bits, SCR inside the store, the clock
    // under one day.
    const bool machine =
        read.List(root, "store", STORE_SIZE, 0, LIMB_MASK, s.store) &&
        read.List(root, "acc", 4, 0, LIMB_MASK, s.acc) &&
        read.List(root, "mpr", 2, 0, LIMB_MASK, s.mpr) &&
        read.List(root, "mpd", 2, 0, LIMB_MASK, s.mpd) &&
        read.Int(root, "scr", 0, STORE_SIZE - 1, s.scr) &&
        read.Int(root, "scrprev", 0, STORE_SIZE - 1, s.scrPrev) &&
        read.Int(root, "order", 0, LIMB_MASK, s.order) &&
        read.Int(root, "lastch", 0, 31, s.lastch) &&
        read.Int(root, "clock", 0, NivorSim::DAY - 1, s.clock) &&
        read.Flag(root, "halted", s.halted) && read.Flag(root, "running", s.running) &&
        read.Flag(root, "reset_enabled", s.resetEnabled) && read.Count(root, "orders", s.orders) &&
        read.Text(root, "stop_reason", stopName) &&
        read.Int(root, "initial_orders", 1, 3, loaded.initialOrders) &&
        read.Flag(root, "ignore_case", s.ignoreCase) &&
        read.Flag(root, "literal_output", s.literalOutput) &&
        read.Text(root, "dial", loaded.dial) && read.Count(root, "dialled", s.dialled) &&
        read.Text(root, "tape", loaded.tape) && read.Text(root, "tape_hash", hash) &&
        read.Text(root, "paper", loaded.paper) &&
        read.Int(root, "paper_column", 1, INT64_MAX, s.paper.column) &&
        read.Flag(root, "paper_modified", s.paper.modified) &&
        read.Flag(root, "paper_both_scroll_bars", s.paper.bothScrollBars);
    if (!machine)
        return false;
    // Written since a window's paper may hold only the end of its last line.
    if (read.Find(root, "paper_cut", false) &&
        !read.Int(root, "paper_cut", 0, INT64_MAX, loaded.paperCut))
        return false;
    // And since its first line may be its note of what went: the lines, and the characters
    // of the next line.
    const Value *note = read.Find(root, "paper_note", false);
    // Null and a missing key both leave paperGone unset, which is what Text writes as null.
    if (note && note->kind != Value::Null) {
        long long gone[2] = {0, 0};
        if (!read.List(root, "paper_note", 2, 0, INT64_MAX, gone))
            return false;
        loaded.paperGone = TeleprinterPaper::Gone{gone[0], static_cast<std::size_t>(gone[1])};
    }
    // Limb 0 of a register holds 17 bits; the others and the store's cells 18.
    for (const auto &[name, top] :
         {std::pair<const char *, int32_t>{"acc", s.acc[0]}, {"mpr", s.mpr[0]}, {"mpd", s.mpd[0]}})
        if (top > SHORT_MASK)
            return read.Fail(std::string("\"") + name + "[0]\" is " + std::to_string(top) +
                             ", not from 0 to " + std::to_string(SHORT_MASK));
    const auto stop = std::find(std::begin(STOP_NAMES), std::end(STOP_NAMES), stopName);
    if (stop == std::end(STOP_NAMES))
        return read.Fail("\"stop_reason\" is \"" + stopName + "\", which names no stop");
    // The place in STOP_NAMES is the enumerator's value: "end of tape" is at index 3,
    // StopReason::EndOfTape.
    s.stopReason = static_cast<StopReason>(stop - std::begin(STOP_NAMES));
    if (loaded.dial.find_first_not_of("0123456789") != std::string::npos)
        return read.Fail("\"dial\" holds other than digits");
    // An empty dial goes with any count; otherwise the count can't exceed the digits. With "123",
    // dialled may be 0 to 3.
    if (s.dialled > loaded.dial.size() && !loaded.dial.empty())
        return read.Fail("\"dialled\" counts more digits than \"dial\" holds");
    // The hash is of the decoded tape, so it depends on the tape's bytes and not on how they were
    // escaped in the file.
    if (hash != TapeHash(loaded.tape))
        return read.Fail("the tape's text does not match its hash: the file was changed");
    const long long lines = std::count(loaded.tape.begin(), loaded.tape.end(), '\n');
    const Value *reader = read.Object(root, "reader");
    const Value *teleprinter = read.Object(root, "teleprinter");
    const Value *passes = read.Object(root, "passes");
    // The pointers are tested first and || goes no further once one is null, so none is used
    // without its object. The reader's position counts from 1 and may be one past the last
    // character, when the whole tape has been read; for an empty tape only 1 is possible.
    if (!reader || !teleprinter || !passes ||
        !read.Int(*reader, "position", 1, static_cast<long long>(loaded.tape.size()) + 1,
                  s.tapePos) ||
        !read.Int(*reader, "line", 0, lines, s.tapeLine) ||
        !read.Int(*teleprinter, "shift", 0, 32, s.shiftOffset) ||
        !read.Int(*teleprinter, "column", 0, INT32_MAX, s.printColumn) ||
        !read.Int(*teleprinter, "literal_group", 1, 4, s.literalGroup) ||
        !read.Int(*passes, "passed_breakpoint", -1, STORE_SIZE - 1, s.passes.passedBreakpoint))
        return false;
    // The range above lets through the numbers between, but the shift is one of two offsets.
    if (s.shiftOffset != 0 && s.shiftOffset != 32)
        return read.Fail("\"shift\" is " + std::to_string(s.shiftOffset) + ", not 0 or 32");
    const Value *reached = read.Find(*passes, "reached");
    if (!reached)
        return false;
    if (reached->kind != Value::Array || reached->items.size() > STORE_SIZE)
        return read.Fail("\"reached\" is not a list of breakpoints' counts");
    for (const Value &pair : reached->items) {
        long long address = 0;
        // The count is not passed through IntegerOf, since it may use the full 64 bits as "orders"
        // does.
        if (pair.kind != Value::Array || pair.items.size() != 2 ||
            !read.IntegerOf(pair.items[0], "reached", 0, STORE_SIZE - 1, address) ||
            pair.items[1].kind != Value::Number || pair.items[1].negative)
            return read.Fail("\"reached\" is not a list of breakpoints' counts");
        s.passes.reached.emplace_back(static_cast<int>(address), pair.items[1].magnitude);
    }
    int32_t change[4] = {};
    if (!read.List(*passes, "last_change", 4, 0, LIMB_MASK, change))
        return false;
    // List applies one range to all four numbers, wide enough for the 18-bit words; the two
    // addresses need this tighter one.
    if (change[0] >= STORE_SIZE || change[3] >= STORE_SIZE)
        return read.Fail("\"last_change\" names an address beyond the store");
    s.passes.lastChange = NivorDebug::WordChange{change[0], change[1], change[2], change[3]};
    if (const Value *origins = read.Object(root, "origins", false)) {
        auto kept = std::make_shared<NivorTimeline::Origins>();
        if (!read.Int(*origins, "initial_orders_end", 0, STORE_SIZE, kept->initialOrdersEnd) ||
            !read.List(*origins, "written_by", STORE_SIZE, NivorProvenance::BY_HAND, STORE_SIZE - 1,
                       kept->writtenBy) ||
            !read.List(*origins, "line_of", STORE_SIZE, 0, lines + 1, kept->lineOf))
            return false;
        // A tape's number has meaning only within one run of the program, so the file holds none
        // and Put gives a fresh one.
        std::fill(std::begin(kept->tapeOf), std::end(kept->tapeOf), 0); // set as it is put
        kept->tape = 0;
        if (!ReadTapeWords(read, *origins, *kept, s.store, lines, loaded.tapeWords))
            return false;
        s.origins = std::move(kept);
    } else if (!error.empty()) {
        // The pointer was null, which is right for a state saved without origins; only a fault in
        // error shows that the key held something else.
        return false;
    }
    // The decoded fields go with the order word, as the machine decodes it.
    s.funcshun = (s.order >> 12) & 31;
    // For 0x1C002 the function is 28, the letter A, the address 0xE001 & 1023 = 1 and the length
    // 0: A 1 F. The mask also drops the spare bit above the address.
    s.address = (s.order >> 1) & (STORE_SIZE - 1);
    s.lenth = s.order & 1;
    run = std::move(loaded);
    return true;
}

// Makes a saved run the live one. The tape and the paper go in first, because the state's mark of
// the paper must describe the paper as refilled; the state follows, and the history begins last.
// Expects a run that Read or SaveNow made, as nothing is checked here.
void Put(const SavedRun &run) {
    NivorInOut::TapeText = run.tape;
    NivorInOut::Paper.Refill(run.paper, run.paperCut, run.paperGone);
    NivorTimeline::MachineState state = run.state;
    // The saved mark was of the paper of that time. Its line, clears, printed count and text are
    // replaced by those of the refilled paper, while the column and the two flags stay as saved.
    const TeleprinterPaper::Mark filled = NivorInOut::Paper.MarkNow();
    state.paper.line = filled.line;
    state.paper.clears = filled.clears;
    state.paper.printed = filled.printed;
    state.paper.text = filled.text;
    if (state.origins) { // the words read from this tape name the tape now in the reader
        // A copy is changed, because the saved origins are shared with run, which must stay as it
        // was.
        auto origins = std::make_shared<NivorTimeline::Origins>(*state.origins);
        origins->tape = NivorProvenance::NewTape();
        // Every word gets the number, those not from a tape too. That does no harm in Text, which
        // also asks for FROM_TAPE before it writes a word's line.
        std::fill(std::begin(origins->tapeOf), std::end(origins->tapeOf), origins->tape);
        state.origins = std::move(origins);
    }
    NivorTimeline::Restore(state);
    NivorProvenance::PutTapeWords(run.tapeWords);
    // The timeline starts at the saved count of orders and not at 0, so its order numbers go on
    // from those of the saved run.
    NivorTimeline::BeginAt(state.orders);
}

} // namespace NivorStateFile
