// Tape files on disk: read into a tape window's text and written back, each in the
// encoding it was read in, and the bytes the tape reader takes from a window.
#pragma once

#include "settings/FileLimits.h"

#include <QString>
#include <string>

// How a tape file's bytes become the window's text: UTF-8 (with or without a byte-order
// mark at the start), or, for bytes that are not UTF-8, one character per byte.
enum class TapeEncoding { Utf8, Utf8WithBom, Latin1 };

// The text of a file: a line ends at LF, CR or CRLF; no line end after the last line.
QString DecodeTape(const QByteArray &bytes, TapeEncoding &encoding);
// The text in the encoding, lines ended by LF; no byte-order mark.
QByteArray EncodeTape(const QString &text, TapeEncoding encoding);
// The encoding that holds every character of the text: a tape read as Latin-1 becomes
// UTF-8 once it holds a character that Latin-1 has not.
TapeEncoding EncodingFor(const QString &text, TapeEncoding encoding);

// On failure the result is false and error holds the system's reason. Only a regular
// file of at most maxBytes is read: a pipe or a huge file is refused.
bool ReadTapeFile(const QString &path, QString &text, TapeEncoding &encoding, QString &error,
                  qint64 maxBytes = FileLimits::TAPE_BYTES);
// Each line followed by LF, in the encoding given, a byte-order mark first for
// Utf8WithBom. The file holds the old content or the new, never a part (SafeWrite).
bool WriteTapeFile(const QString &path, const QString &text, TapeEncoding encoding, QString &error);

// What the reader takes from a window's text: the bytes the file would hold, under the
// rule that the headless runner applies to a file (NivorInOut::TapeTextFromFile).
std::string ReaderText(const QString &text, TapeEncoding encoding);

// Where a byte that the reader reads from a line stands in the line's text: the column of
// the character whose bytes hold it (a character beyond 16 bits starts at its first
// unit); the line's length for a byte beyond it.
int ColumnOfByte(const QString &line, int byte, TapeEncoding encoding);
