// Opening a ten-megabyte tape through File Open and closing its window again: the time
// it takes and the most memory the program held meanwhile; and typing into it.
#include "console/NivorMain1.h"
#include "settings/NivorSeams.h"
#include "workspace/Edit.h"
#include "workspace/LinePieces.h"
#include "workspace/Main.h"
#include "workspace/TapeEditor.h"
#include "workspace/TapeHighlighter.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTimer>
#include <benchmark/benchmark.h>
#include <ctime>
#include <sys/resource.h>

namespace {

// Lines as a long program tape has them: orders, blanks and comments.
const QByteArray LINE_WITH_A_COMMENT = "T64K GK A6@ U2F E1@ [a comment beside the orders]\r\n";

QByteArray TenMegabyteTape(const QByteArray &line = LINE_WITH_A_COMMENT) {
    QByteArray tape;
    tape.reserve(10 * 1024 * 1024 + line.size());
    while (tape.size() < 10 * 1024 * 1024)
        tape += line;
    return tape;
}

double PeakMegabytes() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0; // kilobytes on Linux
}

// Writes the tape into the folder as long.txt and makes File > Open choose it; an empty
// path, with the benchmark skipped, where it cannot be written.
QString TapeForOpen(benchmark::State &state, const QTemporaryDir &folder, const QByteArray &tape) {
    const QString path = folder.filePath(QStringLiteral("long.txt"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(tape) != tape.size() || !file.flush()) {
        state.SkipWithError("cannot write the tape");
        return QString();
    }
    NivorSeams::GetOpenFileName = [path](QWidget *, const QString &, const QString &,
                                         const QString &) { return path; };
    return path;
}

void BM_OpenATenMegabyteTape(benchmark::State &state) {
    QTemporaryDir folder;
    const QString path = TapeForOpen(state, folder, TenMegabyteTape());
    if (path.isEmpty())
        return;
    TfmMain main;
    const double before = PeakMegabytes();
    for (auto _ : state) {
        main.miFileOpenClick();
        benchmark::DoNotOptimize(fmEditFront->EditMemo->document()->blockCount());
        state.PauseTiming();
        fmEditFront->close(); // untouched: closes without a question and frees its text
        state.ResumeTiming();
    }
    state.counters["peak_MB"] = PeakMegabytes();
    state.counters["peak_MB_above_start"] = PeakMegabytes() - before;
    state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
}
BENCHMARK(BM_OpenATenMegabyteTape)->Unit(benchmark::kMillisecond)->Iterations(3);

// Loading the same text into a tape editor without and with the windows' colouring, side
// by side: what the colouring adds to opening a tape. The colouring classifies most of a
// long tape in slices while the program is idle afterwards: their time in all is counted
// apart (catch_up_ms, CPU time).
void BM_LoadATenMegabyteTape(benchmark::State &state) {
    const QString text = QString::fromLatin1(TenMegabyteTape())
                             .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    TapeEditor editor;
    editor.resize(500, 600);
    editor.show();
    TapeHighlighter *highlighter = nullptr;
    if (state.range(0) != 0) // the document owns it
        highlighter = new TapeHighlighter(&editor, [] { return false; });
    double catchUp = 0;
    for (auto _ : state) {
        editor.LoadText(text);
        QApplication::processEvents(); // the editor shows the tape
        state.PauseTiming();
        const std::clock_t start = std::clock();
        while (highlighter && highlighter->CatchingUp())
            QApplication::processEvents();
        catchUp += double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC;
        editor.LoadText(QString());
        state.ResumeTiming();
    }
    state.counters["catch_up_ms"] = catchUp / double(state.iterations());
}
BENCHMARK(BM_LoadATenMegabyteTape)
    ->ArgName("coloured")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

// Typing into an open ten-megabyte tape, with the window's colouring: a character in the
// middle of a line (the line is coloured again), and an opening bracket at the top of a tape
// with no comments, which turns the whole rest of the tape into a comment; Undo takes each
// out again.
void TypeIntoATenMegabyteTape(benchmark::State &state, bool bracketAtTheTop) {
    QTemporaryDir folder;
    const QByteArray tape =
        bracketAtTheTop ? TenMegabyteTape("T64K GK A6@ U2F E1@ P5F P3D\n") : TenMegabyteTape();
    if (TapeForOpen(state, folder, tape).isEmpty())
        return;
    TfmMain main;
    main.miFileOpenClick();
    TfmEdit *W = fmEditFront;
    W->resize(500, 600);
    W->show();
    QApplication::processEvents();
    QTextCursor cursor(W->EditMemo->document());
    if (!bracketAtTheTop)
        cursor.setPosition(W->EditMemo->document()->characterCount() / 2);
    W->EditMemo->setTextCursor(cursor);
    for (auto _ : state) {
        W->EditMemo->insertPlainText(bracketAtTheTop ? QStringLiteral("[") : QStringLiteral("A"));
        QApplication::processEvents(); // the window repaints
        state.PauseTiming();
        W->EditMemo->undo();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    W->EditMemo->SetModified(false);
    W->close();
}
void BM_TypeInTheMiddleOfATenMegabyteTape(benchmark::State &state) {
    TypeIntoATenMegabyteTape(state, false);
}
void BM_TypeABracketAtTheTopOfATenMegabyteTape(benchmark::State &state) {
    TypeIntoATenMegabyteTape(state, true);
}
BENCHMARK(BM_TypeInTheMiddleOfATenMegabyteTape)->Unit(benchmark::kMillisecond)->Iterations(20);
BENCHMARK(BM_TypeABracketAtTheTopOfATenMegabyteTape)->Unit(benchmark::kMillisecond)->Iterations(5);

// A tape whose text is one line of a megabyte, with short lines around it: opening its
// window until the window has painted (Release must stay within 2 s), and a key typed in
// the long line and in a short line below it (within 50 ms), each with its repaint.
QByteArray AMegabyteLineTape() {
    QByteArray tape = "T64K GK\n";
    QByteArray line;
    line.reserve(1024 * 1024);
    while (line.size() < 1024 * 1024)
        line += "A6@ U2F ";
    return tape + line + "\nE1@ P5F\nP3D\n";
}

TfmEdit *OpenAndShow(TfmMain &main) {
    main.miFileOpenClick();
    TfmEdit *W = fmEditFront;
    W->resize(500, 600);
    W->show();
    W->activateWindow();
    W->EditMemo->setFocus();
    QApplication::processEvents(); // the window paints
    return W;
}

// The caret in the middle of a line (from 1), in view.
void CaretInTheMiddleOf(TapeEditor *editor, int line) {
    const QTextBlock first = editor->LineBlock(line);
    QTextCursor cursor(first);
    cursor.setPosition(
        LinePieces::PositionInLine(first, int(TapeEditor::WholeLine(first).size() / 2)));
    editor->setTextCursor(cursor);
    editor->ensureCursorVisible();
}

void BM_OpenAMegabyteLine(benchmark::State &state) {
    QTemporaryDir folder;
    if (TapeForOpen(state, folder, AMegabyteLineTape()).isEmpty())
        return;
    TfmMain main;
    const double before = PeakMegabytes();
    for (auto _ : state) {
        TfmEdit *W = OpenAndShow(main);
        state.PauseTiming();
        W->close();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["peak_MB_above_start"] = PeakMegabytes() - before;
}
BENCHMARK(BM_OpenAMegabyteLine)->Unit(benchmark::kMillisecond)->Iterations(2);

// A key typed in the middle of a line (from 1; 0 for the last but one) of the tape, with its
// repaint, and taken out again.
void TypeInALine(benchmark::State &state, const QByteArray &tape, int line) {
    QTemporaryDir folder;
    if (TapeForOpen(state, folder, tape).isEmpty())
        return;
    TfmMain main;
    TfmEdit *W = OpenAndShow(main);
    CaretInTheMiddleOf(W->EditMemo, line > 0 ? line : W->EditMemo->LineCount() - 1);
    QApplication::processEvents();
    for (auto _ : state) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("A"));
        QApplication::sendEvent(W->EditMemo, &press);
        QApplication::processEvents(); // the window repaints
        state.PauseTiming();
        W->EditMemo->undo();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    W->EditMemo->SetModified(false);
    W->close();
}

// line: 2 is the long line (the key goes in its middle), 3 the short line after it.
void BM_TypeBesideAMegabyteLine(benchmark::State &state) {
    TypeInALine(state, AMegabyteLineTape(), int(state.range(0)));
}
BENCHMARK(BM_TypeBesideAMegabyteLine)
    ->ArgName("line")
    ->Arg(2)
    ->Arg(3)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The megabyte line at the top of a ten-megabyte tape, and a key at its foot: the numbers of
// the lines in view are counted past the long line's pieces.
void BM_TypeBelowAMegabyteLineInATenMegabyteTape(benchmark::State &state) {
    TypeInALine(state, AMegabyteLineTape() + TenMegabyteTape(), 0);
}
BENCHMARK(BM_TypeBelowAMegabyteLineInATenMegabyteTape)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// The window left alone with the focus for three seconds, once settled, the caret blinking in the
// long line: the processor time it takes meanwhile, as a share of the time (cpu_percent).
void BM_IdleBesideAMegabyteLine(benchmark::State &state) {
    QTemporaryDir folder;
    if (TapeForOpen(state, folder, AMegabyteLineTape()).isEmpty())
        return;
    TfmMain main;
    TfmEdit *W = OpenAndShow(main);
    CaretInTheMiddleOf(W->EditMemo, 2);
    const auto idle = [](int milliseconds) {
        QEventLoop loop;
        QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
        loop.exec();
    };
    idle(1000); // the window settles first
    double percent = 0;
    for (auto _ : state) {
        const std::clock_t start = std::clock();
        idle(3000);
        percent = double(std::clock() - start) * 1000.0 / CLOCKS_PER_SEC / 30.0;
    }
    state.counters["cpu_percent"] = percent;
    W->close();
}
BENCHMARK(BM_IdleBesideAMegabyteLine)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    CreateConsole(); // the tape label lives on the console
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
