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

#include "teamfile/io_error.h"
#include "teamfile/posix/errno_error.h"
#include "teamfile/load.h"
#include "teamfile/posix/posix_file.h"
#include "teamfile/save.h"
#include "support/test_support.h"

namespace {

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
    teamfile::PosixFile file;
    file.lockAgainstOurOwn(path, std::chrono::milliseconds(0)).reset();
    file.holdInterruptions().reset();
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

    // A save of allChanged() with every field changed by the user.
    teamfile::SaveRequest allChangedRequest(std::function<void()> hook = {}) const {
        teamfile::SaveRequest r;
        r.path = path_;
        r.teamPosition = position();
        r.edits = allChanged();
        r.changed = teamfile::FieldSet::all();
        r.beforeFirstWrite = std::move(hook);
        return r;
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

struct SaveCase {
    const char* name;
    int open;
    std::function<void(const std::string& path, const std::string& folder)> event;
    int code;
    int namesWritten;  // fields written before the event, all kept
    int countersWritten;
};

TEST_F(FaultInjection, SaveStopsAtTheFieldWhereTheFileChangedKeepingWhatWasWritten) {
    const auto readOnly = [](const std::string& path, const std::string&) {
        ::chmod(path.c_str(), 0444);
    };
    const auto folderGone = [](const std::string&, const std::string& folder) {
        std::rename(folder.c_str(), (folder + " moved").c_str());
    };
    const SaveCase cases[] = {
        {"read-only before worm 3", kOpenOfName3, readOnly, 5, 3, 0},
        {"read-only before the rank", kOpenOfRank, readOnly, 5, 9, 6},
        {"folder gone before the second counter", kOpenOfSecondCounter, folderGone, 3, 9, 1},
    };
    for (const SaveCase& c : cases) {
        SCOPED_TRACE(c.name);
        reset();
        teamfile::PosixFile inner;
        FaultyFile file(inner);
        file.beforeOpen(c.open, [&] { c.event(path_, folder_); });
        try {
            static_cast<void>(teamfile::saveTeam(file, allChangedRequest()));
            ADD_FAILURE() << "save completed";
        } catch (const teamfile::IoError& e) {
            EXPECT_EQ(e.code(), c.code);
            EXPECT_EQ(e.what(), teamfile::ioErrorMessage(c.code));
        }
        std::rename((folder_ + " moved").c_str(), folder_.c_str());
        EXPECT_EQ(readFile(path_), savedUpTo(c.namesWritten, c.countersWritten));
        EXPECT_FALSE(inner.isOpen());
        EXPECT_EQ(openDescriptorCount(), descriptors_);
    }
}

TEST_F(FaultInjection, SaveOfADeletedFileFailsWithFileNotFoundAndCreatesNothing) {
    teamfile::PosixFile inner;
    FaultyFile file(inner);
    file.beforeOpen(kOpenOfFirstCounter, [&] { std::remove(path_.c_str()); });
    try {
        static_cast<void>(teamfile::saveTeam(file, allChangedRequest()));
        ADD_FAILURE() << "save completed";
    } catch (const teamfile::IoError& e) {
        EXPECT_EQ(e.code(), teamfile::io_code::kFileNotFound);
    }
    struct stat st {};
    EXPECT_NE(::stat(path_.c_str(), &st), 0) << "the save created the file again";
    EXPECT_FALSE(inner.isOpen());
    EXPECT_EQ(openDescriptorCount(), descriptors_);
}

// A replacement without the team marker at the old place is never written into; the old
// file keeps what was written before the replacement.
TEST_F(FaultInjection, SaveNeverWritesIntoAReplacementWithoutTheMarker) {
    const Bytes replacement = rmtest::pattern(record_.bytes.size(), 99);
    const std::string old = folder_ + "/old";
    teamfile::PosixFile inner;
    FaultyFile file(inner);
    file.beforeOpen(kOpenOfSecondCounter, [&] {
        std::rename(path_.c_str(), old.c_str());
        writeFile(path_, replacement);
    });
    EXPECT_THROW(teamfile::saveTeam(file, allChangedRequest()),
                 teamfile::FileChangedError);
    EXPECT_EQ(readFile(path_), replacement);
    EXPECT_EQ(readFile(old), savedUpTo(9, 1));
    EXPECT_FALSE(inner.isOpen());
    EXPECT_EQ(openDescriptorCount(), descriptors_);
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
            static_cast<void>(teamfile::saveTeam(inner, allChangedRequest()));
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
        file.beforeOpen(kOpenOfName3,
                        [&] { limit = std::make_unique<ScopedLimit>(RLIMIT_NOFILE, 3); });
        try {
            static_cast<void>(teamfile::saveTeam(file, allChangedRequest()));
        } catch (const teamfile::IoError& e) {
            limit.reset();  // first: the sanitizers' own checks need descriptors too
            code = e.code();
        }
    }
    EXPECT_EQ(code, teamfile::io_code::kTooManyOpenFiles);
    EXPECT_EQ(readFile(path_), savedUpTo(3, 0));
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
    const auto result = teamfile::saveTeam(file, allChangedRequest([&] {
        openDuringPreparation = file.isOpen();
        descriptorsDuringPreparation = openDescriptorCount();
    }));
    EXPECT_TRUE(result.saved);
    EXPECT_FALSE(openDuringPreparation);
    EXPECT_EQ(descriptorsDuringPreparation, descriptors_ + 1);
    Bytes expected = savedUpTo(9, 6);
    expected[record_.positions[0] + kRankAt] = 18;
    EXPECT_EQ(readFile(path_), expected);
    EXPECT_EQ(openDescriptorCount(), descriptors_);
}

}  // namespace
