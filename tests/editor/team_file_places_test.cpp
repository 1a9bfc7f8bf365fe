// The open dialog's places: found beside the window without making it wait, and where
// the dialog starts.
#include <gtest/gtest.h>

#include <cctype>
#include <chrono>
#include <future>
#include <memory>
#include <stdexcept>
#include <stop_token>
#include <string>
#include <vector>

#include "editor/team_file_places.h"

namespace {

using teamfile::paths::PathStyle;
using Folders = std::vector<std::string>;

// The search blocks on the promise, so folders is asked while it still runs. It answers empty
// rather than waiting, and after waitForSearch it gives what the search returned.
TEST(TeamFilePlacesTest, NoneUntilTheSearchEndsThenWhatItFound) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    editor::TeamFilePlaces places([released](std::stop_token) {
        released.wait();
        return teamfile::TeamFilesFound{.folders = {"/home/ann/.wine/drive_c/Game"}};
    });
    EXPECT_TRUE(places.folders().empty());  // asked while the search still runs
    release.set_value();
    places.waitForSearch();
    EXPECT_EQ(places.folders(), Folders{"/home/ann/.wine/drive_c/Game"});
    EXPECT_EQ(places.folders(), Folders{"/home/ann/.wine/drive_c/Game"});  // kept once taken
}

// A search that throws counts as finding nothing: waitForSearch returns, and folders is empty.
TEST(TeamFilePlacesTest, AFailedSearchFindsNothing) {
    editor::TeamFilePlaces places(
        [](std::stop_token) -> teamfile::TeamFilesFound { throw std::runtime_error("unreadable"); });
    places.waitForSearch();
    EXPECT_TRUE(places.folders().empty());
}

// A search held up, as by a network mount that no longer answers: the window closes at
// once, and the search is told it may stop.
TEST(TeamFilePlacesTest, ClosingAsksTheSearchToStopWithoutWaitingForIt) {
    // The promises are shared with the search so they stay alive if it is still running after this
    // test's locals are gone, since closing does not wait for it.
    auto release = std::make_shared<std::promise<void>>();
    std::shared_future<void> released = release->get_future().share();
    auto stopSeen = std::make_shared<std::promise<bool>>();
    std::future<bool> seen = stopSeen->get_future();
    // The places are built and destroyed on another thread, so a destructor that waited for the
    // blocked search shows here as a timeout instead of hanging the test.
    auto closed = std::async(std::launch::async, [&] {
        editor::TeamFilePlaces places([released, stopSeen](std::stop_token stop) {
            released.wait();
            stopSeen->set_value(stop.stop_requested());
            return teamfile::TeamFilesFound{};
        });
    });
    // Five seconds is only a bound: a close that waited for the search could not end before the
    // release below, so it would still not be ready then.
    const bool closedAtOnce = closed.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
    release->set_value();  // either way, let the search end
    // Waiting here keeps the test from returning while that thread still refers to this frame's
    // futures.
    closed.wait();
    EXPECT_TRUE(closedAtOnce) << "the close waited for the search";
    // The search reads its stop token only after the release, so this tells whether destroying the
    // places requested a stop.
    EXPECT_TRUE(seen.get()) << "the search was not asked to stop";
}

// Each entry as "CAPTION -> PATH", or "CAPTION (disabled)" for one that opens nothing.
std::vector<std::string> shown(const std::vector<editor::FoundFileEntry>& entries) {
    std::vector<std::string> lines;
    for (const auto& entry : entries) {
        // The path is shown only when the entry has one; an entry without one is shown as
        // disabled.
        lines.push_back(entry.caption + (entry.path ? " -> " + *entry.path : " (disabled)"));
    }
    return lines;
}

TEST(FoundFilesMenu, SaysTheSearchRunsThenListsEachFileByItsPlace) {
    std::promise<void> release;
    std::shared_future<void> released = release.get_future().share();
    editor::TeamFilePlaces places([released](std::stop_token) {
        released.wait();
        return teamfile::TeamFilesFound{
            .files = {"/h/.wine/drive_c/G/WG.WWP", "/s/steamapps/common/G/WG.WWP",
                      "/s/steamapps/common/G/Data/WG.WWP", "C:\\x\\WG.WWP"},
            .places = {"Wine: ~/.wine", "Steam: common/G", "Steam: common/G", "~/C:\\x"},
            .folders = {}};
    });
    using Lines = std::vector<std::string>;
    // Before the search ends, the menu is a single disabled "Still searching..." entry.
    EXPECT_EQ(shown(editor::foundFilesMenu(&places, PathStyle::kPosix)),
              Lines{"Still searching... (disabled)"});
    release.set_value();
    places.waitForSearch();
    // Two files in one game's folder are told apart by their folders; on POSIX a
    // backslash is part of a name.
    EXPECT_EQ(shown(editor::foundFilesMenu(&places, PathStyle::kPosix)),
              (Lines{"Wine: ~/.wine -> /h/.wine/drive_c/G/WG.WWP",
                     "Steam: common/G - /s/steamapps/common/G -> /s/steamapps/common/G/WG.WWP",
                     "Steam: common/G - /s/steamapps/common/G/Data -> "
                     "/s/steamapps/common/G/Data/WG.WWP",
                     "~/C:\\x -> C:\\x\\WG.WWP"}));
}

