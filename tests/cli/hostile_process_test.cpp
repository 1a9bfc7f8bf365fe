// The companion against other processes that do what a game or a careless user may do to
// the files while it works: replace the team file by rename, kill it part-way, keep writing
// through an old handle, rewrite a copy while it is read, plant a link among the copies.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <poll.h>
#include <sys/inotify.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "companion_process.h"
#include "sample_file.h"
#include "support/test_support.h"
#include "teamfile/format/layout.h"

namespace {

using clitest::finish;
using clitest::Outcome;
using clitest::start;
using rmtest::Bytes;

// A flag in memory shared with a forked helper, which checks it between whole steps.
class StopFlag {
  public:
    StopFlag()
        : flag_(static_cast<std::atomic<bool>*>(::mmap(nullptr, sizeof(std::atomic<bool>),
                                                       PROT_READ | PROT_WRITE,
                                                       MAP_SHARED | MAP_ANONYMOUS, -1, 0))) {
        new (flag_) std::atomic<bool>(false);
    }
    ~StopFlag() { ::munmap(flag_, sizeof(std::atomic<bool>)); }
    StopFlag(const StopFlag&) = delete;
    StopFlag& operator=(const StopFlag&) = delete;

    bool raised() const { return flag_->load(); }
    void raise() { flag_->store(true); }

  private:
    std::atomic<bool>* flag_;
};

// A helper process running `step` over and over until it is told to stop; stopping waits
// for the step under way to end, so the files are never left half-done by the helper.
class Helper {
  public:
    explicit Helper(const std::function<void(long)>& step) : pid_(::fork()) {
        if (pid_ != 0) return;
        for (long i = 0; !stop_.raised(); ++i) step(i);
        ::_exit(0);
    }
    ~Helper() { stop(); }
    Helper(const Helper&) = delete;
    Helper& operator=(const Helper&) = delete;
    void stop() {
        if (pid_ <= 0) return;
        stop_.raise();
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

  private:
    StopFlag stop_;  // made before the fork, so both processes share it
    pid_t pid_;
};

void writeWhole(const std::string& path, const Bytes& bytes, int flags = O_CREAT | O_TRUNC) {
    const int fd = ::open(path.c_str(), O_WRONLY | flags, 0644);
    if (fd < 0) return;
    [[maybe_unused]] const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    ::close(fd);
}

// Where two files differ, as "offset: got/expected" runs of bytes; empty when they match.
std::string differences(const Bytes& got, const Bytes& expected) {
    if (got.size() != expected.size()) {
        return std::to_string(got.size()) + " bytes, not " + std::to_string(expected.size());
    }
    std::string text;
    for (std::size_t i = 0; i < got.size(); ++i) {
        if (got[i] == expected[i]) continue;
        std::size_t end = i;
        while (end < got.size() && got[end] != expected[end]) ++end;
        const auto part = [&](const Bytes& b) {
            return rmtest::escaped(std::string_view(reinterpret_cast<const char*>(b.data()) + i, end - i));
        };
        text += "at " + std::to_string(i) + ": " + part(got) + " / " + part(expected) + "; ";
        i = end;
    }
    return text;
}

bool isCopyName(const std::string& name) {
    return name.starts_with("WG.WWP.~") && name.ends_with("~") && name.size() > 9;
}

class HostileProcessTest : public ::testing::Test {
  protected:
    // Every copy beside the team file, by name.
    std::map<std::string, Bytes> copies() const {
        std::map<std::string, Bytes> found;
        for (const std::string& name : rmtest::entriesOf(dir_.path())) {
            if (isCopyName(name)) found[name] = rmtest::readFile(dir_.file(name));
        }
        return found;
    }
    // The folder emptied but for the names in `keep`.
    void clearAllBut(const std::vector<std::string>& keep) const {
        for (const std::string& name : rmtest::entriesOf(dir_.path())) {
            if (std::find(keep.begin(), keep.end(), name) == keep.end()) {
                rmtest::removeTree(dir_.file(name));
            }
        }
    }
    Outcome run(const std::vector<std::string>& args) const {
        return finish(start(args, dir_.path()), dir_.path());
    }
    struct Watched {
        Outcome outcome;
        int changes = 0;  // made in the folder while it ran, as inotify reports them
    };
    // Runs the companion, killing it with SIGKILL as soon as it has made `killAt` changes
    // in the folder (never when 0).
    Watched runWatched(const std::vector<std::string>& args, int killAt) const {
        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        EXPECT_GE(watch, 0);
        ::inotify_add_watch(watch, dir_.path().c_str(),
                            IN_CREATE | IN_MODIFY | IN_CLOSE_WRITE | IN_MOVED_TO | IN_MOVED_FROM |
                                IN_DELETE | IN_ATTRIB);
        Watched w;
        const pid_t pid = start(args, dir_.path());
        alignas(inotify_event) char events[64 * 1024];
        siginfo_t exited{};
        for (;;) {
            pollfd ready{watch, POLLIN, 0};
            ::poll(&ready, 1, 5);
            for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                    if (++w.changes == killAt) ::kill(pid, SIGKILL);
                }
            }
            exited.si_pid = 0;
            ::waitid(P_PID, static_cast<id_t>(pid), &exited, WEXITED | WNOHANG | WNOWAIT);
            if (exited.si_pid == pid) break;
        }
        ::close(watch);
        w.outcome = finish(pid, dir_.path());
        return w;
    }

