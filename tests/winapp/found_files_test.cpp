// What the Windows window shows of which file is open: the path box fitted to tell the
// file from the others found, its whole path in a tool tip over the disabled box at 96 and
// 192 dpi, and "Copy Path" from a right-click on it.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "dpi.h"
#include "menu_watch.h"
#include "teamfile/win32/wide_text.h"
#include "win_window_fixture.h"

namespace {

using editor::Control;
using teamfile::win32::utf8FromWide;
using teamfile::win32::wideFromUtf8;

// Two Proton-like prefixes of one game, deep enough that the box shows part of each path.
struct TwoPrefixes {
    rmtest::TempDir dir;
    std::string first = file("555");
    std::string second = file("123450");

    std::string file(const std::string& number) {
        const std::string folder = dir.path() + "\\steamapps\\compatdata\\" + number +
                                   "\\pfx\\drive_c\\Program Files (x86)\\SomeGame";
        rmtest::makeFolders(folder);
        const std::string path = folder + "\\WG.WWP";
        rmtest::writeFile(path, rmtest::bytesOf("not a team file, but a file"));
        return path;
    }
    teamfile::TeamFilesFound found() const {
        return {.files = {first, second},
                .places = {"Steam: compatdata\\555 (Proton)", "Steam: compatdata\\123450 (Proton)"},
                .folders = {}};
    }
};

std::string boxText(const wwt::Window& w) {
    return utf8FromWide(w.text(w.control(Control::editFile)));
}

RECT inWindow(HWND window, HWND control) {
    RECT r;
    GetWindowRect(control, &r);
    MapWindowPoints(nullptr, window, reinterpret_cast<POINT*>(&r), 2);
    return r;
}

// Whether the window's tip has a tool at `at` (in the window's client area).
bool tipHits(HWND tip, HWND window, POINT at) {
    TTHITTESTINFOW hit{};
    hit.hwnd = window;
    hit.pt = at;
    hit.ti.cbSize = sizeof hit.ti;
    return SendMessageW(tip, TTM_HITTESTW, 0, reinterpret_cast<LPARAM>(&hit)) != FALSE;
}

std::wstring tipText(HWND tip, HWND window) {
    wchar_t text[1024] = {};
    TTTOOLINFOW tool{};
    tool.cbSize = sizeof tool;
    tool.hwnd = window;
    tool.uId = 1;
    tool.lpszText = text;
    SendMessageW(tip, TTM_GETTEXTW, 1024, reinterpret_cast<LPARAM>(&tool));
    return text;
}

std::wstring clipboardText(HWND owner) {
    std::wstring text;
    if (!OpenClipboard(owner)) return L"(the clipboard would not open)";
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT); data != nullptr) {
        if (const auto* at = static_cast<const wchar_t*>(GlobalLock(data)); at != nullptr) {
            text = at;
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

TEST(WinPathBox, TellsTheFileFromTheOthersFound) {
    TwoPrefixes files;
    wwt::Window w;
    w.browse(files.second);
    ASSERT_NE(boxText(w), files.second) << "the path fits whole: no elision to test";
    w.searchEnds(files.found());
    // The window looks again once the search has ended, on a timer of its own.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (boxText(w).find("\\123450\\") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
        wwt::pump(&w.form);
    }
    EXPECT_NE(boxText(w).find("\\123450\\"), std::string::npos) << boxText(w);
    EXPECT_TRUE(boxText(w).ends_with("\\WG.WWP")) << boxText(w);
}

// The disabled box gets no mouse messages: the window's tip has a tool over it, which
// follows the box to its place at another dpi.
TEST(WinPathBox, TipShowsTheWholePathOverTheBoxAtEveryDpi) {
    TwoPrefixes files;
    wwt::Window w;
    const HWND window = w.form.handle();
    const HWND box = w.control(Control::editFile);
    const HWND tip = w.form.pathTip();
    ASSERT_NE(tip, nullptr);
    EXPECT_EQ(tipText(tip, window), L"") << "no file: no tip";
    w.browse(files.first);
    for (const int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        if (dpi != w.form.dpi()) wwt::moveToDpi(window, dpi);
        EXPECT_FALSE(IsWindowEnabled(box));
        EXPECT_EQ(tipText(tip, window), wideFromUtf8(files.first));
        const RECT r = inWindow(window, box);
        EXPECT_TRUE(tipHits(tip, window, {(r.left + r.right) / 2, (r.top + r.bottom) / 2}));
        EXPECT_TRUE(tipHits(tip, window, {r.right - 2, r.bottom - 2}));
        EXPECT_FALSE(tipHits(tip, window, {r.right + 4, (r.top + r.bottom) / 2}));
        EXPECT_FALSE(tipHits(tip, window, {r.left + 2, r.bottom + 4}));
    }
}

// The click on the disabled box reaches the window, which opens the box's own menu.
TEST(WinPathBox, RightClickCopiesTheWholePath) {
    TwoPrefixes files;
    wwt::Window w;
    const HWND window = w.form.handle();
    w.browse(files.first);
    ASSERT_TRUE(OpenClipboard(window));
    EmptyClipboard();
    CloseClipboard();
    RECT r;
    GetWindowRect(w.control(Control::editFile), &r);
    const POINT at{(r.left + r.right) / 2, (r.top + r.bottom) / 2};
    ASSERT_EQ(WindowFromPoint(at), window);
    wwt::MenuWatch watch(window, window);
    POINT local = at;
    ScreenToClient(window, &local);
    SendMessageW(window, WM_RBUTTONDOWN, MK_RBUTTON, MAKELPARAM(local.x, local.y));
    SendMessageW(window, WM_RBUTTONUP, 0, MAKELPARAM(local.x, local.y));
    wwt::pump(&w.form);
    EXPECT_EQ(watch.opened, (std::vector<std::vector<std::wstring>>{{L"&Copy Path"}}));
    EXPECT_EQ(clipboardText(window), wideFromUtf8(files.first));
    EXPECT_TRUE(w.dialogs.shown.empty());
}

// A file chosen from the system menu's "Team Files Found" is opened, and the box fitted to
// tell it from the other, at either dpi.
TEST(WinFoundFiles, ChoosingAnEntryOpensItsFileAtEveryDpi) {
    TwoPrefixes files;
    for (const int dpi : {96, 192}) {
        SCOPED_TRACE(dpi);
        wwt::Window w;
        if (dpi != w.form.dpi()) wwt::moveToDpi(w.form.handle(), dpi);
        w.searchEnds(files.found());
        EXPECT_EQ(w.foundFilesMenu(), (std::vector<std::string>{"Steam: compatdata\\555 (Proton)",
                                                                "Steam: compatdata\\123450 (Proton)"}));
        w.chooseFoundFile(1);
        EXPECT_EQ(w.path(), files.second);
        EXPECT_NE(boxText(w).find("\\123450\\"), std::string::npos) << boxText(w);
        EXPECT_EQ(w.dialogs.chooseCalls, 0);
    }
}

// A place's "&" is no mnemonic; an entry while the search runs cannot be chosen.
TEST(WinFoundFiles, EntriesShowTheirPlacesAsWritten) {
    wwt::Window w;
    EXPECT_EQ(w.foundFilesMenu(), (std::vector<std::string>{"Still searching... (disabled)"}));
    w.searchEnds({.files = {"C:\\A&B\\WG.WWP"}, .places = {"C: A&B"}, .folders = {}});
    // The system menu's one submenu of ours, wherever the entries after it put it.
    HMENU system = GetSystemMenu(w.form.handle(), FALSE);
    HMENU found = nullptr;
    for (int i = 0; i < GetMenuItemCount(system) && found == nullptr; ++i) {
        found = GetSubMenu(system, i);
    }
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(w.foundFilesMenu(), (std::vector<std::string>{"C: A&B"}));
    wchar_t caption[64] = {};
    GetMenuStringW(found, 0, caption, 64, MF_BYPOSITION);
    EXPECT_EQ(std::wstring(caption), L"C: A&&B");
}

}  // namespace
