#include "NivorRun.h"

#include "NivorIOs.h"
#include "NivorInOut.h"
#include "NivorSim.h"
#include "NivorSound.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ostream>
#include <sstream>
#include <sys/stat.h>

namespace NivorRun {

namespace {

bool ParseCount(const std::string &text, std::uint64_t &value) {
    if (text.empty() || text.size() > 19)
        return false;
    value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + static_cast<std::uint64_t>(c - '0');
    }
    return true;
}

// The initial orders are placed and the machine started, as one tick of the loading
// timer does in fast mode.
void StartInFastMode(int ios) {
    using namespace NivorSim;
    NivorInOut::ResetInput();
    ClearRegs();
    int n = 0;
    for (int word = NivorIOs::InitialOrder(ios, n); word != NivorIOs::END_MARKER;
         word = NivorIOs::InitialOrder(ios, ++n))
        STORE[n] = word;
    SCR = 0;
    RUNNING = true;
    HALTED = false;
    CLOCK += 1000;
}

// The dial adds the digit at 2^-15 and sets the machine going again.
void Dial(int digit) {
    using namespace NivorSim;
    ACC[0] = (ACC[0] + 2 * digit) & SHORT_MASK;
    RUNNING = true;
    HALTED = false;
}

RunEnd StopCause(bool inputFailed) {
    using namespace NivorSim;
    if (inputFailed)
        return RESET_ENABLED ? EndOfTape : IllegalTapeCharacter;
    return FUNCSHUN == 13 ? StoppedOnStopOrder : StoppedOnNotAnOrder;
}

const char *EndText(RunEnd end) {
    switch (end) {
    case StoppedOnStopOrder:
        return "stopped on a stop order";
    case StoppedOnNotAnOrder:
        return "stopped on a code that is not an order";
    case IllegalTapeCharacter:
        return "stopped on an illegal tape character";
    case EndOfTape:
        return "stopped at the end of the tape";
    case OrderLimitReached:
        return "order limit reached";
    case BadUsage:
        break;
    }
    return "";
}

void TraceOrder(std::ostream &trace) {
    using namespace NivorSim;
    char line[96];
    std::snprintf(line, sizeof line, "%4d %-9s acc %05X %05X %05X %05X\n", SCRPREV,
                  OrderText(ORDER).c_str(), ACC[0], ACC[1], ACC[2], ACC[3]);
    trace << line;
}

} // namespace

std::string Usage() {
    return "usage: nivor-run [--io 1|2|3] [--case-sensitive] [--literal] [--max-orders N]\n"
           "                 [--dial DIGITS] [--state FILE] [--trace] TAPE";
}

bool ParseArguments(int argc, const char *const *argv, RunOptions &options, std::string &error) {
    auto valueOf = [&](int &i, const std::string &name, std::string &value) {
        if (i + 1 >= argc) {
            error = name + " needs a value";
            return false;
        }
        value = argv[++i];
        return true;
    };
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        std::string value;
        if (arg == "--io") {
            if (!valueOf(i, arg, value))
                return false;
            if (value != "1" && value != "2" && value != "3") {
                error = "--io takes 1, 2 or 3, not \"" + value + "\"";
                return false;
            }
            options.ios = value[0] - '0';
        } else if (arg == "--case-sensitive") {
            options.caseSensitive = true;
        } else if (arg == "--literal") {
            options.literal = true;
        } else if (arg == "--trace") {
            options.trace = true;
        } else if (arg == "--max-orders") {
            if (!valueOf(i, arg, value))
                return false;
            if (!ParseCount(value, options.maxOrders)) {
                error = "--max-orders takes a whole number, not \"" + value + "\"";
                return false;
            }
        } else if (arg == "--dial") {
            if (!valueOf(i, arg, value))
                return false;
            if (value.find_first_not_of("0123456789") != std::string::npos) {
                error = "--dial takes digits, not \"" + value + "\"";
                return false;
            }
            options.dial = value;
        } else if (arg == "--state") {
            if (!valueOf(i, arg, value))
                return false;
            if (value.empty()) {
                error = "--state needs a file name";
                return false;
            }
            options.stateFile = value;
        } else if (arg.size() > 1 && arg[0] == '-') {
            error = "unknown option " + arg;
            return false;
        } else if (options.tapePath.empty()) {
            options.tapePath = arg;
        } else {
            error = "only one tape may be given";
            return false;
        }
    }
    if (options.tapePath.empty()) {
        error = "no tape given";
        return false;
    }
    return true;
}

std::string JoinTapeLines(const std::string &bytes) {
    std::string text;
    text.reserve(bytes.size());
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        char c = bytes[i];
        if (c == '\r') {
            text += '\n';
            if (i + 1 < bytes.size() && bytes[i + 1] == '\n')
                ++i;
        } else {
            text += c;
        }
    }
    return text;
}

