// Real files that change under a load or a save between two fields: deleted, replaced,
// made read-only, their folder gone, the disk refusing a write, no descriptor left. Each
// case checks the message, that nothing outside the fields was written, that the file
// was closed and that no descriptor leaked.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <functional>
#include <string>

#include "teamfile/access/io_error.h"
#include "teamfile/posix/errno_error.h"
#include "teamfile/operations/load.h"
#include "teamfile/posix/posix_file.h"
#include "teamfile/posix/posix_guards.h"
#include "teamfile/operations/save.h"
#include "teamfile/access/system_files.h"
#include "support/test_support.h"

namespace {

// Every field written, as the window's save of every box changed.
teamfile::FieldSet everyField() {
    teamfile::FieldSet every;
    every.names.fill(true);
    every.counters.fill(true);
    every.rank = true;
    return every;
}

using rmtest::Bytes;
using rmtest::counterAt;
using rmtest::FaultyFile;
using rmtest::kNameAt;
using rmtest::kRankAt;
using rmtest::openDescriptorCount;
using rmtest::readFile;
using rmtest::writeFile;
using teamfile::Counter;

// Opens of one load or save: 1 checks the file, then one per field in window order.
constexpr int kOpenOfName3 = rmtest::load_opens::ofName(3);
constexpr int kOpenOfFirstCounter = rmtest::load_opens::ofCounter(0);
constexpr int kOpenOfSecondCounter = rmtest::load_opens::ofCounter(1);
constexpr int kOpenOfRank = rmtest::load_opens::kOfRank;

// With no descriptor to spare, the undefined-behaviour checker cannot look up a type it
// has not met before and reports the error being built as an invalid object. Meeting it
// once beforehand, with descriptors free, keeps the check working in the sanitizer build.
void meetTheErrorBeforeDescriptorsRunOut(const std::string& path) {
    // Thrown and caught as the operation will, so every constructor on the way (the
    // error's and its bases') has been met too; and the save's lock and signal hold,
    // which the failure destroys.
    try {
        throw teamfile::ioErrorFromErrno(EMFILE);
    } catch (const teamfile::IoError& error) {
        ASSERT_EQ(error.code(), teamfile::io_code::kTooManyOpenFiles);
    }
    teamfile::PosixGuards guards;
    guards.lockAgainstOurOwn(path, std::chrono::milliseconds(0)).reset();
    guards.holdInterruptions().reset();
}

// Limits a test lowers are put back whatever happens to the test.
class ScopedLimit {
  public:
    ScopedLimit(int resource, rlim_t soft) : resource_(resource) {
        ::getrlimit(resource_, &saved_);
        struct rlimit lowered = saved_;
        lowered.rlim_cur = soft;
        ::setrlimit(resource_, &lowered);
    }
    ~ScopedLimit() { ::setrlimit(resource_, &saved_); }
    ScopedLimit(const ScopedLimit&) = delete;
    ScopedLimit& operator=(const ScopedLimit&) = delete;

  private:
    int resource_;
    struct rlimit saved_ {};
};

class FaultInjection : public ::testing::Test {
  protected:
    void SetUp() override {
        folder_ = dir_.file("team files");
        ASSERT_EQ(::mkdir(folder_.c_str(), 0755), 0);
        path_ = folder_ + "/WG.WWP";
        reset();
    }

    // The team file as it was, in its folder, writable; for each case of a table.
    void reset() {
        std::rename((folder_ + " moved").c_str(), folder_.c_str());
        ::chmod(path_.c_str(), 0644);
        record_ = rmtest::makeRecordFile(33, 17);
        record_.setName(0, 0, "Old Team");
        for (int w = 1; w <= teamfile::kWormCount; ++w)
            record_.setName(0, w, "Old Worm " + std::to_string(w));
        record_.setCounter(0, Counter::MatchPlayed, {1, 0, 0});
        record_.setCounter(0, Counter::MatchKilled, {2, 0, 0});
        record_.setCounter(0, Counter::DMWon, {3, 0, 0});
        record_.setCounter(0, Counter::DMLost, {4, 0, 0});
        record_.setCounter(0, Counter::DMKilled, {5, 0, 0});
        record_.setCounter(0, Counter::DMDied, {6, 0, 0});
        record_.setRank(0, 8);
        writeFile(path_, record_.bytes);
        descriptors_ = openDescriptorCount();
    }
    void TearDown() override { reset(); }

    std::int32_t position() const { return static_cast<std::int32_t>(record_.positions[0]); }

