// Printing a line at the foot of the console's paper costs the same on a short paper
// and on a long one: the view follows the paper by the change.
#include "PinToLastProcessor.h"
#include "console/TeleprinterView.h"
#include "simulator/NivorInOut.h"

#include <QApplication>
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
