// What the program reads at start is read only from regular files and only as far as a
// sane file of its kind goes: a pipe, a device or a file of hundreds of megabytes where a
// preferences file, a catalogue or a tape should be must not hold up the start. What was
// left unread is noted, and the start tells the user once, in one message.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace FileLimits {

constexpr qint64 PREFERENCES_BYTES = 256 * 1024;
constexpr qint64 CATALOG_BYTES = 256 * 1024;
// A tape opened in a window: room for tapes of data far beyond any store's worth. A library
// routine is a page or two of orders.
constexpr qint64 TAPE_BYTES = 16 * 1024 * 1024;
constexpr qint64 ROUTINE_BYTES = 512 * 1024;
constexpr int RECENT_ENTRIES = 32; // read from the preferences; the menu keeps 8
constexpr int CATALOG_CATEGORIES = 32;
constexpr int CATALOG_ROUTINES = 1000; // in all categories together, or post-mortem routines

enum class ReadResult { Read, Absent, NotAFile, TooLarge, Failed };

// Reads the file whole if it is a regular file (a link to one counts) of at most
// maxBytes. The file is opened without waiting, so a pipe cannot hold the caller.
// On any result but Read, bytes is empty and error says why in words for the user.
ReadResult ReadRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes, QString &error);

// "X bytes" with the unit a person reads: "256 KB", "512 KB", "3 MB".
QString SizeText(qint64 bytes);

// The note for a preferences file that is there but was not read.
QString PreferencesUnread(const QString &path, const QString &reason);

// What was left unread, for the one message at the end of the start; a note made
// twice is kept once.
void Note(const QString &text);
// The notes so far, emptied.
QStringList TakeNotes();

} // namespace FileLimits