    // Every name, counter and the rank changed, so every field is written.
    teamfile::TeamEdits allChanged() const {
        teamfile::TeamEdits e;
        e.names[0] = "New Team";
        for (int w = 1; w <= teamfile::kWormCount; ++w)
            e.names[static_cast<std::size_t>(w)] = "New Worm " + std::to_string(w);
        e.counterTexts = {"11", "12", "13", "14", "15", "16"};
        e.rankPosition = 9;
        return e;
    }

    // A save of allChanged() with every field changed by the user, without a safety copy.
    teamfile::SaveRequest allChangedRequest() const {
        teamfile::SaveRequest r;
        r.path = path_;
        r.teamPosition = position();
        r.edits = allChanged();
        r.changed = everyField();
        r.loadedNames = rmtest::namesAsLoaded(path_, position());
        r.safetyCopy = false;
        return r;
    }

    // The same save with a safety copy, after which `hook` runs.
    teamfile::SaveResult saveCopying(teamfile::FileAccess& file,
                                     const std::function<void()>& hook) {
        teamfile::SaveRequest r = allChangedRequest();
        r.safetyCopy = true;
        return teamfile::saveTeam(file, guards_, r, [&](const std::string& path) {
            // A copy of the file as it stands, made first: the hook may leave no room for it.
            const std::string copy = path + " copied";
            writeFile(copy, readFile(path));
            const teamfile::SafetyCopies::Judged copied{
                copy, *teamfile::system_files::stateOf(path), copy};
            hook();
            return copied;
        });
    }

    // The original file with the first `names` names and `counters` counters of
    // allChanged() written.
    Bytes savedUpTo(int names, int counters) const {
        rmtest::TeamFile expected = record_;
        const auto edits = allChanged();
        for (int f = 0; f < names; ++f)
            expected.setName(0, f, edits.names[static_cast<std::size_t>(f)]);
        for (int c = 0; c < counters; ++c) {
            expected.setCounter(0, teamfile::kCountersInWindowOrder[static_cast<std::size_t>(c)],
                                static_cast<std::uint32_t>(11 + c));
        }
        return expected.bytes;
    }

