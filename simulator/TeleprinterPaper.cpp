// The teleprinter's paper.
#include "simulator/TeleprinterPaper.h"
#include "simulator/Utf8.h"

#include <algorithm>

namespace {

// The first line of a paper whose oldest lines, or the start of the line below it, went.
PaperLine Note(long long lines, std::size_t characters) {
    // The wording follows both counts: (3, 0) gives "[3 earlier lines are not kept]", (1, 0) ends
    // in "is not kept]", and (1, 2049) joins its two parts with "and".
    std::string note = "[";
    if (lines > 0)
        note += std::to_string(lines) + (lines == 1 ? " earlier line" : " earlier lines");
    if (lines > 0 && characters > 0)
        note += " and ";
    if (characters > 0)
        note += "the first " + std::to_string(characters) + " characters of the next line";
    note += lines == 1 && characters == 0 ? " is not kept]" : " are not kept]";
    return PaperLine(std::u32string(note.begin(), note.end()));
}

} // namespace

// One empty line from the start, so that lines_[caretY_ - 1] exists before anything is printed.
TeleprinterPaper::TeleprinterPaper() : lines_(1) {}

std::string TeleprinterPaper::LineUtf8(int index) const {
    std::string out;
    lines_[index].AppendUtf8(out);
    return out;
}

std::string TeleprinterPaper::Text() const {
    std::string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0)
            out += '\n';
        lines_[i].AppendUtf8(out);
    }
    return out;
}

// x has no upper bound, since the position may stand past the line's end. y is held to lines that
// exist, because the printing methods index lines_ by it unchecked.
void TeleprinterPaper::SetCaret(long long x, int y) {
    x = std::max(x, 1LL);
    y = std::clamp(y, 1, LineCount());
    if (x == caretX_ && y == caretY_)
        return;
    caretX_ = x;
    caretY_ = y;
    if (listener_)
        listener_->PrintPositionMoved();
}

void TeleprinterPaper::KeepLineTail(std::size_t length) {
    // Lengths count from the line's true start, so the part already cut is added to the bound:
    // with 6000 characters cut, nothing goes until the length passes 14192.
    if (!keepTail_ || length <= lines_[caretY_ - 1].Cut() + TAIL_LINE_CHARACTERS)
        return;
    DropLines(caretY_ - 1); // the lines above are older than the line's start
    // Taken after DropLines, which shifts lines_ and changes caretY_; an earlier reference would
    // be left on the wrong line.
    PaperLine &line = lines_[caretY_ - 1];
    const std::size_t held = line.Held();
    // Cutting to three quarters leaves room before the next cut: an uncut line about to be 8193
    // long gives 8193 - 6144 = 2049 here.
    line.CutStart(length - line.Cut() - TAIL_LINE_CHARACTERS * 3 / 4);
    characters_ -= held - line.Held();
    WriteNote();
    if (listener_)
        listener_->LinesDropped();
}

void TeleprinterPaper::ReplaceAtCaret(char32_t ch) {
    const std::size_t column = static_cast<std::size_t>(caretX_ - 1);
    // Replacing inside the line keeps its length; beyond the end it grows to column + 1. This goes
    // before the reference below is taken, since it may move the line.
    KeepLineTail(std::max(lines_[caretY_ - 1].Length(), column + 1));
    PaperLine &line = lines_[caretY_ - 1];
    const std::size_t held = line.Held();
    line.Replace(column, ch);
    characters_ += line.Held() - held;
    ++printed_;
    // Blanks filling a gap change the text from its old end: with 5 characters held, none cut, and
    // column 9, the view is told from 5. A column in the cut part has no held character to report,
    // and the subtraction would wrap.
    if (listener_ && column >= line.Cut())
        listener_->LineChanged(caretY_ - 1, std::min(held, column - line.Cut()));
}

