// Files written whole or not at all. Afterwards a file holds either every byte of its
// old content or every byte of the new, whatever fails on the way (a full disk, a quota,
// an I/O error, a folder that went away); a failure comes back with the system's reason.
// One case falls short: a file in a folder the user may not write is written in place,
// and the program killed or the power lost part-way leaves a mix of old and new there.
// Every writer of the program's files (tapes, the preferences, saved output, the runner's
// paper and state) writes through here.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <sys/types.h>

namespace SafeWrite {

// Makes bytes the whole content of the file at path. The new content goes to a file
// beside it, is flushed to the disk and then renamed over the old. Where no file can be
// made beside it (a folder the user may not write), an existing file is overwritten in
// place: its new size is reserved on the disk first and its old bytes are put back if a
// write fails. A path that is a symbolic link writes the file the link points at and
// leaves the link; a device or a FIFO there is written to, never replaced (a FIFO with
// nobody reading fails rather than waits). On failure: false, and error holds the reason.
bool WriteFile(const std::string &path, const std::string &bytes, std::string &error);

// Whether WriteFile could write the file at path, found out without changing anything:
// an existing file the user may write, or a folder the user may write for a new one.
bool CanWrite(const std::string &path, std::string &error);

// Writes every byte to an open file, pipe or terminal, going on after a partial write.
bool WriteAll(int descriptor, const char *data, std::size_t size, std::string &error);

// The calls through which the writer's data reaches the disk. Tests replace them to make
// a write come up short, a flush or a rename fail, or the disk refuse room.
struct SystemCalls {
    // As write(2): the bytes written, or -1 with errno set.
    std::function<ssize_t(int descriptor, const void *data, std::size_t size)> write;
    // As fsync(2): 0, or -1 with errno set.
    std::function<int(int descriptor)> fsync;
    // As posix_fallocate(3): 0, or the error number.
    std::function<int(int descriptor, off_t offset, off_t length)> reserve;
    // As rename(2): 0, or -1 with errno set.
    std::function<int(const char *from, const char *to)> rename;
    // As ftruncate(2): 0, or -1 with errno set.
    std::function<int(int descriptor, off_t length)> truncate;
};
extern SystemCalls System;
// The system's own calls, for a test to put back.
SystemCalls RealSystemCalls();

} // namespace SafeWrite