    rmtest::TempDir dir_;
    std::string folder_;
    std::string path_;
    rmtest::TeamFile record_;
    int descriptors_ = 0;
    teamfile::PosixGuards guards_;
};

// ---- Load --------------------------------------------------------------------------------

struct LoadCase {
    const char* name;
    int open;  // the open before which the event happens
    std::function<void(const std::string& path, const std::string& folder)> event;
    int code;                         // 0: the load completes
    std::vector<std::string> events;  // what the window is shown, in order
};

std::vector<std::string> namesShown(int complete, bool emptiedNext) {
    std::vector<std::string> shown;
    for (int f = 0; f < complete; ++f) {
        shown.push_back(rmtest::nameEvent(f, ""));
        shown.push_back(
            rmtest::nameEvent(f, f == 0 ? "Old Team" : "Old Worm " + std::to_string(f)));
    }
    if (emptiedNext) {
        // Emptied before its open, then shown with what was read of it: nothing.
        shown.push_back(rmtest::nameEvent(complete, ""));
        shown.push_back(rmtest::nameEvent(complete, ""));
    }
    return shown;
}

std::vector<std::string> plusCounters(std::vector<std::string> shown, int counters) {
    for (int c = 0; c < counters; ++c) {
        shown.push_back(rmtest::counterEvent(
            teamfile::kCountersInWindowOrder[static_cast<std::size_t>(c)], c + 1));
    }
    return shown;
}

TEST_F(FaultInjection, LoadStopsAtTheFieldWhereTheFileChanged) {
    const auto remove = [](const std::string& path, const std::string&) {
        std::remove(path.c_str());
    };
    const auto readOnly = [](const std::string& path, const std::string&) {
        ::chmod(path.c_str(), 0444);
    };
    const auto folderGone = [](const std::string&, const std::string& folder) {
        std::rename(folder.c_str(), (folder + " moved").c_str());
    };
    const LoadCase cases[] = {
        {"deleted before worm 3", kOpenOfName3, remove, 2, namesShown(3, true)},
        {"read-only before the first counter", kOpenOfFirstCounter, readOnly, 5,
         namesShown(9, false)},
        {"folder gone before the rank", kOpenOfRank, folderGone, 3,
         plusCounters(namesShown(9, false), 6)},
    };
    for (const LoadCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        teamfile::PosixFile inner;
        FaultyFile file(inner);
        file.beforeOpen(c.open, [&] { c.event(path_, folder_); });
        rmtest::RecordingDisplay display;
        try {
            static_cast<void>(teamfile::loadTeam(file, path_, position(), display));
            ADD_FAILURE() << "load completed";
        } catch (const teamfile::IoError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(e.what(), teamfile::ioErrorMessage(c.code));
        }
        EXPECT_EQ(display.events, c.events);
        EXPECT_FALSE(inner.isOpen());
        EXPECT_EQ(openDescriptorCount(), descriptors_);
    }
}

// A file replaced between two fields is read from the fields after it on, as the game
// would see it.
TEST_F(FaultInjection, LoadReadsTheReplacedFileFromTheNextFieldOn) {
    rmtest::TeamFile other = record_;
    for (int w = 1; w <= teamfile::kWormCount; ++w)
        other.setName(0, w, "Other " + std::to_string(w));
    teamfile::PosixFile inner;
    FaultyFile file(inner);
    file.beforeOpen(kOpenOfName3, [&] {
        const std::string fresh = folder_ + "/fresh";
        writeFile(fresh, other.bytes);
        std::rename(fresh.c_str(), path_.c_str());
    });
    rmtest::RecordingDisplay display;
    EXPECT_TRUE(teamfile::loadTeam(file, path_, position(), display).loaded);
    EXPECT_EQ(display.names[2], "Old Worm 2");
    EXPECT_EQ(display.names[3], "Other 3");
    EXPECT_EQ(display.names[8], "Other 8");
    EXPECT_FALSE(inner.isOpen());
    EXPECT_EQ(openDescriptorCount(), descriptors_);
}

TEST_F(FaultInjection, LoadWithNoDescriptorLeftFailsWithTooManyOpenFiles) {
    teamfile::PosixFile inner;
    FaultyFile file(inner);
    rmtest::RecordingDisplay display;
    int code = 0;
    {
        // Only standard input, output and error fit: the next open cannot get one.
        std::unique_ptr<ScopedLimit> limit;
        meetTheErrorBeforeDescriptorsRunOut(path_);
        file.beforeOpen(kOpenOfFirstCounter,
                        [&] { limit = std::make_unique<ScopedLimit>(RLIMIT_NOFILE, 3); });
        try {
            static_cast<void>(teamfile::loadTeam(file, path_, position(), display));
        } catch (const teamfile::IoError& e) {
            limit.reset();  // first: the sanitizers' own checks need descriptors too
            code = e.code();
            EXPECT_STREQ(e.what(), "Too many open files");
        }
    }
    EXPECT_EQ(code, teamfile::io_code::kTooManyOpenFiles);
    EXPECT_EQ(display.events, namesShown(9, false));
    EXPECT_FALSE(inner.isOpen());
    EXPECT_EQ(openDescriptorCount(), descriptors_);
}

// ---- Save --------------------------------------------------------------------------------

// Every field goes through the one handle the save opened, so whatever becomes of the path
// meanwhile, all of them land in that one file; the save then checks that the path still
// names it, and when it does not, says where the fields went instead of "Team saved!".
struct SaveCase {
    const char* name;
    int write;  // the write before which the event happens: fields 1-9 names, 10-15
                // counters, 16 the rank
    std::function<void(const std::string& path, const std::string& folder)> event;
    // Nothing: saved. Else where the fields went ("" when that file is gone), and what
    // the path holds afterwards (nothing when it is gone).
    std::optional<std::string> savedInto;
    std::optional<Bytes> atPath;
    // What the message says after kReplacedWhileSaving, written out: where the fields went.
    std::string says = {};
};

constexpr const char* kReplacedWhileSaving =
    "The team file was replaced by another file while saving; the team file holds none of the "
    "changes";

TEST_F(FaultInjection, SaveWritesEveryFieldIntoTheFileItOpenedAndSaysWhereItWent) {
    const Bytes replacement = rmtest::pattern(record_.bytes.size(), 99);
    const std::string old = folder_ + "/old";
    const std::string moved = folder_ + " moved";
    const auto readOnly = [](const std::string& path, const std::string&) {
        ::chmod(path.c_str(), 0444);
    };
    const auto folderMoved = [&](const std::string&, const std::string& folder) {
        std::rename(folder.c_str(), moved.c_str());
    };
    const auto removed = [](const std::string& path, const std::string&) {
        std::remove(path.c_str());
    };
    const auto replaced = [&](const std::string& path, const std::string&) {
        std::rename(path.c_str(), old.c_str());
        writeFile(path, replacement);
    };
    const SaveCase cases[] = {
        {"made read-only before worm 3", 4, readOnly, std::nullopt, std::nullopt},
        {"folder moved before the second counter", 11, folderMoved, moved + "/WG.WWP",
         std::nullopt, ", which went into the file now named " + moved + "/WG.WWP"},
        {"removed before the first counter", 10, removed, "", std::nullopt,
         ", and the file they went into is gone"},
        {"replaced by a rename before the rank", 16, replaced, old, replacement,
         ", which went into the file now named " + old},
    };
    Bytes saved = savedUpTo(9, 6);
    saved[record_.positions[0] + kRankAt] = 18;
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        teamfile::PosixFile inner;
        FaultyFile file(inner);
        file.beforeWrite(c.write, [&] { c.event(path_, folder_); });
        std::string message;
        try {
            message = teamfile::saveTeam(file, guards_, allChangedRequest()).message;
        } catch (const teamfile::FileReplacedError& e) {
            message = e.what();
        }
        if (!c.savedInto) {
            EXPECT_EQ(message, "Team saved!");
            EXPECT_EQ(readFile(path_), saved);
        } else {
            const auto into = c.savedInto->empty() ? std::nullopt : c.savedInto;
            EXPECT_EQ(message, kReplacedWhileSaving + c.says);
            if (into) {
                EXPECT_EQ(readFile(*into), saved);
            }
            struct stat st {};
            if (c.atPath) {
                EXPECT_EQ(readFile(path_), *c.atPath);
            } else {
                EXPECT_NE(::stat(path_.c_str(), &st), 0) << "the save made the file again";
            }
        }
        std::rename(moved.c_str(), folder_.c_str());
        std::remove(old.c_str());
        EXPECT_FALSE(inner.isOpen());
        EXPECT_EQ(openDescriptorCount(), descriptors_);
    }
}

