// A file written through SafeWrite holds afterwards its old content or its new, whole,
// whatever the disk does; the user's links stay links and devices stay devices.
#include "files/SafeWrite.h"
#include "DiskFaults.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <sstream>
#include <sys/sysmacros.h>
#include <vector>

namespace {

// The letters run from first through 23 values and start again: Pattern('a', 25) ends in "wab". As
// 23 divides no disk block size, a block lost or put in the wrong place changes the bytes.
// Patterns from 'a' and from 'A' share no byte, so a mix of old and new content equals neither.
std::string Pattern(char first, std::size_t size) {
    std::string bytes(size, ' ');
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = char(first + i % 23);
    return bytes;
}

// Each test gets a fresh folder of its own, so a check of every name in it also finds a temporary
// file left behind.
class SafeWriteTest : public testing::Test {
  protected:
    void SetUp() override {
        std::string pattern = testing::TempDir() + "safewrite.XXXXXX";
        // mkdtemp writes the name it chose over the X's, hence the writable buffer, copied to
        // folder afterwards.
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
        ::chmod(folder.c_str(), 0755); // "nobody" may pass through
    }
    void TearDown() override {
        // A test may leave a folder at 0555, out of which an ordinary user can delete nothing.
        // Permissions are opened again first, or remove_all would fail there.
        for (const auto &entry : std::filesystem::recursive_directory_iterator(folder))
            if (entry.is_directory())
                ::chmod(entry.path().c_str(), 0755);
        std::filesystem::remove_all(folder);
    }

    std::string Put(const std::string &name, const std::string &bytes) {
        const std::string path = folder + '/' + name;
        // The unnamed stream closes at the end of this statement, so the bytes are in the file
        // before a caller uses the path.
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }
    static std::string Read(const std::string &path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream bytes;
        bytes << file.rdbuf();
        // The state of file tells whether it could be opened. An empty file therefore reads as "",
        // while a missing one gives the marker, which lets a test compare "not there" before and
        // after.
        return file ? bytes.str() : "<unreadable>";
    }
    // Every name in a folder, hidden ones too.
    static std::vector<std::string> Names(const std::string &path) {
        std::vector<std::string> names;
        for (const auto &entry : std::filesystem::directory_iterator(path))
            names.push_back(entry.path().filename().string());
        // A directory iterator promises no order; sorted names can be compared with a fixed list.
        std::sort(names.begin(), names.end());
        return names;
    }
    // A folder the user may not write, holding a file the user may write (the test takes
    // the part of "nobody" for the write when it runs as root: see AsOwnerOf).
    std::string PutInShutFolder(const std::string &bytes) {
        std::filesystem::create_directory(folder + "/shut");
        // The file must be made before the folder is shut, since 0555 lets no name be added. For
        // the same reason a test that calls this twice opens and removes the folder in between.
        const std::string path = Put("shut/tape.txt", bytes);
        ::chmod((folder + "/shut").c_str(), 0555);
        return path;
    }

