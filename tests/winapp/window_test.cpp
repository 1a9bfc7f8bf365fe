// The Windows window itself: its layout from the table, the keyboard, what the boxes take,
// the team list's events, dropped files, the open dialog's name, closing.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>
#include <shlobj.h>

#include <algorithm>
#include <cstdint>
#include <thread>

#include "control_styles.h"
#include "dpi.h"
#include "drop_data.h"
#include "teamfile/access/paths.h"
#include "teamfile/win32/wide_text.h"
#include "teamfile/format/windows1252.h"
#include "win32_shown_time.h"
#include "win_window_fixture.h"

namespace {

using editor::Control;
using editor::ControlKind;

// A control's rectangle in the window's client area.
RECT clientRect(HWND window, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

std::wstring wide(std::string_view text) {
    return teamfile::win32::wideFromUtf8(text);
}

std::string sampleFile(const rmtest::TempDir& dir, wwt::Window& window) {
    // The shared scenarios' sample: browse it and the first team is ready to choose.
    const std::string path = faces::inFolder(dir.path(), "WG.WWP");
    wwt::runScenario("choosing a team shows it", window, dir.path());
    window.dialogs.shown.clear();
    return path;
}

TEST(WinWindow, ControlsStandWhereTheTableSays) {
    wwt::Window w;
    const int dpi = w.form.dpi();
    RECT client;
    GetClientRect(w.form.handle(), &client);
    EXPECT_EQ(client.right, winapp::scaled(editor::kClientWidth, dpi));
    EXPECT_EQ(client.bottom, winapp::scaled(editor::kClientHeight, dpi));
    for (const auto& s : editor::kControls) {
        const RECT r = clientRect(w.form.handle(), w.control(s.id));
        const editor::Point at = editor::positionInWindow(s.id);
        EXPECT_EQ(r.left, winapp::scaled(at.x, dpi)) << s.name;
        EXPECT_EQ(r.top, winapp::scaled(at.y, dpi)) << s.name;
        if (s.kind == ControlKind::Label && !s.wraps) {
            // At least the designed size, and wide enough for the whole text.
            EXPECT_GE(r.right - r.left, winapp::scaled(s.width, dpi)) << s.name;
            HDC dc = GetDC(w.control(s.id));
            const HGDIOBJ old = SelectObject(
                dc, reinterpret_cast<HFONT>(SendMessageW(w.control(s.id), WM_GETFONT, 0, 0)));
            SIZE extent{};
            const std::wstring caption = wide(s.caption);
            GetTextExtentPoint32W(dc, caption.c_str(), static_cast<int>(caption.size()), &extent);
            SelectObject(dc, old);
            ReleaseDC(w.control(s.id), dc);
            EXPECT_GE(r.right - r.left, extent.cx) << s.name << " cuts its text";
        } else if (s.kind != ControlKind::PickList) {
            EXPECT_EQ(r.right - r.left, winapp::scaled(s.width, dpi)) << s.name;
            EXPECT_EQ(r.bottom - r.top, winapp::scaled(s.height, dpi)) << s.name;
        }
        EXPECT_EQ(IsWindowEnabled(w.control(s.id)) != FALSE, s.enabled) << s.name;
        if (s.kind != ControlKind::EditBox && s.kind != ControlKind::PickList) {
            EXPECT_EQ(w.text(w.control(s.id)), wide(s.caption)) << s.name;
        }
    }
}

TEST(WinWindow, FrameFixedWithCaptionMinimiseAndClose) {
    wwt::Window w;
    const auto style = static_cast<DWORD>(GetWindowLongPtrW(w.form.handle(), GWL_STYLE));
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_TRUE(style & WS_MINIMIZEBOX);
    EXPECT_FALSE(style & WS_MAXIMIZEBOX);
    EXPECT_FALSE(style & WS_THICKFRAME);
    EXPECT_EQ(w.text(w.form.handle()), L"Rostermill beta ver. 0.7 - by Ilvanor");
    EXPECT_NE(GetClassLongPtrW(w.form.handle(), GCLP_HICON), 0);
}

// Run on a large screen and again, through CTest, on one narrower than the designed
// position's right edge.
TEST(WinWindow, KeptOnTheScreen) {
    wwt::Window w;
    RECT frame;
    GetWindowRect(w.form.handle(), &frame);
    MONITORINFO monitor{};
    monitor.cbSize = sizeof monitor;
    GetMonitorInfoW(MonitorFromWindow(w.form.handle(), MONITOR_DEFAULTTOPRIMARY), &monitor);
    const RECT area = monitor.rcWork;
    const int left = winapp::scaled(editor::kDesignedLeft, w.form.dpi());
    const int top = winapp::scaled(editor::kDesignedTop, w.form.dpi());
    const int width = frame.right - frame.left;
    const int height = frame.bottom - frame.top;
    if (left + width <= area.right && top + height <= area.bottom) {
        EXPECT_EQ(frame.left, left);
        EXPECT_EQ(frame.top, top);
    } else {
        EXPECT_GE(frame.left, area.left);
        EXPECT_GE(frame.top, area.top);
        EXPECT_LE(frame.right, area.right) << "screen " << area.right << "x" << area.bottom;
        EXPECT_LE(frame.bottom, area.bottom) << "screen " << area.right << "x" << area.bottom;
        // Moved the least: a side that fitted keeps its designed place.
        if (top + height <= area.bottom) {
            EXPECT_EQ(frame.top, top);
        }
    }
}

// The manifest the program carries (the tests carry the same): the current common
// controls rather than the classic ones. (Its per-monitor scaling cannot be told apart
// here: Wine reports the same awareness with or without it.)
TEST(WinWindow, ManifestGivesTheCurrentControls) {
    // The manifest's dependency sends the program's comctl32 to the version 6 assembly.
    ACTCTX_SECTION_KEYED_DATA redirection{};
    redirection.cbSize = sizeof redirection;
    EXPECT_TRUE(FindActCtxSectionStringW(0, nullptr, ACTIVATION_CONTEXT_SECTION_DLL_REDIRECTION,
                                         L"comctl32.dll", &redirection))
        << "the classic controls: no visual styles";
}

TEST(WinWindow, FontsAndPicture) {
    wwt::Window w;
    const auto fontOf = [&](Control c) {
        LOGFONTW font{};
        GetObjectW(reinterpret_cast<HFONT>(SendMessageW(w.control(c), WM_GETFONT, 0, 0)),
                   sizeof font, &font);
        return font;
    };
    const LOGFONTW body = fontOf(Control::editTeam);
    EXPECT_EQ(body.lfHeight, -winapp::scaled(editor::kFontPixels, w.form.dpi()));
    EXPECT_LT(body.lfWeight, FW_BOLD);
    const LOGFONTW heading = fontOf(Control::Label12);
    EXPECT_EQ(heading.lfHeight, -winapp::scaled(editor::kHeadingFontPixels, w.form.dpi()));
    EXPECT_GE(heading.lfWeight, FW_BOLD);

    const auto picture = reinterpret_cast<HBITMAP>(
        SendMessageW(w.control(Control::Image1), STM_GETIMAGE, IMAGE_BITMAP, 0));
    ASSERT_NE(picture, nullptr);
    BITMAP bitmap{};
    GetObjectW(picture, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, winapp::scaled(editor::kPictureSize, w.form.dpi()));
    EXPECT_EQ(bitmap.bmHeight, winapp::scaled(editor::kPictureSize, w.form.dpi()));
}

TEST(WinWindow, MovedToAMonitorOfTwiceTheDpiLaysItselfOutAgain) {
    wwt::Window w;
    const int dpi = 2 * w.form.dpi();
    RECT suggested;
    GetWindowRect(w.form.handle(), &suggested);
    suggested.right = suggested.left + 2 * (suggested.right - suggested.left);
    suggested.bottom = suggested.top + 2 * (suggested.bottom - suggested.top);
    SendMessageW(w.form.handle(), WM_DPICHANGED, MAKEWPARAM(dpi, dpi),
                 reinterpret_cast<LPARAM>(&suggested));
    EXPECT_EQ(w.form.dpi(), dpi);
    for (Control c : {Control::editTeam, Control::Button2, Control::editDMDie}) {
        const RECT r = clientRect(w.form.handle(), w.control(c));
        const editor::Point at = editor::positionInWindow(c);
        EXPECT_EQ(r.left, winapp::scaled(at.x, dpi)) << editor::row(c).name;
        EXPECT_EQ(r.top, winapp::scaled(at.y, dpi)) << editor::row(c).name;
        EXPECT_EQ(r.right - r.left, winapp::scaled(editor::row(c).width, dpi))
            << editor::row(c).name;
    }
    LOGFONTW font{};
    GetObjectW(
        reinterpret_cast<HFONT>(SendMessageW(w.control(Control::editTeam), WM_GETFONT, 0, 0)),
        sizeof font, &font);
    EXPECT_EQ(font.lfHeight, -winapp::scaled(editor::kFontPixels, dpi));
    BITMAP picture{};
    GetObjectW(reinterpret_cast<HBITMAP>(
                   SendMessageW(w.control(Control::Image1), STM_GETIMAGE, IMAGE_BITMAP, 0)),
               sizeof picture, &picture);
    EXPECT_EQ(picture.bmWidth, winapp::scaled(editor::kPictureSize, dpi));
    RECT now;
    GetWindowRect(w.form.handle(), &now);
    EXPECT_EQ(now.right - now.left, suggested.right - suggested.left);
}

TEST(WinWindow, TabCyclesFromBrowseToSaveAndBack) {
    wwt::Window w;
    const std::vector<Control> cycle = editor::tabCycle();
    EXPECT_EQ(GetFocus(), w.control(cycle.front()));
    for (std::size_t i = 1; i <= cycle.size(); ++i) {
        w.key(VK_TAB);
        EXPECT_EQ(GetFocus(), w.control(cycle[i % cycle.size()]))
            << "after " << editor::row(cycle[i - 1]).name;
    }
    w.key(VK_TAB, true);
    EXPECT_EQ(GetFocus(), w.control(Control::Button2)) << "Shift+Tab from Browse";
}

// Enter presses a button that has the focus, as buttons do; neither is a default button,
// so Enter anywhere else presses nothing, and Esc nothing at all.
TEST(WinWindow, EnterPressesOnlyTheFocusedButton) {
    rmtest::TempDir dir;
    wwt::Window w;
    sampleFile(dir, w);
    struct Case {
        Control control;
        UINT key;
        int browses;
        std::vector<std::string> shown;
    };
    const std::vector<std::string> saved = {"information: Team saved!"};
    const Case cases[] = {
        {Control::Button1, VK_RETURN, 1, {}}, {Control::Button1, VK_ESCAPE, 0, {}},
        {Control::Button2, VK_RETURN, 0, saved}, {Control::Button2, VK_ESCAPE, 0, {}},
        {Control::editTeam, VK_RETURN, 0, {}},   {Control::editTeam, VK_ESCAPE, 0, {}},
        {Control::cmbTeam, VK_RETURN, 0, {}},    {Control::cmbTeam, VK_ESCAPE, 0, {}},
        {Control::cmbDMRank, VK_RETURN, 0, {}},  {Control::cmbDMRank, VK_ESCAPE, 0, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(editor::row(c.control).name) + (c.key == VK_RETURN ? " Enter" : " Esc"));
        const int browsesBefore = w.dialogs.chooseCalls;
        w.dialogs.shown.clear();
        SetFocus(w.control(c.control));
        w.key(c.key);
        EXPECT_TRUE(IsWindow(w.form.handle()));
        EXPECT_EQ(w.dialogs.chooseCalls - browsesBefore, c.browses);
        EXPECT_EQ(w.dialogs.shown, c.shown);
    }
}

// The rank list opens as wide as its longest rank ("Highly Distinguished") needs, at any
// dpi, though its closed box is narrower.
TEST(WinWindow, RankListOpensAsWideAsItsLongestRank) {
    wwt::Window w;
    HWND ranks = w.control(Control::cmbDMRank);
    for (const int dpi : {w.form.dpi(), 2 * w.form.dpi()}) {
        SCOPED_TRACE(dpi);
        if (dpi != w.form.dpi()) wwt::moveToDpi(w.form.handle(), dpi);
        const auto listFont = reinterpret_cast<HFONT>(SendMessageW(ranks, WM_GETFONT, 0, 0));
        int widest = 0;
        for (std::string_view rank : teamfile::kRankNames) {
            widest = std::max(widest, static_cast<int>(winapp::textExtent(ranks, listFont, wide(rank)).cx));
        }
        const int opened = static_cast<int>(SendMessageW(ranks, CB_GETDROPPEDWIDTH, 0, 0));
        const RECT box = clientRect(w.form.handle(), ranks);
        EXPECT_GT(widest, box.right - box.left);  // what made it worth doing
        // The text, a scroll bar (20 ranks, 8 rows shown) and a margin.
        EXPECT_GE(opened, widest + GetSystemMetrics(SM_CXVSCROLL) * dpi / 96);
        EXPECT_LE(opened, widest + GetSystemMetrics(SM_CXVSCROLL) * dpi / 96 + winapp::scaled(12, dpi));
    }
}

// The team list is left as wide as its box: its widest possible entry, fifteen of the
// widest character a name can hold, fits the box with a scroll bar beside it at any dpi.
TEST(WinWindow, TeamListsWidestPossibleNameFitsItsBox) {
    wwt::Window w;
    HWND teams = w.control(Control::cmbTeam);
    for (const int dpi : {w.form.dpi(), 2 * w.form.dpi()}) {
        SCOPED_TRACE(dpi);
        if (dpi != w.form.dpi()) wwt::moveToDpi(w.form.handle(), dpi);
        const auto listFont = reinterpret_cast<HFONT>(SendMessageW(teams, WM_GETFONT, 0, 0));
        int widestCharacter = 0;
        for (int byte = 0x20; byte <= 0xFF; ++byte) {
            const std::string text = teamfile::utf8FromWindows1252(std::string(1, static_cast<char>(byte)));
            widestCharacter = std::max(widestCharacter,
                                       static_cast<int>(winapp::textExtent(teams, listFont, wide(text)).cx));
        }
        const RECT box = clientRect(w.form.handle(), teams);
        EXPECT_LE(static_cast<int>(rmtest::kNameBytes) * widestCharacter + GetSystemMetrics(SM_CXVSCROLL) * dpi / 96 +
                      winapp::scaled(12, dpi),
                  box.right - box.left);
    }
}

// A path longer than the box shows its start and its end, whole folders left out between:
// the same game's file on two drives looks different (an end-only view showed the same
// ending for both), every character of each in the box, while the window still has the
// whole path. Wine's drive Z: is the Linux root.
TEST(WinWindow, LongPathShowsItsStartAndTheFileName) {
    rmtest::TempDir dir;
    const std::string other = "Z:\\tmp\\rostermill-window-test-" + std::to_string(GetCurrentProcessId()) +
                              "-" + std::string(60, 'f');
    struct Removed {
        std::string tree;
        ~Removed() { rmtest::removeTree(tree); }
    } const removed{other};
    const std::string paths[] = {dir.path() + "\\Games\\SomeGame\\WG.WWP",
                                 other + "\\Games\\SomeGame\\WG.WWP"};
    wwt::Window w;
    HWND box = w.control(Control::editFile);
    std::vector<std::wstring> shown;
    for (const std::string& path : paths) {
        rmtest::makeFolders(teamfile::paths::folderOf(path, teamfile::paths::PathStyle::kWindows));
        rmtest::writeFile(path, rmtest::Bytes(100, 0));
        w.browse(path);
        EXPECT_EQ(w.path(), path);
        const std::wstring text = w.text(box);
        EXPECT_TRUE(text.starts_with(wide(path.substr(0, 3))) && text.find(L'\u2026') != std::wstring::npos &&
                    text.ends_with(L"\\SomeGame\\WG.WWP"))
            << teamfile::win32::utf8FromWide(text);
        RECT client;
        GetClientRect(box, &client);
        const LRESULT first = SendMessageW(box, EM_POSFROMCHAR, 0, 0);
        const LRESULT last = SendMessageW(box, EM_POSFROMCHAR, text.size() - 1, 0);
        ASSERT_NE(first, -1);
        ASSERT_NE(last, -1);
        EXPECT_GE(static_cast<short>(LOWORD(first)), 0);
        EXPECT_LT(static_cast<short>(LOWORD(last)), client.right);
        shown.push_back(text);
    }
    EXPECT_NE(shown[0], shown[1]);
}

TEST(WinWindow, BoxesStopAtTheirLimits) {
    wwt::Window w;
    struct Case {
        Control box;
        std::wstring typed, kept;
    };
    const Case cases[] = {
        {Control::editTeam, L"ABCDEFGHIJKLMNOP", L"ABCDEFGHIJKLMNO"},
        {Control::editPlayer8, L"123456789012345678", L"123456789012345"},
        {Control::editMPlay, L"123456789", L"12345678"},
        {Control::editDMDie, L"-1e5+abcz", L"-1e5+abc"},  // any text; the save judges it
    };
    for (const Case& c : cases) {
        w.typeWide(w.control(c.box), c.typed);
        EXPECT_EQ(w.text(w.control(c.box)), c.kept) << editor::row(c.box).name;
    }
}

TEST(WinWindow, NamesTakeOnlyCharactersTheFileCanStore) {
    wwt::Window w;
    struct Case {
        std::wstring typed, kept;
    };
    const Case cases[] = {
        {L"Zo\u00eb \u20ac\u2122", L"Zo\u00eb \u20ac\u2122"},  // all in the file's code page
        {L"A\u0100B", L"AB"},                                  // Ā has no byte there
        {L"x\U0001F600y", L"xy"},                              // nor has an emoji
        {L"\u0152\u017d\u0178", L"\u0152\u017d\u0178"},
    };
    for (const Case& c : cases) {
        w.typeWide(w.box(3), c.typed);
        EXPECT_EQ(w.text(w.box(3)), c.kept);
    }
}

TEST(WinWindow, TeamListLoadsOnlyOnTheUsersChoice) {
    rmtest::TempDir dir;
    wwt::Window w;
    sampleFile(dir, w);
    // Selecting from the program is no choice of the user's: nothing is loaded.
    const int opens = w.file->calls(rmtest::FaultyFile::kOpen);
    SendMessageW(w.control(Control::cmbTeam), CB_SETCURSEL, 1, 0);
    wwt::pump(&w.form);
    EXPECT_EQ(w.file->calls(rmtest::FaultyFile::kOpen), opens);
    EXPECT_EQ(w.boxText(0), "Blue Moon");  // still the team the sample's scenario loaded
}

TEST(WinWindow, OpenDialogStartsWithTheFileNameAndRemembersTheChoice) {
    rmtest::TempDir dir;
    wwt::Window w;
    w.cancelBrowse();
    EXPECT_EQ(w.dialogs.lastInitialName, L"WG.WWP");
    EXPECT_EQ(w.dialogs.lastFilter, L"*.WWP");
    const std::string path = faces::inFolder(dir.path(), "WG.WWP");
    sampleFile(dir, w);
    w.cancelBrowse();
    EXPECT_EQ(w.dialogs.lastInitialName, wide(path));
    w.cancelBrowse();
    EXPECT_EQ(w.dialogs.lastInitialName, wide(path)) << "a cancel keeps the name";
    EXPECT_EQ(w.path(), path);
}

// `block` dragged onto the window through the target it registered, and let go: the
// effect shown at the drop. The file opens once the message it posts is handled.
DWORD dropOnto(wwt::Window& w, const wwt::Block& block) {
    IDropTarget* target = w.form.dropTarget();
    if (target == nullptr) {
        ADD_FAILURE() << "no drop target registered";
        return DROPEFFECT_NONE;
    }
    wwt::DropData data(block);
    DWORD effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->DragEnter(&data, MK_LBUTTON, {20, 20}, &effect);
    effect = DROPEFFECT_COPY | DROPEFFECT_MOVE;
    target->Drop(&data, 0, {20, 20}, &effect);
    wwt::pump(&w.form);
    return effect;
}

// A second team file beside the sample, with one team of its own.
std::string otherFile(const rmtest::TempDir& dir) {
    const std::string path = dir.file("OTHER.WWP");
    rmtest::TeamFile file;
    file.add(rmtest::pattern(64, 3)).addMarker().add(rmtest::pattern(rmtest::kRecordBytes, 4));
    file.addMarker().add(rmtest::pattern(rmtest::kRecordBytes, 5));
    file.setName(0, 0, "Only Listed");
    rmtest::writeFile(path, file.bytes);
    return path;
}

TEST(WinWindow, DroppedFileIsOpenedAsIfBrowsed) {
    rmtest::TempDir dir;
    wwt::Window w;
    const std::string path = sampleFile(dir, w);
    wwt::Window fresh;
    // Registered with the system: a second registration is refused. Drops come through
    // OLE alone, so the window does not ask for WM_DROPFILES as well.
    EXPECT_EQ(RegisterDragDrop(fresh.form.handle(), fresh.form.dropTarget()),
              DRAGDROP_E_ALREADYREGISTERED);
    EXPECT_EQ(GetWindowLongW(fresh.form.handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
    EXPECT_EQ(dropOnto(fresh, wwt::dropFilesBlock({wide(path)})), DROPEFFECT_COPY);
    EXPECT_EQ(fresh.teamList(), (std::vector<std::string>{"Red Squadron", "Blue Moon"}));
    EXPECT_EQ(fresh.path(), path);
    // Two files at once are not one team file: nothing happens.
    wwt::Window third;
    EXPECT_EQ(dropOnto(third, wwt::dropFilesBlock({wide(path), wide(path)})), DROPEFFECT_NONE);
    EXPECT_TRUE(third.teamList().empty());
    EXPECT_TRUE(third.dialogs.shown.empty());
    // A WM_DROPFILES that the system did not send, since the window never asked for one.
    SendMessageW(third.form.handle(), WM_DROPFILES,
                 reinterpret_cast<WPARAM>(wwt::globalOf(wwt::dropFilesBlock({wide(path)}))), 0);
    wwt::pump(&third.form);
    EXPECT_TRUE(third.teamList().empty());
}

// A drop leaves the team typed for: the question comes first, and Cancel keeps it all.
TEST(WinWindow, DropAsksAboutTypedChanges) {
    const struct {
        const char* name;
        int answer;
        std::vector<std::string> teams;
    } cases[] = {
        {"Cancel", IDCANCEL, {"Red Squadron", "Blue Moon"}},
        {"No", IDNO, {"Only Listed"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        rmtest::TempDir dir;
        wwt::Window w;
        const std::string sample = sampleFile(dir, w);
        const std::string other = otherFile(dir);
        w.type(0, "Typed Here");
        w.dialogs.questionAnswers.push_back(c.answer);
        EXPECT_EQ(dropOnto(w, wwt::dropFilesBlock({wide(other)})), DROPEFFECT_COPY);
        EXPECT_EQ(w.dialogs.shown,
                  std::vector<std::string>{"question: Save the changes to Blue Moon?"});
        EXPECT_EQ(w.teamList(), c.teams);
        EXPECT_EQ(w.path(), c.answer == IDCANCEL ? sample : other);
        if (c.answer == IDCANCEL) {
            EXPECT_EQ(w.boxText(0), "Typed Here");
        }
    }
}

// On a thread that cannot have OLE (it chose the multithreaded apartment) the window takes
// WM_DROPFILES instead, and reads it with the same checks.
TEST(WinWindow, WithoutOleDroppedFilesComeAsMessagesAndAreChecked) {
    rmtest::TempDir dir;
    std::string path;
    {
        wwt::Window w;
        path = sampleFile(dir, w);
    }
    std::thread([&] {
        ASSERT_EQ(CoInitializeEx(nullptr, COINIT_MULTITHREADED), S_OK);
        {
            wwt::Window w;
            EXPECT_EQ(w.form.dropTarget(), nullptr);
            EXPECT_NE(GetWindowLongW(w.form.handle(), GWL_EXSTYLE) & WS_EX_ACCEPTFILES, 0);
            const auto drop = [&](HGLOBAL memory) {
                SendMessageW(w.form.handle(), WM_DROPFILES, reinterpret_cast<WPARAM>(memory), 0);
                wwt::pump(&w.form);
            };
            wwt::Block beyond = wwt::dropFilesBlock({wide(path)});
            wwt::setNamesOffset(beyond, 0x7FFFFFF0);
            drop(wwt::globalOf(beyond));
            drop(wwt::globalOf(wwt::dropFilesBlock({wide(path), wide(path)})));
            // No memory of this process at all.
            drop(reinterpret_cast<HGLOBAL>(static_cast<std::uintptr_t>(0x7FF0DEAD0000)));
            EXPECT_TRUE(w.teamList().empty());
            EXPECT_TRUE(w.dialogs.shown.empty());
            drop(wwt::globalOf(wwt::dropFilesBlock({wide(path)})));
            EXPECT_EQ(w.teamList(), (std::vector<std::string>{"Red Squadron", "Blue Moon"}));
            EXPECT_EQ(w.path(), path);
        }
        CoUninitialize();
    }).join();
}

TEST(WinWindow, EachBoxFollowsItsLabelForScreenReaders) {
    // Screen readers name an edit box or a list by the label just before it.
    wwt::Window w;
    for (const auto& s : editor::kControls) {
        if (s.names == Control::None) continue;
        EXPECT_EQ(GetWindow(w.control(s.names), GW_HWNDPREV), w.control(s.id))
            << editor::row(s.names).name;
    }
}

// Closing with typed changes asks first: No closes and leaves the file as it was, Yes
// saves and closes, Cancel keeps the window and what was typed. Without changes, nothing
// is asked.
TEST(WinWindow, ClosingAsksAboutTypedChanges) {
    struct Case {
        const char* name;
        bool typed;
        int answer;
        bool closes;
        bool saves;
    };
    const Case cases[] = {
        {"nothing typed", false, 0, true, false},
        {"No", true, IDNO, true, false},
        {"Yes", true, IDYES, true, true},
        {"Cancel", true, IDCANCEL, false, false},
    };
    const std::string typed = "Saved at close";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        rmtest::TempDir dir;
        wwt::Window w;
        const std::string path = sampleFile(dir, w);
        const rmtest::Bytes before = rmtest::readFile(path);
        std::vector<std::string> shown;
        if (c.typed) {
            w.type(0, typed);
            w.dialogs.questionAnswers.push_back(c.answer);
            shown.push_back("question: Save the changes to Blue Moon?");
        }
        if (c.saves) shown.push_back("information: Team saved!");

        SendMessageW(w.form.handle(), WM_CLOSE, 0, 0);
        wwt::pump();
        EXPECT_EQ(IsWindow(w.form.handle()) == FALSE, c.closes);
        EXPECT_EQ(w.dialogs.shown, shown);
        rmtest::Bytes expected = before;
        // The sample's second team, the one chosen.
        if (c.saves) {
            const auto position = static_cast<std::size_t>(rmtest::markerPositions(before)[1]);
            rmtest::putName(expected, position, 0, typed);
        }
        EXPECT_EQ(rmtest::readFile(path), expected);
        if (!c.closes) {
            EXPECT_EQ(w.boxText(0), typed);
        }
    }
}

// Two safety copies may be seconds apart: their times must tell them apart.
TEST(WinWindow, TimesShowTheirSeconds) {
    const auto at = std::chrono::system_clock::time_point(std::chrono::seconds(1700000000));
    const std::wstring shown = winapp::shownTime(at);
    EXPECT_FALSE(shown.empty());
    EXPECT_NE(shown, winapp::shownTime(at + std::chrono::seconds(7)));
    EXPECT_EQ(shown, winapp::shownTime(at + std::chrono::milliseconds(400)));
}

TEST(WinWindow, ApplicationTitleComesFromTheExecutable) {
    // This program is winwindow_tests.exe: no folder, no extension, the first letter as it is.
    EXPECT_EQ(winapp::applicationTitle(), L"winwindow_tests");
}

}  // namespace

