// nivor-run: runs a tape on the machine without a window and prints the teleprinter's paper.
#include "cli/CommandLines.h"
#include "cli/NivorRun.h"
#include "files/SafeWrite.h"
#include "simulator/NivorStateFile.h"

#include <csignal>
#include <iostream>
#include <unistd.h>

int main(int argc, char **argv) {
    if (CommandLines::AnswerHelpOrVersion(CommandLines::NivorRun(), argc, argv, std::cout))
        return 0;
    NivorRun::RunOptions options;
    std::string error;
    if (!NivorRun::ParseArguments(argc, argv, options, error)) {
        std::cerr << "nivor-run: " << error << '\n' << NivorRun::Usage() << '\n';
        return NivorRun::BadUsage;
    }
    std::string tape;
    if (!options.tapePath.empty() && !NivorRun::ReadTapeFile(options.tapePath, tape, error)) {
        std::cerr << "nivor-run: cannot read " << options.tapePath << ": " << error << '\n';
        return NivorRun::BadUsage;
    }
    // A saved state holds its tape: a tape given beside it must be the same.
    NivorStateFile::SavedRun saved;
    if (!options.resumeFile.empty()) {
        std::string text;
        if (!NivorRun::ReadWholeFile(options.resumeFile, text, error,
                                     NivorStateFile::MAX_FILE_BYTES) ||
            !NivorStateFile::Read(text, saved, error)) {
            std::cerr << "nivor-run: cannot resume from " << options.resumeFile << ": " << error
                      << '\n';
            return NivorRun::BadUsage;
        }
        if (!options.tapePath.empty() && tape != saved.tape) {
            std::cerr << "nivor-run: cannot resume from " << options.resumeFile
                      << ": the state was made from another tape than " << options.tapePath << '\n';
            return NivorRun::BadUsage;
        }
    }
    // The state file is checked before the run, so that a path that cannot be written is
    // reported before a long run rather than after it; it is written after the run.
    for (const std::string &file : {options.stateFile, options.profileFile, options.listingFile})
        if (!file.empty() && !SafeWrite::CanWrite(file, error)) {
            std::cerr << "nivor-run: cannot write " << file << ": " << error << '\n';
            return NivorRun::BadUsage;
        }
    std::ios::sync_with_stdio(false);
    // A reader of the paper that goes away (head, a closed pager) makes the writes fail with
    // a reason, which the run tells, rather than ending the program without a word.
    std::signal(SIGPIPE, SIG_IGN);
    const NivorRun::PaperWriter toStandardOutput = [](const std::string &text,
                                                      std::string &reason) {
        return SafeWrite::WriteAll(STDOUT_FILENO, text.data(), text.size(), reason);
    };
    const NivorRun::RunResult result =
        options.resumeFile.empty()
            ? NivorRun::RunTape(tape, options, std::cerr, std::cerr, toStandardOutput)
            : NivorRun::ResumeRun(saved, options, std::cerr, std::cerr, toStandardOutput);
    int status = result.end;
    if (!options.stateFile.empty() &&
        !SafeWrite::WriteFile(options.stateFile, NivorRun::StateJson(result), error)) {
        std::cerr << "nivor-run: cannot write " << options.stateFile << ": " << error << '\n';
        status = NivorRun::PaperNotWritten;
    }
    const std::pair<const std::string &, const std::string &> reports[] = {
        {options.profileFile, result.profile}, {options.listingFile, result.listing}};
    for (const auto &[file, text] : reports)
        if (!file.empty() && !SafeWrite::WriteFile(file, text, error)) {
            std::cerr << "nivor-run: cannot write " << file << ": " << error << '\n';
            status = NivorRun::PaperNotWritten;
        }
    return status;
}
