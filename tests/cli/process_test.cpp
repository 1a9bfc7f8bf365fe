// The companion as separate processes on one real file: two writers at once, output that
// cannot be written, a file-size limit. What only real processes can show.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include <sys/mount.h>

#include "companion_process.h"
#include "sample_file.h"
#include "support/test_support.h"
#include "teamfile/format/layout.h"
#include "teamfile/text/messages.h"

namespace {

using clitest::finish;
using clitest::Outcome;
using clitest::Output;
using clitest::slurp;
using clitest::start;
using rmtest::Bytes;
namespace fs = std::filesystem;

class CliProcessTest : public ::testing::Test {
  protected:
    void SetUp() override {
        char folder[] = "/tmp/rostermill-proc-XXXXXX";
        ASSERT_NE(::mkdtemp(folder), nullptr);
        dir_ = folder;
        path_ = dir_ + "/WG.WWP";
        write(clitest::sampleFile().bytes);
    }
    void TearDown() override { fs::remove_all(dir_); }

    void write(const Bytes& bytes) const {
        std::ofstream(path_, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()),
                   static_cast<std::streamsize>(bytes.size()));
    }
    Bytes read() const {
        const std::string s = slurp(path_);
        return Bytes(s.begin(), s.end());
    }
    Outcome run(const std::vector<std::string>& args, Output output = Output::kFile) const {
        return finish(start(args, dir_, output), dir_);
    }

    std::string dir_;
    std::string path_;
};

// A made-up home whose Wine prefix holds a team file, named by $HOME while it lives, so
// that the processes started meanwhile have one for `find` to find.
class HomeWithATeamFile {
  public:
    HomeWithATeamFile() {
        rmtest::makeFolders(dir_.path() + "/.wine/drive_c/Game");
        rmtest::writeFile(dir_.path() + "/.wine/drive_c/Game/WG.WWP", clitest::sampleFile().bytes);
    }

  private:
    rmtest::TempDir dir_;
    rmtest::ScopedEnvironment home_{"HOME", dir_.path()};
    rmtest::ScopedEnvironment prefix_{"WINEPREFIX", std::nullopt};
};

// Two `set` runs on one team at once, each changing a field of its own: both changes are
// in the file afterwards, and no field holds bytes of both.
TEST_F(CliProcessTest, ParallelSetsOfDifferentFieldsBothSurvive) {
    using teamfile::Counter;
    struct Change {
        std::vector<std::string> options;  // {option, value} or {--worm, K, value}
        std::function<void(rmtest::TeamFile&, int round)> expect;
    };
    struct Pair {
        const char* name;
        std::function<Change(int round)> first;
        std::function<Change(int round)> second;
    };
    const auto name = [](int round) {
        return Change{{"--name", "Name " + std::to_string(round)}, [](rmtest::TeamFile& f, int r) {
                          f.setName(0, 0, "Name " + std::to_string(r));
                      }};
    };
    const auto counter = [](const char* option, Counter c, int base) {
        return [=](int round) {
            return Change{{option, std::to_string(base + round)},
                          [=](rmtest::TeamFile& f, int r) { f.setCounter(0, c, base + r); }};
        };
    };
    const auto worm3 = [](int round) {
        return Change{
            {"--worm", "3", "Worm " + std::to_string(round)},
            [](rmtest::TeamFile& f, int r) { f.setName(0, 3, "Worm " + std::to_string(r)); }};
    };
    const auto rank = [](int round) {
        const int position = round % 19;  // never the rank the file holds
        return Change{
            {"--rank", std::string(teamfile::kRankNames[static_cast<std::size_t>(
                           position + (position >= 3 ? 1 : 0))])},
            [position](rmtest::TeamFile& f, int) {
                f.setRank(0, teamfile::rankByteFromPosition(position + (position >= 3 ? 1 : 0)));
            }};
    };
    const Pair pairs[] = {
        {"name and games played", name, counter("--played", Counter::MatchPlayed, 1000)},
        {"worm 3 and the rank", worm3, rank},
        {"two counters next to each other in the record",
         counter("--dm-won", Counter::DMWon, 70000), counter("--dm-lost", Counter::DMLost, 90000)},
        {"games played and worms killed", counter("--played", Counter::MatchPlayed, 300),
         counter("--killed", Counter::MatchKilled, 65536)},
    };
    constexpr int kRounds = 15;
    for (const Pair& pair : pairs) {
        SCOPED_TRACE(pair.name);
        for (int round = 1; round <= kRounds; ++round) {
            const rmtest::TeamFile original = clitest::sampleFile();
            write(original.bytes);
            const Change a = pair.first(round);
            const Change b = pair.second(round);
            std::vector<std::string> argsA = {"set", path_, "1", "--no-backup"};
            std::vector<std::string> argsB = argsA;
            argsA.insert(argsA.end(), a.options.begin(), a.options.end());
            argsB.insert(argsB.end(), b.options.begin(), b.options.end());
            const pid_t pa = start(argsA, dir_, Output::kFile);
            const pid_t pb = start(argsB, dir_, Output::kFile);
            const Outcome oa = finish(pa, dir_);
            const Outcome ob = finish(pb, dir_);
            ASSERT_EQ(oa.status, 0) << oa.err;
            ASSERT_EQ(ob.status, 0) << ob.err;
            rmtest::TeamFile expected = original;
            a.expect(expected, round);
            b.expect(expected, round);
            ASSERT_EQ(read(), expected.bytes) << "round " << round;
        }
    }
}

