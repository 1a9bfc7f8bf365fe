// The keyboard's way to the window's menus: every entry has an access letter of its own,
// and each entry of the window's own menu is two keys from every control, through that
// menu (Shift+F10) and through the system menu (Alt+Space).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <cwctype>
#include <set>
#include <string>
#include <vector>

#include "win_window_fixture.h"

namespace {

using editor::Control;

struct Entry {
    std::wstring text;
    UINT id;
};

// The letter after the one '&' of an entry's text, lower-cased; 0 for none ("&&" is a
// plain ampersand).
wchar_t accessLetter(const std::wstring& text) {
    for (std::size_t i = 0; i + 1 < text.size(); ++i) {
        if (text[i] != L'&') continue;
        if (text[i + 1] != L'&') return static_cast<wchar_t>(std::towlower(text[i + 1]));
        ++i;
    }
    return 0;
}

std::vector<Entry> entriesOf(HMENU menu) {
    std::vector<Entry> entries;
    for (int i = 0; i < GetMenuItemCount(menu); ++i) {
        wchar_t text[128] = {};
        GetMenuStringW(menu, static_cast<UINT>(i), text, 128, MF_BYPOSITION);
        if (text[0] != L'\0') entries.push_back({text, GetMenuItemID(menu, i)});
    }
    return entries;
}

// On the window: the entries of each menu it opens, each menu answered by `letter` (or
// closed for none), and the commands that reach it, from its own menu and the system's.
class KeyMenuWatch {
  public:
    explicit KeyMenuWatch(HWND window) : window_(window) {
        SetWindowSubclass(window_, &KeyMenuWatch::procedure, 2, reinterpret_cast<DWORD_PTR>(this));
    }
    ~KeyMenuWatch() { RemoveWindowSubclass(window_, &KeyMenuWatch::procedure, 2); }
    KeyMenuWatch(const KeyMenuWatch&) = delete;
    KeyMenuWatch& operator=(const KeyMenuWatch&) = delete;

    wchar_t letter = 0;
    std::vector<std::vector<Entry>> opened;
    std::vector<UINT> commands;        // WM_COMMAND from a menu
    std::vector<UINT> systemCommands;  // WM_SYSCOMMAND of ours, below the system's own

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR self) {
        auto* watch = reinterpret_cast<KeyMenuWatch*>(self);
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
            const auto menuWindow = reinterpret_cast<HWND>(lParam);
            const auto menu = menuWindow != nullptr ? reinterpret_cast<HMENU>(SendMessageW(
                                                          menuWindow, MN_GETHMENU, 0, 0))
                                                    : nullptr;
            if (watch->answered_ || menu == nullptr || watch->letter == 0) {
                // Still open after its letter, or no menu to read: closed, for the test
                // to fail rather than wait.
                if (!watch->answered_ && menu != nullptr) watch->opened.push_back(entriesOf(menu));
                EndMenu();
            } else {
                watch->answered_ = true;
                watch->opened.push_back(entriesOf(menu));
                PostMessageW(menuWindow, WM_CHAR, watch->letter, 1);
            }
        } else if (message == WM_EXITMENULOOP) {
            watch->answered_ = false;
        } else if (message == WM_COMMAND && lParam == 0 && HIWORD(wParam) == 0) {
            watch->commands.push_back(LOWORD(wParam));
        } else if (message == WM_SYSCOMMAND && (wParam & 0xFFF0) < 0xF000) {
            watch->systemCommands.push_back(static_cast<UINT>(wParam & 0xFFF0));
        }
        return DefSubclassProc(window, message, wParam, lParam);
    }

    HWND window_;
    bool answered_ = false;
};

// Shift+F10 or Alt+Space on the focused control, as the keyboard sends them.
void pressOnFocus(wwt::Window& w, UINT key, bool shift) {
    BYTE state[256] = {};
    GetKeyboardState(state);
    state[VK_SHIFT] = shift ? 0x80 : 0;
    state[VK_MENU] = shift ? 0 : 0x80;
    SetKeyboardState(state);
    const LPARAM alt = shift ? 0 : (1 << 29);
    PostMessageW(GetFocus(), WM_SYSKEYDOWN, key, 1 | alt);
    PostMessageW(GetFocus(), WM_SYSKEYUP, key, 1 | alt | (1 << 30) | (1u << 31));
    wwt::pump(&w.form);
    state[VK_SHIFT] = 0;
    state[VK_MENU] = 0;
    SetKeyboardState(state);
}

// The window's own menu as the Menu key opens it on the background.
std::vector<Entry> windowMenu(wwt::Window& w) {
    KeyMenuWatch watch(w.form.handle());
    SendMessageW(w.form.handle(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(w.form.handle()), -1);
    wwt::pump(&w.form);
    return watch.opened.size() == 1 ? watch.opened[0] : std::vector<Entry>{};
}

}  // namespace

// Within each menu, the system's entries included, every entry has a letter no other has.
TEST(WinKeys, EveryMenuEntryHasAnAccessLetterOfItsOwn) {
    wwt::Window w;
    const std::vector<Entry> own = windowMenu(w);
    ASSERT_FALSE(own.empty());
    const std::vector<Entry> system = entriesOf(GetSystemMenu(w.form.handle(), FALSE));
    for (const auto* menu : {&own, &system}) {
        std::vector<std::wstring> texts;
        for (const Entry& entry : *menu) texts.push_back(entry.text);
        SCOPED_TRACE(testing::PrintToString(texts));
        std::set<wchar_t> letters;
        for (const Entry& entry : *menu) {
            const wchar_t letter = accessLetter(entry.text);
            EXPECT_NE(letter, 0) << "no access letter: " << testing::PrintToString(entry.text);
            EXPECT_TRUE(letters.insert(letter).second)
                << "letter taken already: " << testing::PrintToString(entry.text);
        }
    }
    // Every entry of the window's own menu is in the system menu too.
    for (const Entry& entry : own) {
        bool found = false;
        for (const Entry& s : system) found = found || (s.id == entry.id && s.text == entry.text);
        EXPECT_TRUE(found) << testing::PrintToString(entry.text);
    }
}

// From every control the Tab key reaches: the menu's key, then the entry's letter, carries
// the entry out.
TEST(WinKeys, WindowMenuIsTwoKeysFromEveryControl) {
    wwt::Window w;
    ShowWindow(w.form.handle(), SW_SHOW);
    SetForegroundWindow(w.form.handle());
    wwt::pump(&w.form);
    const std::vector<Entry> own = windowMenu(w);
    ASSERT_FALSE(own.empty());
    struct Way {
        const char* name;
        UINT key;
        bool shift;  // Shift+key, else Alt+key
        bool system;
    };
    const Way ways[] = {{"Shift+F10", VK_F10, true, false}, {"Alt+Space", VK_SPACE, false, true}};
    for (const Way& way : ways) {
        for (const Control id : editor::tabCycle()) {
            for (const Entry& entry : own) {
                SCOPED_TRACE(std::string(way.name) + " on " + std::string(editor::row(id).name) + ", " +
                             testing::PrintToString(entry.text));
                SetFocus(w.control(id));
                ASSERT_EQ(GetFocus(), w.control(id));
                KeyMenuWatch watch(w.form.handle());
                watch.letter = accessLetter(entry.text);
                pressOnFocus(w, way.key, way.shift);
                ASSERT_EQ(watch.opened.size(), 1u);
                EXPECT_EQ(way.system ? watch.systemCommands : watch.commands,
                          std::vector<UINT>{entry.id});
                w.dialogs.shown.clear();
            }
        }
    }
}
