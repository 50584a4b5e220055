// The teleprinter's paper.
#include "simulator/TeleprinterPaper.h"

#include <algorithm>

namespace {

void AppendUtf8(std::string &out, char32_t ch) {
    if (ch < 0x80) {
        out += static_cast<char>(ch);
    } else if (ch < 0x800) {
        out += static_cast<char>(0xC0 | (ch >> 6));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else if (ch < 0x10000) {
        out += static_cast<char>(0xE0 | (ch >> 12));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (ch >> 18));
        out += static_cast<char>(0x80 | ((ch >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((ch >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (ch & 0x3F));
    }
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
    if (listener_)
        listener_->LineChanged(caretY_ - 1);
}

void TeleprinterPaper::InsertAtCaret(char32_t ch) {
    PadLineToCaret();
    lines_[caretY_ - 1].insert(static_cast<size_t>(caretX_ - 1), 1, ch);
    ++characters_;
    if (listener_)
        listener_->LineChanged(caretY_ - 1);
}

void TeleprinterPaper::AppendLine() {
    lines_.emplace_back();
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
    std::string note = "[" + std::to_string(dropped_) + " earlier lines are not kept]";
    characters -= lines_[0].size();
    lines_[0].assign(note.begin(), note.end());
    characters_ = characters + lines_[0].size();
    if (listener_)
        listener_->LinesDropped();
}

void TeleprinterPaper::Clear() {
    lines_.assign(1, std::u32string());
    characters_ = 0;
    dropped_ = 0;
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
    caretY_ = 1;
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
