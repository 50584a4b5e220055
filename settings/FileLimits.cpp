/*
 * Loads a file into memory under a byte limit and holds messages for the user until they are
 * collected. ReadRegularFile opens the path first and examines the open descriptor, so the file
 * checked is the file read even if the name changes hands in between. Its result tells the kind of
 * failure and its error text is a phrase that fits inside the sentence PreferencesUnread builds.
 * Note and TakeNotes share one list without a lock, so they belong on one thread.
 */
#include "settings/FileLimits.h"

#include <QFile>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FileLimits {

namespace {

QStringList notes;

QString SystemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

} // namespace

QString SizeText(qint64 bytes) {
    // Megabytes are used only for exact multiples: 3145728 gives "3 MB", but 1572864 gives "1536
    // KB". Kilobytes round down, so 1535 gives "1 KB".
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QString::number(bytes / (1024 * 1024)) + QStringLiteral(" MB");
    if (bytes >= 1024)
        return QString::number(bytes / 1024) + QStringLiteral(" KB");
    return QString::number(bytes) + QStringLiteral(" bytes");
}

ReadResult ReadRegularFile(const QString &path, qint64 maxBytes, QByteArray &bytes,
                           QString &error) {
    bytes.clear();
    const QByteArray name = QFile::encodeName(path);
    // Without waiting: opening a pipe for reading would otherwise wait for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Saved at once, because making the text may change errno before it is compared with
        // ENOENT.
        const int reason = errno;
        error = SystemReason(reason);
        return reason == ENOENT ? ReadResult::Absent : ReadResult::Failed;
    }
    struct stat info {};
    // If fstat fails, info is still all zeros, so the text chosen is the one for no regular file.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? QStringLiteral("it is a folder")
                                      : QStringLiteral("it is not a regular file");
        ::close(fd);
        return ReadResult::NotAFile;
    }
    if (info.st_size > maxBytes) {
        error = QStringLiteral("it is larger than ") + SizeText(maxBytes);
        ::close(fd);
        return ReadResult::TooLarge;
    }
    // One byte more than the limit is asked for, so that a file grown since fstat shows.
    QByteArray buffer(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qint64 got = 0;
    while (got < buffer.size()) {
        const ssize_t n = ::read(fd, buffer.data() + got, size_t(buffer.size() - got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            error = SystemReason(errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0)
            break;
        got += n;
        if (got > maxBytes) {
            error = QStringLiteral("it is larger than ") + SizeText(maxBytes);
            ::close(fd);
            return ReadResult::TooLarge;
        }
        // A full buffer means the file grew. With 100 bytes at fstat the buffer holds 101; once
        // filled it becomes 202, or maxBytes + 1 if that is less. Since got is at most maxBytes
        // here, it gains at least one byte and the next read never asks for zero.
        if (got == buffer.size())
            buffer.resize(qMin<qint64>(buffer.size() * 2, maxBytes + 1));
    }
    ::close(fd);
    // Drops the tail that was never filled, which is uninitialized memory.
    buffer.truncate(qsizetype(got));
    bytes = buffer;
    return ReadResult::Read;
}

QString PreferencesUnread(const QString &path, const QString &reason) {
    return QStringLiteral("The preferences file ") + path + QStringLiteral(" was not read (") +
           reason + QStringLiteral("): the program starts with its defaults.");
}

void Note(const QString &text) {
    if (!notes.contains(text))
        notes << text;
}

QStringList TakeNotes() {
    QStringList taken;
    taken.swap(notes);
    return taken;
}

} // namespace FileLimits
