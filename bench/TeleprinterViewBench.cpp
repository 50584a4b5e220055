// Printing a line at the foot of the console's paper costs the same on a short paper
// and on a long one: the view follows the paper by the change.
#include "PinToLastProcessor.h"
#include "console/TeleprinterView.h"
#include "simulator/NivorInOut.h"

#include <QApplication>
#include <algorithm>
#include <benchmark/benchmark.h>

namespace {

using NivorInOut::Paper;

void BM_PrintALineOnPaperOfLength(benchmark::State &state) {
    const int lines = static_cast<int>(state.range(0));
    TeleprinterView view;
    view.Attach(&Paper);
    Paper.Clear();
    for (int i = 1; i < lines; ++i) {
        Paper.SetCaret(1, i);
        Paper.ReplaceAtCaret(U'L');
        Paper.AppendLine();
    }
    for (auto _ : state) {
        Paper.SetCaret(1, lines);
        for (int column = 1; column <= 60; ++column) {
            Paper.ReplaceAtCaret(U'A');
            Paper.SetCaret(column + 1, lines);
        }
    }
    state.SetItemsProcessed(state.iterations() * 60);
}
BENCHMARK(BM_PrintALineOnPaperOfLength)->Arg(5)->Arg(5000)->Arg(50000);

// The paper of the longest lines printed for ever, as much of it as the window keeps: the
// whole text shown afresh (after the oldest lines went), and one more character on the line
// being printed. The argument is the line's length.
void BM_ShowTheWholePaperOfLongLines(benchmark::State &state) {
    const int length = static_cast<int>(state.range(0));
    TeleprinterView view;
    Paper.Clear();
    const int lines =
        std::min(TeleprinterPaper::TAIL_LINES,
                 static_cast<int>(TeleprinterPaper::TAIL_CHARACTERS * 3 / 4 / length));
    for (int i = 0; i < lines; ++i) {
        for (int column = 1; column <= length; ++column) {
            Paper.SetCaret(column, Paper.LineCount());
            Paper.ReplaceAtCaret(U'A');
        }
        Paper.AppendLine();
    }
    for (auto _ : state) {
        view.Attach(&Paper);
        QApplication::processEvents();
    }
    state.counters["lines"] = lines;
}
BENCHMARK(BM_ShowTheWholePaperOfLongLines)
    ->Arg(10)
    ->Arg(80)
    ->Arg(1000)
    ->Arg(10000)
    ->Unit(benchmark::kMillisecond);

// A character printed at the end of a line of the given length, the view following it: only
// the row it prints in is laid out again, however long the line.
void BM_PrintOnALongLine(benchmark::State &state) {
    const int length = static_cast<int>(state.range(0));
    TeleprinterView view;
    view.Attach(&Paper);
    Paper.Clear();
    view.Hold();
    for (int column = 1; column <= length; ++column) {
        Paper.SetCaret(column, 1);
        Paper.ReplaceAtCaret(U'A');
    }
    view.LetGo();
    QApplication::processEvents();
    char32_t ch = U'B';
    for (auto _ : state) {
        ch = ch == U'B' ? U'C' : U'B'; // a change each time
        Paper.ReplaceAtCaret(ch);
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PrintOnALongLine)
    ->Arg(80)
    ->Arg(1000)
    ->Arg(10000)
    ->Arg(1000000)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    PinToLastProcessor("nivor_gui_bench");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
