// Sound effects: short WAV files played by the system's player in a process of its own.
#pragma once

#include <functional>
#include <string>
#include <vector>

namespace NivorSound {

enum soundType { beeep, dial, prnt, space, LF, CR, spare, bell, tick, teleprinterBell };

extern bool SOUND;             // true at start
extern bool TELEPRINTER_SOUND; // false at start
extern bool STOP_BELL;         // false at start
extern std::string RESOURCES;  // the resources folder; sound files are in its "Sounds"
// Set while the console runs at full speed: the teleprinter prints without a sound, its
// bell too, which at that pace would be one continuous noise.
extern bool TELEPRINTER_SILENT;
// Set while orders are obeyed again to go back in time: nothing is heard, whatever the
// switches say (the Sound switch itself is left as the user set it).
extern bool MUTED;

// The file of a sound, such as "/Sounds/Beep.wav"; empty for spare and tick.
std::string SoundFile(soundType type);
// The player's command for one file: its argument list, the file one argument.
std::vector<std::string> PlayerCommand(const std::string &path);

// A bell (the stop bell, the teleprinter's) is not rung again while the last one still
// sounds: a program that rings for ever is one bell after another, not a crowd of players.
void PlayNivorSound(soundType type);

// How long a WAV file plays, in milliseconds, from its header; fallback when it cannot be
// read as one.
int WavMilliseconds(const std::string &path, int fallback);

// Seams: starting the player (detached, never waited for, never a zombie) and pausing
// the calling thread. Tests replace them to see what would be played and for how long.
extern std::function<void(const std::vector<std::string> &argv)> StartProcess;
extern std::function<void(int milliseconds)> Pause;
// The steady clock, in milliseconds: what tells a bell still sounding.
extern std::function<long long()> SteadyMs;
void StartDetachedProcess(const std::vector<std::string> &argv); // the default StartProcess

} // namespace NivorSound
