/*
 * Keeps two records of the store side by side. One names the last writer of each word, whoever it
 * was; the other holds what the present tape loaded and at which line, and later stores by the
 * program or by hand leave it alone. Stores by the initial orders feed both through
 * RecordTapeStore. Changes to the tape's record clear RECORD_AS_COPIED, so that TapeWordsNow
 * copies the arrays only when they differ from its last copy.
 */
#include "simulator/NivorProvenance.h"

#include "simulator/NivorDebug.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace NivorProvenance {

bool KEEP = true;
int32_t TAPE = 0;
// Values from 0 up are order addresses, so a zeroed array would name the order at address 0 as
// writer; ForgetAll fills in NOTHING instead.
int16_t WRITTEN_BY[NivorSim::STORE_SIZE];
int32_t TAPE_OF[NivorSim::STORE_SIZE];
int32_t LINE_OF[NivorSim::STORE_SIZE];
int32_t INITIAL_ORDERS_END = 0;
int32_t PROGRAM_AREA_START = 0;
int32_t LOADED_LINE[NivorSim::STORE_SIZE];
int32_t LOADED_WORD[NivorSim::STORE_SIZE];
std::uint64_t TAPE_WORDS_CHANGED = 0;

namespace {

// The last copy of the record of the tape's words, and whether the record is still as copied.
std::shared_ptr<const TapeWordsRecord> RECORD_COPY;
bool RECORD_AS_COPIED = false;

// The store holds nothing written from the start, before InitialiseSimulator clears it.
[[maybe_unused]] const bool FORGOTTEN = (ForgetAll(), true);

// The word must already be in STORE, since its value is copied from there.
void RecordFromTape(int address) {
    const int32_t line = NivorInOut::TapeLine + 1; // the line of the last character read
    WRITTEN_BY[address] = FROM_TAPE;
    TAPE_OF[address] = TAPE;
    LINE_OF[address] = line;
    // The initial orders changing their own words get an origin but no place in the tape's
    // listing.
    if (address < INITIAL_ORDERS_END)
        return;
    LOADED_LINE[address] = line;
    LOADED_WORD[address] = NivorSim::STORE[address] & NivorSim::SHORT_MASK;
    RECORD_AS_COPIED = false;
    if (NivorDebug::LINE_BREAKPOINTS && address >= PROGRAM_AREA_START)
        NivorDebug::LineStored(line, address);
}

} // namespace

Origin OriginOf(int address) {
    switch (const int16_t writer = WRITTEN_BY[address]) {
    case NOTHING:
        return Origin{Writer::Nothing, 0, 0};
    case PLACED:
        return Origin{Writer::InitialOrders, 0, 0};
    case FROM_TAPE:
        return Origin{Writer::Tape, TAPE_OF[address], LINE_OF[address]};
    case BY_HAND:
        return Origin{Writer::Hand, 0, 0};
    default:
        return Origin{Writer::Order, 0, writer};
    }
}

// Words stored from earlier tapes keep their origins, told apart by the number in TAPE_OF. The
// first tape is number 1.
int32_t NewTape() {
    std::fill(std::begin(LOADED_LINE), std::end(LOADED_LINE), 0);
    RECORD_AS_COPIED = false;
    ++TAPE_WORDS_CHANGED;
    return ++TAPE;
}

// The line must be 1 or more, as 0 marks the words no line stored.
std::vector<int> ProgramWordsOf(int32_t line) {
    std::vector<int> addresses;
    for (int a = PROGRAM_AREA_START; a < NivorSim::STORE_SIZE; ++a)
        if (LOADED_LINE[a] == line)
            addresses.push_back(a);
    return addresses;
}

std::vector<TapeWord> TapeWords() {
    std::vector<TapeWord> words;
    for (int a = 0; a < NivorSim::STORE_SIZE; ++a)
        if (LOADED_LINE[a] != 0)
            words.push_back(TapeWord{LOADED_LINE[a], a, LOADED_WORD[a]});
    // The words were gathered in address order, and a stable sort keeps that order within a line.
    std::stable_sort(words.begin(), words.end(),
                     [](const TapeWord &a, const TapeWord &b) { return a.line < b.line; });
    return words;
}

// Each address must lie within the store, as it is used directly as an index. LOADED_WORD needs no
// clearing: it is read as a tape word only where LOADED_LINE is not 0.
void PutTapeWords(const std::vector<TapeWord> &words) {
    std::fill(std::begin(LOADED_LINE), std::end(LOADED_LINE), 0);
    RECORD_AS_COPIED = false;
    ++TAPE_WORDS_CHANGED;
    for (const TapeWord &w : words) {
        LOADED_LINE[w.address] = w.line;
        LOADED_WORD[w.address] = w.word;
    }
}

void ForgetAll() {
    INITIAL_ORDERS_END = 0; // the initial orders went with the rest
    for (int16_t &writer : WRITTEN_BY)
        writer = NOTHING;
    // The tape's words went too: no line stored what the store holds now. (A word's tape
    // and line are read only while it is FROM_TAPE, and need no clearing.)
    std::fill(std::begin(LOADED_LINE), std::end(LOADED_LINE), 0);
    RECORD_AS_COPIED = false;
    ++TAPE_WORDS_CHANGED;
}

// A change leads to a new record, never to an overwritten one, so holders of earlier copies keep
// their moment.
std::shared_ptr<const TapeWordsRecord> TapeWordsNow() {
    if (!RECORD_AS_COPIED) {
        auto record = std::make_shared<TapeWordsRecord>();
        std::memcpy(record->line, LOADED_LINE, sizeof record->line);
        std::memcpy(record->word, LOADED_WORD, sizeof record->word);
        RECORD_COPY = std::move(record);
        RECORD_AS_COPIED = true;
    }
    return RECORD_COPY;
}

// The record given becomes the current copy, so asking for it straight afterwards copies nothing.
// It must not be null.
void PutTapeWordsRecord(const std::shared_ptr<const TapeWordsRecord> &record) {
    std::memcpy(LOADED_LINE, record->line, sizeof LOADED_LINE);
    std::memcpy(LOADED_WORD, record->word, sizeof LOADED_WORD);
    RECORD_COPY = record;
    RECORD_AS_COPIED = true;
    ++TAPE_WORDS_CHANGED;
}

void InitialOrderPlaced(int address, int length) {
    INITIAL_ORDERS_END = length;
    WRITTEN_BY[address] = PLACED;
}

void SetByHand(int address) {
    WRITTEN_BY[address] = BY_HAND;
}

// A long store marks both halves of the pair: with L = 1, A = 71 records 70 and 71.
void RecordTapeStore(int L, int A) {
    if (L == 0) {
        RecordFromTape(A);
    } else {
        RecordFromTape(A & ~1);
        RecordFromTape((A & ~1) + 1);
    }
}

} // namespace NivorProvenance