    rmtest::TempDir dir_;
    const std::string path_ = dir_.file("WG.WWP");
};

// How the game puts its save in place.
enum class GameSave { kInPlace, kByRename };

// A game that saves once, the moment the companion's safety copy appears: a helper process
// waits on inotify for the first name of a copy in the folder, then writes `bytes` to the
// team file, in place or by rename. Ready once constructed; `wait`
// tells whether it saved (it gives up after a few seconds without the event).
class GameSavingOnTheCopy {
  public:
    GameSavingOnTheCopy(const std::string& folder, const std::string& teamFile, const Bytes& bytes,
                        GameSave how) {
        int ready[2];
        if (::pipe(ready) != 0) return;
        pid_ = ::fork();
        if (pid_ != 0) {
            ::close(ready[1]);
            char c = 0;
            [[maybe_unused]] const ssize_t n = ::read(ready[0], &c, 1);
            ::close(ready[0]);
            return;
        }
        ::close(ready[0]);
        const int watch = ::inotify_init1(IN_CLOEXEC);
        ::inotify_add_watch(watch, folder.c_str(), IN_CREATE | IN_MOVED_TO);
        [[maybe_unused]] const ssize_t told = ::write(ready[1], "r", 1);
        ::close(ready[1]);
        alignas(inotify_event) char events[4096];
        for (pollfd fd{watch, POLLIN, 0}; ::poll(&fd, 1, 5000) > 0;) {
            const ssize_t n = ::read(watch, events, sizeof events);
            for (ssize_t at = 0; at < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                const std::string name = e->len > 0 ? e->name : "";
                if (!isCopyName(name)) continue;
                if (how == GameSave::kByRename) {
                    const std::string next = folder + "/game-save";
                    writeWhole(next, bytes);
                    ::rename(next.c_str(), teamFile.c_str());
                } else {
                    writeWhole(teamFile, bytes);
                }
                ::_exit(0);
            }
        }
        ::_exit(1);
    }
    ~GameSavingOnTheCopy() { static_cast<void>(wait()); }
    GameSavingOnTheCopy(const GameSavingOnTheCopy&) = delete;
    GameSavingOnTheCopy& operator=(const GameSavingOnTheCopy&) = delete;

    bool wait() {
        if (pid_ <= 0) return false;
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }

  private:
    pid_t pid_ = -1;
};

// Four teams, three listed, each with worms of its own; with `firstRemoved` the game has
// removed the first: the records after it move up one place, the markers stay.
Bytes fourTeams(bool firstRemoved) {
    rmtest::TeamFile f;
    f.add(rmtest::pattern(30, 1));
    const std::vector<std::string> teams = {"Red", "Blue", "Green", "Gold"};
    for (std::size_t t = firstRemoved ? 1 : 0; t < teams.size(); ++t) {
        f.addMarker().add(rmtest::pattern(rmtest::kRecordBytes, 2));
        const int team = static_cast<int>(f.positions.size()) - 1;
        f.setName(team, 0, teams[t]);
        for (int w = 1; w <= teamfile::kWormCount; ++w) f.setName(team, w, teams[t] + " " + std::to_string(w));
    }
    f.add(Bytes(firstRemoved ? rmtest::kRecordBytes + 20 : 0, 0));
    return f.bytes;
}

// The game removes team 1 right as `set` makes its copy before renaming team 2: the team
// that moved up into team 2's place is never renamed. The game's file stands as it wrote
// it, and "Team saved!" comes only from a set that wrote before the game did (the game's
// save then goes over it, as the game's own saves do).
TEST_F(HostileProcessTest, SetNeverRenamesTheTeamThatMovedUpWhenTheGameRemovesOne) {
    const Bytes before = fourTeams(false);
    const Bytes after = fourTeams(true);
    constexpr int kRounds = 15;
    for (const GameSave how : {GameSave::kInPlace, GameSave::kByRename}) {
        const char* const way = how == GameSave::kInPlace ? "in place" : "by rename";
        int refused = 0, replaced = 0;
        for (int round = 1; round <= kRounds; ++round) {
            SCOPED_TRACE(std::string(way) + ", round " + std::to_string(round));
            clearAllBut({});
            rmtest::writeFile(path_, before);
            GameSavingOnTheCopy game(dir_.path(), path_, after, how);
            const Outcome o = run({"set", path_, "2", "--name", "Blue Renamed"});
            ASSERT_TRUE(game.wait()) << "the game never saved";
            EXPECT_EQ(differences(rmtest::readFile(path_), after), "") << o.out << o.err;
            bool sawTheGamesSave = false;
            for (const auto& [copy, bytes] : copies()) sawTheGamesSave = sawTheGamesSave || bytes == after;
            if (o.status == 0) {
                EXPECT_EQ(o.out, "Team saved!\n");
                EXPECT_FALSE(sawTheGamesSave) << "saved over the game's save";
            } else if (o.err.find("replaced by another file while saving") != std::string::npos) {
                // The game's rename came after the save's last check: the name went into
                // the file the game put aside, and the save says so.
                EXPECT_EQ(how, GameSave::kByRename);
                EXPECT_EQ(o.status, 2);
                ++replaced;
            } else {
                // Nothing written: refused, or failed meeting the game's write half done
                // (a file cut short while read).
                EXPECT_TRUE(o.status == 1 || o.status == 2) << o.err;
                if (o.err.find("The team file has changed since it was scanned!") != std::string::npos) {
                    EXPECT_EQ(o.status, 1) << o.err;  // whichever check saw it
                    ++refused;
                }
            }
        }
        std::cout << way << ": refused " << refused << ", replaced while saving " << replaced
                  << " of " << kRounds << '\n';
    }
}

