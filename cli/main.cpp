// nivor-run: runs a tape on the machine without a window and prints the teleprinter's paper.
#include "cli/NivorRun.h"

#include <fstream>
#include <iostream>

int main(int argc, char **argv) {
    NivorRun::RunOptions options;
    std::string error;
    if (!NivorRun::ParseArguments(argc, argv, options, error)) {
        std::cerr << "nivor-run: " << error << '\n' << NivorRun::Usage() << '\n';
        return NivorRun::BadUsage;
    }
    std::string tape;
    if (!NivorRun::ReadTapeFile(options.tapePath, tape, error)) {
        std::cerr << "nivor-run: cannot read " << options.tapePath << ": " << error << '\n';
        return NivorRun::BadUsage;
    }
    // The state file is opened before the run, so that a path that cannot be written is
    // reported before a long run rather than after it.
    std::ofstream state;
    if (!options.stateFile.empty()) {
        state.open(options.stateFile, std::ios::binary | std::ios::trunc);
        if (!state) {
            std::cerr << "nivor-run: cannot write " << options.stateFile << '\n';
            return NivorRun::BadUsage;
        }
    }
    std::ios::sync_with_stdio(false);
    NivorRun::RunResult result = NivorRun::RunTape(tape, options, std::cerr, std::cerr);
    std::cout << NivorRun::PaperText() << std::flush;
    if (state.is_open()) {
        state << NivorRun::StateJson(result.orders);
        state.close();
        if (!state) // the run's own status stands
            std::cerr << "nivor-run: cannot write " << options.stateFile << '\n';
    }
    return result.end;
}
