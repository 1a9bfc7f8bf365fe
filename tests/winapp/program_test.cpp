// rostermill.exe itself, as another process: started with a team file, it opens it in its
// window as Browse would; closed, it ends at once with status 0 and the file untouched;
// files dropped from another program come to no harm.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "Unit1.h"
#include "drop_data.h"
#include "support/test_support.h"
#include "teamfile/win32/wide_text.h"

namespace {

using teamfile::win32::wideFromUtf8;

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

struct Found {
    DWORD process;
    HWND window = nullptr;
};

BOOL CALLBACK findWindowOf(HWND window, LPARAM found) {
    auto* f = reinterpret_cast<Found*>(found);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t name[64] = {};
    GetClassNameW(window, name, 64);
    if (process == f->process && std::wstring(name) == TForm1::kWindowClassName) {
        f->window = window;
        return FALSE;
    }
    return TRUE;
}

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

// A top-level window the program shows besides its own: a message box.
BOOL CALLBACK findBoxOf(HWND window, LPARAM found) {
    auto* f = reinterpret_cast<Found*>(found);
    DWORD process = 0;
    GetWindowThreadProcessId(window, &process);
    wchar_t name[16] = {};
    GetClassNameW(window, name, 16);
    if (process == f->process && IsWindowVisible(window) && std::wstring(name) == L"#32770") {
        f->window = window;
        return FALSE;
    }
    return TRUE;
}

HWND boxOf(DWORD process) {
    Found found{process};
    EnumWindows(&findBoxOf, reinterpret_cast<LPARAM>(&found));
    return found.window;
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

// rostermill.exe started with `path`, once its window lists the one team: the window and
// its team list.
void startProgram(const std::string& path, ProcessHandles& process, HWND& window, HWND& teams) {
    const auto exe = rmtest::environmentVariable("ROSTERMILL_EXE");
    ASSERT_TRUE(exe) << "ROSTERMILL_EXE names rostermill.exe";
    std::wstring commandLine = L"\"" + wideFromUtf8(*exe) + L"\" \"" + wideFromUtf8(path) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process.info))
        << GetLastError();

    Found found{process.info.dwProcessId};
    ASSERT_TRUE(within(30, [&] {
        EnumWindows(&findWindowOf, reinterpret_cast<LPARAM>(&found));
        return found.window != nullptr;
    })) << "no window appeared";
    window = found.window;
    // The window is listed from its creation on, before it has made its controls, so the
    // team list is looked up on every try rather than once.
    ASSERT_TRUE(within(30, [&] {
        teams = GetDlgItem(window, TForm1::controlId(editor::Control::cmbTeam));
        return teams != nullptr && SendMessageW(teams, CB_GETCOUNT, 0, 0) == 1;
    })) << "the program shows" << windowsOf(process.info.dwProcessId);
}

TEST(WinProgram, OpensTheFileItIsGivenAndEndsWhenClosed) {
    rmtest::TempDir dir;
    const std::string path = dir.file("WG.WWP");
    const rmtest::TeamFile file = oneTeamFile();
    rmtest::writeFile(path, file.bytes);
    ProcessHandles process;
    HWND window = nullptr;
    HWND teams = nullptr;
    ASSERT_NO_FATAL_FAILURE(startProgram(path, process, window, teams));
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
    ProcessHandles process;
    HWND window = nullptr;
    HWND teams = nullptr;
    ASSERT_NO_FATAL_FAILURE(startProgram(path, process, window, teams));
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
    HWND question = nullptr;
    ASSERT_TRUE(within(10, [&] { return (question = boxOf(process.info.dwProcessId)) != nullptr; }))
        << "no question; the program shows" << windowsOf(process.info.dwProcessId);
    PostMessageW(question, WM_COMMAND, IDCANCEL, 0);
    EXPECT_TRUE(within(10, [&] { return !IsWindow(question); }));
    EXPECT_TRUE(answered());
    EXPECT_EQ(shown(name), L"Typed Here");
    EXPECT_EQ(SendMessageW(teams, CB_GETCOUNT, 0, 0), 1);
    EXPECT_EQ(shown(GetDlgItem(window, TForm1::controlId(editor::Control::editFile))),
              wideFromUtf8(path));
    EXPECT_EQ(rmtest::readFile(path), file.bytes);
}

}  // namespace
