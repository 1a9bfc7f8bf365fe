// rostermill.exe itself, as another process: started with a team file, it opens it in its
// window as Browse would; closed, it ends at once with status 0 and the file untouched. And
// a player's way back through the real dialogs: two saves, then the newest safety copy
// restored from the system menu with Enter, Enter; and files dropped from another program
// come to no harm.
#include <windows.h>

#include <commctrl.h>
#include <gtest/gtest.h>

#include <string>

#include "Unit1.h"
#include "drop_data.h"
#include "faces/team_files.h"
#include "support/test_support.h"
#include "teamfile/win32/wide_text.h"

namespace {

using teamfile::win32::wideFromUtf8;

// The class of the system's dialogs, message boxes included.
constexpr const wchar_t* kDialogClass = L"#32770";

struct ProcessHandles {
    PROCESS_INFORMATION info{};
    ~ProcessHandles() {
        if (info.hProcess != nullptr) {
            if (WaitForSingleObject(info.hProcess, 0) == WAIT_TIMEOUT) {
                TerminateProcess(info.hProcess, 99);
            }
            CloseHandle(info.hProcess);
            CloseHandle(info.hThread);
        }
    }
};

BOOL CALLBACK describeWindowOf(HWND window, LPARAM found) {
    auto* f = reinterpret_cast<std::pair<DWORD, std::wstring>*>(found);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    if (process != f->first) return TRUE;
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    wchar_t text[256] = {};
    GetWindowTextW(window, text, 256);
    f->second += std::wstring(L" [") + name + L": " + text + L"]";
    return TRUE;
}

// The program's top-level windows, for a failure's message: a message box it shows, say.
std::string windowsOf(DWORD process) {
    std::pair<DWORD, std::wstring> found{process, {}};
    EnumWindows(&describeWindowOf, reinterpret_cast<LPARAM>(&found));
    return teamfile::win32::utf8FromWide(found.second);
}

// Asks again and again for up to `seconds` until `ready` holds.
template <typename Ready>
bool within(int seconds, Ready ready) {
    for (int i = 0; i < seconds * 20; ++i) {
        if (ready()) return true;
        Sleep(50);
    }
    return ready();
}

// A top-level window of `process` of the class `className`, titled `title` unless that is
// empty; a dialog (a message box is one) only once it shows.
struct Wanted {
    DWORD process;
    std::wstring className;
    std::wstring title;
    HWND window = nullptr;
};

BOOL CALLBACK findWanted(HWND window, LPARAM wanted) {
    auto* w = reinterpret_cast<Wanted*>(wanted);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    wchar_t title[128] = {};
    GetWindowTextW(window, title, 128);
    const bool shows = w->className != kDialogClass || IsWindowVisible(window);
    if (process == w->process && w->className == name && shows &&
        (w->title.empty() || w->title == title)) {
        w->window = window;
        return FALSE;
    }
    return TRUE;
}

HWND windowOf(DWORD process, const std::wstring& className, const std::wstring& title = L"") {
    HWND found = nullptr;
    within(30, [&] {
        Wanted w{process, className, title};
        EnumWindows(&findWanted, reinterpret_cast<LPARAM>(&w));
        found = w.window;
        return found != nullptr;
    });
    return found;
}

HWND dialogOf(DWORD process, const std::wstring& title = L"") {
    return windowOf(process, kDialogClass, title);
}

// What a message box says.
std::wstring messageOf(HWND box) {
    wchar_t text[512] = {};
    GetDlgItemTextW(box, 0xFFFF, text, 512);  // the static that holds a message box's text
    return text;
}

// The key, pressed where the focus of `window`'s thread is, as the keyboard sends it.
void pressIn(HWND window, UINT key) {
    GUITHREADINFO thread{};
    thread.cbSize = sizeof thread;
    GetGUIThreadInfo(GetWindowThreadProcessId(window, nullptr), &thread);
    HWND target = thread.hwndFocus != nullptr ? thread.hwndFocus : window;
    PostMessageW(target, WM_KEYDOWN, key, 1);
    PostMessageW(target, WM_KEYUP, key, 1 | (1 << 30) | (1u << 31));
}

// Until the window has gone.
bool gone(HWND window) {
    return within(30, [&] { return !IsWindow(window) || !IsWindowVisible(window); });
}

class StartedProgram {
  public:
    explicit StartedProgram(const std::string& teamFile) {
        const auto exe = rmtest::environmentVariable("ROSTERMILL_EXE");
        if (!exe) return;
        std::wstring commandLine =
            L"\"" + wideFromUtf8(*exe) + L"\" \"" + wideFromUtf8(teamFile) + L"\"";
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        if (!CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                            nullptr, &startup, &process.info)) {
            return;
        }
        window = windowOf(process.info.dwProcessId, TForm1::kWindowClassName);
    }

