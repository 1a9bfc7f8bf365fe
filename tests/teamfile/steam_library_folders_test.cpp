// The Steam libraries named in libraryfolders.vdf: both layouts Steam has written, and
// text a user may have edited by hand.
#include "teamfile/search/steam_library_folders.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(SteamLibraryFolders, ReadsThePathsOfEveryLayout) {
    struct Case {
        const char* name;
        std::string text;
        std::vector<std::string> folders;
    };
    // Expected lists keep file order. A path counts if it sits in a numbered block directly under
    // the root, or as a numbered value in the root itself. Keys such as TimeNextStatsReport, and
    // numbered entries deeper in, do not count. A backslash escapes only a backslash or a quote;
    // otherwise it stays. The key "path" matches in any letter case.
    const Case cases[] = {
        {"current layout: a block per library, apps and all",
         "\"libraryfolders\"\n{\n\t\"0\"\n\t{\n\t\t\"path\"\t\t\"/home/p/.local/share/Steam\"\n"
         "\t\t\"label\"\t\t\"\"\n\t\t\"apps\"\n\t\t{\n\t\t\t\"228980\"\t\t\"1234\"\n\t\t}\n\t}\n"
         "\t\"1\"\n\t{\n\t\t\"path\"\t\t\"/mnt/games/SteamLibrary\"\n\t}\n}\n",
         {"/home/p/.local/share/Steam", "/mnt/games/SteamLibrary"}},
        {"older layout: numbered values in the outer block",
         "\"LibraryFolders\"\n{\n\t\"TimeNextStatsReport\"\t\t\"1600000000\"\n"
         "\t\"ContentStatsID\"\t\t\"-42\"\n\t\"1\"\t\t\"D:\\\\SteamLibrary\"\n}\n",
         {"D:\\SteamLibrary"}},
        {"escaped backslashes and quotes",
         R"("libraryfolders" { "0" { "path" "C:\\Games \"Steam\"\\" } })",
         {"C:\\Games \"Steam\"\\"}},
        {"a lone backslash stands for itself",
         R"("libraryfolders" { "0" { "path" "D:\Games" } })",
         {"D:\\Games"}},
        {"bare words, comments, conditions, a key in other letters",
         "libraryfolders // written by hand\n{ 0 { PATH /srv/steam [$LINUX] } }",
         {"/srv/steam"}},
        {"all on one line", R"("a"{"0"{"path""/x"}"1"{"path""/y"}})", {"/x", "/y"}},
        {"text cut short keeps what came before",
         "\"libraryfolders\" { \"0\" { \"path\" \"/x\" } \"1\" { \"path\" \"/y",
         {"/x", "/y"}},
        {"an empty path names no library", R"("libraryfolders" { "0" { "path" "" } })", {}},
        {"a stray closing brace", "} \"libraryfolders\" { \"0\" { \"path\" \"/x\" } }", {"/x"}},
        {"numbered keys deeper in are no libraries",
         R"("libraryfolders" { "0" { "apps" { "12" "34" } } })",
         {}},
        {"no text", "", {}},
    };
    for (const Case& c : cases) {
        // EXPECT rather than ASSERT, so one failing case does not hide the rest; the streamed name
        // tells which case failed.
        EXPECT_EQ(teamfile::steamLibraryFolders(c.text), c.folders) << c.name;
    }
}

}  // namespace