// The game saves right as an in-place restore (the team file has a second name) makes its
// copy of the file: the game's save is the team file, untouched, or it is in a copy and the
// restore put the copy chosen back. A save by rename is never lost; one written in place
// may be, once in a while (below).
TEST_F(HostileProcessTest, InPlaceRestoreKeepsTheGamesSave) {
    const Bytes now = fourTeams(false);
    rmtest::TeamFile restoredFile = clitest::sampleFile();
    restoredFile.setName(0, 0, "Restored");
    const Bytes restored = restoredFile.bytes;
    Bytes gameSave = now;
    gameSave[0] ^= 0x5A;  // the size kept: only the bytes tell it
    constexpr int kRounds = 12;
    for (const GameSave how : {GameSave::kInPlace, GameSave::kByRename}) {
        const char* const way = how == GameSave::kInPlace ? "in place" : "by rename";
        int putBack = 0;
        int lost = 0;
        for (int round = 1; round <= kRounds; ++round) {
            SCOPED_TRACE(std::string(way) + ", round " + std::to_string(round));
            clearAllBut({});
            rmtest::writeFile(rmtest::copyOf(path_, "1"), restored);
            rmtest::writeFile(path_, now);
            rmtest::linkFile(path_, dir_.file("second name"));
            GameSavingOnTheCopy game(dir_.path(), path_, gameSave, how);
            const Outcome o = run({"restore", path_, "1"});
            ASSERT_TRUE(game.wait()) << "the game never saved";
            const Bytes team = rmtest::readFile(path_);
            bool copied = false;
            for (const auto& [copy, bytes] : copies()) copied = copied || bytes == gameSave;
            if (team != gameSave && !copied) {
                ++lost;
                std::cout << way << ", round " << round << ": the game's save is lost; " << o.out
                          << o.err;
            }
            if (o.status == 0 && team == restored) ++putBack;
            if (o.status != 0) {
                EXPECT_NE(team, restored) << o.err;
            }
        }
        std::cout << way << ": put back " << putBack << ", the game's save lost in " << lost
                  << " of " << kRounds << '\n';
        // The restore's last look at the file's bytes and its first write are two system
        // calls, and the game takes no lock: a game writing in place in the microseconds
        // between them is written over unseen (seen once in about 200 runs of this test,
        // on a busy machine). A new file renamed into place is never touched by the write.
        EXPECT_LE(lost, how == GameSave::kInPlace ? 1 : 0) << "the game's save is lost";
    }
}

// An ext4 file system with 128-byte inodes, whose times count whole seconds, made in an
// image file and mounted on a loop device for as long as it lives; unmounted and removed
// whatever the test did. Only root may mount it: `skipped` says why not otherwise.
class CoarseClockFileSystem {
  public:
    CoarseClockFileSystem() {
        if (::geteuid() != 0) {
            skipped_ = "mounting a file system with whole-second times needs root";
            return;
        }
        const std::string image = dir_.file("image");
        if (!shell("truncate -s 16M '" + image + "' && mkfs.ext4 -q -F -I 128 '" + image +
                   "' >/dev/null 2>&1")) {
            skipped_ = "mkfs.ext4 (e2fsprogs) could not make the image";
            return;
        }
        if (!rmtest::makeFolder(root())) return;
        if (!shell("mount -o loop '" + image + "' '" + root() + "'")) {
            skipped_ = "the loop device could not be mounted (no loop devices here?)";
            return;
        }
        mounted_ = true;
    }
    ~CoarseClockFileSystem() {
        if (mounted_ && !shell("umount '" + root() + "'")) static_cast<void>(shell("umount -l '" + root() + "'"));
    }
    CoarseClockFileSystem(const CoarseClockFileSystem&) = delete;
    CoarseClockFileSystem& operator=(const CoarseClockFileSystem&) = delete;

