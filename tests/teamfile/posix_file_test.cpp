// PosixFile, PosixGuards and the error table users see when a team file cannot be used.
#include "teamfile/posix/posix_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <vector>

#include "support/test_support.h"
#include "teamfile/access/io_error.h"
#include "teamfile/posix/errno_error.h"
#include "teamfile/posix/posix_guards.h"

namespace {

using rmtest::Bytes;
using rmtest::bytesOf;
using rmtest::openDescriptorCount;
using rmtest::readFile;
using rmtest::TempDir;
using rmtest::writeFile;
using teamfile::Byte;
using teamfile::IoError;
using teamfile::PosixFile;
using teamfile::PosixGuards;

// --- errno to user-facing code -----------------------------------------------------------

TEST(IoErrorTable, ErrnoMapsToCodeAndMessage) {
    TempDir dir;
    struct Case {
        const char* name;
        int err;
        std::string path;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"missing file", ENOENT, dir.file("none.wwp"), 2, "File not found"},
        {"missing folder", ENOENT, dir.file("none/none.wwp"), 3, "Invalid filename"},
        {"path part is a file", ENOTDIR, dir.file("x"), 3, "Invalid filename"},
        {"process descriptors used up", EMFILE, "", 4, "Too many open files"},
        {"system descriptors used up", ENFILE, "", 4, "Too many open files"},
        {"no permission", EACCES, "", 5, "File access denied"},
        {"not permitted", EPERM, "", 5, "File access denied"},
        {"read-only file system", EROFS, "", 5, "File access denied"},
        {"a folder", EISDIR, "", 5, "File access denied"},
        {"no space", ENOSPC, "", 101, "Disk full"},
        {"file too big", EFBIG, "", 101, "Disk full"},
        // EIO is 5 too, but must not pass for "File access denied".
        {"device error", EIO, "", EIO, "I/O error 5"},
        {"no such device", ENXIO, "", ENXIO, "I/O error 6"},
        {"bad argument", EINVAL, "", EINVAL, "I/O error 22"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const IoError e = teamfile::ioErrorFromErrno(c.err, c.path);
        EXPECT_EQ(e.code(), c.code);
        EXPECT_STREQ(e.what(), c.message);
    }
}

TEST(IoErrorTable, CodesCarryTheirOwnMessages) {
    const std::pair<int, const char*> cases[] = {
        {2, "File not found"},     {3, "Invalid filename"},          {4, "Too many open files"},
        {5, "File access denied"}, {100, "Read beyond end of file"}, {101, "Disk full"},
        {7, "I/O error 7"},        {103, "I/O error 103"},
    };
    for (const auto& [code, message] : cases) {
        SCOPED_TRACE(code);
        EXPECT_EQ(teamfile::ioErrorMessage(code), message);
        const IoError e(code);
        EXPECT_EQ(e.code(), code);
        EXPECT_STREQ(e.what(), message);
    }
}

// --- Opening -----------------------------------------------------------------------------

TEST(PosixFileOpen, NeverCreatesTheFile) {
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    PosixFile file;
    EXPECT_THROW(file.open(path), IoError);
    EXPECT_FALSE(std::filesystem::exists(path));
}

TEST(PosixFileOpen, TooManyOpenFiles) {
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    writeFile(path, bytesOf("team"));

    PosixFile file;  // outlives `restore`: destroyed with descriptors free again
    rlimit saved{};
    ASSERT_EQ(::getrlimit(RLIMIT_NOFILE, &saved), 0);
    std::vector<int> fillers;
    // Undone however the test ends: later tests in this process need their descriptors.
    struct Restore {
        rlimit& limit;
        std::vector<int>& fds;
        ~Restore() {
            for (int fd : fds) ::close(fd);
            ::setrlimit(RLIMIT_NOFILE, &limit);
        }
    } restore{saved, fillers};

    // Sanitizer builds check each member call against the object's type and, for a type
    // not met before, probe memory through a pipe: meet both types while descriptors are
    // still free.
    EXPECT_FALSE(file.isOpen());
    // The open without an access mode is the base class's, a type of its own to meet.
    EXPECT_THROW(file.open(path + ".missing"), IoError);
    try {
        throw teamfile::ioErrorFromErrno(EMFILE);  // thrown, so its copy is met as well
    } catch (const IoError& seen) {
        EXPECT_EQ(seen.code(), 4);
        EXPECT_STREQ(seen.what(), "Too many open files");
    }

    rlimit low = saved;
    low.rlim_cur = static_cast<rlim_t>(openDescriptorCount() + 16);
    ASSERT_EQ(::setrlimit(RLIMIT_NOFILE, &low), 0);
    for (int i = 0; i < 4096; ++i) {
        const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        if (fd < 0) {
            ASSERT_EQ(errno, EMFILE);
            break;
        }
        fillers.push_back(fd);
    }

    try {
        file.open(path);
        ADD_FAILURE() << "open succeeded with every descriptor in use";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code(), 4);
        EXPECT_STREQ(e.what(), "Too many open files");
    }
    EXPECT_FALSE(file.isOpen());

