// A game under Program Files that Windows redirects to its per-user copy: the rule as a
// function of the path and the environment, then the window opening that copy.
#include "virtual_store.h"

#include <windows.h>

#include <gtest/gtest.h>

#include <map>

#include "support/test_support.h"
#include "teamfile/win32/wide_text.h"
#include "win_window_fixture.h"

namespace {

using teamfile::win32::utf8FromWide;
using teamfile::win32::wideFromUtf8;

TEST(VirtualStore, CopyOfAPathUnderTheRedirectedFolders) {
    const std::map<std::wstring, std::wstring> variables = {
        {L"ProgramFiles", L"C:\\Program Files"},
        {L"ProgramFiles(x86)", L"C:\\Program Files (x86)\\"},
        {L"SystemRoot", L"C:\\Windows"},
        {L"LOCALAPPDATA", L"C:\\Users\\Jos\u00e9\\AppData\\Local"},
    };
    const winapp::Environment environment = [&](const wchar_t* name) -> std::optional<std::wstring> {
        const auto found = variables.find(name);
        return found == variables.end() ? std::nullopt : std::optional<std::wstring>(found->second);
    };
    const std::wstring store = L"C:\\Users\\Jos\u00e9\\AppData\\Local\\VirtualStore";
    struct Case {
        const wchar_t* path;
        std::optional<std::wstring> copy;
    };
    const Case cases[] = {
        {L"C:\\Program Files (x86)\\Game\\WG.WWP", store + L"\\Program Files (x86)\\Game\\WG.WWP"},
        {L"c:\\PROGRAM FILES\\game\\wg.wwp", store + L"\\PROGRAM FILES\\game\\wg.wwp"},
        {L"C:\\Windows\\WG.WWP", store + L"\\Windows\\WG.WWP"},
        {L"\\\\?\\C:\\Program Files\\\u00c9quipes\\WG.WWP", store + L"\\Program Files\\\u00c9quipes\\WG.WWP"},
        {L"C:\\Program Files Extra\\WG.WWP", std::nullopt},
        {L"C:\\Program Files", std::nullopt},
        {L"C:\\Games\\WG.WWP", std::nullopt},
        {L"D:\\Program Files\\Game\\WG.WWP", std::nullopt},
        {L"\\\\server\\share\\Program Files\\WG.WWP", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8FromWide(c.path));
        EXPECT_EQ(winapp::virtualStoreCopyOf(c.path, environment), c.copy);
    }
    const winapp::Environment nothing = [](const wchar_t*) { return std::nullopt; };
    EXPECT_EQ(winapp::virtualStoreCopyOf(L"C:\\Program Files\\Game\\WG.WWP", nothing), std::nullopt);
}

// A team file with one listed team named `name`.
rmtest::Bytes teamFileNamed(const std::string& name) {
    rmtest::TeamFile file;
    for (int t = 0; t < 2; ++t) file.add(rmtest::pattern(30, 2)).addMarker().add(rmtest::pattern(rmtest::kRecordBytes, 3));
    file.setName(0, 0, name);
    return file.bytes;
}

// Browsed to under a made-up Program Files, the window opens the per-user copy, and shows
// its path, when there is one; the installed file otherwise.
TEST(VirtualStore, WindowOpensThePerUserCopyWhereThereIsOne) {
    rmtest::TempDir dir;
    const std::string programFiles = dir.path() + "\\Program Files";
    const std::string local = dir.path() + "\\Local";
    const rmtest::ScopedEnvironment installedIn("ProgramFiles", programFiles);
    const rmtest::ScopedEnvironment perUser("LOCALAPPDATA", local);
    rmtest::makeFolders(programFiles + "\\Game");
    const std::string installed = programFiles + "\\Game\\WG.WWP";
    rmtest::writeFile(installed, teamFileNamed("Installed"));

    {
        wwt::Window w;
        w.browse(installed);
        EXPECT_EQ(w.teamList(), std::vector<std::string>{"Installed"});
        EXPECT_EQ(w.path(), installed);
    }

    const std::string store = local + "\\VirtualStore" + installed.substr(2);
    rmtest::makeFolders(local + "\\VirtualStore" + programFiles.substr(2) + "\\Game");
    rmtest::writeFile(store, teamFileNamed("Played"));
    wwt::Window w;
    w.browse(installed);
    EXPECT_EQ(w.teamList(), std::vector<std::string>{"Played"});
    EXPECT_EQ(w.path(), store);
    EXPECT_TRUE(w.dialogs.shown.empty());
}

}  // namespace