    HWND control(editor::Control id) const {
        return GetDlgItem(window, TForm1::controlId(id));
    }
    // The team list once it lists `count` teams; nothing if it never does. The window is
    // listed from its creation on, before it has made its controls, so the list is looked
    // up on every try rather than once.
    HWND teamListHolding(int count) const {
        HWND teams = nullptr;
        const bool listed = within(30, [&] {
            teams = control(editor::Control::cmbTeam);
            return teams != nullptr && SendMessageW(teams, CB_GETCOUNT, 0, 0) == count;
        });
        return listed ? teams : nullptr;
    }
    DWORD id() const { return process.info.dwProcessId; }

    ProcessHandles process;
    HWND window = nullptr;
};

TEST(WinProgram, RestoresTheNewestSafetyCopyFromTheSystemMenu) {
    rmtest::TempDir dir;
    const std::string path = dir.file("WG.WWP");
    rmtest::writeFile(path, faces::sampleFile().bytes);
    StartedProgram program(path);
    ASSERT_NE(program.window, nullptr) << "no window appeared";
    HWND teams = program.teamListHolding(2);
    ASSERT_NE(teams, nullptr) << "the program shows" << windowsOf(program.id());
    // The team chosen as the list reports a choice.
    SendMessageW(teams, CB_SETCURSEL, 0, 0);
    PostMessageW(program.window, WM_COMMAND,
                 MAKEWPARAM(TForm1::controlId(editor::Control::cmbTeam), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(teams));

    const auto saveAs = [&](const std::wstring& name) {
        HWND box = program.control(editor::Control::editTeam);
        SendMessageW(box, EM_SETSEL, 0, -1);
        PostMessageW(box, WM_CHAR, VK_BACK, 1);
        for (wchar_t ch : name) PostMessageW(box, WM_CHAR, ch, 1);
        PostMessageW(program.control(editor::Control::Button2), BM_CLICK, 0, 0);
        HWND saved = dialogOf(program.id());
        ASSERT_NE(saved, nullptr) << "no message after the save" << windowsOf(program.id());
        EXPECT_EQ(messageOf(saved), L"Team saved!");
        pressIn(saved, VK_RETURN);
        ASSERT_TRUE(gone(saved));
    };
    saveAs(L"First Save");
    const rmtest::Bytes beforeSecond = rmtest::readFile(path);
    saveAs(L"Second Save");
    ASSERT_NE(rmtest::readFile(path), beforeSecond);

    PostMessageW(program.window, WM_SYSCOMMAND, TForm1::kSafetyCopiesCommand, 0);
    HWND copies = dialogOf(program.id(), L"Safety Copies");
    ASSERT_NE(copies, nullptr) << "no Safety Copies dialog" << windowsOf(program.id());
    EXPECT_FALSE(IsWindowEnabled(program.window)) << "the dialog is not modal";
    HWND list = nullptr;
    ASSERT_TRUE(within(10, [&] {
        GUITHREADINFO thread{};
        thread.cbSize = sizeof thread;
        GetGUIThreadInfo(GetWindowThreadProcessId(copies, nullptr), &thread);
        list = thread.hwndFocus;
        return list != nullptr && GetParent(list) == copies;
    })) << "nothing in the dialog has the focus";
    EXPECT_EQ(SendMessageW(list, LVM_GETITEMCOUNT, 0, 0), 2);
    EXPECT_EQ(SendMessageW(list, LVM_GETNEXTITEM, static_cast<WPARAM>(-1), LVNI_SELECTED), 0);
    pressIn(copies, VK_RETURN);
    ASSERT_TRUE(gone(copies));

    HWND question = dialogOf(program.id());
    ASSERT_NE(question, nullptr) << "no question" << windowsOf(program.id());
    EXPECT_EQ(messageOf(question).rfind(L"Restore the copy made ", 0), 0u)
        << teamfile::win32::utf8FromWide(messageOf(question));
    pressIn(question, VK_RETURN);
    ASSERT_TRUE(gone(question));
    EXPECT_TRUE(within(30, [&] { return rmtest::readFile(path) == beforeSecond; }))
        << "the file is not as it was before the second save";

    PostMessageW(program.window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(program.process.info.hProcess, 10000), WAIT_OBJECT_0)
        << windowsOf(program.id());
    EXPECT_EQ(rmtest::readFile(path), beforeSecond);
}

// A drag that holds still over the window for a few moments, then lets go.
class LettingGo final : public IDropSource {
  public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void** object) override {
        const bool known = IsEqualIID(id, IID_IUnknown) || IsEqualIID(id, IID_IDropSource);
        *object = known ? static_cast<IDropSource*>(this) : nullptr;
        return known ? S_OK : E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE QueryContinueDrag(BOOL, DWORD) override {
        return ++asked_ < kAsksBeforeLettingGo ? S_OK : DRAGDROP_S_DROP;
    }
    HRESULT STDMETHODCALLTYPE GiveFeedback(DWORD) override { return DRAGDROP_S_USEDEFAULTCURSORS; }

  private:
    static constexpr int kAsksBeforeLettingGo = 8;
    int asked_ = 0;
};

// A team file with one team, by default "Only Listed".
rmtest::TeamFile oneTeamFile(std::string_view name = "Only Listed") {
    rmtest::TeamFile file;
    file.add(rmtest::pattern(64, 3)).addMarker().add(rmtest::pattern(rmtest::kRecordBytes, 4));
    file.addMarker().add(rmtest::pattern(rmtest::kRecordBytes, 5));
    file.setName(0, 0, name);
    return file;
}

TEST(WinProgram, OpensTheFileItIsGivenAndEndsWhenClosed) {
    rmtest::TempDir dir;
    const std::string path = dir.file("WG.WWP");
    const rmtest::TeamFile file = oneTeamFile();
    rmtest::writeFile(path, file.bytes);
    StartedProgram program(path);
    ASSERT_NE(program.window, nullptr) << "no window appeared";
    HWND teams = program.teamListHolding(1);
    ASSERT_NE(teams, nullptr) << "the program shows" << windowsOf(program.id());
    HWND window = program.window;
    ProcessHandles& process = program.process;
    wchar_t entry[32] = {};
    SendMessageW(teams, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(entry));
    EXPECT_EQ(std::wstring(entry), L"Only Listed");
    wchar_t caption[64] = {};
    GetWindowTextW(window, caption, 64);
    EXPECT_EQ(std::wstring(caption), L"Rostermill beta ver. 0.7 - by Ilvanor");

    PostMessageW(window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(process.info.hProcess, 10000), WAIT_OBJECT_0);
    DWORD status = 99;
    GetExitCodeProcess(process.info.hProcess, &status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(rmtest::readFile(path), file.bytes);
}

// A WM_DROPFILES from another program carries a handle that means nothing in this one (so
// a drop once ended the program, typed changes and all): it changes nothing. A real drag
// from another program reaches the window through OLE, and the typed changes are asked
// about before the dropped file is opened.
TEST(WinProgram, DropsFromOtherProgramsKeepTypedChanges) {
    rmtest::TempDir dir;
    const std::string path = dir.file("WG.WWP");
    const rmtest::TeamFile file = oneTeamFile();
    rmtest::writeFile(path, file.bytes);
    const std::string other = dir.file("OTHER.WWP");
    rmtest::writeFile(other, oneTeamFile("Dropped Team").bytes);
    StartedProgram program(path);
    ASSERT_NE(program.window, nullptr) << "no window appeared";
    HWND teams = program.teamListHolding(1);
    ASSERT_NE(teams, nullptr) << "the program shows" << windowsOf(program.id());
    HWND window = program.window;
    ProcessHandles& process = program.process;
    SendMessageW(teams, CB_SETCURSEL, 0, 0);
    SendMessageW(window, WM_COMMAND,
                 MAKEWPARAM(TForm1::controlId(editor::Control::cmbTeam), CBN_SELCHANGE),
                 reinterpret_cast<LPARAM>(teams));
    HWND name = GetDlgItem(window, TForm1::controlId(editor::boxControl(0)));
    SendMessageW(name, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(L"Typed Here"));
    // GetWindowTextW would not ask another process's control; a program that stopped
    // answering shows nothing.
    const auto shown = [](HWND control) {
        std::wstring text(1024, L'\0');
        DWORD_PTR length = 0;
        if (!SendMessageTimeoutW(control, WM_GETTEXT, text.size(),
                                 reinterpret_cast<LPARAM>(text.data()), SMTO_BLOCK, 5000, &length)) {
            length = 0;
        }
        text.resize(static_cast<std::size_t>(length));
        return text;
    };
    const auto answered = [&] {
        DWORD_PTR ignored = 0;
        return SendMessageTimeoutW(window, WM_NULL, 0, 0, SMTO_BLOCK, 5000, &ignored) != 0;
    };

    HWND pathBox = GetDlgItem(window, TForm1::controlId(editor::Control::editFile));
    const std::wstring pathShown = shown(pathBox);
    ASSERT_FALSE(pathShown.empty());

    // A block of this process's, then a handle that is no memory anywhere.
    const HGLOBAL ours = wwt::globalOf(wwt::dropFilesBlock({wideFromUtf8(other)}));
    PostMessageW(window, WM_DROPFILES, reinterpret_cast<WPARAM>(ours), 0);
    PostMessageW(window, WM_DROPFILES, static_cast<WPARAM>(0x7FF0DEAD0000), 0);
    EXPECT_TRUE(answered());
    ASSERT_EQ(WaitForSingleObject(process.info.hProcess, 500), static_cast<DWORD>(WAIT_TIMEOUT))
        << "the program ended";
    EXPECT_EQ(shown(name), L"Typed Here");
    GlobalFree(ours);

    ASSERT_TRUE(SUCCEEDED(OleInitialize(nullptr)));
    RECT frame;
    GetWindowRect(window, &frame);
    SetCursorPos((frame.left + frame.right) / 2, (frame.top + frame.bottom) / 2);
    wwt::DropData data(wwt::dropFilesBlock({wideFromUtf8(other)}));
    LettingGo source;
    DWORD effect = DROPEFFECT_NONE;
    EXPECT_EQ(DoDragDrop(&data, &source, DROPEFFECT_COPY | DROPEFFECT_MOVE, &effect),
              DRAGDROP_S_DROP);
    EXPECT_EQ(effect, static_cast<DWORD>(DROPEFFECT_COPY));
    OleUninitialize();
    HWND question = dialogOf(process.info.dwProcessId);
    ASSERT_NE(question, nullptr) << "no question; the program shows"
                                 << windowsOf(process.info.dwProcessId);
    PostMessageW(question, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(within(10, [&] { return !IsWindow(question); }));
    EXPECT_TRUE(answered());
    EXPECT_EQ(shown(name), L"Typed Here");
    EXPECT_EQ(SendMessageW(teams, CB_GETCOUNT, 0, 0), 1);
    // The path box shows what fits of the path, the same as before the drop.
    EXPECT_EQ(shown(pathBox), pathShown);
    EXPECT_EQ(rmtest::readFile(path), file.bytes);
}

}  // namespace