    const std::string& skipped() const { return skipped_; }
    std::string root() const { return dir_.file("mounted"); }

  private:
    static bool shell(const std::string& command) { return std::system(command.c_str()) == 0; }

    rmtest::TempDir dir_;
    std::string skipped_;
    bool mounted_ = false;
};

// On a file system whose times count whole seconds, the game saves in place, keeping the
// size, the moment set's copy appears: the file then looks as copied by its size and time.
// What set writes over is always in a copy all the same.
TEST(CoarseClock, AGameSaveRightAfterTheCopyIsCopiedBeforeSetWritesOverIt) {
    const CoarseClockFileSystem fs;
    if (!fs.skipped().empty()) GTEST_SKIP() << fs.skipped();
    const std::string folder = fs.root() + "/game";
    ASSERT_TRUE(rmtest::makeFolder(folder));
    const std::string path = folder + "/WG.WWP";
    const Bytes before = clitest::sampleFile().bytes;
    Bytes gameSave = before;
    gameSave[0] ^= 0x5A;  // before the first marker: no team's field

    constexpr int kRounds = 8;
    int gameLast = 0;
    int uncopied = 0;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        for (const std::string& name : rmtest::entriesOf(folder)) rmtest::removeTree(folder + "/" + name);
        rmtest::writeFile(path, before);
        GameSavingOnTheCopy game(folder, path, gameSave, GameSave::kInPlace);
        const Outcome o = finish(start({"set", path, "1", "--name", "Round " + std::to_string(round)},
                                       folder),
                                 folder);
        ASSERT_TRUE(game.wait()) << "the game never saved";
        std::vector<Bytes> copied;
        for (const std::string& name : rmtest::entriesOf(folder)) {
            if (isCopyName(name)) copied.push_back(rmtest::readFile(folder + "/" + name));
        }
        const Bytes now = rmtest::readFile(path);
        // The game's save whole is the game's write after ours, as the game's saves go.
        if (now == gameSave) {
            ++gameLast;
            continue;
        }
        ASSERT_EQ(o.status, 0) << "not saved, yet the file changed; " << o.err;
        EXPECT_EQ(now[0], gameSave[0]) << "the save went into the file before the game's";
        if (std::find(copied.begin(), copied.end(), gameSave) == copied.end()) ++uncopied;
    }
    std::cout << "the game's save came last in " << gameLast << " of " << kRounds
              << "; written over with no copy of it in " << uncopied << '\n';
    EXPECT_LT(gameLast, kRounds) << "no save came after the game's: the race was never run";
    // The save's last look at the bytes and its first write are two system calls, and the
    // game takes no lock: a game write landing in the microseconds between them cannot be
    // seen (about one round in 500 here). A save that trusted the clock lost every round.
    EXPECT_LE(uncopied, 1) << "the game's save was written over with no copy of it";
}

// A team file of a few MB: the sample's teams, then filler of its own, so a restore of
// it takes a moment and any mix of two of them shows.
Bytes largeTeamFile(std::uint32_t seed) {
    rmtest::TeamFile f = clitest::sampleFile();
    f.add(rmtest::pattern(std::size_t{3} << 20, seed));
    return f.bytes;
}

