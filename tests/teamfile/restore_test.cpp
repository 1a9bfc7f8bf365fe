// Putting a safety copy back: in one step, refusing copies that hold no team, all or nothing,
// and always with a copy of what it replaces, named in every message.
#include "teamfile/operations/restore.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#ifndef _WIN32
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>
#endif

#include "support/system_file.h"
#include "support/test_support.h"
#include "teamfile/copies/backups.h"
#include "teamfile/access/io_error.h"
#include "teamfile/access/system_files.h"

namespace {

using rmtest::Bytes;
using rmtest::bytesOf;
using rmtest::copyOf;
using rmtest::FaultyFile;
using rmtest::readFile;
using rmtest::SystemFile;
using rmtest::SystemGuards;
using rmtest::TempDir;
using rmtest::writeFile;


// A team file: the marker and a record, so a copy of it is one to put back.
Bytes teamFileBytes(std::size_t filler, std::uint32_t seed) {
    rmtest::TeamFile f;
    f.add(rmtest::pattern(filler, seed)).addMarker().add(rmtest::pattern(rmtest::kRecordBytes, seed + 1));
    return f.bytes;
}

// Copy 1 of the file at `path` holds `old`, and the file `now`.
void changeAfterCopy(const std::string& path, const Bytes& old, const Bytes& now) {
    writeFile(path, old);
    teamfile::SafetyCopies().beforeFirstWrite(path);
    writeFile(path, now);
}

class Restore : public ::testing::Test {
  protected:
    void SetUp() override { path_ = dir_.file("WG.WWP"); }

    void copyThenChange(const Bytes& old, const Bytes& now) { changeAfterCopy(path_, old, now); }

