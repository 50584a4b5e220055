// nivor-man: writes the manual page or the bash completion of nivor or nivor-run, made from
// the description of its command line that the program's --help prints.
// Usage: nivor-man nivor|nivor-run man|completion OUT
#include "cli/CommandLines.h"
#include "files/SafeWrite.h"

#include <cstring>
#include <iostream>

int main(int argc, char **argv) {
    if (argc != 4) {
        std::cerr << "usage: nivor-man nivor|nivor-run man|completion OUT\n";
        return CommandLines::BAD_USAGE;
    }
    const std::string name = argv[1], kind = argv[2];
    const CommandLines::Command *command = name == "nivor"       ? &CommandLines::Nivor()
                                           : name == "nivor-run" ? &CommandLines::NivorRun()
                                                                 : nullptr;
    if (!command || (kind != "man" && kind != "completion")) {
        std::cerr << "nivor-man: no " << kind << " for " << name << '\n';
        return CommandLines::BAD_USAGE;
    }
    const std::string text =
        kind == "man" ? CommandLines::ManPage(*command) : CommandLines::BashCompletion(*command);
    std::string error;
    if (!SafeWrite::WriteFile(argv[3], text, error)) {
        std::cerr << "nivor-man: cannot write " << argv[3] << ": " << error << '\n';
        return 1;
    }
    return 0;
}
