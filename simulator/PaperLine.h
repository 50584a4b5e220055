// A line of the teleprinter's paper, held in pieces that its copies share. A mark of the
// paper copies the line it stands on for a pointer a block of pieces, and printing copies
// only the piece (and its block's list) that a mark still shares: a line printed for ever
// without a line end is held once, however many marks of it are kept.
//
// The paper that keeps a tail may cut the start of a long line: the columns still count
// from the line's true start, and a character printed in the part cut off is lost with it.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

class PaperLine {
  public:
    PaperLine() = default;
    // The characters held, after cut characters not held.
    explicit PaperLine(const std::u32string &text, std::size_t cut = 0);

    std::size_t Length() const { return cut_ + held_; } // from the true start
    std::size_t Cut() const { return cut_; }            // characters gone from the start
    std::size_t Held() const { return held_; }
    // The characters held, from the first held one on (index 0 is column Cut() + 1).
    std::u32string Text() const { return Text(0, held_); }
    std::u32string Text(std::size_t from, std::size_t count) const;
    void AppendUtf8(std::string &out) const;

    // At index i from the true start, ch replaces the character there, or is added beyond
    // the end with blanks filling the gap.
    void Replace(std::size_t i, char32_t ch);
    // ch goes in at index i, the rest of the line moving right, blanks filling any gap.
    void Insert(std::size_t i, char32_t ch);
    // Blanks added up to the length.
    void PadTo(std::size_t length);
    // The first count characters held go (beyond those held, the blanks that would follow).
    void CutStart(std::size_t count);

    // The bytes that this copy alone holds: the pieces and lists no other copy shares.
    std::size_t BytesHeldAlone() const;

    bool operator==(const PaperLine &other) const;
    bool operator!=(const PaperLine &other) const { return !(*this == other); }

  private:
    static constexpr std::size_t PIECE_BITS = 10; // 1,024 characters a piece
    static constexpr std::size_t BLOCK_BITS = 6;  // 64 pieces a block
    static constexpr std::size_t PIECE = std::size_t(1) << PIECE_BITS;
    static constexpr std::size_t BLOCK = PIECE << BLOCK_BITS; // characters a block
    using Piece = std::u32string;
    using Block = std::vector<std::shared_ptr<Piece>>;

    // The block and the piece of a held character, copied first where another copy shares
    // them.
    Block &OwnBlock(std::size_t index);
    Piece &OwnPiece(std::size_t index);
    void Append(char32_t ch);
    void Refill(const std::u32string &text); // the characters held, after those cut

    // A line of one piece at most, as nearly every line is, is held as it is: a copy costs
    // no more than the line, and printing it allocates nothing shared.
    std::u32string short_;
    std::vector<std::shared_ptr<Block>> blocks_; // longer: all pieces full but the last
    std::size_t cut_ = 0;
    std::size_t held_ = 0;
};
