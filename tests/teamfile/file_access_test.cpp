// The platform's file access against a real file: the same refusals, reads, writes and
// cuts on every platform, so a team file behaves alike under each program.
#include <gtest/gtest.h>

#ifndef _WIN32
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cerrno>
#include <cstdint>
#include <functional>
#include <stdexcept>
#include <string>

#include "support/system_file.h"
#include "support/test_support.h"
#include "teamfile/access/io_error.h"

namespace {

using rmtest::Bytes;
using rmtest::bytesOf;
using rmtest::readFile;
using rmtest::TempDir;
using rmtest::writeFile;
using teamfile::Byte;
using teamfile::IoError;

// The refusals a user meets when a path names no usable team file: the same codes and
// messages on every platform, nothing left open, no handle behind.
TEST(FileAccessOpen, RefusalsGiveTheUserFacingError) {
    struct Case {
        const char* name;
        std::function<std::string(const TempDir&)> makePath;
        int code;
        const char* message;
    };
    const Case cases[] = {
        {"missing file in an existing folder",
         [](const TempDir& d) { return d.file("missing.wwp"); }, 2, "File not found"},
        {"folder of the path missing",
         [](const TempDir& d) { return d.file("no-such-folder/WG.WWP"); }, 3, "Invalid filename"},
        {"folder in place of the file", [](const TempDir& d) { return d.path(); }, 5,
         "File access denied"},
        // Root could write it on Linux, and Wine as root too; the read-only mark refuses it.
        {"read-only file",
         [](const TempDir& d) {
             const std::string p = d.file("ro.wwp");
             writeFile(p, bytesOf("team"));
             rmtest::makeReadOnly(p);
             return p;
         },
         5, "File access denied"},
#ifdef _WIN32
        {"a device, not a file", [](const TempDir&) { return std::string("NUL"); }, 5,
         "File access denied"},
#else
        {"regular file used as a folder",
         [](const TempDir& d) {
             writeFile(d.file("plain"), bytesOf("x"));
             return d.file("plain/WG.WWP");
         },
         3, "Invalid filename"},
        // Opening a FIFO for reading would wait for a writer; it must be refused at once.
        {"fifo",
         [](const TempDir& d) {
             const std::string p = d.file("pipe");
             if (::mkfifo(p.c_str(), 0644) != 0) throw std::runtime_error("mkfifo failed");
             return p;
         },
         5, "File access denied"},
        // Causes without a row of their own keep the system's number.
        {"name longer than the system allows",
         [](const TempDir& d) { return d.file(std::string(300, 'n')); }, ENAMETOOLONG,
         "I/O error 36"},
        {"link that points at itself",
         [](const TempDir& d) {
             const std::string p = d.file("loop");
             if (::symlink(p.c_str(), p.c_str()) != 0) throw std::runtime_error("symlink failed");
             return p;
         },
         ELOOP, "I/O error 40"},
#endif
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = c.makePath(dir);
        const int before = rmtest::openDescriptorCount();
        rmtest::SystemFile file;
        try {
            file.open(path);
            ADD_FAILURE() << "open succeeded";
        } catch (const IoError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_STREQ(e.what(), c.message);
        }
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(rmtest::openDescriptorCount(), before);
    }
}

// A name planted as a safety copy may be a link to anything: read as a copy, a link is
// refused, while a team file may still be reached through one.
#ifndef _WIN32
TEST(FileAccessOpen, SafetyCopyIsNeverReadThroughALink) {
    TempDir dir;
    const std::string target = dir.file("private");
    const std::string link = dir.file("WG.WWP.~2~");
    writeFile(target, bytesOf("another user's"));
    ASSERT_EQ(::symlink(target.c_str(), link.c_str()), 0);
    rmtest::SystemFile file;
    file.open(link, teamfile::Access::kReadOnly);
    file.close();
    try {
        file.open(link, teamfile::Access::kSafetyCopy);
        ADD_FAILURE() << "read through the link";
    } catch (const IoError& e) {
        EXPECT_STREQ(e.what(), "File access denied");
    }
    EXPECT_FALSE(file.isOpen());
    file.open(target, teamfile::Access::kSafetyCopy);
    EXPECT_TRUE(file.isOpen());
}
#endif

class FileAccessData : public ::testing::Test {
  protected:
    void SetUp() override {
        path_ = dir_.file("WG.WWP");
        writeFile(path_, bytesOf("ABCDEFGH"));
        file_.open(path_);
    }