// Output that cannot be written is a failure, also when the save itself succeeded.
TEST_F(CliProcessTest, OutputThatCannotBeWrittenFailsWithAMessage) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        Output output;
        const char* cause;
    };
    const HomeWithATeamFile home;
    const Case cases[] = {
        {"list to a full disk", {"list", path_}, Output::kDevFull, "No space left on device"},
        {"show to a full disk", {"show", path_, "1"}, Output::kDevFull, "No space left on device"},
        {"set to a full disk", {"set", path_, "1", "--played", "3"}, Output::kDevFull,
         "No space left on device"},
        {"list with output closed", {"list", path_}, Output::kClosed, "Bad file descriptor"},
        {"set with output closed", {"set", path_, "2", "--played", "4", "--no-backup"},
         Output::kClosed, "Bad file descriptor"},
        {"find to a full disk", {"find"}, Output::kDevFull, "No space left on device"},
        {"find with output closed", {"find", "--json"}, Output::kClosed, "Bad file descriptor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(clitest::sampleFile().bytes);
        const Outcome o = run(c.args, c.output);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, std::string("rostermill-cli: cannot write the output: ") + c.cause + "\n");
    }
}

// A reader that went away before the output came: every command says so with status 2,
// as for any output that cannot be written, and dies of no signal part-way. A writing
// command has done its work and left no temporary file.
TEST_F(CliProcessTest, OutputToAPipeWithoutReaderFailsWithAMessage) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::function<void(rmtest::TeamFile&)> expect;  // the change made, if any
        bool longOutput = false;  // more than one buffer of output: a write fails mid-run
    };
    const HomeWithATeamFile home;
    rmtest::TeamFile manyTeams = clitest::sampleFile();
    for (int t = 0; t < 100; ++t) manyTeams.addMarker().add(Bytes(rmtest::kRecordBytes, 0x41));
    const auto played = [](std::uint32_t value) {
        return [value](rmtest::TeamFile& f) {
            f.setCounter(0, teamfile::Counter::MatchPlayed, value);
        };
    };
    const Case cases[] = {
        {"list", {"list", path_}, {}},
        {"show", {"show", path_, "all"}, {}},
        {"show of a hundred teams", {"show", path_, "all"}, {}, true},
        {"backups", {"backups", path_}, {}},
        {"diff", {"diff", path_}, {}},
        {"find", {"find"}, {}},
        {"set with a safety copy", {"set", path_, "1", "--played", "77"}, played(77)},
        {"restore", {"restore", path_}, played(13)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        // The copy differs from the file, so `diff` has something to print.
        rmtest::TeamFile copy = clitest::sampleFile();
        copy.setCounter(0, teamfile::Counter::MatchPlayed, 13);
        rmtest::writeFile(path_ + ".~1~", copy.bytes);
        rmtest::TeamFile expected = c.longOutput ? manyTeams : clitest::sampleFile();
        write(expected.bytes);

        const Outcome o = run(c.args, Output::kPipeWithoutReader);
        EXPECT_EQ(o.status, 2) << "-1: killed by a signal";
        EXPECT_EQ(o.err, "rostermill-cli: cannot write the output: Broken pipe\n");
        if (c.expect) c.expect(expected);
        EXPECT_EQ(read(), expected.bytes);
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            const bool ours = name == "WG.WWP" || name.starts_with("out.") ||
                              name.starts_with("err.") ||
                              (name.starts_with("WG.WWP.~") && name.ends_with("~"));
            EXPECT_TRUE(ours) << "left behind: " << name;
        }
    }
}

