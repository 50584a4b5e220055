// A line of the teleprinter's paper, in shared pieces.
#include "simulator/PaperLine.h"
#include "simulator/Utf8.h"

#include <algorithm>

PaperLine::PaperLine(const std::u32string &text, std::size_t cut) : cut_(cut) {
    Refill(text);
}

// A from at or past the end gives an empty string. The short case tests for it because substr
// throws when from is beyond the size; the loop below simply never runs.
std::u32string PaperLine::Text(std::size_t from, std::size_t count) const {
    if (blocks_.empty())
        return from < held_ ? short_.substr(from, count) : std::u32string();
    std::u32string text;
    const std::size_t end = std::min(held_, from + count);
    text.reserve(end > from ? end - from : 0);
    for (std::size_t i = from; i < end;) {
        // Held index 70,000 is in block 1, at piece 68 % 64 = 4 of it, character 368.
        const Piece &piece = *(*blocks_[i / BLOCK])[(i / PIECE) % (BLOCK / PIECE)];
        const std::size_t n = std::min(end - i, PIECE - i % PIECE);
        text.append(piece, i % PIECE, n);
        i += n;
    }
    return text;
}

void PaperLine::AppendUtf8(std::string &out) const {
    for (char32_t ch : short_)
        ::AppendUtf8(out, ch);
    for (const auto &block : blocks_)
        for (const auto &piece : *block)
            for (char32_t ch : *piece)
                ::AppendUtf8(out, ch);
}

PaperLine::Block &PaperLine::OwnBlock(std::size_t index) {
    std::shared_ptr<Block> &block = blocks_[index / BLOCK];
    // Copying a block copies only its pointers, so its pieces then count as shared and OwnPiece
    // still copies the one about to be written.
    if (block.use_count() > 1)
        block = std::make_shared<Block>(*block);
    return *block;
}

PaperLine::Piece &PaperLine::OwnPiece(std::size_t index) {
    if (blocks_.empty())
        return short_;
    std::shared_ptr<Piece> &piece = OwnBlock(index)[(index / PIECE) % (BLOCK / PIECE)];
    if (piece.use_count() > 1)
        piece = std::make_shared<Piece>(*piece);
    return *piece;
}

void PaperLine::Append(char32_t ch) {
    if (held_ < PIECE) {
        short_.push_back(ch);
        ++held_;
        return;
    }
    // At exactly 1,024 characters short_ becomes the first piece, and the test below adds a second
    // for ch. At 65,536 a new block is needed as well, and must come before its piece.
    if (held_ == PIECE && blocks_.empty()) { // the line outgrows one piece: its pieces are shared
        blocks_.push_back(std::make_shared<Block>());
        blocks_.back()->push_back(std::make_shared<Piece>(std::move(short_)));
        // short_ must end up empty: AppendUtf8 and BytesHeldAlone read it as well as the blocks.
        short_ = std::u32string();
    }
    if (held_ % BLOCK == 0)
        blocks_.push_back(std::make_shared<Block>());
    if (held_ % PIECE == 0)
        OwnBlock(held_).push_back(std::make_shared<Piece>());
    OwnPiece(held_).push_back(ch);
    ++held_;
}

void PaperLine::Replace(std::size_t i, char32_t ch) {
    if (i < cut_)
        return; // printed over a part cut off
    // With 100 cut and 50 held, index 155 gets five blanks and is then appended; index 120
    // overwrites held character 20.
    PadTo(i);
    if (i - cut_ < held_)
        OwnPiece(i - cut_)[(i - cut_) % PIECE] = ch;
    else
        Append(ch);
}

void PaperLine::Insert(std::size_t i, char32_t ch) {
    if (i < cut_) { // the characters held move right
        ++cut_;
        return;
    }
    PadTo(i);
    if (i - cut_ == held_) {
        Append(ch);
        return;
    }
    // Inserting inside the line rebuilds every piece, so nothing stays shared with earlier copies.
    std::u32string text = Text();
    text.insert(i - cut_, 1, ch);
    Refill(text);
}

void PaperLine::PadTo(std::size_t length) {
    while (Length() < length)
        Append(U' ');
}

void PaperLine::CutStart(std::size_t count) {
    if (count >= held_) {
        // The whole count is added even beyond what was held, so later columns start after it: 10
        // held and 15 cut gives Length() 15.
        cut_ += count;
        held_ = 0;
        short_.clear();
        blocks_.clear();
        return;
    }
    cut_ += count;
    Refill(Text(count, held_ - count));
}

void PaperLine::Refill(const std::u32string &text) {
    blocks_.clear();
    held_ = text.size();
    // The limit matches Append, which expects a line of exactly one piece still in short_.
    if (held_ <= PIECE) {
        short_ = text;
        return;
    }
    short_ = std::u32string();
    for (std::size_t i = 0; i < held_; i += PIECE) { // a piece at a time
        if (i % BLOCK == 0)
            blocks_.push_back(std::make_shared<Block>());
        // The last piece takes what remains: 2,500 characters make 1,024, 1,024 and 452.
        blocks_.back()->push_back(std::make_shared<Piece>(text, i, PIECE));
    }
}

std::size_t PaperLine::BytesHeldAlone() const {
    std::size_t bytes =
        short_.capacity() * sizeof(char32_t) + blocks_.capacity() * sizeof(blocks_[0]);
    for (const auto &block : blocks_) {
        // Pieces reached through a shared block are shared too, even where their own count is 1.
        if (block.use_count() > 1)
            continue;
        bytes += block->capacity() * sizeof((*block)[0]);
        for (const auto &piece : *block)
            if (piece.use_count() == 1)
                bytes += piece->capacity() * sizeof(char32_t);
    }
    return bytes;
}

bool PaperLine::operator==(const PaperLine &other) const {
    return cut_ == other.cut_ && held_ == other.held_ && Text() == other.Text();
}
