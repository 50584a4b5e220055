// Sound effects.
#include "simulator/NivorSound.h"

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace NivorSound {

bool SOUND = true;
bool TELEPRINTER_SOUND = false;
bool STOP_BELL = false;
bool TELEPRINTER_SILENT = false;
bool MUTED = false;
std::string RESOURCES;

std::function<void(const std::vector<std::string> &argv)> StartProcess = StartDetachedProcess;
std::function<void(int milliseconds)> Pause = [](int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
};
std::function<long long()> SteadyMs = [] {
    return static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                      std::chrono::steady_clock::now().time_since_epoch())
                                      .count());
};

namespace {

// When the last bell was started and how long it sounds.
long long bellStarted = 0;
int bellLength = 0;

// A bell still sounds: another is not started over it.
bool BellSounding(soundType type, const std::string &path) {
    if (type != bell && type != teleprinterBell)
        return false;
    const long long now = SteadyMs ? SteadyMs() : 0;
    if (now >= bellStarted && now - bellStarted < bellLength)
        return true;
    bellStarted = now;
    bellLength = WavMilliseconds(path, 1000);
    return false;
}

std::uint32_t LittleEndian(const unsigned char *bytes, int count) {
    std::uint32_t value = 0;
    for (int i = count - 1; i >= 0; --i)
        value = value << 8 | bytes[i];
    return value;
}

// Whether the switches let a sound of this type be heard (SOUND itself aside).
bool Allowed(soundType type) {
    switch (type) {
    case prnt:
    case space:
    case LF:
    case CR:
        return TELEPRINTER_SOUND && !TELEPRINTER_SILENT;
    case teleprinterBell:
        return !TELEPRINTER_SILENT;
    case bell:
        return STOP_BELL;
    case beeep:
    case dial:
        return true;
    default:
        return false;
    }
}

void PauseFor(int milliseconds) {
    if (Pause)
        Pause(milliseconds);
}

} // namespace

std::string SoundFile(soundType type) {
    switch (type) {
    case beeep:
        return "/Sounds/Beep.wav";
    case dial:
        return "/Sounds/Dial.wav";
    case prnt:
        return "/Sounds/Print.wav";
    case space:
        return "/Sounds/Space.wav";
    case LF:
        return "/Sounds/Linefeed.wav";
    case CR:
        return "/Sounds/C_return.wav";
    case bell:
        return "/Sounds/Bell.wav";
    case teleprinterBell:
        return "/Sounds/TeleprinterBell.wav";
    default:
        return std::string();
    }
}

// The path is one argument of its own; no shell sees it, so it needs no quotes.
std::vector<std::string> PlayerCommand(const std::string &path) {
#ifdef __APPLE__
    return {"afplay", path};
#else
    return {"aplay", "-q", path};
#endif
}

int WavMilliseconds(const std::string &path, int fallback) {
    std::ifstream wav(path, std::ios::binary);
    unsigned char header[12];
    if (!wav.read(reinterpret_cast<char *>(header), sizeof header) ||
        std::memcmp(header, "RIFF", 4) != 0 || std::memcmp(header + 8, "WAVE", 4) != 0)
        return fallback;
    std::uint32_t bytesPerSecond = 0;
    unsigned char chunk[8];
    // The chunks in turn: the format's byte rate, then the length of the data.
    while (wav.read(reinterpret_cast<char *>(chunk), sizeof chunk)) {
        const std::uint32_t size = LittleEndian(chunk + 4, 4);
        if (std::memcmp(chunk, "data", 4) == 0)
            return bytesPerSecond > 0 ? static_cast<int>(1000ULL * size / bytesPerSecond)
                                      : fallback;
        if (std::memcmp(chunk, "fmt ", 4) == 0 && size >= 16) {
            unsigned char format[16];
            if (!wav.read(reinterpret_cast<char *>(format), sizeof format))
                return fallback;
            bytesPerSecond = LittleEndian(format + 8, 4);
            wav.seekg(size - 16 + (size & 1), std::ios::cur);
        } else {
            wav.seekg(size + (size & 1), std::ios::cur);
        }
    }
    return fallback;
}

void PlayNivorSound(soundType type) {
    if (!SOUND || MUTED || !Allowed(type))
        return;
    const std::string file = SoundFile(type);
    if (file.empty() || BellSounding(type, RESOURCES + file))
        return;
    if (StartProcess)
        StartProcess(PlayerCommand(RESOURCES + file));
    if (type == dial)
        PauseFor(1000);
    if (TELEPRINTER_SOUND)
        PauseFor(100);
}

// Two forks: the player is the child of a child that ends at once and is waited for, so
// the player belongs to init, which reaps it, and the program never waits for it.
void StartDetachedProcess(const std::vector<std::string> &argv) {
    if (argv.empty())
        return;
    // Everything the children need is made before forking: after a fork in a program with
    // threads only async-signal-safe calls may be made.
    std::vector<char *> args;
    args.reserve(argv.size() + 1);
    for (const std::string &arg : argv)
        args.push_back(const_cast<char *>(arg.c_str()));
    args.push_back(nullptr);

    const pid_t child = fork();
    if (child < 0)
        return;
    if (child == 0) {
        if (fork() == 0) {
            // The player's messages would only clutter the program's output.
            const int devNull = open("/dev/null", O_RDWR);
            if (devNull >= 0) {
                dup2(devNull, STDIN_FILENO);
                dup2(devNull, STDOUT_FILENO);
                dup2(devNull, STDERR_FILENO);
                if (devNull > STDERR_FILENO)
                    close(devNull);
            }
            execvp(args[0], args.data());
            _exit(127);
        }
        _exit(0);
    }
    while (waitpid(child, nullptr, 0) < 0 && errno == EINTR) {
    }
}

} // namespace NivorSound