    TempDir dir_;
    std::string path_;
    rmtest::SystemFile file_;
};

TEST_F(FileAccessData, ReadsFromTheSeekPositionAndAdvances) {
    EXPECT_EQ(file_.readByte(), 'A');
    EXPECT_EQ(file_.readByte(), 'B');
    file_.seek(5);
    EXPECT_EQ(file_.readByte(), 'F');
    EXPECT_EQ(file_.readByte(), 'G');
    file_.seek(1);
    EXPECT_EQ(file_.readByte(), 'B');

    // Every open starts at the beginning again.
    file_.seek(6);
    file_.open(path_);
    EXPECT_EQ(file_.readByte(), 'A');
}

TEST_F(FileAccessData, ReadBlockStopsAtTheEnd) {
    Bytes buffer(100, 0xEE);
    file_.seek(3);
    ASSERT_EQ(file_.readBlock(buffer.data(), 3), 3u);
    EXPECT_EQ(rmtest::stringOf(Bytes(buffer.begin(), buffer.begin() + 3)), "DEF");
    ASSERT_EQ(file_.readBlock(buffer.data(), buffer.size()), 2u);
    EXPECT_EQ(rmtest::stringOf(Bytes(buffer.begin(), buffer.begin() + 2)), "GH");
    EXPECT_EQ(file_.readBlock(buffer.data(), buffer.size()), 0u);
    file_.seek(50);
    EXPECT_EQ(file_.readBlock(buffer.data(), buffer.size()), 0u);
}

TEST_F(FileAccessData, ReadingAtOrPastTheEndFails) {
    for (const std::int64_t at :
         {std::int64_t{8}, std::int64_t{9}, std::int64_t{1000}, std::int64_t{1} << 40}) {
        SCOPED_TRACE(at);
        file_.seek(at);
        try {
            file_.readByte();
            ADD_FAILURE() << "read past the end succeeded";
        } catch (const IoError& e) {
            EXPECT_EQ(e.code(), 100);
            EXPECT_STREQ(e.what(), "Read beyond end of file");
        }
        Byte block[4];
        file_.seek(at);
        EXPECT_EQ(file_.readBlock(block, sizeof block), 0u);
    }
    // Sequential reads run into the end too.
    file_.seek(7);
    EXPECT_EQ(file_.readByte(), 'H');
    EXPECT_THROW(file_.readByte(), IoError);
}

TEST_F(FileAccessData, SizeIsTheFilesNotThePositions) {
    EXPECT_EQ(file_.size(), 8);
    file_.seek(20);
    EXPECT_EQ(file_.size(), 8);
}

TEST_F(FileAccessData, WriteReplacesExactlyTheBytesAtThePosition) {
    file_.seek(2);
    const Byte xy[] = {'x', 'y'};
    file_.write(xy, 2);
    EXPECT_EQ(file_.size(), 8);
    // Unbuffered: the bytes are in the file before close.
    EXPECT_EQ(rmtest::stringOf(readFile(path_)), "ABxyEFGH");
    file_.seek(3);
    EXPECT_EQ(file_.readByte(), 'y');
    file_.close();
}

TEST_F(FileAccessData, WritingPastTheEndGrowsTheFileToIncludeTheByte) {
    file_.seek(12);
    const Byte ab = 0xAB;
    file_.write(&ab, 1);
    EXPECT_EQ(file_.size(), 13);
    file_.close();
    const Bytes expected = {'A', 'B', 'C', 'D', 'E', 'F', 'G', 'H', 0, 0, 0, 0, 0xAB};
    EXPECT_EQ(readFile(path_), expected);
}

TEST_F(FileAccessData, TruncateCutsTheFile) {
    file_.truncate(3);
    EXPECT_EQ(file_.size(), 3);
    file_.close();
    EXPECT_EQ(rmtest::stringOf(readFile(path_)), "ABC");
}

}  // namespace