bool ReadTapeFile(const std::string &path, std::string &text, std::string &error) {
    struct stat info {};
    if (stat(path.c_str(), &info) != 0) {
        error = std::strerror(errno);
        return false;
    }
    if (S_ISDIR(info.st_mode)) {
        error = "it is a folder";
        return false;
    }
    std::FILE *file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = std::strerror(errno);
        return false;
    }
    std::string bytes;
    char buffer[1 << 16];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        bytes.append(buffer, got);
    bool failed = std::ferror(file) != 0;
    int readErrno = errno;
    std::fclose(file);
    if (failed) {
        error = std::strerror(readErrno);
        return false;
    }
    text = JoinTapeLines(bytes);
    return true;
}

RunResult RunTape(const std::string &tapeText, const RunOptions &options, std::ostream &messages,
                  std::ostream &trace) {
    using namespace NivorSim;
    NivorSound::SOUND = false;
    NivorInOut::ShowErrorMessage = [&messages](const std::string &message) {
        messages << message << '\n';
    };
    NivorInOut::UpdateMenus = nullptr;
    SetStopLight = nullptr;
    ZeroizeClock = nullptr;
    OnClearStore = nullptr;
    OnClearRegs = nullptr;

    if (options.keepStore)
        ClearRegs();
    else
        InitialiseSimulator();
    NivorInOut::InitialiseInOut();
    NivorInOut::DiscardOutput();
    CLOCK = 0;
    HALTED = false;
    RESET_ENABLED = false;
    NivorInOut::IGNORE_CASE = !options.caseSensitive;
    NivorInOut::LITERAL_OUTPUT = options.literal;
    NivorInOut::TapeText = tapeText;

    StartInFastMode(options.ios);
    RunResult result;
    std::size_t nextDigit = 0;
    for (;;) {
        if (!RUNNING) {
            bool inputFailed = FUNCSHUN == 8 && SCR == SCRPREV && HALTED;
            result.end = StopCause(inputFailed);
            if (result.end == StoppedOnStopOrder && nextDigit < options.dial.size()) {
                int digit = options.dial[nextDigit++] - '0';
                Dial(digit == 0 ? 10 : digit);
                continue;
            }
            break;
        }
        if (options.maxOrders != 0 && result.orders >= options.maxOrders) {
            result.end = OrderLimitReached;
            break;
        }
        std::int32_t clockBefore = CLOCK;
        ExecuteOrder();
        // A failed input order takes no time and is obeyed again when continued.
        bool inputFailed = FUNCSHUN == 8 && !RUNNING && CLOCK == clockBefore && SCR == SCRPREV;
        if (!inputFailed)
            ++result.orders;
        if (options.trace && !inputFailed)
            TraceOrder(trace);
    }
    int address = result.end == OrderLimitReached ? SCR : SCRPREV;
    messages << "nivor-run: " << EndText(result.end) << " at address " << address << " after "
             << result.orders << " orders; simulated time " << SimulatedTime(CLOCK) << '\n';
    // The reader's messages went to the caller's stream, which need not outlive the run.
    NivorInOut::ShowErrorMessage = nullptr;
    return result;
}

std::string PaperText() {
    return NivorInOut::Paper.Text() + "\n";
}

std::string OrderText(std::int32_t word) {
    std::ostringstream text;
    text << NivorSim::ORDER_LETTERS[(word >> 12) & 31] << ' ' << ((word >> 1) & 1023) << ' '
         << ((word & 1) ? 'D' : 'F');
    return text.str();
}

std::string SimulatedTime(std::int32_t clock) {
    int tenths = clock % 10000;
    int seconds = clock / 10000;
    char text[32];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d.%04d", seconds / 3600, seconds / 60 % 60,
                  seconds % 60, tenths);
    return text;
}

std::string StateJson(std::uint64_t orders) {
    using namespace NivorSim;
    std::ostringstream json;
    auto list = [&json](const std::int32_t *values, int count) {
        json << '[';
        for (int i = 0; i < count; ++i)
            json << (i ? "," : "") << values[i];
        json << ']';
    };
    auto flag = [](bool value) { return value ? "true" : "false"; };
    json << "{\"store\":";
    list(STORE, STORE_SIZE);
    json << ",\"acc\":";
    list(ACC, 4);
    json << ",\"mpr\":";
    list(MPR, 2);
    json << ",\"mpd\":";
    list(MPD, 2);
    json << ",\"scr\":" << SCR << ",\"scrprev\":" << SCRPREV << ",\"order\":" << ORDER
         << ",\"lastch\":" << LASTCH << ",\"clock\":" << CLOCK << ",\"halted\":" << flag(HALTED)
         << ",\"running\":" << flag(RUNNING) << ",\"reset_enabled\":" << flag(RESET_ENABLED)
         << ",\"orders\":" << orders << "}\n";
    return json.str();
}

} // namespace NivorRun
