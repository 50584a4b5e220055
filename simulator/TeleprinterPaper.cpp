// The teleprinter's paper.
#include "simulator/TeleprinterPaper.h"
#include "simulator/Utf8.h"

#include <algorithm>

namespace {

// The first line of a paper whose oldest lines went.
std::u32string DroppedNote(long long dropped) {
    const std::string note = "[" + std::to_string(dropped) + " earlier lines are not kept]";
    return std::u32string(note.begin(), note.end());
}

void AppendLineUtf8(std::string &out, const std::u32string &line) {
    for (char32_t ch : line)
        AppendUtf8(out, ch);
}

} // namespace

TeleprinterPaper::TeleprinterPaper() : lines_(1) {}

std::string TeleprinterPaper::LineUtf8(int index) const {
    std::string out;
    AppendLineUtf8(out, lines_[index]);
    return out;
}

std::string TeleprinterPaper::Text() const {
    std::string out;
    for (size_t i = 0; i < lines_.size(); ++i) {
        if (i > 0)
            out += '\n';
        AppendLineUtf8(out, lines_[i]);
    }
    return out;
}

void TeleprinterPaper::SetCaret(int x, int y) {
    x = std::clamp(x, 1, MAX_LINE_LENGTH + 1);
    y = std::clamp(y, 1, LineCount());
    if (x == caretX_ && y == caretY_)
        return;
    caretX_ = x;
    caretY_ = y;
    if (listener_)
        listener_->PrintPositionMoved();
}

void TeleprinterPaper::PadLineToCaret() {
    if (caretX_ > MAX_LINE_LENGTH) {
        AppendLine();
        SetCaret(1, LineCount());
    }
    std::u32string &line = lines_[caretY_ - 1];
    const size_t column = static_cast<size_t>(caretX_ - 1);
    if (line.size() < column) {
        characters_ += column - line.size();
        line.append(column - line.size(), U' ');
    }
}

void TeleprinterPaper::ReplaceAtCaret(char32_t ch) {
    PadLineToCaret();
    std::u32string &line = lines_[caretY_ - 1];
    const size_t column = static_cast<size_t>(caretX_ - 1);
    if (column < line.size()) {
        line[column] = ch;
    } else {
        line.push_back(ch);
        ++characters_;
    }
    ++printed_;
    if (listener_)
        listener_->LineChanged(caretY_ - 1);
}

void TeleprinterPaper::InsertAtCaret(char32_t ch) {
    PadLineToCaret();
    lines_[caretY_ - 1].insert(static_cast<size_t>(caretX_ - 1), 1, ch);
    ++characters_;
    ++printed_;
    if (listener_)
        listener_->LineChanged(caretY_ - 1);
}

void TeleprinterPaper::AppendLine() {
    lines_.emplace_back();
    ++printed_;
    if (listener_)
        listener_->LineAppended();
    if (keepTail_ && (LineCount() > TAIL_LINES || characters_ > TAIL_CHARACTERS))
        DropOldestLines();
}

// A quarter of the lines go at a time, so that a view shows the paper afresh seldom.
void TeleprinterPaper::DropOldestLines() {
    const int first = dropped_ > 0 ? 1 : 0; // the oldest printed line: below the note, if any
    const int kept = LineCount() - first;
    int end = first;
    std::size_t characters = characters_;
    while (end < caretY_ - 1 &&
           (kept - (end - first) > TAIL_LINES * 3 / 4 || characters > TAIL_CHARACTERS * 3 / 4)) {
        characters -= lines_[end].size();
        ++end;
    }
    if (end == first)
        return;
    lines_.erase(lines_.begin() + first, lines_.begin() + end);
    caretY_ -= end - first;
    dropped_ += end - first;
    if (first == 0) { // the note goes above the lines kept
        lines_.emplace(lines_.begin());
        ++caretY_;
    }
    characters -= lines_[0].size();
    lines_[0] = DroppedNote(dropped_);
    characters_ = characters + lines_[0].size();
    if (listener_)
        listener_->LinesDropped();
}

void TeleprinterPaper::Clear() {
    lines_.assign(1, std::u32string());
    characters_ = 0;
    dropped_ = 0;
    taken_ = 0;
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
        AppendLineUtf8(out, lines_[i]);
        out += '\n';
    }
    for (int i = 0; i < finished; ++i)
        characters_ -= lines_[i].size();
    lines_.erase(lines_.begin(), lines_.begin() + finished);
    taken_ += finished;
    caretY_ = 1;
}

