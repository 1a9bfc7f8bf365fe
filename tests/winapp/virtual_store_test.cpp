// A game under Program Files that Windows redirects to its per-user copy: the window opens
// that copy and says so (the rule itself is tested with the core's Windows part).
#include "teamfile/win32/virtual_store.h"

#include <windows.h>

#include <gtest/gtest.h>

#include "support/test_support.h"
#include "teamfile/win32/wide_text.h"
#include "win_window_fixture.h"

namespace {

using teamfile::win32::wideFromUtf8;

// A team file with one listed team named `name`.
rmtest::Bytes teamFileNamed(const std::string& name) {
    rmtest::TeamFile file;
    for (int t = 0; t < 2; ++t) file.add(rmtest::pattern(30, 2)).addMarker().add(rmtest::pattern(rmtest::kRecordBytes, 3));
    file.setName(0, 0, name);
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
                  std::vector<std::string>{"information: Using the per-user copy " + store +
                                           " in place of " + installed +
                                           ": the game reads and writes that one."})
            << way.name;
    }
}

}  // namespace
