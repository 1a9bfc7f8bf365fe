// `set` and `restore` against a game that writes the team file while they are under way:
// the exit status says whether the file holds part of what they wrote.
#include "cli/cli.h"

#include <gtest/gtest.h>

#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "sample_file.h"
#include "support/system_file.h"
#include "support/test_support.h"

namespace {

using rmtest::Bytes;
using rmtest::FaultyFile;

// Before the first field nothing of the save is in the file: refused, status 1. After a
// field part of it is: failed, status 2, and the message says what stays written.
TEST(SetWhileTheGameWrites, EndsRefusedOrFailedByWhetherTheFileWasWritten) {
    rmtest::TempDir folder;
    const std::string path = folder.file("WG.WWP");
    const std::string copy = path + ".~1~";
    const auto append = [&] {
        Bytes now = rmtest::readFile(path);
        now.push_back(0x42);
        rmtest::writeFile(path, now);
    };
    const auto shift = [&] {
        Bytes now = rmtest::readFile(path);
        now.insert(now.begin(), 0x01);
        rmtest::writeFile(path, now);
    };
    const std::string changed = "rostermill-cli: " + path +
                                ": The team file changed while the team was being saved, after "
                                "these changes were written into it: name. The other changes "
                                "were not written";
    Bytes nameThenShifted = [] {
        rmtest::TeamFile f = clitest::sampleFile();
        f.setName(0, 0, "Zed");
        f.bytes.insert(f.bytes.begin(), 0x01);
        return f.bytes;
    }();
    Bytes appendedThrice = clitest::sampleFile().bytes;
    appendedThrice.insert(appendedThrice.end(), 3, 0x42);

    struct Case {
        const char* name;
        std::vector<std::string> options;
        std::function<void(FaultyFile&)> game;
        int status;
        std::string err;
        Bytes after;
    };
    const Case cases[] = {
        {"each time the file is copied",
         {},
         // Every opening once a copy is there: the save's own after each of its copies.
         [&](FaultyFile& f) {
             f.beforeOpensFrom(1, [&] {
                 if (rmtest::exists(copy)) append();
             });
         },
         1, "rostermill-cli: The team file has changed since it was scanned!\n", appendedThrice},
        {"after the first field", {}, [&](FaultyFile& f) { f.afterWrite(1, shift); }, 2,
         changed + ". " + copy + " holds the file as it was before the save.\n", nameThenShifted},
        {"after the first field, without a copy", {"--no-backup"},
         [&](FaultyFile& f) { f.afterWrite(1, shift); }, 2, changed + ".\n", nameThenShifted},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rmtest::writeFile(path, clitest::sampleFile().bytes);
        for (const auto& old : {copy, path + ".~2~", path + ".~3~"}) rmtest::removeFile(old);
        rmtest::SystemFile real;
        FaultyFile file(real);
        c.game(file);
        rmtest::SystemGuards guards;
        std::vector<std::string> args = {"set", path, "1", "--name", "Zed", "--played", "99"};
        args.insert(args.end(), c.options.begin(), c.options.end());
        std::ostringstream out, err;
        EXPECT_EQ(cli::run(args, out, err, file, guards), c.status);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(err.str(), c.err);
        EXPECT_EQ(rmtest::readFile(path), c.after);
        EXPECT_FALSE(real.isOpen());
    }
}

// A restore in place (the file has a second name) that finds the file changed after each
// of its copies writes nothing: refused, status 1, as a save before its first field.
TEST(RestoreWhileTheGameWrites, EndsRefusedWhenNothingWasWritten) {
    rmtest::TempDir folder;
    const std::string path = folder.file("WG.WWP");
    const Bytes before = clitest::sampleFile().bytes;
    rmtest::writeFile(path + ".~1~", before);
    Bytes now = before;
    now.push_back(0x42);
    rmtest::writeFile(path, now);
    rmtest::linkFile(path, folder.file("second name"));
    rmtest::SystemFile real;
    FaultyFile file(real);
    // The first opening checks the file; each after it follows one of the restore's copies.
    file.beforeOpensFrom(2, [&] {
        now.push_back(0x43);
        rmtest::writeFile(path, now);
    });
    rmtest::SystemGuards guards;
    std::ostringstream out, err;
    EXPECT_EQ(cli::run({"restore", path, "1"}, out, err, file, guards), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(),
              "rostermill-cli: The team file changed while the restore was copying it; nothing "
              "was restored. Try again when the game has finished saving.\n");
    EXPECT_EQ(rmtest::readFile(path), now);
    EXPECT_FALSE(real.isOpen());
}

}  // namespace
