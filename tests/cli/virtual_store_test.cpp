// A team file named under Program Files that Windows redirects to its per-user copy: every
// command that takes a team file works on that copy, the one the game reads and writes,
// and says so once.
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "companion_run.h"
#include "sample_file.h"
#include "support/test_support.h"

namespace {

class PerUserCopyTest : public clitest::CompanionRun {
  protected:
    void SetUp() override {
        rmtest::makeFolders(programFiles_ + "\\Game");
        rmtest::makeFolders(copy_.substr(0, copy_.rfind('\\')));
        rmtest::TeamFile installed = clitest::sampleFile();
        installed.setName(0, 0, "Installed");
        installedBytes_ = installed.bytes;
        rmtest::writeFile(installed_, installedBytes_);
        rmtest::writeFile(copy_, copyBytes_);
    }

    const std::string programFiles_ = dir_.path() + "\\Program Files";
    const std::string local_ = dir_.path() + "\\Local";
    const rmtest::ScopedEnvironment programFilesVariable_{"ProgramFiles", programFiles_};
    const rmtest::ScopedEnvironment localVariable_{"LOCALAPPDATA", local_};
    const std::string installed_ = programFiles_ + "\\Game\\WG.WWP";
    // Where Windows keeps it: the path below VirtualStore, its drive left out.
    const std::string copy_ = local_ + "\\VirtualStore" + installed_.substr(2);
    const rmtest::Bytes copyBytes_ = clitest::sampleFile().bytes;
    rmtest::Bytes installedBytes_;
    const std::string administrator_ = " A game run as administrator reads " + installed_ +
                                       " itself: to edit that one, run Rostermill as "
                                       "administrator too.\n";
    const std::string note_ = "rostermill-cli: Using the per-user copy " + copy_ + " in place of " +
                              installed_ + ": the game reads and writes that one." +
                              administrator_;
};

TEST_F(PerUserCopyTest, EveryCommandWorksOnThePerUserCopyAndSaysSoOnce) {
    struct Case {
        const char* name;
        std::vector<std::string> args;  // "INSTALLED" stands for the file under Program Files
        int status;
        std::string outStart;  // how its output starts
        bool writes = false;   // it changes the copy
    };
    const Case cases[] = {
        {"list", {"list", "INSTALLED"}, 0, "1\t"},
        {"show", {"show", "INSTALLED", "1"}, 0, "name\tRed\n"},
        {"set", {"set", "INSTALLED", "1", "--played", "77"}, 0, "Team saved!\n", true},
        {"backups", {"backups", "INSTALLED"}, 0, "1\t"},
        {"diff with the copy set made", {"diff", "INSTALLED"}, 1, "old\t" + copy_ + ".~1~\n"},
        {"restore", {"restore", "INSTALLED"}, 0, "Restored " + copy_ + ".~1~", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<std::string> args = c.args;
        for (std::string& a : args) {
            if (a == "INSTALLED") a = installed_;
        }
        const rmtest::Bytes before = rmtest::readFile(copy_);
        EXPECT_EQ(run(args), c.status) << err_;
        EXPECT_EQ(out_.substr(0, c.outStart.size()), c.outStart) << out_;
        EXPECT_EQ(err_, note_);
        EXPECT_EQ(rmtest::readFile(installed_), installedBytes_);
        EXPECT_EQ(rmtest::readFile(copy_) != before, c.writes);
        EXPECT_FALSE(rmtest::exists(installed_ + ".~1~"));
    }
    EXPECT_EQ(rmtest::readFile(copy_), copyBytes_);  // set, then restored
}

// Compared with another file under Program Files, that side is its per-user copy too.
TEST_F(PerUserCopyTest, DiffTakesThePerUserCopyOfEitherSide) {
    const std::string other = dir_.path() + "\\other.wwp";
    rmtest::writeFile(other, installedBytes_);
    EXPECT_EQ(run({"diff", other, installed_}), 1);
    EXPECT_EQ(err_, note_);
    EXPECT_NE(out_.find("old\t" + copy_ + "\nnew\t" + other + "\n"), std::string::npos) << out_;
}

// Without a per-user copy the file named is the file used, and nothing is said.
TEST_F(PerUserCopyTest, WithoutACopyTheNamedFileIsUsedSilently) {
    rmtest::removeFile(copy_);
    EXPECT_EQ(run({"list", installed_}), 0);
    EXPECT_NE(out_.find("\tInstalled\n"), std::string::npos) << out_;
    EXPECT_EQ(err_, "");
}

// `find` over a folder of games on drive C that stands for Program Files: the installed
// file is marked where its per-user copy is the one in use, and the copy is found too.
class FindPerUserCopyTest : public clitest::CompanionRun {};

TEST_F(FindPerUserCopyTest, MarksTheFileWhosePerUserCopyIsInUse) {
    const std::string local = dir_.path() + "\\Local";
    const std::string name =
        "Program Files rostermill " +
        std::to_string(std::chrono::steady_clock::now().time_since_epoch().count());
    const std::string programFiles = "C:\\" + name;
    const rmtest::ScopedEnvironment programFilesVariable{"ProgramFiles", programFiles};
    const rmtest::ScopedEnvironment localVariable{"LOCALAPPDATA", local};
    const std::string installed = programFiles + "\\Game\\WG.WWP";
    const std::string copy = local + "\\VirtualStore\\" + name + "\\Game\\WG.WWP";
    const std::string plain = programFiles + "\\Other\\WG.WWP";
    for (const std::string& path : {installed, copy, plain}) {
        rmtest::makeFolders(path.substr(0, path.rfind('\\')));
        rmtest::writeFile(path, clitest::sampleFile().bytes);
    }
    EXPECT_EQ(run({"find"}), 0);
    rmtest::removeTree(programFiles);
    const std::string& out = out_;
    EXPECT_NE(out.find(installed + "\tC: " + name + "\\Game (per-user copy in use)\n"),
              std::string::npos)
        << out;
    EXPECT_NE(out.find(plain + "\tC: " + name + "\\Other\n"), std::string::npos) << out;
    EXPECT_NE(out.find(copy + "\tVirtualStore: " + name + "\\Game\n"), std::string::npos) << out;
}

// The game installed from disc and never played since: a file the user may not write and
// no per-user copy. A command that only reads works on the file itself, as the game reads
// it; one that writes makes the copy the game would be given, says so, and works on that.
TEST_F(PerUserCopyTest, ACommandThatWritesMakesTheCopyOfAFileTheUserMayNotWrite) {
    rmtest::removeFile(copy_);
    rmtest::makeReadOnly(installed_);
    const std::string made = "rostermill-cli: Using the per-user copy " + copy_ +
                             ", made now, in place of " + installed_ +
                             ", which you may not write: the game reads and writes that one." +
                             administrator_;
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        std::string outStart;  // how its output starts
        std::string err;
        bool copyThere;  // after it
    };
    const Case cases[] = {
        {"list reads the file itself", {"list", installed_}, 0, "1\t", "", false},
        {"show too", {"show", installed_, "1"}, 0, "name\tInstalled\n", "", false},
        {"restore makes the copy, which has no safety copy yet",
         {"restore", installed_},
         1,
         "",
         made + "rostermill-cli: There is no safety copy of this file.\n",
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.args), c.status);
        EXPECT_EQ(out_.substr(0, c.outStart.size()), c.outStart) << out_;
        EXPECT_EQ(err_, c.err);
        EXPECT_EQ(rmtest::exists(copy_), c.copyThere);
        EXPECT_EQ(rmtest::readFile(installed_), installedBytes_);
    }

    rmtest::removeFile(copy_);
    EXPECT_EQ(run({"set", installed_, "1", "--played", "77"}), 0) << err_;
    EXPECT_EQ(out_, "Team saved!\n");
    EXPECT_EQ(err_, made);
    EXPECT_EQ(run({"show", installed_, "1"}), 0);
    EXPECT_NE(out_.find("\nplayed\t77\n"), std::string::npos) << out_;  // the copy, now in use
    EXPECT_EQ(err_, note_);
    EXPECT_EQ(rmtest::readFile(installed_), installedBytes_);
    EXPECT_FALSE(rmtest::exists(installed_ + ".~1~"));
}

}  // namespace
