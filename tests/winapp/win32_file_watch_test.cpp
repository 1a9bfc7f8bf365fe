// The watch on the team file: its reports reach the editor once a burst of them has
// settled, it is stopped before the window goes, and the system's watch, on a thread of
// its own, sees a game's write whether it replaces the file by a rename or writes into it.
#include <windows.h>

#include <gtest/gtest.h>

#include <chrono>
#include <functional>

#include "editor/editor.h"
#include "faces/team_files.h"
#include "teamfile/win32/wide_text.h"
#include "win_window_fixture.h"

namespace {

using teamfile::Counter;

// The window's messages handled until `done`, or until `within` has passed: false then.
bool pumpUntil(wwt::Window& w, const std::function<bool()>& done,
               std::chrono::milliseconds within = std::chrono::seconds(10)) {
    const auto until = std::chrono::steady_clock::now() + within;
    while (!done()) {
        if (std::chrono::steady_clock::now() > until) return false;
        wwt::pump(&w.form);
        Sleep(10);
    }
    return true;
}

// Two sample teams, team 1's games played as a game's save after a match leaves them.
rmtest::TeamFile gamesPlayed(std::uint32_t played) {
    rmtest::TeamFile file = faces::teamFile({faces::sampleTeam(1), faces::sampleTeam(2)});
    file.setCounter(0, Counter::MatchPlayed, played);
    return file;
}

std::string browsedAndChosen(wwt::Window& w, const rmtest::TempDir& dir) {
    const std::string path = faces::inFolder(dir.path(), "WG.WWP");
    rmtest::writeFile(path, gamesPlayed(101).bytes);
    w.browse(path);
    w.chooseTeam(0);
    return path;
}

}  // namespace

// Every scan gives the watch the file's path; reports in a burst make one look at the
// file, after the burst; a file that holds what was scanned changes nothing; the watch is
// stopped when the window goes.
TEST(WinWindow, FileChangesSettleIntoOneLook) {
    rmtest::TempDir dir;
    wwt::Window w;
    const std::string path = browsedAndChosen(w, dir);
    ASSERT_EQ(w.watch->watched, std::vector<std::string>{path});
    const int opens = w.file->calls(rmtest::FaultyFile::kOpen);

    for (int i = 0; i < 5; ++i) w.watch->report();
    wwt::pump(&w.form);
    EXPECT_EQ(w.file->calls(rmtest::FaultyFile::kOpen), opens);  // not before it settled
    EXPECT_TRUE(pumpUntil(w, [&] { return w.file->calls(rmtest::FaultyFile::kOpen) > opens; }));
    const auto never = [] { return false; };
    pumpUntil(w, never, 3 * editor::kFileChangeSettles);  // no second look
    EXPECT_EQ(w.file->calls(rmtest::FaultyFile::kOpen), opens + 1);
    EXPECT_TRUE(w.dialogs.shown.empty());

    EXPECT_FALSE(w.watch->stopped);
    DestroyWindow(w.form.handle());
    EXPECT_TRUE(w.watch->stopped);
}

// The system's watch, the game's two ways of saving: a new file renamed over the old one,
// then a write into the file itself.
TEST(WinWindow, SystemWatchSeesTheGameWrites) {
    rmtest::TempDir dir;
    wwt::Window w(std::make_unique<winapp::FolderChangeWatch>());
    const std::string path = browsedAndChosen(w, dir);
    const HWND played = w.box(faces::box(Counter::MatchPlayed));
    ASSERT_EQ(w.text(played), L"101");

    const std::string saved = faces::inFolder(dir.path(), "WG.WWP.new");
    rmtest::writeFile(saved, gamesPlayed(99).bytes);
    ASSERT_TRUE(MoveFileExW(teamfile::win32::widePath(saved).c_str(),
                            teamfile::win32::widePath(path).c_str(), MOVEFILE_REPLACE_EXISTING));
    EXPECT_TRUE(pumpUntil(w, [&] { return w.text(played) == L"99"; })) << "after the rename";

    rmtest::writeFile(path, gamesPlayed(100).bytes);
    EXPECT_TRUE(pumpUntil(w, [&] { return w.text(played) == L"100"; })) << "after the write";
    EXPECT_TRUE(w.dialogs.shown.empty());
}