    TempDir dir_;
    rmtest::OwnCopiesFolder own_;
    std::string path_;
    SystemFile file_;
    SystemGuards guards_;
};

// The restored file takes the path's place in one step; the file there until then becomes
// the new copy itself, so a write another program makes through a handle it still holds
// lands in that copy, never in a mix with the restored bytes. (On Windows a program that
// holds the file keeps it from being renamed: see the test below.)
TEST_F(Restore, SwitchesToTheCopyInOneStepKeepingTheFileBeforeAsTheNewCopy) {
    const Bytes longer = teamFileBytes(3000, 1);
    const Bytes shorter = teamFileBytes(10, 2);
    copyThenChange(longer, shorter);
#ifndef _WIN32
    ASSERT_EQ(::chmod(path_.c_str(), 0750), 0);
#endif
    const auto before = teamfile::system_files::stateOf(path_);
    ASSERT_TRUE(before);
#ifndef _WIN32
    SystemFile game;
    game.open(path_);
#endif

    const auto result = teamfile::restoreBackup(file_, guards_, path_, copyOf(path_, "1"), false);
    ASSERT_TRUE(result.restored) << result.refusal;
    EXPECT_EQ(result.before, copyOf(path_, "2"));
    EXPECT_EQ(readFile(path_), longer);
    EXPECT_EQ(readFile(copyOf(path_, "2")), shorter);
    EXPECT_EQ(teamfile::system_files::stateOf(copyOf(path_, "2"))->inode, before->inode);
#ifndef _WIN32
    struct stat st {};
    ASSERT_EQ(::stat(path_.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0750u);
    const Bytes late = bytesOf("late");
    game.seek(0);
    game.write(late.data(), late.size());
    game.close();
    EXPECT_EQ(readFile(path_), longer);
    const Bytes kept = readFile(copyOf(path_, "2"));
    EXPECT_EQ(Bytes(kept.begin(), kept.begin() + 4), late);
#endif

    // And back again, now to a shorter state.
    ASSERT_TRUE(teamfile::restoreBackup(file_, guards_, path_, copyOf(path_, "1"), false).restored);
    EXPECT_EQ(readFile(path_), longer);
    ASSERT_TRUE(teamfile::restoreBackup(file_, guards_, path_, copyOf(path_, "3"), false).restored);
    EXPECT_EQ(readFile(path_), longer);
}

// Where switching files would change more than the bytes, or cannot be done, the restore
// writes in place: every name and handle keeps seeing the one file.
TEST_F(Restore, FileThatCannotBeSwitchedIsRestoredInPlace) {
    struct Case {
        const char* name;
        std::function<void(const std::string& path, SystemFile& holder)> prepare;
    };
    std::vector<Case> cases = {
        {"a file with another name",
         [](const std::string& path, SystemFile&) { rmtest::linkFile(path, path + " other name"); }},
    };
#ifdef _WIN32
    cases.push_back({"a file another program holds without sharing its renaming",
                     [](const std::string& path, SystemFile& holder) { holder.open(path); }});
#endif
    const Bytes longer = teamFileBytes(3000, 1);
    const Bytes shorter = teamFileBytes(10, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("WG.WWP");
        changeAfterCopy(path, longer, shorter);
        SystemFile holder;
        c.prepare(path, holder);
        const auto before = teamfile::system_files::stateOf(path);

        const auto result = teamfile::restoreBackup(file_, guards_, path, copyOf(path, "1"), false);
        ASSERT_TRUE(result.restored) << result.refusal;
        EXPECT_EQ(readFile(path), longer);
        EXPECT_EQ(readFile(result.before), shorter);
        EXPECT_EQ(teamfile::system_files::stateOf(path)->inode, before->inode);
        if (holder.isOpen()) holder.close();
    }
}

// In place, the restore writes only into the file its new copy holds: a game save landing
// between that copy and the restore's opening is copied again, so it is in a copy; one that
// keeps coming, or another file put in the path's place, stops the restore with nothing
// written over it.
TEST_F(Restore, InPlaceWritesOnlyIntoTheFileItsCopyHolds) {
    struct Case {
        const char* name;
        bool beforeEveryOpening;
        bool byRename;  // else written in place
        bool restored;
    };
    std::vector<Case> cases = {
        {"a game save once", false, false, true},
        {"a game save before every opening", true, false, false},
    };
#ifndef _WIN32
    // Windows renames no file over one that is open, and the restore's lock holds it open.
    cases.push_back({"a game save by rename", false, true, false});
#endif
    const Bytes longer = teamFileBytes(3000, 1);
    const Bytes shorter = teamFileBytes(10, 2);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("WG.WWP");
        changeAfterCopy(path, longer, shorter);
        rmtest::linkFile(path, path + " other name");
        SystemFile inner;
        FaultyFile file(inner);
        std::vector<Bytes> gameSaves;
        const auto gameSave = [&] {
            // The same size as before: only the bytes tell it.
            gameSaves.push_back(teamFileBytes(10, 20 + static_cast<std::uint32_t>(gameSaves.size())));
            if (c.byRename) {
                writeFile(path + ".new", gameSaves.back());
                rmtest::renameFile(path + ".new", path);
            } else {
                writeFile(path, gameSaves.back());
            }
        };
        // The first opening only checks the file; the second follows the restore's copy.
        if (c.beforeEveryOpening) {
            file.beforeOpensFrom(2, gameSave);
        } else {
            file.beforeOpen(2, gameSave);
        }

        // Nothing written: a refusal, as a save's before its first write.
        const teamfile::RestoreResult result =
            teamfile::restoreBackup(file, guards_, path, copyOf(path, "1"), false);
        EXPECT_EQ(result.restored, c.restored);
        std::vector<Bytes> copied;
        for (const auto& copy : teamfile::listBackups(path)) copied.push_back(readFile(copy.path));
        const auto inACopy = [&](const Bytes& b) {
            return std::find(copied.begin(), copied.end(), b) != copied.end();
        };
        EXPECT_TRUE(inACopy(shorter));
        if (c.restored) {
            EXPECT_EQ(readFile(path), longer);
            EXPECT_EQ(readFile(result.before), gameSaves.back());
        } else {
            EXPECT_FALSE(result.refusedTheCopy);
            EXPECT_EQ(result.refusal, "The team file changed while the restore was copying it; "
                                      "nothing was restored. Try again when the game has "
                                      "finished saving.");
            EXPECT_EQ(readFile(path), gameSaves.back());
        }
        // Every game save but one the restore left alone is in a copy.
        for (std::size_t i = 0; i + 1 < gameSaves.size(); ++i) EXPECT_TRUE(inACopy(gameSaves[i])) << i;
        EXPECT_FALSE(inner.isOpen());
    }
}

// An empty file, one cut short before its first team or one that is no team file at all
// is no state to go back to: restored only when the user insists.
TEST_F(Restore, CopyThatHoldsNoTeamIsRefusedUnlessForced) {
    struct Case {
        const char* name;
        Bytes copy;
        const char* why;
    };
    const Bytes team = teamFileBytes(100, 5);
    const Case cases[] = {
        {"empty", {}, " is empty"},
        {"cut before the marker's end", Bytes(team.begin(), team.begin() + 110), " holds no team"},
        {"another kind of file", rmtest::pattern(5000, 9), " holds no team"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("WG.WWP");
        writeFile(path, team);
        writeFile(copyOf(path, "1"), c.copy);

        const auto refused =
            teamfile::restoreBackup(file_, guards_, path, copyOf(path, "1"), false);
        EXPECT_FALSE(refused.restored);
        EXPECT_EQ(refused.refusal, "The safety copy " + copyOf(path, "1") + c.why);
        EXPECT_EQ(readFile(path), team);
        EXPECT_EQ(teamfile::listBackups(path).size(), 1u);  // not even a copy was made

        const auto forced = teamfile::restoreBackup(file_, guards_, path, copyOf(path, "1"), true);
        EXPECT_TRUE(forced.restored);
        EXPECT_EQ(readFile(path), c.copy);
        EXPECT_EQ(readFile(forced.before), team);
    }
}

// With copies 1 to 6, restoring 2 makes copy 7; the pruning that follows spares both.
TEST_F(Restore, NeverPrunesTheCopyRestoredFromNorTheOneJustMade) {
    for (std::uint32_t state = 1; state <= 6; ++state) {
        writeFile(path_, teamFileBytes(state, state));
        teamfile::SafetyCopies().beforeFirstWrite(path_);
    }
    writeFile(path_, teamFileBytes(7, 7));
    const auto result = teamfile::restoreBackup(file_, guards_, path_, copyOf(path_, "2"), false);
    ASSERT_TRUE(result.restored) << result.refusal;
    EXPECT_EQ(result.before, copyOf(path_, "7"));
    EXPECT_EQ(readFile(path_), teamFileBytes(2, 2));
    EXPECT_EQ(readFile(copyOf(path_, "2")), teamFileBytes(2, 2));
    EXPECT_EQ(readFile(copyOf(path_, "7")), teamFileBytes(7, 7));
}

// In place, a write that fails part-way leaves neither a mix nor the copy: the state before is put
// back from the copy made first, and the message says where that state is.
TEST_F(Restore, FailurePartWayPutsTheStateBeforeBack) {
    // More than one block of the restore's, so the failure comes after bytes were written.
    const Bytes copy = teamFileBytes((std::size_t{1} << 20) + 5000, 3);
    const Bytes now = teamFileBytes(200, 4);
    struct Case {
        const char* name;
        FaultyFile::Op op;
        int nth;
        std::function<void()> raise;
        std::string cause;
    };
    const auto diskFull = [] { throw teamfile::IoError(teamfile::io_code::kDiskFull); };
    const Case cases[] = {
        {"no room for the copy", FaultyFile::kReserve, 1, diskFull, "Disk full"},
        {"the second block's write", FaultyFile::kWrite, 2, diskFull, "Disk full"},
        {"the cut to the copy's size", FaultyFile::kTruncate, 1, diskFull, "Disk full"},
        {"the flush", FaultyFile::kFlush, 1, diskFull, "Disk full"},
        {"a fault of the program's own", FaultyFile::kWrite, 2,
         [] { throw std::length_error("out of room"); }, "out of room"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("WG.WWP");
        changeAfterCopy(path, copy, now);
        rmtest::linkFile(path, dir.file("other name"));  // restored in place
        FaultyFile faulty(file_);
        faulty.failAt(c.op, c.nth, c.raise);
        try {
            static_cast<void>(
                teamfile::restoreBackup(faulty, guards_, path, copyOf(path, "1"), false));
            ADD_FAILURE() << "restored";
        } catch (const teamfile::RestoreError& e) {
            EXPECT_EQ(std::string(e.what()),
                      "Cannot restore " + copyOf(path, "1") + ": " + c.cause +
                          ". The file is as it was before, as " + copyOf(path, "2") +
                          " holds it too");
        }
        EXPECT_EQ(readFile(path), now);
        EXPECT_EQ(readFile(copyOf(path, "2")), now);
        EXPECT_FALSE(file_.isOpen());
    }
}

TEST_F(Restore, FailureThatAlsoKeepsTheStateFromComingBackNamesWhereItIs) {
    const Bytes copy = teamFileBytes((std::size_t{1} << 20) + 5000, 3);
    copyThenChange(copy, teamFileBytes(200, 4));
    rmtest::linkFile(path_, dir_.file("other name"));  // restored in place
    FaultyFile faulty(file_);
    faulty.failWritesAfter(1 << 20);  // the first block goes in, nothing after it
    try {
        static_cast<void>(
            teamfile::restoreBackup(faulty, guards_, path_, copyOf(path_, "1"), false));
        ADD_FAILURE() << "restored";
    } catch (const teamfile::RestoreError& e) {
        EXPECT_EQ(std::string(e.what()),
                  "Cannot restore " + copyOf(path_, "1") +
                      ": Disk full. Nor could the file be put back as it was (Disk full): " +
                      copyOf(path_, "2") + " holds it as it was before");
    }
    EXPECT_EQ(readFile(copyOf(path_, "2")), teamFileBytes(200, 4));
}

// A copy a restore keeps says when it was made, whatever time the file had: the listing
// shows each copy's modification time as when it was made.
TEST_F(Restore, KeptCopySaysItWasMadeNow) {
    struct Case {
        const char* name;
        bool secondName;  // restored in place
    };
    const Case cases[] = {{"in one step", false}, {"in place", true}};
    constexpr std::int64_t kIn2021 = 1612137600;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("WG.WWP");
        changeAfterCopy(path, teamFileBytes(3000, 1), teamFileBytes(10, 2));
        if (c.secondName) rmtest::linkFile(path, dir.file("other name"));
        rmtest::setModified(path, kIn2021);
        // File times may run a tick behind the clock.
        const auto started = std::chrono::system_clock::now() - std::chrono::seconds(2);

        const auto result = teamfile::restoreBackup(file_, guards_, path, copyOf(path, "1"), false);
        ASSERT_TRUE(result.restored) << result.refusal;
        bool listed = false;
        for (const teamfile::Backup& copy : teamfile::listBackups(path)) {
            if (copy.path != result.before) continue;
            listed = true;
            EXPECT_GE(copy.madeAt, started) << "listed as made "
                << std::chrono::duration_cast<std::chrono::seconds>(
                       copy.madeAt.time_since_epoch()).count() << " s after 1970";
        }
        EXPECT_TRUE(listed) << result.before;
    }
}

#ifndef _WIN32

// A file's extended attributes, by name: its ACL is "system.posix_acl_access".
std::map<std::string, std::string> attributesOf(const std::string& path) {
    std::map<std::string, std::string> found;
    char names[4096];
    const ssize_t size = ::listxattr(path.c_str(), names, sizeof names);
    for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names + at)) + 1) {
        char value[4096];
        const ssize_t n = ::getxattr(path.c_str(), names + at, value, sizeof value);
        found[names + at] =
            n < 0 ? "(unreadable)" : std::string(value, static_cast<std::size_t>(n));
    }
    return found;
}

