// A disk that fails under the writer: a fault put into SafeWrite's system calls, and a
// real 1 MB tmpfs that can be filled.
#pragma once

#include "files/SafeWrite.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <ostream>
#include <string>
#include <sys/fsuid.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

// One failure of the disk, the first time the writer reaches the call; the calls after it
// succeed (so that old bytes can be put back).
struct DiskFault {
    enum Call { ShortWrite, Write, Flush, Reserve, Rename };
    const char *name;
    Call call;
    int error;
};

inline void PrintTo(const DiskFault &fault, std::ostream *out) {
    *out << fault.name;
}

// The faults a writer meets: the disk fills part-way through, a write or a flush fails,
// the rename is refused, the disk has no room to reserve (a writer in place reserves; one
// that writes beside the file renames).
inline const DiskFault DISK_FAULTS[] = {
    {"a short write, then no space", DiskFault::ShortWrite, ENOSPC},
    {"a write fails with an I/O error", DiskFault::Write, EIO},
    {"the quota is used up", DiskFault::Write, EDQUOT},
    {"the flush fails", DiskFault::Flush, EIO},
    {"the rename is refused", DiskFault::Rename, EXDEV},
    {"no room to reserve", DiskFault::Reserve, ENOSPC},
};

// SafeWrite's calls with the fault in them while this lives.
class InjectedFault {
  public:
    explicit InjectedFault(const DiskFault &fault) {
        auto armed = std::make_shared<bool>(true);
        SafeWrite::SystemCalls real = SafeWrite::RealSystemCalls();
        SafeWrite::SystemCalls calls = real;
        const int error = fault.error;
        switch (fault.call) {
        case DiskFault::ShortWrite: // half of the first write goes through, the next fails
            calls.write = [armed, real, error, half = true](int fd, const void *data,
                                                            std::size_t size) mutable {
                if (*armed && half && size >= 2) {
                    half = false;
                    return real.write(fd, data, size / 2);
                }
                if (*armed && !half) {
                    *armed = false;
                    errno = error;
                    return ssize_t(-1);
                }
                return real.write(fd, data, size);
            };
            break;
        case DiskFault::Write:
            calls.write = [armed, real, error](int fd, const void *data, std::size_t size) {
                if (!*armed)
                    return real.write(fd, data, size);
                *armed = false;
                errno = error;
                return ssize_t(-1);
            };
            break;
        case DiskFault::Flush:
            calls.fsync = [armed, real, error](int fd) {
                if (!*armed)
                    return real.fsync(fd);
                *armed = false;
                errno = error;
                return -1;
            };
            break;
        case DiskFault::Reserve:
            calls.reserve = [armed, real, error](int fd, off_t offset, off_t length) {
                if (!*armed)
                    return real.reserve(fd, offset, length);
                *armed = false;
                return error;
            };
            break;
        case DiskFault::Rename:
            calls.rename = [armed, real, error](const char *from, const char *to) {
                if (!*armed)
                    return real.rename(from, to);
                *armed = false;
                errno = error;
                return -1;
            };
            break;
        }
        SafeWrite::System = calls;
        fired = armed;
    }
    ~InjectedFault() { SafeWrite::System = SafeWrite::RealSystemCalls(); }
    InjectedFault(const InjectedFault &) = delete;
    InjectedFault &operator=(const InjectedFault &) = delete;

    // Whether the writer came to the call that fails.
    bool Fired() const { return !*fired; }
    static std::string Reason(const DiskFault &fault) { return std::strerror(fault.error); }

  private:
    std::shared_ptr<bool> fired;
};

// A 1 MB tmpfs mounted on folder (made if need be) while this lives. Mounting takes root
// with the right to mount; where that is missing, Why() says so and the test skips.
class SmallDisk {
  public:
    explicit SmallDisk(const std::string &folder) : path(folder) {
        ::mkdir(path.c_str(), 0755);
        if (::geteuid() != 0)
            why = "mounting a 1 MB tmpfs needs root; running as uid " + std::to_string(::geteuid());
        else if (::mount("tmpfs", path.c_str(), "tmpfs", MS_NOSUID | MS_NODEV,
                         "size=1m,mode=0755") != 0)
            why = std::string("cannot mount a 1 MB tmpfs: ") + std::strerror(errno);
    }
    ~SmallDisk() {
        if (why.empty()) {
            EXPECT_EQ(::umount2(path.c_str(), MNT_DETACH), 0) << std::strerror(errno);
        }
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;

    const std::string &Why() const { return why; }
    std::string File(const std::string &name) const { return path + '/' + name; }

    // Takes the disk's every free byte into a file of its own.
    void Fill() const {
        const std::string filler = File(".filler");
        FILE *file = std::fopen(filler.c_str(), "ab");
        ASSERT_NE(file, nullptr) << std::strerror(errno);
        static const char block[4096] = {};
        std::setvbuf(file, nullptr, _IONBF, 0);
        while (std::fwrite(block, 1, sizeof block, file) == sizeof block) {
        }
        while (std::fwrite(block, 1, 1, file) == 1) {
        }
        EXPECT_EQ(errno, ENOSPC);
        std::fclose(file);
    }
    // Gives the filler's bytes back.
    void Free() const { ::unlink(File(".filler").c_str()); }

  private:
    std::string path, why;
};

// File permissions as another user than the one running the tests sees them: root may
// write everywhere, so a root run takes the part of "nobody" for the file system while
// this lives, and GiveToTestUser hands that user the files it should own.
class AsTestUser {
  public:
    static constexpr uid_t NOBODY = 65534;
    AsTestUser() : root(::geteuid() == 0) {
        if (root) {
            ::setfsgid(NOBODY); // or root's group lets the folder's group bits decide
            ::setfsuid(NOBODY);
        }
    }
    ~AsTestUser() {
        if (root) {
            ::setfsuid(0);
            ::setfsgid(0);
        }
    }
    AsTestUser(const AsTestUser &) = delete;
    AsTestUser &operator=(const AsTestUser &) = delete;

  private:
    bool root;
};

inline void GiveToTestUser(const std::string &path) {
    if (::geteuid() == 0) {
        EXPECT_EQ(::chown(path.c_str(), AsTestUser::NOBODY, AsTestUser::NOBODY), 0) << path;
    }
}

// The test user, owning the file at path.
class AsOwnerOf {
  public:
    explicit AsOwnerOf(const std::string &path) : given((GiveToTestUser(path), true)) {}

  private:
    bool given;      // first: the file is given before
    AsTestUser user; // the user takes the part
};
