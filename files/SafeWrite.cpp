#include "files/SafeWrite.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>
#include <vector>

namespace SafeWrite {

SystemCalls RealSystemCalls() {
    return {[](int descriptor, const void *data, std::size_t size) {
                return ::write(descriptor, data, size);
            },
            [](int descriptor) { return ::fsync(descriptor); },
            [](int descriptor, off_t offset, off_t length) {
                return ::posix_fallocate(descriptor, offset, length);
            },
            [](const char *from, const char *to) { return ::rename(from, to); },
            [](int descriptor, off_t length) { return ::ftruncate(descriptor, length); }};
}

SystemCalls System = RealSystemCalls();

namespace {

// The system's text for an error number, as strerror gives it.
std::string Reason(int error) {
    return std::generic_category().message(error);
}

std::string Folder(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string Name(const std::string &path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// Closes a descriptor that is still open when a writer returns early.
class Descriptor {
  public:
    explicit Descriptor(int descriptor) : fd(descriptor) {}
    ~Descriptor() {
        if (fd >= 0)
            ::close(fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return fd; }
    // Closes now: a delayed write error (a network disk, a quota) shows here.
    std::string Close() {
        const int result = ::close(fd);
        fd = -1;
        return result == 0 ? std::string() : Reason(errno);
    }

  private:
    int fd;
};

// The file that path names once every symbolic link is followed: writing through a link
// changes what it points at and leaves the link a link. An empty text, or the reason.
std::string FollowLinks(std::string path, std::string &target) {
    for (int hops = 0; hops < 40; ++hops) {
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            target = path;
            return {};
        }
        std::vector<char> link(PATH_MAX);
        const ssize_t length = ::readlink(path.c_str(), link.data(), link.size());
        if (length < 0)
            return Reason(errno);
        if (std::size_t(length) == link.size())
            return Reason(ENAMETOOLONG);
        const std::string to(link.data(), std::size_t(length));
        path = to.front() == '/' ? to : Folder(path) + '/' + to;
    }
    return Reason(ELOOP);
}

std::string WriteEvery(int descriptor, const char *data, std::size_t size) {
    while (size > 0) {
        const ssize_t written = System.write(descriptor, data, size);
        if (written < 0 && errno == EINTR)
            continue;
        if (written < 0)
            return Reason(errno);
        if (written == 0) // nothing written and no reason given: the device takes no more
            return Reason(ENOSPC);
        data += written;
        size -= std::size_t(written);
    }
    return {};
}

// The whole file from its start.
std::string WriteFromStart(int descriptor, const std::string &bytes) {
    if (::lseek(descriptor, 0, SEEK_SET) != 0)
        return Reason(errno);
    return WriteEvery(descriptor, bytes.data(), bytes.size());
}

std::string Flush(int descriptor) {
    return System.fsync(descriptor) == 0 ? std::string() : Reason(errno);
}

std::string ReadEvery(int descriptor, std::string &bytes) {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(descriptor, buffer, sizeof buffer);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return Reason(errno);
        if (got == 0)
            return {};
        bytes.append(buffer, std::size_t(got));
    }
}

// A new file beside target that nobody else has, made as any new file of the user's is
// (the umask applies); hidden, so that a folder's listing does not show it in passing.
int MakeFileBeside(const std::string &target, std::string &made) {
    static std::atomic<unsigned> count{0};
    const std::string stem = Folder(target) + "/." + Name(target).substr(0, 200) + '.';
    for (int attempt = 0; attempt < 100; ++attempt) {
        char suffix[24];
        std::snprintf(suffix, sizeof suffix, "%06x",
                      (unsigned(::getpid()) * 2654435761u + count++ * 40503u) & 0xFFFFFFu);
        made = stem + suffix;
        const int descriptor =
            ::open(made.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (descriptor >= 0 || errno != EEXIST)
            return descriptor;
    }
    return -1;
}

// A device or FIFO takes the bytes as they come: nothing can be renamed over it (the
// /dev/null that a preferences file may point at stays /dev/null) and it keeps nothing
// to flush. Opening does not wait for a reader of a FIFO.
std::string WriteToDevice(const std::string &target, const std::string &bytes) {
    Descriptor file(::open(target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return Reason(errno);
    const int flags = ::fcntl(file.get(), F_GETFL);
    if (flags < 0 || ::fcntl(file.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return Reason(errno);
    const std::string failure = WriteEvery(file.get(), bytes.data(), bytes.size());
    const std::string closing = file.Close();
    return failure.empty() ? closing : failure;
}

// Where nothing can be made beside the file. The room for the new content is reserved
// before a byte of the old is touched, so a full disk or quota fails with the file as it
// was; any later failure writes the old bytes back.
std::string WriteInPlace(const std::string &target, const std::string &bytes) {
    Descriptor file(::open(target.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC));
    if (file.get() < 0)
        return Reason(errno);
    std::string old;
    std::string failure = ReadEvery(file.get(), old);
    if (!failure.empty())
        return failure;
    if (!bytes.empty()) {
        const int refused = System.reserve(file.get(), 0, off_t(bytes.size()));
        // A file system that cannot reserve leaves only the old bytes as the safeguard.
        if (refused != 0 && refused != EOPNOTSUPP) {
            // A part-way reservation lengthened the file: its old size is given back, and
            // a file left longer, with zeros at its end, is told.
            struct stat status;
            if (::fstat(file.get(), &status) == 0 && status.st_size != off_t(old.size()) &&
                System.truncate(file.get(), off_t(old.size())) != 0)
                return Reason(refused) +
                       " (and the file could not be cut back to its old size: " + Reason(errno) +
                       ")";
            return Reason(refused);
        }
    }
    failure = WriteFromStart(file.get(), bytes);
    if (failure.empty() && System.truncate(file.get(), off_t(bytes.size())) != 0)
        failure = Reason(errno);
    if (failure.empty())
        failure = Flush(file.get());
    if (failure.empty())
        return file.Close();

    std::string restoring = WriteFromStart(file.get(), old);
    if (restoring.empty() && System.truncate(file.get(), off_t(old.size())) != 0)
        restoring = Reason(errno);
    if (restoring.empty())
        restoring = Flush(file.get());
    if (!restoring.empty())
        return failure + " (and the old content could not be put back: " + restoring + ")";
    return failure;
}

// Once the new content has its name, the folder's record of it is pushed to the disk as
// well; the content is in place whether or not that succeeds.
void FlushFolder(const std::string &folder) {
    const Descriptor directory(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (directory.get() >= 0)
        (void)::fsync(directory.get());
}

std::string WriteFollowed(const std::string &target, const std::string &bytes) {
    struct stat status;
    const bool exists = ::stat(target.c_str(), &status) == 0;
    if (!exists && errno != ENOENT)
        return Reason(errno);
    if (exists && (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode)))
        return WriteToDevice(target, bytes);
    if (exists && S_ISDIR(status.st_mode))
        return Reason(EISDIR);
    if (exists && !S_ISREG(status.st_mode))
        return "not a regular file";
    if (exists) {
        // A file the user may not write is not replaced, even in a folder the user may.
        Descriptor probe(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
        if (probe.get() < 0)
            return Reason(errno);
    }

    std::string aside;
    Descriptor file(MakeFileBeside(target, aside));
    if (file.get() < 0) {
        const int refused = errno;
        const bool folderShut = refused == EACCES || refused == EPERM;
        const bool folderFull = refused == ENOSPC || refused == EDQUOT;
        if (exists && (folderShut || folderFull))
            return WriteInPlace(target, bytes);
        return Reason(refused);
    }
    if (exists) {
        // The new file keeps the old one's owner and permissions where the system lets
        // it; a file system without them (a memory stick's) still takes the content.
        if (status.st_uid != ::geteuid() || status.st_gid != ::getegid())
            (void)!::fchown(file.get(), status.st_uid, status.st_gid);
        (void)!::fchmod(file.get(), status.st_mode & 07777);
    }
    std::string failure = WriteEvery(file.get(), bytes.data(), bytes.size());
    if (failure.empty())
        failure = Flush(file.get());
    const std::string closing = file.Close();
    if (failure.empty())
        failure = closing;
    if (failure.empty() && System.rename(aside.c_str(), target.c_str()) != 0)
        failure = Reason(errno);
    if (!failure.empty()) {
        ::unlink(aside.c_str());
        return failure;
    }
    FlushFolder(Folder(target));
    return {};
}

} // namespace

bool WriteFile(const std::string &path, const std::string &bytes, std::string &error) {
    std::string target;
    error = FollowLinks(path, target);
    if (error.empty())
        error = WriteFollowed(target, bytes);
    return error.empty();
}

bool CanWrite(const std::string &path, std::string &error) {
    std::string target;
    error = FollowLinks(path, target);
    if (!error.empty())
        return false;
    struct stat status;
    if (::stat(target.c_str(), &status) != 0) {
        if (errno != ENOENT || ::access(Folder(target).c_str(), W_OK | X_OK) != 0) {
            error = Reason(errno);
            return false;
        }
        return true;
    }
    if (S_ISCHR(status.st_mode) || S_ISFIFO(status.st_mode))
        return true;
    if (!S_ISREG(status.st_mode)) {
        error = S_ISDIR(status.st_mode) ? Reason(EISDIR) : "not a regular file";
        return false;
    }
    const Descriptor probe(::open(target.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC));
    if (probe.get() < 0) {
        error = Reason(errno);
        return false;
    }
    return true;
}

bool WriteAll(int descriptor, const char *data, std::size_t size, std::string &error) {
    error = WriteEvery(descriptor, data, size);
    return error.empty();
}

} // namespace SafeWrite