// The game saving by write-and-rename while `set` runs again and again: each replacement a
// team file of its own generation, kept under a name of its own ("gens/K") so that at the
// end of each round every file the path has named is there to be searched. Each set writes
// values no other writes, so where its fields went can be told; a save's fields are all in
// one file or in none, "Team saved!" only with all of them in place, a failure says where
// they went, and the file a save wrote into held, before it, bytes that a copy holds (one
// save at a time, so a save's own copies are among the newest and not yet pruned). That
// the file was still the path's at the moment a save checked it cannot be seen from here.
TEST_F(HostileProcessTest, SetWhileTheFileIsReplacedByRenameNeverSplitsOrLosesItsFields) {
    const auto generation = [](long k) {
        rmtest::TeamFile f = clitest::sampleFile();
        f.setCounter(1, teamfile::Counter::MatchPlayed, static_cast<std::uint32_t>(k));
        return f.bytes;
    };
    const std::string gens = dir_.file("gens");
    ASSERT_TRUE(rmtest::makeFolder(gens));
    const auto genPath = [&](long k) { return gens + "/" + std::to_string(k); };
    long firstOfRound = 0;
    rmtest::writeFile(genPath(0), generation(0));
    rmtest::linkFile(genPath(0), path_);
    // The file the path names between rounds, and its bytes then.
    std::string current = genPath(0);
    Bytes currentBytes = generation(0);

    constexpr int kRounds = 40;
    const std::vector<std::string> nothingWritten = {
        "The team file has changed since it was scanned!",
        "The team file is being saved by another Rostermill",
        "Cannot make the safety copy ",
    };
    std::mt19937 random(7);
    // Replacements from a few a millisecond to one in a few saves, so some rounds save and
    // some are replaced at every step of a save, however long a save takes on this machine
    // and build (the sanitizers' is several times slower).
    const auto started = std::chrono::steady_clock::now();
    ASSERT_EQ(run({"set", path_, "2", "--played", "1"}).status, 0);
    const auto saveUs = std::chrono::duration_cast<std::chrono::microseconds>(
                            std::chrono::steady_clock::now() - started)
                            .count();
    rmtest::writeFile(genPath(0), generation(0));  // as it was, through both names
    // The longest pause follows the slowest save seen so far, as a loaded machine slows them;
    // while no save has got as far as writing, rounds go on, up to three times as many.
    long long slowestSaveUs = saveUs;
    int saved = 0, replaced = 0;
    for (int round = 1; round <= kRounds || (saved + replaced == 0 && round <= 3 * kRounds);
         ++round) {
        const int longestPausesUs[] = {1000, 10000,
                                       static_cast<int>(std::max<long long>(40000, 4 * slowestSaveUs))};
        SCOPED_TRACE("round " + std::to_string(round));
        const std::string name = "Set " + std::to_string(round);
        const std::uint32_t played = 5000 + static_cast<std::uint32_t>(round);
        // Never Novice, the rank the sample's byte shows, which a set would leave as it is.
        const int position = round % (teamfile::kRankCount - 1);
        const int rank = position + (position >= 3 ? 1 : 0);
        const auto applied = [&](const Bytes& before) {
            rmtest::TeamFile f = clitest::sampleFile();
            f.bytes = before;
            f.setName(0, 0, name);
            f.setCounter(0, teamfile::Counter::MatchPlayed, played);
            f.setRank(0, teamfile::rankByteFromPosition(rank));
            return f.bytes;
        };

        std::uniform_int_distribution<int> pause(0, longestPausesUs[round % 3]);
        const long base = firstOfRound + 1;
        const std::string next = dir_.file("WG.WWP.next");
        Helper replacer([&](long i) {
            writeWhole(next, generation(base + i));
            if (::link(next.c_str(), genPath(base + i).c_str()) == 0) ::rename(next.c_str(), path_.c_str());
            // Without a pause no save would ever find the file it copied still in place.
            std::this_thread::sleep_for(std::chrono::microseconds(pause(random)));
        });
        const auto setStarted = std::chrono::steady_clock::now();
        const Outcome o = run({"set", path_, "1", "--name", name, "--played", std::to_string(played),
                               "--rank", std::string(teamfile::kRankNames[static_cast<std::size_t>(rank)])});
        replacer.stop();
        // At most half a second, so one stalled set cannot make the replacer all but idle.
        slowestSaveUs = std::min<long long>(
            500000, std::max<long long>(slowestSaveUs,
                                        std::chrono::duration_cast<std::chrono::microseconds>(
                                            std::chrono::steady_clock::now() - setStarted)
                                            .count()));

        // Every file the path named during the round, with its bytes before it.
        std::map<std::string, Bytes> before{{current, currentBytes}};
        long last = firstOfRound;
        for (long k = base; rmtest::exists(genPath(k)); ++k) {
            before[genPath(k)] = generation(k);
            last = k;
        }
        std::vector<std::string> changed;
        for (const auto& [file, bytes] : before) {
            if (rmtest::readFile(file) != bytes) changed.push_back(file);
        }
        ASSERT_LE(changed.size(), 1u) << "the set's fields are split across files; " << o.err;
        if (!changed.empty()) {
            const std::string& file = changed.front();
            EXPECT_EQ(differences(rmtest::readFile(file), applied(before[file])), "")
                << file << " holds some of the set's fields, not all; " << o.err;
            bool copied = false;
            for (const auto& [copy, bytes] : copies()) copied = copied || bytes == before[file];
            EXPECT_TRUE(copied) << file << " as it was before the save is in no copy";
        }
        if (o.status == 0) {
            EXPECT_EQ(o.out, "Team saved!\n");
            EXPECT_EQ(changed.size(), 1u) << "saved, but no file holds the fields";
            ++saved;
        } else if (o.err.find("replaced by another file while saving") != std::string::npos) {
            EXPECT_EQ(o.status, 2);
            ASSERT_EQ(changed.size(), 1u) << o.err;
            // The file keeps its generation's name: said where the system tells it, else
            // said to be kept under another name (Linux tells a name only while the
            // descriptor's own name leads to it).
            const std::string replacedSaying =
                "The team file was replaced by another file while saving; the team file holds "
                "none of the changes, which went into the file ";
            const std::string where = replacedSaying + "now named " + changed.front() + ".\n";
            const std::string unnamed =
                replacedSaying + "it was, still kept under another name.\n";
            EXPECT_TRUE(o.err.ends_with(where) || o.err.ends_with(unnamed)) << o.err;
            ++replaced;
        } else {
            // Refused before writing (1), or failed before the first field (2).
            EXPECT_TRUE(o.status == 1 || o.status == 2) << o.status;
            bool known = false;
            for (const std::string& m : nothingWritten) known = known || o.err.find(m) != std::string::npos;
            EXPECT_TRUE(known) << "unknown failure: " << o.err;
            EXPECT_TRUE(changed.empty()) << "failed, yet wrote: " << o.err;
        }

        // Only the file the path names now can be written by the next round.
        current = genPath(last);
        currentBytes = rmtest::readFile(current);
        for (const auto& [file, bytes] : before) {
            if (file != current) rmtest::removeFile(file);
        }
        firstOfRound = last;
    }
    EXPECT_GT(saved + replaced, 0) << "no set got as far as writing";
    std::cout << "saved " << saved << ", replaced while saving " << replaced << '\n';
}

