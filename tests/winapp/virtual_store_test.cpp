// A game under Program Files that Windows redirects to its per-user copy: the window opens
// that copy and says so, making it where the player may not write the file, and asks about
// typed changes first (the rule itself is tested with the core's Windows part).
#include "teamfile/win32/virtual_store.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "teamfile/win32/wide_text.h"
#include "win_window_fixture.h"

namespace {

using teamfile::win32::wideFromUtf8;

// A team file with one listed team named `name`, whose counters a save takes.
rmtest::Bytes teamFileNamed(const std::string& name) {
    rmtest::TeamFile file;
    for (int t = 0; t < 2; ++t) file.add(rmtest::pattern(30, 2)).addMarker().add(rmtest::pattern(rmtest::kRecordBytes, 3));
    file.setName(0, 0, name);
    for (const teamfile::Counter c : teamfile::kCountersInWindowOrder) file.setCounter(0, c, 1);
    return file.bytes;
}

// Browsed to, named on the command line or dropped under a made-up Program Files: the
// window opens the per-user copy and shows its path, having said once that it does, where
// there is one; the installed file otherwise, and says nothing.
TEST(VirtualStore, WindowOpensThePerUserCopyWhereThereIsOne) {
    rmtest::TempDir dir;
    const std::string programFiles = dir.path() + "\\Program Files";
    const std::string local = dir.path() + "\\Local";
    const rmtest::ScopedEnvironment installedIn("ProgramFiles", programFiles);
    const rmtest::ScopedEnvironment perUser("LOCALAPPDATA", local);
    rmtest::makeFolders(programFiles + "\\Game");
    const std::string installed = programFiles + "\\Game\\WG.WWP";
    rmtest::writeFile(installed, teamFileNamed("Installed"));
    struct WayIn {
        const char* name;
        void (*open)(wwt::Window& w, const std::string& path);
    };
    const WayIn waysIn[] = {
        {"Browse", [](wwt::Window& w, const std::string& path) { w.browse(path); }},
        {"the command line or a drop",
         [](wwt::Window& w, const std::string& path) { w.form.openFile(wideFromUtf8(path)); }},
    };

    for (const WayIn& way : waysIn) {
        wwt::Window w;
        way.open(w, installed);
        EXPECT_EQ(w.teamList(), std::vector<std::string>{"Installed"}) << way.name;
        EXPECT_EQ(w.path(), installed) << way.name;
        EXPECT_EQ(w.dialogs.shown, std::vector<std::string>{}) << way.name;
    }

    const std::string store = local + "\\VirtualStore" + installed.substr(2);
    rmtest::makeFolders(local + "\\VirtualStore" + programFiles.substr(2) + "\\Game");
    rmtest::writeFile(store, teamFileNamed("Played"));
    for (const WayIn& way : waysIn) {
        wwt::Window w;
        way.open(w, installed);
        EXPECT_EQ(w.teamList(), std::vector<std::string>{"Played"}) << way.name;
        EXPECT_EQ(w.path(), store) << way.name;
        EXPECT_EQ(w.dialogs.shown,
                  std::vector<std::string>{
                      "information: Using the per-user copy " + store + " in place of " +
                      installed + ": the game reads and writes that one. A game run as "
                      "administrator reads " + installed + " itself: to edit that one, run "
                      "Rostermill as administrator too."})
            << way.name;
    }
}

// The game installed from disc and never played since: a file the player may not write
// and no per-user copy. Leaving a team with a change typed, the window asks first; on No
// it makes the copy the game would be given, says so and opens it; on Cancel it says and
// makes nothing.
TEST(VirtualStore, WindowMakesThePerUserCopyOfAFileThePlayerMayNotWriteAfterAsking) {
    rmtest::TempDir dir;
    const std::string programFiles = dir.path() + "\\Program Files";
    const std::string local = dir.path() + "\\Local";
    const rmtest::ScopedEnvironment installedIn("ProgramFiles", programFiles);
    const rmtest::ScopedEnvironment perUser("LOCALAPPDATA", local);
    rmtest::makeFolders(programFiles + "\\Game");
    const std::string installed = programFiles + "\\Game\\WG.WWP";
    rmtest::writeFile(installed, teamFileNamed("Installed"));
    rmtest::makeReadOnly(installed);
    const std::string loaded = dir.path() + "\\WG.WWP";
    rmtest::writeFile(loaded, teamFileNamed("Loaded"));
    const std::string store = local + "\\VirtualStore" + installed.substr(2);
    const std::string question = "question: Save the changes to Loaded?";
    struct WayIn {
        const char* name;
        void (*open)(wwt::Window& w, const std::string& path);
    };
    const WayIn waysIn[] = {
        {"Browse", [](wwt::Window& w, const std::string& path) { w.browse(path); }},
        {"the command line or a drop",
         [](wwt::Window& w, const std::string& path) { w.form.openFile(wideFromUtf8(path)); }},
    };

    for (const WayIn& way : waysIn) {
        SCOPED_TRACE(way.name);
        rmtest::removeFile(store);
        wwt::Window w;
        w.browse(loaded);
        w.chooseTeam(0);
        w.type(editor::counterBox(0), "7");
        w.answerNextQuestion(editor::Answer::Cancel);
        way.open(w, installed);
        EXPECT_EQ(w.dialogs.shown, std::vector<std::string>{question});
        EXPECT_EQ(w.path(), loaded);
        EXPECT_FALSE(rmtest::exists(store));

        w.answerNextQuestion(editor::Answer::No);
        way.open(w, installed);
        EXPECT_EQ(w.dialogs.shown,
                  (std::vector<std::string>{
                      question, question,
                      "information: Using the per-user copy " + store + ", made now, in place of " +
                          installed + ", which you may not write: the game reads and writes that "
                          "one. A game run as administrator reads " + installed + " itself: to "
                          "edit that one, run Rostermill as administrator too."}));
        EXPECT_EQ(w.teamList(), std::vector<std::string>{"Installed"});
        EXPECT_EQ(w.path(), store);
        EXPECT_EQ(rmtest::readFile(store), teamFileNamed("Installed"));
        EXPECT_EQ(rmtest::readFile(loaded), teamFileNamed("Loaded"));

        // The copy is the file open: a save goes into it, and the installed file stays.
        w.chooseTeam(0);
        w.type(editor::counterBox(0), "7");
        w.save();
        EXPECT_EQ(w.dialogs.shown.back(), "information: Team saved!");
        EXPECT_NE(rmtest::readFile(store), teamFileNamed("Installed"));
        EXPECT_EQ(rmtest::readFile(installed), teamFileNamed("Installed"));
    }
}

// A per-user copy there is said after the question too, so that a Cancel says nothing.
TEST(VirtualStore, WindowSaysThePerUserCopyAfterTheQuestion) {
    rmtest::TempDir dir;
    const std::string programFiles = dir.path() + "\\Program Files";
    const std::string local = dir.path() + "\\Local";
    const rmtest::ScopedEnvironment installedIn("ProgramFiles", programFiles);
    const rmtest::ScopedEnvironment perUser("LOCALAPPDATA", local);
    rmtest::makeFolders(programFiles + "\\Game");
    const std::string installed = programFiles + "\\Game\\WG.WWP";
    rmtest::writeFile(installed, teamFileNamed("Installed"));
    const std::string store = local + "\\VirtualStore" + installed.substr(2);
    rmtest::makeFolders(local + "\\VirtualStore" + programFiles.substr(2) + "\\Game");
    rmtest::writeFile(store, teamFileNamed("Played"));
    const std::string loaded = dir.path() + "\\WG.WWP";
    rmtest::writeFile(loaded, teamFileNamed("Loaded"));

    wwt::Window w;
    w.browse(loaded);
    w.chooseTeam(0);
    w.type(editor::counterBox(0), "7");
    w.answerNextQuestion(editor::Answer::Cancel);
    w.form.openFile(wideFromUtf8(installed));
    EXPECT_EQ(w.dialogs.shown, std::vector<std::string>{"question: Save the changes to Loaded?"});
    EXPECT_EQ(w.path(), loaded);
}

}  // namespace
