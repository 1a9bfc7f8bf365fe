// Where Windows keeps the per-user copy of a file under Program Files or the Windows
// folder, as a function of the path and the environment.
#include "teamfile/win32/virtual_store.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>

#include "teamfile/win32/wide_text.h"

namespace {

using teamfile::win32::Environment;
using teamfile::win32::utf8FromWide;
using teamfile::win32::virtualStoreCopyOf;

TEST(VirtualStore, CopyOfAPathUnderTheRedirectedFolders) {
    const std::map<std::wstring, std::wstring> variables = {
        {L"ProgramFiles", L"C:\\Program Files"},
        {L"ProgramFiles(x86)", L"C:\\Program Files (x86)\\"},
        {L"SystemRoot", L"C:\\Windows"},
        {L"LOCALAPPDATA", L"C:\\Users\\Jos\u00e9\\AppData\\Local"},
    };
    const Environment environment = [&](const wchar_t* name) -> std::optional<std::wstring> {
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
        {L"\\\\?\\C:\\Program Files\\\u00c9quipes\\WG.WWP",
         store + L"\\Program Files\\\u00c9quipes\\WG.WWP"},
        {L"C:\\Program Files Extra\\WG.WWP", std::nullopt},
        {L"C:\\Program Files", std::nullopt},
        {L"C:\\Games\\WG.WWP", std::nullopt},
        {L"D:\\Program Files\\Game\\WG.WWP", std::nullopt},
        {L"\\\\server\\share\\Program Files\\WG.WWP", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(utf8FromWide(c.path));
        EXPECT_EQ(virtualStoreCopyOf(c.path, environment), c.copy);
    }
    const Environment nothing = [](const wchar_t*) { return std::nullopt; };
    EXPECT_EQ(virtualStoreCopyOf(L"C:\\Program Files\\Game\\WG.WWP", nothing), std::nullopt);
}

}  // namespace