void TeleprinterPaper::InsertAtCaret(char32_t ch) {
    const std::size_t column = static_cast<std::size_t>(caretX_ - 1);
    // An insertion lengthens the line even inside it: length 5 becomes 6 at column 2, and 10 at
    // column 9, gap included.
    KeepLineTail(std::max(lines_[caretY_ - 1].Length(), column) + 1);
    PaperLine &line = lines_[caretY_ - 1];
    const std::size_t held = line.Held();
    line.Insert(column, ch);
    characters_ += line.Held() - held;
    ++printed_;
    if (listener_ && column >= line.Cut())
        listener_->LineChanged(caretY_ - 1, std::min(held, column - line.Cut()));
}

void TeleprinterPaper::AppendLine() {
    lines_.emplace_back();
    ++printed_;
    if (listener_)
        listener_->LineAppended();
    // The bounds on the whole paper are tested when a line is added, not for each character. The
    // view has heard of the new line by then.
    if (keepTail_ && (LineCount() > TAIL_LINES || characters_ > TAIL_CHARACTERS))
        DropOldestLines();
}

// A quarter of the lines go at a time, so that a view shows the paper afresh seldom.
void TeleprinterPaper::DropOldestLines() {
    const int first = NoteLines(); // the oldest printed line
    const int kept = LineCount() - first;
    int end = first;
    std::size_t characters = characters_;
    // Either bound keeps the loop going until both are down to three quarters, 7500 lines and
    // 187500 characters. With 10001 short lines and no note, 2501 go. The print position's line
    // and those below it stay, whatever the counts.
    while (end < caretY_ - 1 &&
           (kept - (end - first) > TAIL_LINES * 3 / 4 || characters > TAIL_CHARACTERS * 3 / 4)) {
        characters -= lines_[end].Held();
        ++end;
    }
    if (end == first)
        return;
    DropLines(end);
    if (listener_)
        listener_->LinesDropped();
}

void TeleprinterPaper::DropLines(int end) {
    const int first = NoteLines();
    // When `end` is not past the note, no line goes but the note is still rewritten. CutBack
    // relies on this to show counts it has just set.
    if (end > first) {
        for (int i = first; i < end; ++i)
            characters_ -= lines_[i].Held();
        lines_.erase(lines_.begin() + first, lines_.begin() + end);
        caretY_ -= end - first;
        dropped_ += end - first;
    }
    WriteNote();
}

void TeleprinterPaper::WriteNote() {
    const int first = NoteLines();
    // Read before the note is put in, which moves the first printed line from index 0 to 1.
    const std::size_t cut = LineCount() > first ? lines_[first].Cut() : 0;
    const bool wanted = dropped_ > 0 || cut > 0;
    if (wanted && !noted_) {
        lines_.emplace(lines_.begin());
        ++caretY_;
    } else if (noted_) {
        // The old note's characters leave the count here, whether it is rewritten or removed; the
        // new text is counted at the end.
        characters_ -= lines_[0].Held();
        if (!wanted) {
            lines_.erase(lines_.begin());
            --caretY_;
        }
    }
    noted_ = wanted;
    if (!wanted)
        return;
    lines_[0] = Note(dropped_, cut);
    characters_ += lines_[0].Held();
}

std::optional<TeleprinterPaper::Gone> TeleprinterPaper::WhatWent() const {
    if (!noted_)
        return std::nullopt;
    return Gone{dropped_, LineCount() > 1 ? lines_[1].Cut() : 0};
}

void TeleprinterPaper::Clear() {
    lines_.assign(1, PaperLine());
    characters_ = 0;
    noted_ = false;
    dropped_ = 0;
    taken_ = 0;
    // Counted up rather than reset: a Mark carries this number, and CutBack tells by it that a
    // mark belongs to an earlier sheet.
    ++clears_;
    ForgetLater();
    caretX_ = 1;
    caretY_ = 1;
    if (listener_) {
        listener_->Cleared();
        listener_->PrintPositionMoved();
    }
}