    // One descriptor freed is enough again.
    ::close(fillers.back());
    fillers.pop_back();
    EXPECT_NO_THROW(file.open(path));
    EXPECT_TRUE(file.isOpen());
}

TEST(PosixFileOpen, OpeningAgainReleasesTheEarlierHandle) {
    TempDir dir;
    writeFile(dir.file("a"), bytesOf("AAAA"));
    writeFile(dir.file("b"), bytesOf("BBBB"));
    const int base = openDescriptorCount();
    {
        PosixFile file;
        file.open(dir.file("a"));
        EXPECT_EQ(openDescriptorCount(), base + 1);
        for (int i = 0; i < 5; ++i) file.open(dir.file("a"));
        file.open(dir.file("b"));
        EXPECT_EQ(openDescriptorCount(), base + 1);
        EXPECT_EQ(file.readByte(), 'B');

        // A failed open still gives up the earlier handle.
        EXPECT_THROW(file.open(dir.file("missing")), IoError);
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(openDescriptorCount(), base);

        file.open(dir.file("a"));
        file.close();
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(openDescriptorCount(), base);

        file.open(dir.file("a"));
    }
    // Destroyed while open.
    EXPECT_EQ(openDescriptorCount(), base);
}

// --- The lock leaves the data free -------------------------------------------------------

// Lock and data never meet: the locked range lies far past the end, so every byte stays
// lockable, readable and writable for everyone, and the file does not grow. (The lock's
// other behaviour is tested for every platform in lock_test.cpp.)
TEST(PosixFileLock, LeavesTheDataAndTheSizeAlone) {
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    writeFile(path, bytesOf("ABCDEFGH"));
    PosixGuards holder;
    auto lock = holder.lockAgainstOurOwn(path, std::chrono::milliseconds(0));
    const int fd = ::open(path.c_str(), O_RDWR);
    ASSERT_GE(fd, 0);
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = 0;
    range.l_len = 8;
    EXPECT_EQ(::fcntl(fd, F_OFD_SETLK, &range), 0) << "the data bytes were locked";
    ::close(fd);
    EXPECT_EQ(readFile(path).size(), 8u);
}

// --- Signals held while fields are written ----------------------------------------------

// Ctrl-C, a terminate, a user signal or an alarm between two fields waits until the hold
// ends, then acts as it would have: the process ends with that signal, after the work it
// held for.
TEST(PosixFileInterruptions, SignalWaitsUntilTheHoldEnds) {
    TempDir dir;
    const std::string marks = dir.file("marks");
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGUSR1, SIGUSR2, SIGALRM}) {
        SCOPED_TRACE(signal);
        writeFile(marks, {});
        const pid_t child = ::fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            PosixGuards guards;
            {
                const auto held = guards.holdInterruptions();
                ::raise(signal);
                writeFile(marks, bytesOf("after the signal, still held"));
            }
            writeFile(marks, bytesOf("after the hold"));
            ::_exit(0);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_EQ(rmtest::stringOf(readFile(marks)), "after the signal, still held");
    }
}

TEST(PosixFileInterruptions, HandlersAreGivenBackAfterTheHold) {
    struct sigaction before {};
    ::sigaction(SIGINT, nullptr, &before);
    {
        PosixGuards guards;
        const auto held = guards.holdInterruptions();
    }
    struct sigaction after {};
    ::sigaction(SIGINT, nullptr, &after);
    EXPECT_EQ(after.sa_handler, before.sa_handler);
}

}  // namespace
