#include "workspace/TapeLines.h"

#include "console/DebugMarks.h"
#include "console/NivorMain.h"
#include "simulator/NivorInOut.h"
#include "simulator/NivorProfile.h"
#include "simulator/NivorProvenance.h"
#include "workspace/LinePieces.h"
#include "workspace/TapeEditor.h"

#include <QObject>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>
#include <limits>
#include <map>

namespace TapeLines {

namespace {

// A breakpoint set on a line: the line's start, the address it stands at, and the line's
// number as the machine was given it when the reader last took the tape (0 for one set
// since), by which the machine's moves are matched to it.
struct LineBreakpoint {
    QTextCursor line;
    int address;
    int given = 0;
};

struct EditorLines {
    std::vector<QTextCursor> read; // each line's start as the reader last took the tape
    std::vector<LineBreakpoint> breakpoints;
    // Which line as read each block stands for, worked out again after an edit.
    int revision = -1;
    std::map<int, int> readLineOfBlock;
};

std::map<const TapeEditor *, EditorLines> Editors;
TapeEditor *Reader = nullptr; // the editor whose tape the reader last took
std::uint64_t MovesSeen = 0;  // NivorDebug::LINE_BREAKPOINTS_MOVED when last followed
int32_t ClockSeen = -1;
std::vector<int> BreakpointsSeen; // the machine's breakpoints when the gutter was drawn
std::uint64_t TapeWordsSeen = 0;  // NivorProvenance::TAPE_WORDS_CHANGED then

EditorLines &LinesOf(TapeEditor *editor) {
    const auto found = Editors.find(editor);
    if (found != Editors.end())
        return found->second;
    QObject::connect(editor, &QObject::destroyed, [editor] {
        Editors.erase(editor);
        if (Reader == editor)
            Reader = nullptr;
    });
    return Editors[editor];
}

void Say(const QString &text) {
    if (NivorMain::ShowStatus)
        NivorMain::ShowStatus(text);
}

QTextCursor LineStart(const QTextBlock &block) {
    return QTextCursor(block);
}

// The block's line as read: of the cursors now in the block, one at its start, and of
// those the last line (a line taken out leaves its cursor at the start of the next).
const std::map<int, int> &ReadLines(const TapeEditor *editor, EditorLines &lines) {
    const int revision = editor->document()->revision();
    if (lines.revision == revision)
        return lines.readLineOfBlock;
    lines.revision = revision;
    lines.readLineOfBlock.clear();
    for (std::size_t i = 0; i < lines.read.size(); ++i) {
        const QTextCursor &cursor = lines.read[i];
        if (cursor.position() == cursor.block().position())
            lines.readLineOfBlock[cursor.blockNumber()] = static_cast<int>(i) + 1;
    }
    return lines.readLineOfBlock;
}

GutterNote NoteOf(TapeEditor *editor, const QTextBlock &block) {
    GutterNote note;
    const std::vector<int> addresses = AddressesOf(editor, block);
    note.breakpoint = HasBreakpoint(editor, block);
    if (addresses.empty())
        return note;
    note.address = QString::number(addresses.front());
    if (addresses.size() > 1)
        note.address += QLatin1Char('-') + QString::number(addresses.back());
    QStringList words;
    for (int address : addresses) {
        const int32_t word = NivorSim::STORE[address];
        words << QStringLiteral("%1: %2   %3")
                     .arg(address)
                     .arg(NivorMain::OrderToStr(word), NivorMain::NumberToStr(word));
    }
    note.toolTip = words.join(QLatin1Char('\n'));
    if (NivorProfile::Keeping()) {
        std::uint64_t total = 0, line = 0;
        for (std::uint64_t time : NivorProfile::TIME)
            total += time;
        for (int address : addresses)
            line += NivorProfile::TIME[address];
        if (line != 0 && total != 0) {
            const int percent = static_cast<int>((line * 100 + total / 2) / total);
            note.share = percent == 0 ? QStringLiteral("<1%") : QStringLiteral("%1%").arg(percent);
            note.toolTip += QStringLiteral("\n%1 of the time since Start").arg(note.share);
        }
    }
    return note;
}

} // namespace

void Install(TapeEditor *editor) {
    editor->NoteOf = [editor](const QTextBlock &block) { return NoteOf(editor, block); };
    editor->GutterClicked = [editor](const QTextBlock &block) { ToggleBreakpoint(editor, block); };
}

std::vector<NivorDebug::LineBreakpoint> TakeLines(TapeEditor *editor) {
    if (Reader && Reader != editor)
        Reader->ShowNotes(false);
    Reader = editor;
    EditorLines &lines = LinesOf(editor);
    lines.read.clear();
    for (QTextBlock block = editor->document()->begin(); block.isValid(); block = block.next())
        if (!LinePieces::Continues(block))
            lines.read.push_back(LineStart(block));
    lines.revision = -1;
    // A breakpoint taken away elsewhere (the store window, the Breakpoints dialog) is gone
    // from its line too.
    std::vector<NivorDebug::LineBreakpoint> taken;
    std::vector<LineBreakpoint> kept;
    for (LineBreakpoint breakpoint : lines.breakpoints) {
        if (!NivorDebug::IsBreakpoint(breakpoint.address))
            continue;
        breakpoint.given = editor->LineNumberOf(breakpoint.line.block());
        kept.push_back(breakpoint);
        taken.push_back(NivorDebug::LineBreakpoint{breakpoint.given, breakpoint.address});
    }
    lines.breakpoints = kept;
    MovesSeen = NivorDebug::LINE_BREAKPOINTS_MOVED;
    editor->ShowNotes(true);
    return taken;
}

int ReadLineOf(const TapeEditor *editor, const QTextBlock &block) {
    const auto found = Editors.find(editor);
    if (editor != Reader || found == Editors.end())
        return 0;
    const std::map<int, int> &lines = ReadLines(editor, found->second);
    const auto line = lines.find(block.blockNumber());
    return line == lines.end() ? 0 : line->second;
}

int LineNow(const TapeEditor *editor, int readLine) {
    const auto found = Editors.find(editor);
    if (editor != Reader || found == Editors.end() || readLine < 1 ||
        readLine > static_cast<int>(found->second.read.size()))
        return readLine;
    return editor->LineNumberOf(found->second.read[static_cast<std::size_t>(readLine - 1)].block());
}

std::vector<int> AddressesOf(const TapeEditor *editor, const QTextBlock &block) {
    std::vector<int> addresses;
    const int line = ReadLineOf(editor, block);
    return line == 0 ? addresses : NivorProvenance::ProgramWordsOf(line);
}

// A breakpoint set on one of the line's words elsewhere (the store window, the Breakpoints
// dialog) is the line's too.
bool HasBreakpoint(const TapeEditor *editor, const QTextBlock &block) {
    const auto found = Editors.find(editor);
    if (found == Editors.end())
        return false;
    for (const LineBreakpoint &breakpoint : found->second.breakpoints)
        if (breakpoint.line.block() == block && NivorDebug::IsBreakpoint(breakpoint.address))
            return true;
    const std::vector<int> addresses = AddressesOf(editor, block);
    return std::any_of(addresses.begin(), addresses.end(), NivorDebug::IsBreakpoint);
}

void ToggleBreakpoint(TapeEditor *editor, const QTextBlock &block) {
    EditorLines &lines = LinesOf(editor);
    const int number = editor->LineNumberOf(block);
    for (auto at = lines.breakpoints.begin(); at != lines.breakpoints.end(); ++at) {
        if (at->line.block() != block)
            continue;
        const int address = at->address;
        lines.breakpoints.erase(at);
        if (NivorDebug::IsBreakpoint(address)) {
            DebugMarks::SetBreakpoint(address, false);
            Say(QStringLiteral("Breakpoint removed at %1 (line %2)").arg(address).arg(number));
            editor->RefreshGutter();
            return;
        }
        break; // taken away elsewhere: the click sets it again
    }
    const std::vector<int> addresses = AddressesOf(editor, block);
    // Breakpoints set elsewhere on the line's words go with a click, as they show there.
    QStringList removed;
    for (int address : addresses) {
        if (!NivorDebug::IsBreakpoint(address))
            continue;
        DebugMarks::SetBreakpoint(address, false);
        removed << QString::number(address);
    }
    if (!removed.isEmpty()) {
        Say(QStringLiteral("Breakpoint removed at %1 (line %2)")
                .arg(removed.join(QStringLiteral(", ")))
                .arg(number));
        editor->RefreshGutter();
        return;
    }
    if (addresses.empty()) {
        // Not read yet, or its words gone with Clear: the line may well store one.
        if (ReadLineOf(editor, block) == 0 || NivorProvenance::TapeWords().empty())
            Say(QStringLiteral("No breakpoint set: the store holds no word read from this tape"));
        else
            Say(QStringLiteral(
                    "Line %1 stored no word when the tape was last read: no breakpoint set")
                    .arg(number));
        return;
    }
    const int address = addresses.front();
    lines.breakpoints.push_back(LineBreakpoint{LineStart(block), address});
    DebugMarks::SetBreakpoint(address, true);
    Say(QStringLiteral("Breakpoint set at %1 (line %2)").arg(address).arg(number));
    editor->RefreshGutter();
}

void Follow() {
    if (!Reader)
        return;
    if (NivorDebug::LINE_BREAKPOINTS) // the last lines' ends, where no store follows
        NivorDebug::LinesReadBefore(NivorInOut::TapePos >
                                            static_cast<int>(NivorInOut::TapeText.size())
                                        ? std::numeric_limits<int>::max()
                                        : NivorInOut::TapeLine + 1);
    bool redraw = false;
    if (MovesSeen != NivorDebug::LINE_BREAKPOINTS_MOVED) {
        MovesSeen = NivorDebug::LINE_BREAKPOINTS_MOVED;
        EditorLines &lines = LinesOf(Reader);
        for (const NivorDebug::LineBreakpoint &moved : NivorDebug::LineBreakpoints()) {
            const auto at = std::find_if(
                lines.breakpoints.begin(), lines.breakpoints.end(),
                [&moved](const LineBreakpoint &line) { return line.given == moved.line; });
            if (at == lines.breakpoints.end())
                continue; // removed since by a click
            DebugMarks::Redraw(at->address);
            if (moved.dropped) {
                Say(QStringLiteral("Breakpoint at %1 removed: line %2 stored no word when the "
                                   "tape was read")
                        .arg(at->address)
                        .arg(Reader->LineNumberOf(at->line.block())));
                lines.breakpoints.erase(at);
                continue;
            }
            at->address = moved.address;
            DebugMarks::Redraw(moved.address);
        }
        redraw = true;
    }
    std::vector<int> breakpoints = NivorDebug::Breakpoints();
    if (NivorSim::CLOCK != ClockSeen || breakpoints != BreakpointsSeen ||
        NivorProvenance::TAPE_WORDS_CHANGED != TapeWordsSeen || redraw) {
        ClockSeen = NivorSim::CLOCK;
        BreakpointsSeen = std::move(breakpoints);
        TapeWordsSeen = NivorProvenance::TAPE_WORDS_CHANGED;
        Reader->RefreshGutter();
    }
}

} // namespace TapeLines
