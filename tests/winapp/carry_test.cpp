// What is the Windows window's own in carrying a team: the keys through its message loop
// and the system's clipboard, the edit boxes' own copy and paste beside them, and the list
// of another team file's teams.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "faces/team_files.h"
#include "teamfile/win32/wide_text.h"
#include "win32_clipboard.h"
#include "win32_team_list_dialog.h"
#include "win_window_fixture.h"

namespace {

using editor::Control;
using teamfile::win32::utf8FromWide;
using winapp::TeamListDialog;

std::wstring textIn(HWND control) {
    std::wstring out(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    out.resize(static_cast<std::size_t>(
        GetWindowTextW(control, out.data(), static_cast<int>(out.size()))));
    return out;
}

void pressIn(HWND dialog, UINT key) {
    HWND focus = GetFocus();
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    PostMessageW(focus, WM_KEYUP, key, 1 | (1 << 30) | (1u << 31));
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (IsDialogMessageW(dialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

// Ctrl+Shift+C and Ctrl+Shift+V carry the team wherever the focus is; in an edit box,
// Ctrl+C and Ctrl+V still copy and paste its own text.
TEST(WinCarry, KeysCarryTheTeamWhileTheBoxesKeepTheirOwn) {
    rmtest::TempDir dir;
    const std::string path = dir.path() + "/WG.WWP";
    rmtest::writeFile(path, faces::threeTeams().bytes);
    wwt::Window w;
    w.browse(path);
    w.chooseTeam(0);
    ASSERT_EQ(w.boxText(0), "Team 1");

    const HWND name = w.control(Control::editTeam);
    SetFocus(name);
    SendMessageW(name, EM_SETSEL, 0, -1);
    w.key('C', false, true);
    EXPECT_EQ(winapp::clipboardText(w.form.handle()), L"Team 1");
    const HWND worm8 = w.control(Control::editPlayer8);
    SetFocus(worm8);
    SendMessageW(worm8, EM_SETSEL, 0, -1);
    w.key('V', false, true);
    EXPECT_EQ(textIn(worm8), L"Team 1");

    for (const Control c : {Control::editTeam, Control::editMKill, Control::cmbTeam,
                            Control::cmbDMRank, Control::Button2}) {
        SCOPED_TRACE(static_cast<int>(c));
        ASSERT_TRUE(winapp::setClipboardText(w.form.handle(), L"before"));
        SetFocus(w.control(c));
        w.key('C', true, true);
        const std::string copied = utf8FromWide(winapp::clipboardText(w.form.handle()));
        EXPECT_EQ(copied.rfind("{\"name\": \"Team 1\", \"worm1\": \"W1-1\"", 0), 0u) << copied;
        EXPECT_NE(copied.find("\"worm8\": \"Team 1\""), std::string::npos) << copied;
    }

    // Pasted over another team, from a box: the team, not the clipboard's text in the box.
    w.answerNextQuestion(editor::Answer::No);
    w.chooseTeam(1);
    SetFocus(name);
    w.key('V', true, true);
    EXPECT_EQ(w.boxText(0), "Team 1");
    EXPECT_EQ(w.boxText(8), "Team 1");
    EXPECT_EQ(w.boxText(editor::kNameBoxCount), "101");
    EXPECT_EQ(w.messages(), std::vector<std::string>{"question: Save the changes to Team 1?"});
}

// Text another program leaves on the clipboard in any shape: the longest a team can be
// and more, no zero at its end, characters outside the file's, lone surrogates. Each is
// refused and the boxes stay.
TEST(WinCarry, AnyClipboardTextIsRefusedOrTaken) {
    rmtest::TempDir dir;
    const std::string path = dir.path() + "/WG.WWP";
    rmtest::writeFile(path, faces::threeTeams().bytes);
    wwt::Window w;
    w.browse(path);
    w.chooseTeam(0);
    const std::vector<std::wstring> texts = {L"",
                                             L"{",
                                             L"{\"name\": \"\xD800\"}",
                                             std::wstring(2'000'000, L'{'),
                                             L"\xFEFF{}",
                                             L"{\"name\": \"\x65E5\"}",
                                             L"[{}]",
                                             L"null",
                                             std::wstring(L"{\"name\"\0: 1}", 12)};
    for (const std::wstring& text : texts) {
        ASSERT_TRUE(winapp::setClipboardText(w.form.handle(), text));
        w.dialogs.shown.clear();
        w.pasteTeam();
        EXPECT_EQ(w.dialogs.shown.size(), 1u);
        if (!w.dialogs.shown.empty()) {
            EXPECT_EQ(w.dialogs.shown[0].rfind("information: clipboard", 0), 0u)
                << w.dialogs.shown[0];
        }
        EXPECT_EQ(w.boxText(0), "Team 1");
    }
}

// Export Team into a folder that is not there says why in the error box and makes
// nothing; Import Team's dialog starts in the team file's folder.
TEST(WinCarry, ExportThatCannotBeWrittenSaysWhyAndImportStartsBesideTheFile) {
    rmtest::TempDir dir;
    const std::string path = dir.path() + "/WG.WWP";
    rmtest::writeFile(path, faces::threeTeams().bytes);
    wwt::Window w;
    w.browse(path);
    w.chooseTeam(0);
    const std::string nowhere = dir.path() + "/no such folder/Team 1.json";
    w.exportTeam(nowhere);
    ASSERT_EQ(w.dialogs.shown.size(), 1u);
    EXPECT_EQ(
        w.dialogs.shown[0].rfind("error: The team could not be written to " + nowhere + ": ", 0),
        0u)
        << w.dialogs.shown[0];
    EXPECT_FALSE(rmtest::exists(nowhere));
    EXPECT_EQ(
        w.dialogs.exportOffers,
        std::vector<std::wstring>{teamfile::win32::wideFromUtf8(dir.path() + "\\Team 1.json")});

    w.importTeam(std::nullopt, std::nullopt);
    EXPECT_EQ(w.dialogs.importFolders,
              std::vector<std::wstring>{teamfile::win32::wideFromUtf8(dir.path())});
    EXPECT_EQ(w.boxText(0), "Team 1");
}

TEST(WinTeamListDialog, ShowsTheFileAndItsTeamsTheFirstChosen) {
    wwt::Window w;
    const auto d = TeamListDialog::open(w.form.handle(), L"C:\\games\\old\\WG.WWP",
                                        {L"Red Squadron", L"Blue Moon", L"\x00C9toile"});
    EXPECT_EQ(textIn(d->handle()), L"Import Team");
    EXPECT_EQ(GetWindow(d->handle(), GW_OWNER), w.form.handle());
    EXPECT_EQ(textIn(d->part(TeamListDialog::kPathLine)), L"C:\\games\\old\\WG.WWP");
    const HWND list = d->part(TeamListDialog::kList);
    ASSERT_EQ(SendMessageW(list, LB_GETCOUNT, 0, 0), 3);
    wchar_t entry[64] = {};
    SendMessageW(list, LB_GETTEXT, 2, reinterpret_cast<LPARAM>(entry));
    EXPECT_EQ(std::wstring(entry), L"\x00C9toile");
    EXPECT_EQ(SendMessageW(list, LB_GETCURSEL, 0, 0), 0);
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(SendMessageW(d->handle(), DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    EXPECT_EQ(textIn(d->part(TeamListDialog::kImport)), L"Import");
    EXPECT_EQ(textIn(d->part(TeamListDialog::kCancel)), L"Cancel");
    EXPECT_FALSE(d->finished());
}

// Down and Enter import the team chosen; Esc, Cancel and a double-click do as they say.
TEST(WinTeamListDialog, KeysAndButtonsChooseOrClose) {
    wwt::Window w;
    const std::vector<std::wstring> teams = {L"Red Squadron", L"Blue Moon", L"Hidden"};
    struct Case {
        const char* name;
        std::vector<UINT> keys;
        std::optional<std::size_t> chosen;
    };
    const Case cases[] = {
        {"Enter", {VK_RETURN}, 0},
        {"Down, Down, Enter", {VK_DOWN, VK_DOWN, VK_RETURN}, 2},
        {"Down, Esc", {VK_DOWN, VK_ESCAPE}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto d = TeamListDialog::open(w.form.handle(), L"WG.WWP", teams);
        for (UINT key : c.keys) pressIn(d->handle(), key);
        EXPECT_TRUE(d->finished());
        EXPECT_EQ(d->chosen(), c.chosen);
    }
    {
        const auto d = TeamListDialog::open(w.form.handle(), L"WG.WWP", teams);
        SendMessageW(d->part(TeamListDialog::kList), LB_SETCURSEL, 1, 0);
        SendMessageW(d->handle(), WM_COMMAND, MAKEWPARAM(TeamListDialog::kList, LBN_DBLCLK),
                     reinterpret_cast<LPARAM>(d->part(TeamListDialog::kList)));
        EXPECT_EQ(d->chosen(), std::optional<std::size_t>(1));
    }
    {
        const auto d = TeamListDialog::open(w.form.handle(), L"WG.WWP", teams);
        SendMessageW(d->part(TeamListDialog::kCancel), BM_CLICK, 0, 0);
        EXPECT_TRUE(d->finished());
        EXPECT_EQ(d->chosen(), std::nullopt);
    }
}

}  // namespace