// With standard output closed, the team file must not become descriptor 1: "Team saved!"
// would then be written into the team file itself.
TEST_F(CliProcessTest, ClosedOutputNeverWritesIntoTheTeamFile) {
    rmtest::TeamFile expected = clitest::sampleFile();
    expected.setCounter(1, teamfile::Counter::MatchPlayed, 4);
    run({"set", path_, "2", "--played", "4", "--no-backup"}, Output::kClosed);
    EXPECT_EQ(read(), expected.bytes);
}

// `ulimit -f`: the write past the limit fails as a full disk would, with the message,
// instead of the process being killed by SIGXFSZ part-way through the save.
TEST_F(CliProcessTest, FileSizeLimitIsDiskFullNotASignal) {
    const Bytes before = read();
    ASSERT_GT(before.size(), 2048u);
    // Two blocks of 1024 bytes: the second team's fields lie past the limit.
    const Outcome o =
        finish(start({"set", path_, "2", "--played", "5", "--no-backup"}, dir_, Output::kFile, 2),
               dir_);
    EXPECT_EQ(o.status, 2);
    EXPECT_EQ(o.err, "rostermill-cli: " + path_ + ": Disk full.\n");
    EXPECT_EQ(read(), before);
}

// Several saves at once on different teams while another process keeps replacing the file
// by rename, as a game saving by write-and-rename does: each save locks whichever file it
// found, so they run side by side, and each must still keep a copy of its own.
TEST_F(CliProcessTest, EverySaveKeepsACopyOfItsOwnWhileTheFileIsReplaced) {
    const Bytes sample = clitest::sampleFile().bytes;
    constexpr int kRounds = 10;
    int savedInAll = 0;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(dir_);
        fs::create_directory(dir_);
        write(sample);
        const pid_t renamer = ::fork();
        ASSERT_GE(renamer, 0);
        if (renamer == 0) {
            const std::string next = dir_ + "/WG.WWP.next";
            for (;;) {
                const int fd = ::open(next.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
                if (fd >= 0) {
                    [[maybe_unused]] const ssize_t n = ::write(fd, sample.data(), sample.size());
                    ::close(fd);
                    ::rename(next.c_str(), path_.c_str());
                }
                // Often enough to overtake some saves, seldom enough to let others through.
                ::usleep(50000);
            }
        }
        const std::vector<std::vector<std::string>> saves = {
            {"set", path_, "1", "--played", std::to_string(100 + round)},
            {"set", path_, "2", "--killed", std::to_string(200 + round)},
            {"set", path_, "1", "--name", "Round " + std::to_string(round)},
            {"set", path_, "2", "--dm-won", std::to_string(300 + round)},
        };
        std::vector<pid_t> running;
        for (const auto& args : saves) running.push_back(start(args, dir_, Output::kFile));
        int saved = 0;
        for (const pid_t pid : running) {
            const Outcome o = finish(pid, dir_);
            if (o.status == 0 && o.out == "Team saved!\n") {
                ++saved;
            } else {
                // A save the replacement overtook says so and is no success: refused before
                // writing (1), or failed after (2).
                EXPECT_TRUE(o.status == 1 || o.status == 2) << o.status;
                // Nothing written yet is always a refusal.
                if (o.err.find(teamfile::messages::kFileChangedSinceScan) != std::string::npos) {
                    EXPECT_EQ(o.status, 1) << o.err;
                }
                const std::string overtaken[] = {
                    std::string(teamfile::messages::kFileChangedSinceScan),
                    std::string(teamfile::messages::kChangedWhileCopied),
                    "was replaced by another file while saving"};
                EXPECT_TRUE(std::any_of(std::begin(overtaken), std::end(overtaken),
                                        [&](const std::string& text) {
                                            return o.err.find(text) != std::string::npos;
                                        }))
                    << o.err;
            }
        }
        savedInAll += saved;
        ::kill(renamer, SIGKILL);
        ::waitpid(renamer, nullptr, 0);
        int copies = 0;
        for (const auto& entry : fs::directory_iterator(dir_)) {
            const std::string name = entry.path().filename().string();
            if (name.rfind("WG.WWP.~", 0) == 0 && name.back() == '~') {
                ++copies;
                EXPECT_EQ(fs::file_size(entry.path()), sample.size()) << name;
            }
        }
        EXPECT_GE(copies, saved) << "a save's copy was replaced by another's";
    }
    EXPECT_GT(savedInAll, 0);
}