// An empty result and a null places pointer both give one disabled "None found" entry.
TEST(FoundFilesMenu, SaysSoWhenNoneWasFound) {
    using Lines = std::vector<std::string>;
    editor::TeamFilePlaces places([](std::stop_token) { return teamfile::TeamFilesFound{}; });
    places.waitForSearch();
    EXPECT_EQ(shown(editor::foundFilesMenu(&places, PathStyle::kPosix)),
              Lines{"None found (disabled)"});
    EXPECT_EQ(shown(editor::foundFilesMenu(nullptr, PathStyle::kPosix)),
              Lines{"None found (disabled)"});
}

struct StartCase {
    const char* name;
    const char* dialogName;
    Folders found;
    PathStyle style;
    const char* start;
};

// Each case gives the name the dialog has, the folders found, the path style and the start
// expected. A name with a folder or a drive is kept as it is. Only a bare name goes into the first
// folder found, joined with the style's separator, and it stays bare when no folder was found.
const StartCase kStartCases[] = {
    {"the file open now wins", "/srv/games/WG.WWP", {"/home/ann/.wine/drive_c/Game"},
     PathStyle::kPosix, "/srv/games/WG.WWP"},
    {"a bare name goes into the first folder found", "WG.WWP",
     {"/home/ann/.wine/drive_c/Game", "/home/ann/Games/x"}, PathStyle::kPosix,
     "/home/ann/.wine/drive_c/Game/WG.WWP"},
    {"a bare name stays bare when nothing was found", "WG.WWP", {}, PathStyle::kPosix, "WG.WWP"},
    {"Windows folders join with a backslash", "WG.WWP", {"C:\\Games\\Some"}, PathStyle::kWindows,
     "C:\\Games\\Some\\WG.WWP"},
    {"a Windows path with a drive is no bare name", "D:WG.WWP", {"C:\\Games"},
     PathStyle::kWindows, "D:WG.WWP"},
};

class DialogStart : public testing::TestWithParam<StartCase> {};

TEST_P(DialogStart, StartsWhereTheFileIs) {
    const StartCase& c = GetParam();
    EXPECT_EQ(editor::dialogStartName(c.dialogName, c.found, c.style), c.start);
}

// Builds a test name that gtest accepts from a case's description, turning each character that is
// not a letter or digit into an underscore. For example, "the file open now wins" becomes
// "the_file_open_now_wins". The cast to unsigned char keeps isalnum defined for bytes above 127.
std::string caseName(const char* text) {
    std::string name;
    for (const char* p = text; *p != '\0'; ++p) {
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(All, DialogStart, testing::ValuesIn(kStartCases),
                         [](const auto& info) { return caseName(info.param.name); });

struct HiddenCase {
    const char* name;
    const char* path;
    PathStyle style;
    bool hidden;
};

// A path counts as hidden when one of its folders, not the file itself, starts with a dot; "." and
// ".." do not count. Which characters separate folders follows the path style, so a backslash
// separates only on Windows.
const HiddenCase kHiddenCases[] = {
    {"a Wine prefix", "/home/ann/.wine/drive_c/Game/WG.WWP", PathStyle::kPosix, true},
    {"a Proton prefix below a hidden Steam", "/home/ann/.steam/steam/steamapps/compatdata/1/pfx/WG.WWP",
     PathStyle::kPosix, true},
    {"plain folders", "/home/ann/Games/Game/WG.WWP", PathStyle::kPosix, false},
    {"a hidden file in a plain folder", "/home/ann/Games/.WG.WWP", PathStyle::kPosix, false},
    {"dot and dot-dot name no hidden folder", "/home/ann/./Games/../x/WG.WWP", PathStyle::kPosix,
     false},
    {"a bare name", "WG.WWP", PathStyle::kPosix, false},
    {"a backslash is a character on POSIX", "/srv/a\\.b/WG.WWP", PathStyle::kPosix, false},
    {"a backslash separates on Windows", "C:\\x\\.wine\\WG.WWP", PathStyle::kWindows, true},
};

class HiddenFolder : public testing::TestWithParam<HiddenCase> {};

TEST_P(HiddenFolder, SeenInEveryFolderOfThePath) {
    const HiddenCase& c = GetParam();
    EXPECT_EQ(editor::insideHiddenFolder(c.path, c.style), c.hidden);
}

INSTANTIATE_TEST_SUITE_P(All, HiddenFolder, testing::ValuesIn(kHiddenCases),
                         [](const auto& info) { return caseName(info.param.name); });

}  // namespace