// The system refuses to store the byte (a file size limit, as a full disk would): "Disk
// full", the fields before written, nothing at or after the refused byte.
TEST_F(FaultInjection, WriteRefusedBySystemIsDiskFull) {
    const rlim_t limit = record_.positions[0] + counterAt(Counter::MatchPlayed) + 1;
    teamfile::PosixFile inner;
    int code = 0;
    {
        const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
        ScopedLimit fileSize(RLIMIT_FSIZE, limit);
        try {
            static_cast<void>(teamfile::saveTeam(inner, guards_, allChangedRequest()));
        } catch (const teamfile::IoError& e) {
            code = e.code();
            EXPECT_STREQ(e.what(), "Disk full");
        }
        std::signal(SIGXFSZ, oldHandler);
    }
    EXPECT_EQ(code, teamfile::io_code::kDiskFull);
    Bytes expected = savedUpTo(9, 0);
    expected[record_.positions[0] + counterAt(Counter::MatchPlayed)] =
        11;  // the one byte below the limit
    EXPECT_EQ(readFile(path_), expected);
    EXPECT_FALSE(inner.isOpen());
    EXPECT_EQ(openDescriptorCount(), descriptors_);
}

TEST_F(FaultInjection, SaveWithNoDescriptorLeftFailsWithTooManyOpenFiles) {
    teamfile::PosixFile inner;
    FaultyFile file(inner);
    int code = 0;
    {
        std::unique_ptr<ScopedLimit> limit;
        meetTheErrorBeforeDescriptorsRunOut(path_);
        // Run out while the safety copy is made, so the file cannot be opened again after it.
        try {
            static_cast<void>(saveCopying(file, [&] {
                limit = std::make_unique<ScopedLimit>(RLIMIT_NOFILE, 3);
            }));
        } catch (const teamfile::IoError& e) {
            limit.reset();  // first: the sanitizers' own checks need descriptors too
            code = e.code();
        }
    }
    EXPECT_EQ(code, teamfile::io_code::kTooManyOpenFiles);
    EXPECT_EQ(readFile(path_), record_.bytes);
    EXPECT_FALSE(inner.isOpen());
    EXPECT_EQ(openDescriptorCount(), descriptors_);
}

// The preparation before the first write (the safety copy) reads the whole file through
// a handle of its own; the save's handle is closed meanwhile, so besides the lock's
// handle, which never reads or writes, only one is ever open.
TEST_F(FaultInjection, NoOtherHandleIsOpenWhileTheSaveIsPrepared) {
    teamfile::PosixFile file;
    bool openDuringPreparation = true;
    int descriptorsDuringPreparation = -1;
    const auto result = saveCopying(file, [&] {
        openDuringPreparation = file.isOpen();
        descriptorsDuringPreparation = openDescriptorCount();
    });
    EXPECT_TRUE(result.saved);
    EXPECT_FALSE(openDuringPreparation);
    EXPECT_EQ(descriptorsDuringPreparation, descriptors_ + 1);
    Bytes expected = savedUpTo(9, 6);
    expected[record_.positions[0] + kRankAt] = 18;
    EXPECT_EQ(readFile(path_), expected);
    EXPECT_EQ(openDescriptorCount(), descriptors_);
}

}  // namespace