// A restore that cannot fit, on a full disk or past a file-size limit, changes nothing,
// and says where the state before it is kept.
TEST_F(CliProcessTest, RestoreThatCannotFitChangesNothing) {
    struct Case {
        const char* name;
        bool fullDisk;  // else a file-size limit
    };
    for (const Case c : {Case{"a full file system", true}, Case{"ulimit -f", false}}) {
        SCOPED_TRACE(c.name);
        const std::string folder = dir_ + "/small";
        fs::create_directory(folder);
        if (c.fullDisk) {
            if (::geteuid() != 0) GTEST_SKIP() << "mounting a small file system needs root";
            ASSERT_EQ(::mount("tmpfs", folder.c_str(), "tmpfs", 0, "size=1m"), 0) << std::strerror(errno);
        }
        const std::string path = folder + "/WG.WWP";
        // The copy: a team file of 600 KiB; the file now: one of 200 KiB. Copy, file and the
        // copy of the file made first fit the 1 MiB; the restore's 400 KiB more do not.
        rmtest::TeamFile big = clitest::sampleFile();
        big.add(rmtest::pattern(600 * 1024 - big.bytes.size(), 1));
        rmtest::TeamFile now = clitest::sampleFile();
        now.add(rmtest::pattern(200 * 1024 - now.bytes.size(), 2));
        rmtest::writeFile(path + ".~1~", big.bytes);
        rmtest::writeFile(path, now.bytes);

        const pid_t pid = start({"restore", path}, dir_, Output::kFile, c.fullDisk ? 0 : 400);
        const Outcome o = finish(pid, dir_);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, "rostermill-cli: Cannot restore " + path + ".~1~: Disk full. The file is "
                         "as it was before, as " + path + ".~2~ holds it too.\n");
        EXPECT_EQ(rmtest::readFile(path), now.bytes);
        EXPECT_EQ(rmtest::readFile(path + ".~2~"), now.bytes);
        EXPECT_EQ(rmtest::readFile(path + ".~1~"), big.bytes);
        if (c.fullDisk) ::umount2(folder.c_str(), MNT_DETACH);
        fs::remove_all(folder);
    }
}

}  // namespace