TeleprinterPaper::Mark TeleprinterPaper::MarkNow() const {
    const int note = dropped_ > 0 ? 1 : 0; // the first line is the note of the lines that went
    Mark mark;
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
    const int note = dropped_ > 0 ? 1 : 0;
    const long long first = taken_ + dropped_; // the number of lines_[note]
    std::vector<std::u32string> later(lines_.begin() + (line - first + note), lines_.end());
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
    if (keepTail_ && later.size() > LATER_LINES)
        later.resize(LATER_LINES);
    later_ = std::move(later);
    laterStart_ = line;
}

void TeleprinterPaper::Refill(const std::string &text) {
    Clear();
    lines_.clear();
    lines_.emplace_back();
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if (c == '\n') {
            lines_.emplace_back();
            ++i;
            continue;
        }
        // A sequence of two or three bytes is one character where it is well formed.
        char32_t ch = c;
        std::size_t length = 1;
        if (c >= 0xC2 && c < 0xE0 && i + 1 < text.size() && (text[i + 1] & 0xC0) == 0x80) {
            ch = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
            length = 2;
        } else if (c >= 0xE0 && c < 0xF0 && i + 2 < text.size() && (text[i + 1] & 0xC0) == 0x80 &&
                   (text[i + 2] & 0xC0) == 0x80) {
            ch = ((c & 0x0Fu) << 12) | ((static_cast<unsigned char>(text[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(text[i + 2]) & 0x3Fu);
            length = 3;
        }
        lines_.back().push_back(ch);
        ++characters_;
        i += length;
    }
    caretY_ = LineCount();
    caretX_ = std::min(static_cast<int>(lines_.back().size()) + 1, MAX_LINE_LENGTH + 1);
    if (keepTail_ && (LineCount() > TAIL_LINES || characters_ > TAIL_CHARACTERS))
        DropOldestLines();
    if (listener_) {
        listener_->LinesDropped();
        listener_->PrintPositionMoved();
    }
}

void TeleprinterPaper::ForgetLater() {
    std::vector<std::u32string>().swap(later_);
}

void TeleprinterPaper::CutBack(const Mark &mark) {
    const int note = dropped_ > 0 ? 1 : 0;
    const long long first = taken_ + dropped_; // the number of lines_[note]
    const long long last = first + LineCount() - 1 - note;
    const long long laterEnd = laterStart_ + static_cast<long long>(later_.size());
    const bool sameSheet = mark.clears == clears_;
    if (sameSheet && mark.line >= first && mark.line <= last) { // back, or where it stands
        KeepLater(mark.line);
        const std::size_t index = static_cast<std::size_t>(mark.line - first + note);
        for (std::size_t i = index; i < lines_.size(); ++i)
            characters_ -= lines_[i].size();
        lines_.erase(lines_.begin() + static_cast<std::ptrdiff_t>(index) + 1, lines_.end());
    } else if (sameSheet && mark.line > last && laterStart_ <= last && mark.line < laterEnd) {
        // forward, over lines cut off before: the last line as it was finished, and on
        characters_ -= lines_.back().size();
        lines_.pop_back();
        for (long long n = last; n < mark.line; ++n) {
            lines_.push_back(later_[static_cast<std::size_t>(n - laterStart_)]);
            characters_ += lines_.back().size();
        }
        lines_.emplace_back();
    } else { // the lines before the mark's are gone: a note says how many, where one is kept
        if (sameSheet && mark.line < first)
            KeepLater(first);
        else
            ForgetLater();
        lines_.assign(1, std::u32string());
        characters_ = 0;
        dropped_ = keepTail_ ? mark.line : 0;
        taken_ = keepTail_ ? 0 : mark.line;
        clears_ = mark.clears;
        if (dropped_ > 0) {
            lines_[0] = DroppedNote(dropped_);
            characters_ = lines_[0].size();
            lines_.emplace_back();
        }
    }
    lines_.back() = mark.text;
    characters_ += mark.text.size();
    printed_ = mark.printed;
    caretY_ = LineCount();
    caretX_ = mark.column;
    if (keepTail_ && (LineCount() > TAIL_LINES || characters_ > TAIL_CHARACTERS))
        DropOldestLines();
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