// A restore killed at any moment leaves the team file as it was or as the copy holds it,
// never a mix of the two.
TEST_F(HostileProcessTest, RestoreKilledAtAnyMomentLeavesTheOldOrTheRestoredFile) {
    const Bytes old = largeTeamFile(1);
    const Bytes copy = largeTeamFile(2);
    const std::string copyPath = rmtest::copyOf(path_, "1");
    rmtest::writeFile(copyPath, copy);
    const auto fresh = [&] {
        clearAllBut({"WG.WWP.~1~"});
        rmtest::writeFile(path_, old);
    };

    // How many changes a whole restore makes in the folder, so the kills fall at any of
    // them: a kill after a sleep mostly lands before or after the few writes that matter.
    fresh();
    const int changes = runWatched({"restore", path_, "1"}, 0).changes;
    ASSERT_EQ(rmtest::readFile(path_), copy);
    ASSERT_GT(changes, 1);

    std::mt19937 random(20240611);
    std::uniform_int_distribution<int> killAt(1, changes);
    constexpr int kRounds = 30;
    int killed = 0, keptOld = 0;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fresh();
        const Outcome o = runWatched({"restore", path_, "1"}, killAt(random)).outcome;
        const Bytes now = rmtest::readFile(path_);
        ASSERT_TRUE(now == old || now == copy) << "a mix of the two, or part of one, of "
                                               << now.size() << " bytes";
        if (o.status == -1) ++killed;
        if (now == old) ++keptOld;
        if (o.status == 0) {
            EXPECT_EQ(now, copy);
        }
    }
    std::cout << "killed " << killed << " of " << kRounds << ", the old file kept in " << keptOld
              << '\n';
}

// Another program holding the team file open, as a game does: what it writes before the
// restore is in the file the restore keeps as the newest copy, and so is what it writes
// after, which never reaches the restored team file.
TEST_F(HostileProcessTest, WritesThroughAnOldHandleLandInTheNewestCopy) {
    const Bytes old = clitest::sampleFile().bytes;
    rmtest::TeamFile copy = clitest::sampleFile();
    copy.setName(0, 0, "Restored");
    rmtest::writeFile(path_, old);
    rmtest::writeFile(rmtest::copyOf(path_, "1"), copy.bytes);

    const int game = ::open(path_.c_str(), O_RDWR);
    ASSERT_GE(game, 0);
    // Into the filler before the first marker, which no team owns.
    ASSERT_EQ(::pwrite(game, "EE", 2, 0), 2);
    const Outcome o = run({"restore", path_, "1"});
    ASSERT_EQ(::pwrite(game, "LL", 2, 4), 2);
    ::close(game);

    EXPECT_EQ(o.status, 0) << o.err;
    EXPECT_EQ(rmtest::readFile(path_), copy.bytes);
    Bytes kept = old;
    kept[0] = kept[1] = 'E';
    kept[4] = kept[5] = 'L';
    EXPECT_EQ(rmtest::readFile(rmtest::copyOf(path_, "2")), kept);
}

// strace running the companion with the given system calls delayed or refused; nothing
// where strace is not installed (scripts/install-deps.sh --test installs it).
std::optional<std::vector<std::string>> underStrace(const std::vector<std::string>& injections) {
    if (std::system("strace -V >/dev/null 2>&1") != 0) return std::nullopt;
    // The leak checker cannot run under a tracer (it ends the process instead): the
    // sanitizer build's other checks stay on.
    const char* asan = std::getenv("ASAN_OPTIONS");
    std::vector<std::string> command = {
        "env",
        std::string("ASAN_OPTIONS=") + (asan != nullptr && *asan != '\0' ? std::string(asan) + ":" : "") +
            "detect_leaks=0",
        "strace", "-f", "-qq", "-o", "/dev/null"};
    for (const std::string& injection : injections) {
        command.push_back("-e");
        command.push_back("inject=" + injection);
    }
    return command;
}

// Each system call that may put the restored file in the team file's place, held 0.2 s
// before it starts, as a preempted process would be.
const std::string kSwitchDelayed = "rename,renameat,renameat2:delay_enter=200000";