// A POSIX ACL as the kernel takes it in an attribute: version 2, then each entry's tag,
// permissions and id, little-endian, in the order of the tags.
std::string aclAttribute(unsigned namedGroup, unsigned namedPermissions) {
    struct Entry {
        std::uint16_t tag, permissions;
        std::uint32_t id;
    };
    constexpr std::uint32_t kNoId = 0xFFFFFFFF;
    const Entry entries[] = {{0x01, 6, kNoId},   // the owner
                             {0x04, 4, kNoId},   // the owning group
                             {0x08, static_cast<std::uint16_t>(namedPermissions), namedGroup},
                             {0x10, 6, kNoId},   // the mask
                             {0x20, 0, kNoId}};  // others
    std::string bytes;
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
    };
    put(2, 4);
    for (const Entry& e : entries) {
        put(e.tag, 2);
        put(e.permissions, 2);
        put(e.id, 4);
    }
    return bytes;
}

bool setAttribute(const std::string& path, const char* name, const std::string& value) {
    return ::setxattr(path.c_str(), name, value.data(), value.size(), 0) == 0;
}

// What the file holds besides its bytes goes with it into the restored file: the ACL that
// lets a group member write it, another program's attribute; and the ACL a folder gives
// every new file is not added to a file that had none.
TEST_F(Restore, OneStepCarriesTheFilesAclAndAttributes) {
    struct Case {
        const char* name;
        std::function<bool(const std::string& folder, const std::string& path)> prepare;
    };
    const Case cases[] = {
        {"a group's ACL and a user attribute",
         [](const std::string&, const std::string& path) {
             return setAttribute(path, "system.posix_acl_access", aclAttribute(4242, 6)) &&
                    setAttribute(path, "user.game.slot", "3");
         }},
        {"no ACL, in a folder whose default ACL new files get",
         [](const std::string& folder, const std::string&) {
             return setAttribute(folder, "system.posix_acl_default", aclAttribute(4343, 4));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const std::string path = dir.file("WG.WWP");
        changeAfterCopy(path, teamFileBytes(3000, 1), teamFileBytes(10, 2));
        ASSERT_EQ(::chmod(path.c_str(), 0640), 0);
        if (!c.prepare(dir.path(), path)) {
            GTEST_SKIP() << "this file system takes no ACL or user attribute: "
                         << std::strerror(errno);
        }
        const auto attributes = attributesOf(path);
        struct stat before {};
        ASSERT_EQ(::stat(path.c_str(), &before), 0);

        const auto result = teamfile::restoreBackup(file_, guards_, path, copyOf(path, "1"), false);
        ASSERT_TRUE(result.restored) << result.refusal;
        struct stat after {};
        ASSERT_EQ(::stat(path.c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino) << "not restored in one step";
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(attributesOf(path), attributes);
        EXPECT_EQ(readFile(path), teamFileBytes(3000, 1));
    }
}

// Where the restored file could not be given all the file has (an attribute only the
// administrator may set), the bytes are written in place and the file keeps them all.
TEST_F(Restore, AttributeThatANewFileCannotGetRestoresInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to set the attribute and to be another user";
    constexpr uid_t kUser = 65534;
    TempDir top;
    ASSERT_EQ(::chmod(top.path().c_str(), 0755), 0);
    const std::string folder = top.file("game");
    ASSERT_TRUE(rmtest::makeFolder(folder));
    const std::string path = folder + "/WG.WWP";
    changeAfterCopy(path, teamFileBytes(3000, 1), teamFileBytes(10, 2));
    for (const std::string& name : {folder, path, copyOf(path, "1")}) {
        ASSERT_EQ(::chown(name.c_str(), kUser, kUser), 0) << name;
    }
    if (!setAttribute(path, "security.rostermill-test", "label")) {
        GTEST_SKIP() << "this file system takes no security attribute: " << std::strerror(errno);
    }
    const auto attributes = attributesOf(path);
    struct stat before {};
    ASSERT_EQ(::stat(path.c_str(), &before), 0);

    // As the user who owns the file, in a process of its own.
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        if (::setgid(kUser) != 0 || ::setuid(kUser) != 0) ::_exit(3);
        try {
            const auto result =
                teamfile::restoreBackup(file_, guards_, path, copyOf(path, "1"), false);
            ::_exit(result.restored ? 0 : 1);
        } catch (...) {
            ::_exit(2);
        }
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0) << "1: refused, 2: failed, 3: could not become the user";
    struct stat after {};
    ASSERT_EQ(::stat(path.c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino) << "not restored in place";
    EXPECT_EQ(attributesOf(path), attributes);
    EXPECT_EQ(readFile(path), teamFileBytes(3000, 1));
    EXPECT_EQ(readFile(copyOf(path, "2")), teamFileBytes(10, 2));
}

// A file mounted at the team file's place (a bind mount) cannot be switched for another:
// it is restored in place, through the mount.
TEST_F(Restore, FileMountedInItsPlaceIsRestoredInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "needs root, to mount";
    const std::string elsewhere = dir_.file("the file itself");
    writeFile(path_, teamFileBytes(10, 2));
    writeFile(elsewhere, teamFileBytes(10, 2));
    writeFile(copyOf(path_, "1"), teamFileBytes(3000, 1));
    if (::mount(elsewhere.c_str(), path_.c_str(), nullptr, MS_BIND, nullptr) != 0) {
        GTEST_SKIP() << "cannot bind-mount here: " << std::strerror(errno);
    }
    struct Unmount {
        std::string at;
        ~Unmount() { ::umount2(at.c_str(), MNT_DETACH); }
    } unmount{path_};

    const auto result = teamfile::restoreBackup(file_, guards_, path_, copyOf(path_, "1"), false);
    ASSERT_TRUE(result.restored) << result.refusal;
    EXPECT_EQ(readFile(path_), teamFileBytes(3000, 1));
    EXPECT_EQ(readFile(elsewhere), teamFileBytes(3000, 1));
    EXPECT_EQ(readFile(result.before), teamFileBytes(10, 2));
}

#endif

// A copy it cannot read is named, not the team file.
TEST_F(Restore, CopyThatCannotBeReadIsNamed) {
    writeFile(path_, teamFileBytes(10, 1));
    const std::string missing = copyOf(path_, "4");
    try {
        static_cast<void>(teamfile::restoreBackup(file_, guards_, path_, missing, false));
        ADD_FAILURE() << "restored";
    } catch (const teamfile::SafetyCopyError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("Cannot read the safety copy " + missing + ": ", 0), 0u)
            << e.what();
    }
    EXPECT_EQ(readFile(path_), teamFileBytes(10, 1));
    EXPECT_TRUE(teamfile::listBackups(path_).empty());
}

}  // namespace