void TeleprinterPaper::TakeFinishedLines(std::string &out) {
    const int finished = caretY_ - 1;
    for (int i = 0; i < finished; ++i) {
        lines_[i].AppendUtf8(out);
        out += '\n';
    }
    for (int i = 0; i < finished; ++i)
        characters_ -= lines_[i].Held();
    lines_.erase(lines_.begin(), lines_.begin() + finished);
    // With a note and 4 printed lines above the print position, finished is 5 but taken_ grows by
    // 4. dropped_ stays, so taken_ + dropped_ is still the number of the first printed line held.
    taken_ += finished - (finished > 0 ? NoteLines() : 0); // printed lines only
    if (finished > 0)
        noted_ = false;
    caretY_ = 1;
}

TeleprinterPaper::Mark TeleprinterPaper::MarkNow() const {
    const int note = NoteLines();
    Mark mark;
    // The number stays the same when older lines go: with 2500 dropped, a note and caretY_ 12, it
    // is 2500 + 12 - 1 - 1 = 2510.
    mark.line = taken_ + dropped_ + caretY_ - 1 - note;
    mark.clears = clears_;
    mark.printed = printed_;
    mark.text = lines_[caretY_ - 1];
    mark.column = caretX_;
    mark.modified = modified_;
    mark.bothScrollBars = bothScrollBars_;
    return mark;
}

void TeleprinterPaper::KeepLater(long long line) {
    const int note = NoteLines();
    const long long first = taken_ + dropped_; // the number of lines_[note]
    // A copy, since CutBack still has to take these lines' characters off its count.
    std::vector<PaperLine> later(lines_.begin() + (line - first + note), lines_.end());
    const long long last = line + static_cast<long long>(later.size()) - 1;
    const long long laterEnd = laterStart_ + static_cast<long long>(later_.size());
    // The lines above the print position are finished, the same in both; the print
    // position's line is taken from the later of the two moments.
    if (laterStart_ <= last && last < laterEnd) {
        if (laterPrinted_ > printed_)
            later.back() = std::move(later_[static_cast<std::size_t>(last - laterStart_)]);
        for (long long n = last + 1; n < laterEnd; ++n)
            later.push_back(std::move(later_[static_cast<std::size_t>(n - laterStart_)]));
    }
    laterPrinted_ = std::max(laterPrinted_, printed_);
    // The lines farthest ahead are given up, so what remains still starts at `line` without a gap.
    if (keepTail_ && later.size() > LATER_LINES)
        later.resize(LATER_LINES);
    later_ = std::move(later);
    laterStart_ = line;
}

void TeleprinterPaper::Refill(const std::string &text, std::size_t cut, std::optional<Gone> gone) {
    Clear();
    lines_.clear();
    std::u32string line;
    // The loop runs one step past the last byte to close the last line, so an empty text gives one
    // empty line and "a\n" gives two.
    for (std::size_t i = 0; i <= text.size();) {
        if (i == text.size() || text[i] == '\n') {
            lines_.emplace_back(line);
            characters_ += line.size();
            line.clear();
            ++i;
            continue;
        }
        // A sequence of two or three bytes is one character where it is well formed.
        const unsigned char c = static_cast<unsigned char>(text[i]);
        char32_t ch = c;
        std::size_t length = 1;
        // Bytes C3 A9 give (3 << 6) | 29 hex = U+00E9. A C3 with no continuation byte after it
        // stays a character of its own, U+00C3.
        if (c >= 0xC2 && c < 0xE0 && i + 1 < text.size() && (text[i + 1] & 0xC0) == 0x80) {
            ch = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            length = 2;
        } else if (c >= 0xE0 && c < 0xF0 && i + 2 < text.size() && (text[i + 1] & 0xC0) == 0x80 &&
                   (text[i + 2] & 0xC0) == 0x80) {
            ch = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            length = 3;
        }
        line.push_back(ch);
        i += length;
    }
    lines_.back() = PaperLine(lines_.back().Text(), cut);
    if (gone && LineCount() > 1) {
        noted_ = true;
        dropped_ = gone->lines;
        if (LineCount() > 2) // else the line kept is the last, cut by `cut`
            lines_[1] = PaperLine(lines_[1].Text(), gone->characters);
    }
    caretY_ = LineCount();
    caretX_ = static_cast<long long>(lines_.back().Length()) + 1;
    if (keepTail_) {
        KeepLineTail(lines_.back().Length());
        if (LineCount() > TAIL_LINES || characters_ > TAIL_CHARACTERS)
            DropOldestLines();
    }
    if (listener_) {
        listener_->LinesDropped();
        listener_->PrintPositionMoved();
    }
}