class GameSavingDuringRestore : public HostileProcessTest {
  protected:
    struct Round {
        Outcome outcome;
        Bytes teamFile;
        std::map<std::string, Bytes> copies;
    };
    // One restore of copy 1 over `old`, run by `wrapper`; the moment a copy's name
    // `trigger` first appears in the folder, the game renames its save `save` over the
    // team file, as a game saving by write-and-rename does.
    Round race(const std::vector<std::string>& wrapper, const Bytes& old, const Bytes& restored,
               const Bytes& save, const std::string& trigger, int triggerCount = 1) {
        clearAllBut({});
        rmtest::writeFile(path_, old);
        rmtest::writeFile(rmtest::copyOf(path_, "1"), restored);
        const std::string next = dir_.file("game save.tmp");
        rmtest::writeFile(next, save);

        const int watch = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        EXPECT_GE(watch, 0);
        ::inotify_add_watch(watch, dir_.path().c_str(), IN_CREATE | IN_MOVED_TO);
        const pid_t pid = clitest::start({"restore", path_, "1"}, dir_.path(),
                                         clitest::Output::kFile, 0, wrapper);
        alignas(inotify_event) char events[64 * 1024];
        int seen = 0;
        for (;;) {
            pollfd ready{watch, POLLIN, 0};
            ::poll(&ready, 1, 2);
            for (ssize_t n; (n = ::read(watch, events, sizeof events)) > 0;) {
                for (ssize_t at = 0; at < n;) {
                    const auto* e = reinterpret_cast<const inotify_event*>(events + at);
                    at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
                    if (e->len > 0 && trigger == e->name && ++seen == triggerCount) {
                        ::rename(next.c_str(), path_.c_str());
                    }
                }
            }
            siginfo_t exited{};
            ::waitid(P_PID, static_cast<id_t>(pid), &exited, WEXITED | WNOHANG | WNOWAIT);
            if (exited.si_pid == pid) break;
        }
        ::close(watch);
        Round round;
        round.outcome = clitest::finish(pid, dir_.path());
        EXPECT_GE(seen, triggerCount) << trigger << " never appeared; " << round.outcome.err;
        round.teamFile = rmtest::readFile(path_);
        round.copies = copies();
        return round;
    }

    Bytes version(const std::string& name) const {
        rmtest::TeamFile f = clitest::sampleFile();
        f.setName(0, 0, name);
        return f.bytes;
    }
};

// The game saves by renaming over the team file the moment the restore names its new
// copy, just before the switch. Whatever stands at the path at the switch is what is kept:
// the save is in the copy the restore keeps, or, where it lands after the switch, it is the
// team file; never lost. With the switch delayed it lands before the switch, every time.
TEST_F(GameSavingDuringRestore, SaveRenamedOverTheFileIsKept) {
    struct Case {
        const char* name;
        std::vector<std::string> injections;  // under strace unless empty
        int rounds;
    };
    const Case cases[] = {
        {"as it comes", {}, 30},
        {"the switch delayed", {kSwitchDelayed}, 4},
    };
    const Bytes old = version("Old");
    const Bytes restored = version("Restored");
    const std::string kept = "WG.WWP.~2~";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> wrapper;
        if (!c.injections.empty()) {
            const auto strace = underStrace(c.injections);
            if (!strace) {
                std::cout << "strace is not installed: " << c.name << " is not tried\n";
                continue;
            }
            wrapper = *strace;
        }
        int inCopy = 0;
        for (int round = 1; round <= c.rounds; ++round) {
            SCOPED_TRACE("round " + std::to_string(round));
            const Bytes save = version("Game save " + std::to_string(round));
            const Round r = race(wrapper, old, restored, save, kept);
            ASSERT_EQ(r.outcome.status, 0) << r.outcome.err;
            ASSERT_TRUE(r.copies.contains(kept));
            const bool saveInCopy = r.copies.at(kept) == save;
            if (saveInCopy) ++inCopy;
            if (saveInCopy) {
                EXPECT_EQ(r.teamFile, restored);
            } else {
                EXPECT_EQ(r.teamFile, save) << "the game's save is lost";
                EXPECT_EQ(r.copies.at(kept), old);
            }
            if (!c.injections.empty()) {
                EXPECT_TRUE(saveInCopy) << "the save landed after the switch";
            }
        }
        std::cout << c.name << ": the game's save in the kept copy in " << inCopy << " of "
                  << c.rounds << ", else the team file\n";
    }
}

