// The keyboard's way to the window's menus: every entry has an access letter of its own,
// and each entry of the window's own menu is two keys from every control, through that
// menu (Shift+F10, or the Menu key where the control has no menu of its own), as each of
// ours in the system menu is (Alt+Space).
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cwctype>
#include <set>
#include <string>
#include <vector>

#include "win_window_fixture.h"

namespace {

using editor::Control;

struct Entry {
    std::wstring text;
    UINT id;        // (UINT)-1 for a submenu
    HMENU submenu;  // or null
    bool enabled;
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
        if (text[0] == L'\0') continue;
        const UINT state = GetMenuState(menu, static_cast<UINT>(i), MF_BYPOSITION);
        entries.push_back({text, GetMenuItemID(menu, i), GetSubMenu(menu, i),
                           (state & (MF_GRAYED | MF_DISABLED)) == 0});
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
    std::vector<HMENU> initialised;    // each menu and submenu as it opens
    std::vector<UINT> commands;        // WM_COMMAND from a menu
    std::vector<UINT> systemCommands;  // WM_SYSCOMMAND of ours, below the system's own

  private:
    static LRESULT CALLBACK procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam,
                                      UINT_PTR, DWORD_PTR self) {
        auto* watch = reinterpret_cast<KeyMenuWatch*>(self);
        if (message == WM_ENTERIDLE && wParam == MSGF_MENU) {
            const auto menuWindow = reinterpret_cast<HWND>(lParam);
            const auto menu =
                menuWindow != nullptr
                    ? reinterpret_cast<HMENU>(SendMessageW(menuWindow, MN_GETHMENU, 0, 0))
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
        } else if (message == WM_INITMENUPOPUP) {
            watch->initialised.push_back(reinterpret_cast<HMENU>(wParam));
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

// What the system makes of the Menu key on a control: the request for a menu, at no point.
void menuKeyOnFocus(wwt::Window& w) {
    PostMessageW(GetFocus(), WM_CONTEXTMENU, reinterpret_cast<WPARAM>(GetFocus()), -1);
    wwt::pump(&w.form);
}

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
}

// From every control the Tab key reaches: the menu's key, then the entry's letter, carries
// the entry out (or opens it, for a submenu). An entry not offered now (greyed) is left out.
TEST(WinKeys, WindowMenuIsTwoKeysFromEveryControl) {
    wwt::Window w;
    ShowWindow(w.form.handle(), SW_SHOW);
    SetForegroundWindow(w.form.handle());
    wwt::pump(&w.form);
    const std::vector<Entry> own = windowMenu(w);
    ASSERT_FALSE(own.empty());
    std::vector<Entry> oursInSystem;
    for (const Entry& e : entriesOf(GetSystemMenu(w.form.handle(), FALSE))) {
        if (e.id < 0xF000 || e.submenu != nullptr) oursInSystem.push_back(e);
    }
    ASSERT_FALSE(oursInSystem.empty());
    enum class Way { ShiftF10, MenuKey, AltSpace };
    const struct {
        const char* name;
        Way way;
        const std::vector<Entry>* entries;
    } ways[] = {{"Shift+F10", Way::ShiftF10, &own},
                {"Menu key", Way::MenuKey, &own},
                {"Alt+Space", Way::AltSpace, &oursInSystem}};
    for (const auto& way : ways) {
        for (const Control id : editor::tabCycle()) {
            // An edit box keeps the Menu key for its own edit menu.
            const bool editBox = editor::row(id).kind == editor::ControlKind::EditBox;
            if (way.way == Way::MenuKey && editBox) continue;
            for (const Entry& entry : *way.entries) {
                if (!entry.enabled) continue;
                SCOPED_TRACE(std::string(way.name) + " on " + std::string(editor::row(id).name) +
                             ", " + testing::PrintToString(entry.text));
                SetFocus(w.control(id));
                ASSERT_EQ(GetFocus(), w.control(id));
                KeyMenuWatch watch(w.form.handle());
                watch.letter = accessLetter(entry.text);
                if (way.way == Way::MenuKey) {
                    menuKeyOnFocus(w);
                } else {
                    pressOnFocus(w, way.way == Way::ShiftF10 ? VK_F10 : VK_SPACE,
                                 way.way == Way::ShiftF10);
                }
                ASSERT_EQ(watch.opened.size(), 1u);
                if (entry.submenu != nullptr) {
                    // The menu as it opened this time, and its submenu among those opened.
                    HMENU submenu = nullptr;
                    for (const Entry& now : watch.opened[0]) {
                        if (now.text == entry.text) submenu = now.submenu;
                    }
                    EXPECT_NE(
                        std::find(watch.initialised.begin(), watch.initialised.end(), submenu),
                        watch.initialised.end());
                } else {
                    EXPECT_EQ(way.way == Way::AltSpace ? watch.systemCommands : watch.commands,
                              std::vector<UINT>{entry.id});
                }
                w.dialogs.shown.clear();
            }
        }
    }
}