void TeleprinterPaper::ForgetLater() {
    // Swapping with an empty vector gives the memory back, where clear() would keep the capacity.
    std::vector<PaperLine>().swap(later_);
}

void TeleprinterPaper::CutBack(const Mark &mark) {
    const int note = NoteLines();
    const long long first = taken_ + dropped_; // the number of lines_[note]
    const long long last = first + LineCount() - 1 - note;
    const long long laterEnd = laterStart_ + static_cast<long long>(later_.size());
    const bool sameSheet = mark.clears == clears_;
    if (sameSheet && mark.line >= first && mark.line <= last) { // back, or where it stands
        KeepLater(mark.line);
        const std::size_t index = static_cast<std::size_t>(mark.line - first + note);
        // The mark's own line is counted off too, though it is not erased: its text is replaced
        // and counted again below.
        for (std::size_t i = index; i < lines_.size(); ++i)
            characters_ -= lines_[i].Held();
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index) + 1, lines_.end());
    } else if (sameSheet && mark.line > last && laterStart_ <= last && mark.line < laterEnd) {
        // forward, over lines cut off before: the last line as it was finished, and on
        characters_ -= lines_.back().Held();
        lines_.pop_back();
        for (long long n = last; n < mark.line; ++n) {
            lines_.push_back(later_[static_cast<std::size_t>(n - laterStart_)]);
            characters_ += lines_.back().Held();
        }
        lines_.emplace_back();
    } else { // the lines before the mark's are gone: a note says how many, where one is kept
        if (sameSheet && mark.line < first)
            KeepLater(first);
        else
            ForgetLater();
        lines_.assign(1, PaperLine());
        characters_ = 0;
        noted_ = false;
        // Both ways taken_ + dropped_ comes to mark.line, which keeps the numbering right; as
        // dropped_ it also appears in the note.
        dropped_ = keepTail_ ? mark.line : 0;
        taken_ = keepTail_ ? 0 : mark.line;
        clears_ = mark.clears;
    }
    lines_.back() = mark.text;
    characters_ += mark.text.Held();
    // Set after KeepLater, which compares the old value with laterPrinted_ to choose the later
    // text of a line.
    printed_ = mark.printed;
    caretY_ = LineCount();
    caretX_ = mark.column;
    if (keepTail_) {
        // A line whose start went has no line above it but the note.
        DropLines(mark.text.Cut() > 0 ? caretY_ - 1 : NoteLines());
        if (LineCount() > TAIL_LINES || characters_ > TAIL_CHARACTERS)
            DropOldestLines();
    }
    if (listener_) {
        listener_->LinesDropped();
        listener_->PrintPositionMoved();
    }
    SetModified(mark.modified);
    SetBothScrollBars(mark.bothScrollBars);
}

void TeleprinterPaper::SetModified(bool modified) {
    if (modified == modified_)
        return;
    modified_ = modified;
    if (listener_)
        listener_->ModifiedChanged();
}

void TeleprinterPaper::SetBothScrollBars(bool both) {
    if (both == bothScrollBars_)
        return;
    bothScrollBars_ = both;
    if (listener_)
        listener_->ScrollBarsChanged();
}