// Where the file system cannot swap two names in one step (renameat2's flags refused here),
// the file at the path gets the copy's name as a second name, and then the restored file
// is renamed over the path. A save the game renames over the file between the two (the
// link held 0.2 s) is not the kept copy: the restore sees it, keeps it in a copy of its
// own and says where.
TEST_F(GameSavingDuringRestore, WithoutASwapASaveBetweenTheStepsIsKeptAsideAndSaid) {
    // The third link is the one of the file at the path: the first two stand in for the
    // renames that take no replacing, the copy's name given and taken back.
    const auto strace = underStrace({"renameat2:error=EINVAL", "link:delay_exit=200000:when=3"});
    if (!strace) GTEST_SKIP() << "strace is not installed";
    const Bytes old = version("Old");
    const Bytes restored = version("Restored");
    const Bytes save = version("Game save");
    const Round r = race(*strace, old, restored, save, "WG.WWP.~2~", 2);
    ASSERT_EQ(r.outcome.status, 0) << r.outcome.err;
    EXPECT_EQ(r.teamFile, restored);
    ASSERT_TRUE(r.copies.contains("WG.WWP.~2~"));
    ASSERT_TRUE(r.copies.contains("WG.WWP.~3~")) << "the game's save is lost";
    EXPECT_EQ(r.copies.at("WG.WWP.~2~"), old);
    EXPECT_EQ(r.copies.at("WG.WWP.~3~"), save);
    EXPECT_EQ(r.outcome.err, "Another program saved " + path_ +
                                 " during the restore: what it saved is in " +
                                 rmtest::copyOf(path_, "3") + ", not in " +
                                 rmtest::copyOf(path_, "2") + ".\n");
}

// A copy rewritten again and again while restore reads it (cut to nothing, then written
// in two parts, the first stopping inside the team's marker): restore puts back the whole
// copy or nothing, and a round that puts back nothing says why.
TEST_F(HostileProcessTest, RestoreOfACopyBeingRewrittenPutsBackAllOrNothing) {
    rmtest::TeamFile copyFile;
    copyFile.add(rmtest::pattern(std::size_t{3} << 20, 3)).addMarker().add(rmtest::pattern(rmtest::kRecordBytes, 4));
    const Bytes copy = copyFile.bytes;
    const std::size_t cut = copyFile.positions.front() - 10;  // half the marker
    const Bytes old = largeTeamFile(5);
    const std::string copyPath = rmtest::copyOf(path_, "1");
    rmtest::writeFile(copyPath, copy);

    Helper rewriter([&](long i) {
        const int fd = ::open(copyPath.c_str(), O_WRONLY | O_TRUNC);
        if (fd < 0) return;
        [[maybe_unused]] ssize_t n = ::write(fd, copy.data(), cut);
        n = ::write(fd, copy.data() + cut, copy.size() - cut);
        ::close(fd);
        // Whole for longer than a restore takes every third time, so some restores find it so.
        if (i % 3 == 0) std::this_thread::sleep_for(std::chrono::milliseconds(150));
    });
    constexpr int kRounds = 30;
    int restored = 0;
    for (int round = 1; round <= kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        clearAllBut({"WG.WWP.~1~"});
        rmtest::writeFile(path_, old);
        const Outcome o = run({"restore", path_, "1"});
        const Bytes now = rmtest::readFile(path_);
        if (o.status == 0) {
            ASSERT_EQ(now.size(), copy.size()) << "restored, but not the whole copy";
            ASSERT_TRUE(now == copy) << "restored, but not the copy's bytes";
            ++restored;
        } else {
            ASSERT_TRUE(now == old) << "refused, yet changed the file to " << now.size() << " bytes";
            EXPECT_NE(o.err.find(copyPath), std::string::npos) << "a refusal that names no copy: " << o.err;
        }
    }
    rewriter.stop();
    std::cout << "restored " << restored << " of " << kRounds << '\n';
}

// A link planted among the copies, leading to a file of the user's that is no copy: no
// restore puts its target's bytes into the team file, and `backups` does not list it.
TEST_F(HostileProcessTest, ALinkAmongTheCopiesIsNeitherRestoredNorListed) {
    rmtest::TempDir elsewhere;
    const std::string secret = elsewhere.file("secret");
    rmtest::TeamFile secretFile = clitest::sampleFile();
    secretFile.setName(0, 0, "SECRET-7e3a");  // a team file, so only its being a link refuses it
    rmtest::writeFile(secret, secretFile.bytes);
    ASSERT_EQ(::chmod(secret.c_str(), 0600), 0);

    struct Case {
        const char* name;
        std::string target;
        bool force;
    };
    const Case cases[] = {
        {"a private team file", secret, false},
        {"a private team file, forced", secret, true},
        {"a system file, forced", "/etc/hostname", true},
    };
    const Bytes old = clitest::sampleFile().bytes;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (!rmtest::exists(c.target)) continue;
        clearAllBut({});
        rmtest::writeFile(path_, old);
        rmtest::writeFile(rmtest::copyOf(path_, "1"), old);
        ASSERT_EQ(::symlink(c.target.c_str(), rmtest::copyOf(path_, "2").c_str()), 0);

        std::vector<std::string> args = {"restore", path_, "2"};
        if (c.force) args.push_back("--force");
        const Outcome o = run(args);
        EXPECT_NE(o.status, 0) << o.out;
        EXPECT_EQ(rmtest::readFile(path_), old);
        const Outcome listed = run({"backups", path_});
        EXPECT_EQ(listed.status, 0) << listed.err;
        EXPECT_NE(listed.out.find(".~1~"), std::string::npos) << listed.out;
        EXPECT_EQ(listed.out.find(".~2~"), std::string::npos) << listed.out;
    }
}

}  // namespace
