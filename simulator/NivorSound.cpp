// Sound effects.
#include "simulator/NivorSound.h"

#include <cerrno>
#include <chrono>
#include <fcntl.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

namespace NivorSound {

bool SOUND = true;
bool TELEPRINTER_SOUND = false;
bool STOP_BELL = false;
bool TELEPRINTER_SILENT = false;
std::string RESOURCES;

std::function<void(const std::vector<std::string> &argv)> StartProcess = StartDetachedProcess;
std::function<void(int milliseconds)> Pause = [](int milliseconds) {
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
};

namespace {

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

void PlayNivorSound(soundType type) {
    if (!SOUND || !Allowed(type))
        return;
    const std::string file = SoundFile(type);
    if (file.empty())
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