    std::string folder;
};

// Where the file is: in a folder the user may write (written beside, then renamed), in one
// the user may not (written in place), or not there yet.
enum class Place { Beside, InPlace, New };

TEST_F(SafeWriteTest, AFaultLeavesTheOldContentWholeAndSaysWhy) {
    // The new content is longer than the old, so a write in place has to ask for more room and can
    // meet the faults of reserving it.
    const std::string old = Pattern('a', 5000), fresh = Pattern('A', 9000);
    for (const Place place : {Place::Beside, Place::InPlace, Place::New})
        for (const DiskFault &fault : DISK_FAULTS) {
            SCOPED_TRACE(testing::Message() << fault.name << ", place " << int(place));
            ::chmod((folder + "/shut").c_str(), 0755);
            // Every round starts from an empty folder, whatever the last one left. The chmod
            // before this has nothing to open in the first round, and its failure doesn't matter.
            std::filesystem::remove_all(folder + "/shut");
            std::filesystem::remove(folder + "/tape.txt");
            const std::string path = place == Place::InPlace  ? PutInShutFolder(old)
                                     : place == Place::Beside ? Put("tape.txt", old)
                                                              : folder + "/tape.txt";
            bool written;
            std::string error;
            {
                // Optional, because the change of user is wanted for the shut folder alone.
                // Declared before the fault, it outlives it, and both end with this block, before
                // the old content is checked.
                std::optional<AsOwnerOf> owner;
                if (place == Place::InPlace)
                    owner.emplace(path);
                const InjectedFault injected(fault);
                written = SafeWrite::WriteFile(path, fresh, error);
                // Written in place nothing is renamed; written beside nothing is reserved.
                const bool reached = place == Place::InPlace ? fault.call != DiskFault::Rename
                                                             : fault.call != DiskFault::Reserve;
                // Without this check a fault that was never met would look like one well handled.
                // It also fails when a write takes the other way, as when a file in the shut
                // folder gets replaced by a rename.
                ASSERT_EQ(injected.Fired(), reached);
                // A fault on a call this way doesn't make must not matter: with a Rename fault in
                // the shut folder, the write succeeds and the file holds all 9000 new bytes.
                if (!reached) {
                    EXPECT_TRUE(written) << error;
                    EXPECT_EQ(Read(path), fresh);
                    continue;
                }
            }
            EXPECT_FALSE(written);
            // The whole text is compared, so a message that adds a failed clean-up to the reason,
            // as in the next two tests, fails here.
            EXPECT_EQ(error, InjectedFault::Reason(fault));
            if (place == Place::New) {
                EXPECT_EQ(Names(folder), std::vector<std::string>{}) << "nothing left behind";
            } else {
                EXPECT_EQ(Read(path), old);
                // The old content may be whole and a temporary file still lie beside it; the list
                // of names catches that.
                EXPECT_EQ(Names(std::filesystem::path(path).parent_path()),
                          std::vector<std::string>{"tape.txt"});
            }
        }
}

TEST_F(SafeWriteTest, OldBytesThatCannotBePutBackAreToldToo) {
    const std::string path = PutInShutFolder("OLD\n");
    const AsOwnerOf owner(path);
    // The replacement stays for every later call, so the sync of the new content fails and so does
    // the sync after putting the old back. That is why the message gives the same reason twice.
    SafeWrite::System.fsync = [](int) {
        errno = EIO;
        return -1;
    };
    std::string error;
    // EXPECT rather than ASSERT: a failure must not leave the test before the real calls are back
    // in System, which the other tests share.
    EXPECT_FALSE(SafeWrite::WriteFile(path, "NEW\n", error));
    SafeWrite::System = SafeWrite::RealSystemCalls();
    EXPECT_EQ(error, std::string(std::strerror(EIO)) +
                         " (and the old content could not be put back: " + std::strerror(EIO) +
                         ")");
}

// A reservation that lengthened the file before the disk refused is cut back; where that
// fails too, the file is left longer, and the user is told so.
TEST_F(SafeWriteTest, AReservationThatCannotBeCutBackIsTold) {
    for (const bool cutBack : {true, false}) {
        ::chmod((folder + "/shut").c_str(), 0755);
        std::filesystem::remove_all(folder + "/shut");
        const std::string path = PutInShutFolder("OLD\n");
        const AsOwnerOf owner(path);
        // This calls ftruncate itself, not through System, so it still lengthens the file when the
        // truncate in the table is made to fail below. Half of the room for 100 bytes is well past
        // the four old ones.
        SafeWrite::System.reserve = [](int descriptor, off_t, off_t length) {
            (void)!::ftruncate(descriptor, length / 2); // room for half, then the disk is full
            // The error is the return value, as with posix_fallocate; truncate below reports by -1
            // and errno.
            return ENOSPC;
        };
        if (!cutBack)
            SafeWrite::System.truncate = [](int, off_t) {
                errno = EIO;
                return -1;
            };
        std::string error;
        EXPECT_FALSE(SafeWrite::WriteFile(path, std::string(100, 'N'), error));
        SafeWrite::System = SafeWrite::RealSystemCalls();
        // Once the file is cut back from its greater length to four bytes, the user needs to hear
        // only of the full disk.
        if (cutBack) {
            EXPECT_EQ(error, std::strerror(ENOSPC));
            EXPECT_EQ(Read(path), "OLD\n");
        } else {
            EXPECT_EQ(error, std::string(std::strerror(ENOSPC)) +
                                 " (and the file could not be cut back to its old size: " +
                                 std::strerror(EIO) + ")");
        }
    }
}

TEST_F(SafeWriteTest, AFileKeepsItsPermissionsAndANewOneTakesTheUmask) {
    const std::string old = Put("old.txt", "OLD\n");
    ::chmod(old.c_str(), 0640);
    // The mask belongs to the whole process, so it is put back before the first ASSERT could end
    // the test. A new file asked for with 0666 keeps 0640 under 027.
    const mode_t umask = ::umask(027);
    std::string error;
    EXPECT_TRUE(SafeWrite::WriteFile(old, "NEW\n", error)) << error;
    EXPECT_TRUE(SafeWrite::WriteFile(folder + "/new.txt", "NEW\n", error)) << error;
    ::umask(umask);
    struct stat status;
    ASSERT_EQ(::stat(old.c_str(), &status), 0);
    // 07777 drops the file type from st_mode and keeps the permission, set-id and sticky bits.
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    ASSERT_EQ(::stat((folder + "/new.txt").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0640u);
    EXPECT_EQ(Read(old), "NEW\n");
}

TEST_F(SafeWriteTest, ALinkWritesTheFileItPointsAtAndStaysALink) {
    std::filesystem::create_directory(folder + "/real");
    Put("real/prefs.ini", "[A]\n");
    // A relative target counts from the folder the link is in, not from the working directory. The
    // chain goes from an absolute link through this relative one, so both kinds must be followed.
    std::filesystem::create_symlink("real/prefs.ini", folder + "/middle.ini");
    std::filesystem::create_symlink(folder + "/middle.ini", folder + "/prefs.ini");
    // The target doesn't exist yet: the write has to create real/gone.ini, not put a file where
    // the link is.
    std::filesystem::create_symlink("real/gone.ini", folder + "/dangling.ini");
    std::string error;
    ASSERT_TRUE(SafeWrite::WriteFile(folder + "/prefs.ini", "[B]\n", error)) << error;
    ASSERT_TRUE(SafeWrite::WriteFile(folder + "/dangling.ini", "[C]\n", error)) << error;
    EXPECT_EQ(Read(folder + "/real/prefs.ini"), "[B]\n");
    EXPECT_EQ(Read(folder + "/real/gone.ini"), "[C]\n");
    for (const char *link : {"/prefs.ini", "/middle.ini", "/dangling.ini"})
        EXPECT_TRUE(std::filesystem::is_symlink(folder + link)) << link;
    EXPECT_EQ(Names(folder + "/real"), (std::vector<std::string>{"gone.ini", "prefs.ini"}));
}

// A link to /dev/null is a common way to keep no preferences. The devices here are the
// test's own (root may make them), never the system's.
TEST_F(SafeWriteTest, ALinkToADeviceOrFifoWritesToItAndNeverReplacesIt) {
    struct Case {
        const char *name;
        mode_t type;
        dev_t device;
        bool reader;      // a FIFO with somebody reading it
        const char *fail; // the reason, or null for a write that goes through
    };
    // ENXIO is what a non-blocking open for writing gets from a FIFO without a reader; a blocking
    // open would wait here for ever.
    const Case cases[] = {
        {"a FIFO nobody reads", S_IFIFO, 0, false, std::strerror(ENXIO)},
        {"a FIFO being read", S_IFIFO, 0, true, nullptr},
        {"a null device", S_IFCHR, makedev(1, 3), false, nullptr},
        {"a full device", S_IFCHR, makedev(1, 7), false, std::strerror(ENOSPC)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const std::string special = folder + "/special", link = folder + "/prefs.ini";
        std::filesystem::remove(special);
        std::filesystem::remove(link);
        // Making a device takes privileges that a FIFO doesn't need, so a case that can't be set
        // up is reported and passed over while the others still run.
        if (::mknod(special.c_str(), c.type | 0666, c.device) != 0) {
            std::cout << "[ SKIPPED  ] " << c.name << ": cannot make one here ("
                      << std::strerror(errno) << ")\n";
            continue;
        }
        std::filesystem::create_symlink(special, link);
        // The reader must be there before the write, and O_NONBLOCK keeps its own open from
        // waiting for a writer. The few bytes stay in the pipe until they are read below.
        const int reader = c.reader ? ::open(special.c_str(), O_RDONLY | O_NONBLOCK) : -1;
        std::string error;
        EXPECT_EQ(SafeWrite::WriteFile(link, "[Other]\nSound=0\n", error), c.fail == nullptr);
        EXPECT_EQ(error, c.fail ? c.fail : "");
        if (reader >= 0) {
            // Zeroed, so that the 16 bytes read (8 for each line with its end) are a terminated
            // string for the comparison.
            char got[64] = {};
            EXPECT_EQ(::read(reader, got, sizeof got), 16);
            EXPECT_STREQ(got, "[Other]\nSound=0\n");
            ::close(reader);
        }
        struct stat status;
        // lstat doesn't follow links, so it sees what stands at the name itself.
        ASSERT_EQ(::lstat(special.c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & S_IFMT, c.type) << "still what it was";
        EXPECT_TRUE(std::filesystem::is_symlink(link));
        EXPECT_EQ(Names(folder), (std::vector<std::string>{"prefs.ini", "special"}));
    }
}

TEST_F(SafeWriteTest, CanWriteSaysWhetherAWriteCouldSucceedWithoutChangingAnything) {
    const std::string file = Put("state.json", "{}");
    ::mkfifo((folder + "/fifo").c_str(), 0666);
    struct Case {
        std::string path;
        const char *fail;
    };
    // The FIFO has no reader, yet the answer is yes: whether somebody reads is settled when the
    // write comes.
    const Case cases[] = {
        {file, nullptr},
        {folder + "/new.json", nullptr},
        {folder + "/fifo", nullptr},
        {folder + "/no-such-folder/new.json", std::strerror(ENOENT)},
        {folder, std::strerror(EISDIR)},
    };
    for (const Case &c : cases) {
        std::string error;
        EXPECT_EQ(SafeWrite::CanWrite(c.path, error), c.fail == nullptr) << c.path;
        EXPECT_EQ(error, c.fail ? c.fail : "") << c.path;
    }
    EXPECT_EQ(Read(file), "{}");
    // No new.json: asking about a file that doesn't exist must not leave one.
    EXPECT_EQ(Names(folder), (std::vector<std::string>{"fifo", "state.json"}));
}

// A real disk that fills up: a 1 MB tmpfs.
TEST_F(SafeWriteTest, OnAFullDiskEveryAttemptLeavesTheFileByteForByte) {
    const SmallDisk disk(folder + "/disk");
    if (!disk.Why().empty())
        GTEST_SKIP() << disk.Why();
    // With pages of 4096 bytes, 12500 bytes take four (16384), and 20000 need a fifth. So the
    // longer content can't fit into room the file already has, and content as long can.
    const std::string old = Pattern('a', 12500);
    const std::string tape = disk.File("tape.txt");
    std::ofstream(tape, std::ios::binary) << old;
    std::filesystem::create_directory(disk.File("shut"));
    const std::string shut = disk.File("shut/tape.txt");
    std::ofstream(shut, std::ios::binary) << old;
    ::chmod(disk.File("shut").c_str(), 0555);
    // Filled last, as the files and the shut folder need room themselves.
    disk.Fill();

    struct Case {
        const char *name;
        std::string path;
        std::string bytes;
        const char *fail;
    };
    const Case cases[] = {
        {"beside, longer", tape, Pattern('A', 20000), std::strerror(ENOSPC)},
        {"beside, as long", tape, Pattern('A', 12500), std::strerror(ENOSPC)},
        {"a new file", disk.File("new.txt"), Pattern('A', 12500), std::strerror(ENOSPC)},
        {"in place, longer", shut, Pattern('A', 20000), std::strerror(ENOSPC)},
        // The room it had is room enough.
        {"in place, as long", shut, Pattern('A', 12500), nullptr},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // For the new file this is the "<unreadable>" marker, so the check after the write says it
        // still doesn't exist.
        const std::string before = Read(c.path);
        std::string error;
        {
            std::optional<AsOwnerOf> owner;
            // Root may write in a 0555 folder, and would then not be held to writing in place.
            if (c.path == shut)
                owner.emplace(shut);
            EXPECT_EQ(SafeWrite::WriteFile(c.path, c.bytes, error), c.fail == nullptr);
        }
        EXPECT_EQ(error, c.fail ? c.fail : "");
        EXPECT_EQ(Read(c.path), c.fail ? before : c.bytes);
    }
    EXPECT_EQ(Names(disk.File("")), (std::vector<std::string>{".filler", "shut", "tape.txt"}));

    disk.Free();
    std::string error;
    // The write that failed first now succeeds, so the lack of room was all that stopped it.
    EXPECT_TRUE(SafeWrite::WriteFile(tape, Pattern('A', 20000), error)) << error;
    EXPECT_EQ(Read(tape), Pattern('A', 20000));
}

} // namespace
