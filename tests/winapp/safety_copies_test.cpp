// The Windows window's way to the safety copies: the entry of its system menu, its own
// menu on a right-click on the background and on nothing else, the dialog seam's wiring;
// and the real Safety Copies dialog, shown without a modal loop: its rows, selection,
// focus, keys, default button, "Show in Folder" and its size at 96 and 192 dpi.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "control_styles.h"
#include "dpi.h"
#include "editor/copies_dialog.h"
#include "editor/team_carry.h"
#include "editor/team_file_places.h"
#include "teamfile/win32/wide_text.h"
#include "win32_safety_copies_dialog.h"
#include "menu_watch.h"
#include "win32_shown_time.h"
#include "win_window_fixture.h"

namespace {

using editor::Control;
using winapp::CopyListing;
using winapp::SafetyCopiesDialog;
using wwt::MenuWatch;

std::wstring wide(std::string_view text) {
    return teamfile::win32::wideFromUtf8(text);
}

// The shared sample browsed and Blue Moon chosen, then two saves in this run: a safety copy
// before each. The file as it was before the second save.
rmtest::Bytes savedTwice(const rmtest::TempDir& dir, wwt::Window& w) {
    wwt::runScenario("choosing a team shows it", w, dir.path());
    const std::string path = faces::inFolder(dir.path(), "WG.WWP");
    w.type(0, "Blue Two");
    w.save();
    const rmtest::Bytes beforeSecond = rmtest::readFile(path);
    w.type(0, "Blue Three");
    w.save();
    EXPECT_EQ(w.dialogs.shown, (std::vector<std::string>{"information: Team saved!",
                                                         "information: Team saved!"}));
    w.dialogs.shown.clear();
    return beforeSecond;
}

// The carry entries' captions as a menu shows them, each with its key after a tab.
std::vector<std::wstring> carryCaptions() {
    std::vector<std::wstring> captions;
    for (const editor::CarryEntry& entry : editor::kCarryEntries) {
        std::string caption(entry.caption);
        if (entry.ctrlShiftLetter != 0) caption += "\t" + editor::keyText(entry);
        captions.push_back(wide(caption));
    }
    return captions;
}

// After the system's own commands: a separator, the entry, "Team Files Found", and the ways
// to carry a team after another separator, each command below the system's (0xF000 on)
// with its low four bits clear.
TEST(WinSafetyCopies, SystemMenuEndsWithTheEntry) {
    wwt::Window w;
    HMENU system = GetSystemMenu(w.form.handle(), FALSE);
    const int count = GetMenuItemCount(system);
    // A command of 0 stands for a separator, kSubmenu for "Team Files Found".
    constexpr UINT kSubmenu = ~0u;
    const std::vector<std::wstring> carried = carryCaptions();
    const std::vector<std::pair<UINT, std::wstring>> ours = {
        {0, L""},
        {TForm1::kSafetyCopiesCommand, wide(editor::kSafetyCopiesEntry)},
        {kSubmenu, wide(editor::kFoundFilesMenu)},
        {0, L""},
        {TForm1::carryCommand(0), carried[0]},
        {TForm1::carryCommand(1), carried[1]},
        {TForm1::carryCommand(2), carried[2]},
        {TForm1::carryCommand(3), carried[3]},
    };
    ASSERT_GE(count, static_cast<int>(ours.size()));
    for (std::size_t i = 0; i < ours.size(); ++i) {
        const auto at = static_cast<UINT>(count - static_cast<int>(ours.size() - i));
        SCOPED_TRACE(i);
        MENUITEMINFOW item{};
        item.cbSize = sizeof item;
        item.fMask = MIIM_FTYPE;
        GetMenuItemInfoW(system, at, TRUE, &item);
        const auto [command, caption] = ours[i];
        EXPECT_EQ((item.fType & MFT_SEPARATOR) != 0, command == 0);
        if (command == 0) continue;
        wchar_t text[64] = {};
        GetMenuStringW(system, at, text, 64, MF_BYPOSITION);
        EXPECT_EQ(std::wstring(text), caption);
        if (command == kSubmenu) {
            EXPECT_NE(GetSubMenu(system, static_cast<int>(at)), nullptr);
            continue;
        }
        EXPECT_EQ(GetMenuItemID(system, static_cast<int>(at)), command);
        EXPECT_LT(command, 0xF000u);
        EXPECT_EQ(command & 0xF, 0u);
    }
}

// Where a right-click lands and what it opens: the window's own menu, whose first entry
// opens the dialog, only on the background (labels, the picture and the group boxes let
// clicks through to it); a control's own menu or none on a control; the system menu on
// the title bar.
TEST(WinSafetyCopies, RightClickOpensOurMenuOnTheBackgroundOnly) {
    rmtest::TempDir dir;
    wwt::Window w;
    savedTwice(dir, w);
    const HWND window = w.form.handle();
    const auto centre = [&](Control c) {
        RECT r;
        GetWindowRect(w.control(c), &r);
        return POINT{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    };
    RECT groupBox;
    GetWindowRect(w.control(Control::GroupBox1), &groupBox);
    RECT client;
    GetClientRect(window, &client);
    POINT clientCorner{client.right - 2, client.bottom - 2};
    ClientToScreen(window, &clientCorner);
    RECT frame;
    GetWindowRect(window, &frame);
    POINT clientTop{0, 0};
    ClientToScreen(window, &clientTop);

    std::vector<std::wstring> ours = {wide(editor::kSafetyCopiesEntry),
                                      wide(editor::kFoundFilesMenu)};
    for (const std::wstring& caption : carryCaptions()) ours.push_back(caption);
    struct Case {
        const char* name;
        POINT at;           // on the screen
        HWND lands;         // what the click reaches
        bool ourMenu;       // our menu opened (and its entry chosen)
        bool systemMenu;    // the system menu opened instead
        bool controlsMenu;  // a menu of the control's own
    };
    const Case cases[] = {
        {"background", clientCorner, window, true, false, false},
        {"label", centre(Control::Label12), window, true, false, false},
        {"picture", centre(Control::Image1), window, true, false, false},
        {"group box frame", {groupBox.left + 3, (groupBox.top + groupBox.bottom) / 2}, window,
         true, false, false},
        {"title bar", {(frame.left + frame.right) / 2, (frame.top + clientTop.y) / 2}, window,
         false, true, false},
        {"name box", centre(Control::editTeam), w.control(Control::editTeam), false, false, true},
        {"button", centre(Control::Button2), w.control(Control::Button2), false, false, false},
        {"team list", centre(Control::cmbTeam), w.control(Control::cmbTeam), false, false, false},
        {"rank list", centre(Control::cmbDMRank), w.control(Control::cmbDMRank), false, false,
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.dialogs.copyListings.clear();
        const HWND lands = WindowFromPoint(c.at);
        ASSERT_EQ(lands, c.lands);
        MenuWatch onWindow(window, window);
        std::optional<MenuWatch> onControl;
        if (lands != window) onControl.emplace(lands, window);
        if (lands == window && c.systemMenu) {
            // What the system sends once the title bar's right-click is released.
            SendMessageW(window, WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window),
                         MAKELPARAM(c.at.x, c.at.y));
        } else {
            POINT local = c.at;
            ScreenToClient(lands, &local);
            SendMessageW(lands, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(local.x, local.y));
            SendMessageW(lands, WM_RBUTTONUP, 0, MAKELPARAM(local.x, local.y));
        }
        wwt::pump(&w.form);
        std::vector<std::vector<std::wstring>> expected;
        if (c.ourMenu) expected.push_back(ours);
        if (lands == window) {
            if (c.systemMenu) {
                ASSERT_EQ(onWindow.opened.size(), 1u);
                EXPECT_EQ(onWindow.opened[0].front(), L"system:");
                EXPECT_EQ(std::count(onWindow.opened[0].begin(), onWindow.opened[0].end(),
                                     ours.front()),
                          1);
            } else {
                EXPECT_EQ(onWindow.opened, expected);
            }
        } else {
            EXPECT_TRUE(onWindow.opened.empty());
            EXPECT_EQ(onControl->opened.size(), c.controlsMenu ? 1u : 0u);
            for (const auto& entries : onControl->opened) {
                EXPECT_FALSE(entries.empty());
                EXPECT_EQ(std::count(entries.begin(), entries.end(), ours.front()), 0);
            }
        }
        EXPECT_EQ(w.dialogs.copyListings.size(), c.ourMenu ? 1u : 0u);
        EXPECT_TRUE(w.dialogs.shown.empty());
    }
}

// Every way to the dialog gives the seam the file open and its copies, newest first, as
// the window shows them; the keyboard's menu (Shift+F10) opens at the window's corner.
TEST(WinSafetyCopies, EveryWayReachesTheDialogSeam) {
    rmtest::TempDir dir;
    wwt::Window w;
    savedTwice(dir, w);
    const std::string path = faces::inFolder(dir.path(), "WG.WWP");
    const HWND window = w.form.handle();
    struct Case {
        const char* name;
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
    };
    const Case cases[] = {
        {"system menu", WM_SYSCOMMAND, TForm1::kSafetyCopiesCommand, 0},
        // The system's own use of the low four bits: a command chosen with the mouse.
        {"system menu, mouse", WM_SYSCOMMAND, TForm1::kSafetyCopiesCommand | 0x2, 0},
        {"menu key", WM_CONTEXTMENU, reinterpret_cast<WPARAM>(window), -1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        w.dialogs.copyListings.clear();
        MenuWatch watch(window, window);
        SendMessageW(window, c.message, c.wParam, c.lParam);
        wwt::pump(&w.form);
        ASSERT_EQ(w.dialogs.copyListings.size(), 1u);
        const CopyListing& listing = w.dialogs.copyListings[0];
        EXPECT_EQ(listing.filePath, wide(path));
        ASSERT_EQ(listing.rows.size(), 2u);
        EXPECT_EQ(listing.rows[0].copy.path, rmtest::copyOf(path, "2"));
        EXPECT_EQ(listing.rows[1].copy.path, rmtest::copyOf(path, "1"));
        EXPECT_EQ(listing.rows[0].differences,
                  (std::vector<std::string>{"Blue Three, name: Blue Three → Blue Two"}));
        EXPECT_FALSE(listing.rows[0].made.empty());
        EXPECT_TRUE(w.dialogs.shown.empty()) << "closed: nothing asked";
    }
}

// The row the dialog hands back is the copy restored, after the question.
TEST(WinSafetyCopies, TheRowChosenIsTheCopyRestored) {
    rmtest::TempDir dir;
    wwt::Window w;
    const rmtest::Bytes beforeSecond = savedTwice(dir, w);
    const std::string path = faces::inFolder(dir.path(), "WG.WWP");
    const rmtest::Bytes original = rmtest::readFile(rmtest::copyOf(path, "1"));
    w.dialogs.copyChoices.push_back(1);
    w.dialogs.questionAnswers.push_back(IDYES);
    SendMessageW(w.form.handle(), WM_SYSCOMMAND, TForm1::kSafetyCopiesCommand, 0);
    wwt::pump(&w.form);
    ASSERT_EQ(w.dialogs.shown.size(), 2u);
    EXPECT_EQ(w.dialogs.shown[0].rfind("question: Restore the copy made ", 0), 0u) << w.dialogs.shown[0];
    EXPECT_EQ(w.dialogs.shown[1].rfind("information: The file is back as it was on ", 0), 0u)
        << w.dialogs.shown[1];
    EXPECT_EQ(rmtest::readFile(path), original);
    EXPECT_NE(original, beforeSecond);
    EXPECT_EQ(w.boxText(0), "Blue Moon");
}

TEST(WinSafetyCopies, WithNoFileOpenTheMessageSaysSo) {
    wwt::Window w;
    SendMessageW(w.form.handle(), WM_SYSCOMMAND, TForm1::kSafetyCopiesCommand, 0);
    wwt::pump(&w.form);
    EXPECT_EQ(w.dialogs.shown, (std::vector<std::string>{"information: Open a team file first!"}));
    EXPECT_TRUE(w.dialogs.copyListings.empty());
}

// --- The real dialog ----------------------------------------------------------------------

// Three copies, the middle one with three lines, as the editor hands them over.
editor::CopyRow copy(std::string number, std::string path, std::chrono::system_clock::time_point at,
                     std::vector<std::string> differences) {
    return {
        .copy = {.number = {.digits = std::move(number)}, .path = std::move(path), .madeAt = at},
        .made = teamfile::win32::utf8FromWide(winapp::shownTime(at)),
        .differences = std::move(differences)};
}

CopyListing sampleListing() {
    const auto at = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
    return {
        .filePath = L"C:\\Games\\Worms\\Équipes\\WG.WWP",
        .rows = {copy("3", "C:\\Games\\Worms\\Équipes\\WG.WWP.~3~", at + std::chrono::seconds(20),
                      {"Same as now"}),
                 copy("2", "C:\\Games\\Worms\\Équipes\\WG.WWP.~2~", at + std::chrono::seconds(10),
                      {"Red, Worm 3: Zoë → Ash", "Blue: only now", "Hidden: only in the copy"}),
                 copy("1", "C:\\Users\\Player\\Rostermill\\WG.WWP.~1~", at,
                      {"Cannot compare: the copy is not a team file"})}};
}

std::wstring textOf(HWND control) {
    std::wstring out(static_cast<std::size_t>(GetWindowTextLengthW(control)) + 1, L'\0');
    out.resize(static_cast<std::size_t>(GetWindowTextW(control, out.data(), static_cast<int>(out.size()))));
    return out;
}

std::wstring cell(HWND list, int row, int column) {
    wchar_t text[512] = {};
    LVITEMW item{};
    item.iSubItem = column;
    item.pszText = text;
    item.cchTextMax = 512;
    SendMessageW(list, LVM_GETITEMTEXTW, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

int selectedRow(const SafetyCopiesDialog& d) {
    return static_cast<int>(SendMessageW(d.part(SafetyCopiesDialog::kList), LVM_GETNEXTITEM,
                                         static_cast<WPARAM>(-1), LVNI_SELECTED));
}

// The dialog's messages as its modal loop would handle them.
void pumpDialog(HWND dialog) {
    MSG message;
    while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (IsDialogMessageW(dialog, &message)) continue;
        TranslateMessage(&message);
        DispatchMessageW(&message);
    }
}

void press(HWND dialog, UINT key, bool shift = false) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_SHIFT] = shift ? 0x80 : 0;
    SetKeyboardState(state);
    HWND focus = GetFocus();
    PostMessageW(focus, WM_KEYDOWN, key, 1);
    PostMessageW(focus, WM_KEYUP, key, 1 | (1 << 30) | (1u << 31));
    pumpDialog(dialog);
    state[VK_SHIFT] = 0;
    SetKeyboardState(state);
}

TEST(WinSafetyCopiesDialog, OpensOnTheNewestCopyWithTheListFocused) {
    wwt::Window w;
    const CopyListing listing = sampleListing();
    const auto d = SafetyCopiesDialog::open(w.form.handle(), listing, w.dialogs);
    pumpDialog(d->handle());
    EXPECT_EQ(textOf(d->handle()), wide(editor::kCopiesDialogTitle));
    EXPECT_EQ(GetWindow(d->handle(), GW_OWNER), w.form.handle());
    EXPECT_EQ(textOf(d->part(SafetyCopiesDialog::kPathLine)), listing.filePath);
    const HWND list = d->part(SafetyCopiesDialog::kList);
    ASSERT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 3);
    EXPECT_EQ(cell(list, 0, 0), wide(listing.rows[0].made));
    EXPECT_EQ(cell(list, 0, 1), L"Same as now");
    EXPECT_EQ(cell(list, 1, 0), wide(listing.rows[1].made));
    EXPECT_EQ(cell(list, 1, 1),
              L"Red, Worm 3: Zoë → Ash; Blue: only now; Hidden: only in the copy");
    // Copy 1 is the file as first found.
    EXPECT_EQ(cell(list, 2, 0), wide(listing.rows[2].made) + L" (as first found)");
    HWND header = reinterpret_cast<HWND>(SendMessageW(list, LVM_GETHEADER, 0, 0));
    for (int column = 0; column < 2; ++column) {
        wchar_t text[128] = {};
        HDITEMW heading{};
        heading.mask = HDI_TEXT;
        heading.pszText = text;
        heading.cchTextMax = 128;
        SendMessageW(header, HDM_GETITEMW, static_cast<WPARAM>(column), reinterpret_cast<LPARAM>(&heading));
        EXPECT_EQ(std::wstring(text),
                  wide(editor::kCopyColumns.at(static_cast<std::size_t>(column)).heading));
    }
    EXPECT_EQ(selectedRow(*d), 0);
    EXPECT_EQ(GetFocus(), list);
    EXPECT_EQ(textOf(d->part(SafetyCopiesDialog::kDetails)), L"Same as now");
    // Restore is the default button: Enter presses it wherever the focus is but on another
    // button.
    EXPECT_EQ(SendMessageW(d->handle(), DM_GETDEFID, 0, 0), MAKELONG(IDOK, DC_HASDEFID));
    EXPECT_TRUE(GetWindowLongPtrW(d->part(SafetyCopiesDialog::kRestore), GWL_STYLE) & BS_DEFPUSHBUTTON);
    EXPECT_EQ(textOf(d->part(SafetyCopiesDialog::kRestore)), wide(editor::kRestoreButton));
    EXPECT_EQ(textOf(d->part(SafetyCopiesDialog::kShowInFolder)), wide(editor::kShowInFolderButton));
    EXPECT_EQ(textOf(d->part(SafetyCopiesDialog::kClose)), wide(editor::kCloseButton));
    EXPECT_FALSE(d->finished());
}

// Down chooses the next copy and its lines show below the list, one a line; Tab reaches
// every button and comes back; Enter restores the copy chosen, Esc and the title bar's
// close close.
TEST(WinSafetyCopiesDialog, KeysChooseRestoreAndClose) {
    wwt::Window w;
    const CopyListing listing = sampleListing();
    {
        const auto d = SafetyCopiesDialog::open(w.form.handle(), listing, w.dialogs);
        pumpDialog(d->handle());
        press(d->handle(), VK_DOWN);
        EXPECT_EQ(selectedRow(*d), 1);
        const HWND details = d->part(SafetyCopiesDialog::kDetails);
        EXPECT_EQ(textOf(details),
                  L"Red, Worm 3: Zoë → Ash\r\nBlue: only now\r\nHidden: only in the copy");
        EXPECT_EQ(SendMessageW(details, EM_GETLINECOUNT, 0, 0), 3) << "a line wraps";
        const int cycle[] = {SafetyCopiesDialog::kDetails, SafetyCopiesDialog::kRestore,
                             SafetyCopiesDialog::kShowInFolder, SafetyCopiesDialog::kClose,
                             SafetyCopiesDialog::kList};
        for (int id : cycle) {
            press(d->handle(), VK_TAB);
            EXPECT_EQ(GetFocus(), d->part(id)) << id;
        }
        press(d->handle(), VK_TAB, true);
        EXPECT_EQ(GetFocus(), d->part(SafetyCopiesDialog::kClose)) << "Shift+Tab from the list";
        press(d->handle(), VK_TAB);
        EXPECT_FALSE(d->finished()) << "Tab presses nothing";
        press(d->handle(), VK_RETURN);
        EXPECT_TRUE(d->finished());
        EXPECT_EQ(d->chosen(), std::optional<std::size_t>(1));
    }
    struct Case {
        const char* name;
        UINT key;  // or 0: the title bar's close
    };
    for (const Case& c : {Case{"Esc", VK_ESCAPE}, Case{"close box", 0}}) {
        SCOPED_TRACE(c.name);
        const auto d = SafetyCopiesDialog::open(w.form.handle(), listing, w.dialogs);
        pumpDialog(d->handle());
        if (c.key != 0) {
            press(d->handle(), c.key);
        } else {
            SendMessageW(d->handle(), WM_SYSCOMMAND, SC_CLOSE, 0);
            pumpDialog(d->handle());
        }
        EXPECT_TRUE(d->finished());
        EXPECT_EQ(d->chosen(), std::nullopt);
    }
}

// "Show in Folder" hands the seam the chosen copy and leaves the dialog open.
TEST(WinSafetyCopiesDialog, ShowInFolderGivesTheSeamTheChosenCopy) {
    wwt::Window w;
    const CopyListing listing = sampleListing();
    const auto d = SafetyCopiesDialog::open(w.form.handle(), listing, w.dialogs);
    pumpDialog(d->handle());
    const HWND list = d->part(SafetyCopiesDialog::kList);
    LVITEMW third{};
    third.stateMask = LVIS_SELECTED | LVIS_FOCUSED;
    third.state = LVIS_SELECTED | LVIS_FOCUSED;
    SendMessageW(list, LVM_SETITEMSTATE, 2, reinterpret_cast<LPARAM>(&third));
    SendMessageW(d->part(SafetyCopiesDialog::kShowInFolder), BM_CLICK, 0, 0);
    pumpDialog(d->handle());
    EXPECT_EQ(w.dialogs.foldersShown, (std::vector<std::wstring>{wide(listing.rows[2].copy.path)}));
    EXPECT_FALSE(d->finished());
    EXPECT_TRUE(IsWindowVisible(d->handle()));
}

// Where nothing shows the copy, the player is told where it is, over the dialog, which
// stays open; with a file manager, nothing is said.
TEST(WinSafetyCopiesDialog, ShowInFolderWithNothingToShowItSaysWhere) {
    wwt::Window w;
    const CopyListing listing = sampleListing();
    const auto d = SafetyCopiesDialog::open(w.form.handle(), listing, w.dialogs);
    pumpDialog(d->handle());
    SendMessageW(d->part(SafetyCopiesDialog::kShowInFolder), BM_CLICK, 0, 0);
    pumpDialog(d->handle());
    EXPECT_TRUE(w.dialogs.shown.empty());
    w.dialogs.noFileManager = true;
    SendMessageW(d->part(SafetyCopiesDialog::kShowInFolder), BM_CLICK, 0, 0);
    pumpDialog(d->handle());
    EXPECT_EQ(w.dialogs.shown, (std::vector<std::string>{"information: No file manager could show "
                                                         "the copy. It is here:\n" +
                                                         listing.rows[0].copy.path}));
    EXPECT_EQ(w.dialogs.foldersShown.size(), 2u);
    EXPECT_FALSE(d->finished());
    EXPECT_TRUE(IsWindowVisible(d->handle()));
}

// At 96 and at 192 dpi: the window's font at that dpi, each column as wide as its longest
// line, the path whole, the buttons their captions, nothing cut and nothing past the work
// area; a line wider than the screen makes the list scroll rather than the dialog grow.
TEST(WinSafetyCopiesDialog, SizedForItsLongestLineAtEitherDpi) {
    wwt::Window w;
    CopyListing tooWide = sampleListing();
    tooWide.rows[1].differences.push_back(std::string(400, 'W'));
    struct Case {
        const char* name;
        CopyListing listing;
        bool fitsTheScreen;
    };
    // Where every line is shorter than the headings, the headings size the columns.
    CopyListing shortLines = sampleListing();
    for (editor::CopyRow& row : shortLines.rows) {
        row.made = "1";
        row.differences = {"Same as now"};
    }
    const Case cases[] = {{"three copies", sampleListing(), true},
                          {"lines shorter than the headings", shortLines, true},
                          {"a line wider than the screen", tooWide, false}};
    for (const Case& c : cases) {
        const auto d = SafetyCopiesDialog::open(w.form.handle(), c.listing, w.dialogs);
        for (const int dpi : {96, 192}) {
            SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(dpi));
            if (dpi != d->dpi()) wwt::moveToDpi(d->handle(), dpi);
            ASSERT_EQ(d->dpi(), dpi);
            const HWND list = d->part(SafetyCopiesDialog::kList);
            const auto font = reinterpret_cast<HFONT>(SendMessageW(list, WM_GETFONT, 0, 0));
            LOGFONTW logical{};
            GetObjectW(font, sizeof logical, &logical);
            EXPECT_EQ(logical.lfHeight, -winapp::scaled(editor::kFontPixels, dpi));

            const auto widthOf = [&](const std::wstring& text) {
                return static_cast<int>(
                    SendMessageW(list, LVM_GETSTRINGWIDTHW, 0, reinterpret_cast<LPARAM>(text.c_str())));
            };
            const int made = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 0, 0));
            const int differ = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, 1, 0));
            for (const editor::CopyRow& row : c.listing.rows) {
                EXPECT_GT(made, widthOf(wide(row.made)));
                for (const std::string& line : row.differences)
                    EXPECT_GT(differ, widthOf(wide(line)));
            }
            // Nothing cut with "...": each column at least as wide as the list itself sizes
            // it for its cells, which show a row's lines joined; the heading whole, with
            // the header's own margin either side, in the header's own font.
            const HWND header = ListView_GetHeader(list);
            const auto headerFont = reinterpret_cast<HFONT>(SendMessageW(header, WM_GETFONT, 0, 0));
            const int headerMargin = static_cast<int>(SendMessageW(header, HDM_GETBITMAPMARGIN, 0, 0));
            for (const int column : {0, 1}) {
                SCOPED_TRACE("column " + std::to_string(column));
                const int shown = column == 0 ? made : differ;
                SendMessageW(list, LVM_SETCOLUMNWIDTH, column, LVSCW_AUTOSIZE);
                const int cellsNeed = static_cast<int>(SendMessageW(list, LVM_GETCOLUMNWIDTH, column, 0));
                SendMessageW(list, LVM_SETCOLUMNWIDTH, column, shown);
                EXPECT_GE(shown, cellsNeed);
                const std::wstring heading = wide(editor::kCopyColumns[column].heading);
                EXPECT_GE(shown, winapp::textExtent(header, headerFont, heading).cx + 2 * headerMargin)
                    << "the heading is cut";
            }
            RECT listClient;
            GetClientRect(list, &listClient);
            RECT pathClient;
            GetClientRect(d->part(SafetyCopiesDialog::kPathLine), &pathClient);
            const int pathWidth = winapp::textExtent(d->part(SafetyCopiesDialog::kPathLine), font,
                                                     c.listing.filePath).cx;
            if (c.fitsTheScreen) {
                EXPECT_GE(listClient.right, made + differ) << "the list scrolls sideways";
                EXPECT_GT(pathClient.right, pathWidth) << "the path is cut";
            }
            RECT dialogClient;
            GetClientRect(d->handle(), &dialogClient);
            RECT previous{0, 0, 0, 0};
            for (int id : {SafetyCopiesDialog::kRestore, SafetyCopiesDialog::kShowInFolder,
                           SafetyCopiesDialog::kClose}) {
                const HWND button = d->part(id);
                RECT r;
                GetWindowRect(button, &r);
                MapWindowPoints(nullptr, d->handle(), reinterpret_cast<POINT*>(&r), 2);
                EXPECT_GT(r.right - r.left, winapp::textExtent(button, font, textOf(button)).cx) << id;
                EXPECT_GE(r.left, previous.right) << id << " overlaps";
                EXPECT_GE(r.left, 0) << id;
                EXPECT_LE(r.right, dialogClient.right) << id;
                EXPECT_LE(r.bottom, dialogClient.bottom) << id;
                previous = r;
            }
            RECT frame;
            GetWindowRect(d->handle(), &frame);
            MONITORINFO monitor{};
            monitor.cbSize = sizeof monitor;
            GetMonitorInfoW(MonitorFromWindow(d->handle(), MONITOR_DEFAULTTONEAREST), &monitor);
            EXPECT_GE(frame.left, monitor.rcWork.left);
            EXPECT_GE(frame.top, monitor.rcWork.top);
            EXPECT_LE(frame.right, monitor.rcWork.right);
            EXPECT_LE(frame.bottom, monitor.rcWork.bottom);
        }
    }
}

}  // namespace
