// The companion as separate processes on one real file: two writers at once, output that
// cannot be written, a file-size limit. What only real processes can show.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "sample_file.h"
#include "teamfile/layout.h"

namespace {

using rmtest::Bytes;
namespace fs = std::filesystem;

struct Outcome {
    int status = -1;  // the exit status, or -1 when the process did not exit
    std::string out;
    std::string err;
};

// Where the child's standard output goes.
enum class Output { kFile, kDevFull, kClosed };

// Starts rostermill-cli with `args`; `limitBlocks` > 0 sets a file-size limit first.
pid_t start(const std::vector<std::string>& args, const std::string& folder, Output output,
            long limitBlocks = 0) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const std::string out = folder + "/out." + std::to_string(::getpid());
    const std::string err = folder + "/err." + std::to_string(::getpid());
    if (output == Output::kClosed) {
        ::close(1);
    } else {
        const int fd = ::open(output == Output::kDevFull ? "/dev/full" : out.c_str(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::close(fd);
    }
    const int efd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(efd, 2);
    ::close(efd);
    if (limitBlocks > 0) {
        // The shell's ulimit -f, which also sends SIGXFSZ on a write past it.
        ::execl("/bin/sh", "sh", "-c",
                ("ulimit -f " + std::to_string(limitBlocks) + " && exec \"$0\" \"$@\"").c_str(),
                ROSTERMILL_CLI, args[0].c_str(), args[1].c_str(), args[2].c_str(),
                args[3].c_str(), args[4].c_str(), args[5].c_str(), nullptr);
    }
    std::vector<char*> argv{const_cast<char*>(ROSTERMILL_CLI)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(ROSTERMILL_CLI, argv.data());
    ::_exit(127);
}

std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

Outcome finish(pid_t pid, const std::string& folder) {
    int status = 0;
    Outcome o;
    if (::waitpid(pid, &status, 0) != pid) return o;
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    o.out = slurp(folder + "/out." + std::to_string(pid));
    o.err = slurp(folder + "/err." + std::to_string(pid));
    return o;
}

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
    const Case cases[] = {
        {"list to a full disk", {"list", path_}, Output::kDevFull, "No space left on device"},
        {"show to a full disk", {"show", path_, "1"}, Output::kDevFull, "No space left on device"},
        {"set to a full disk", {"set", path_, "1", "--played", "3"}, Output::kDevFull,
         "No space left on device"},
        {"list with output closed", {"list", path_}, Output::kClosed, "Bad file descriptor"},
        {"set with output closed", {"set", path_, "2", "--played", "4", "--no-backup"},
         Output::kClosed, "Bad file descriptor"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        write(clitest::sampleFile().bytes);
        const Outcome o = run(c.args, c.output);
        EXPECT_EQ(o.status, 2);
        EXPECT_EQ(o.err, std::string("rostermill-cli: cannot write the output: ") + c.cause + "\n");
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

}  // namespace
