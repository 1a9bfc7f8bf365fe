// rostermill.exe itself, as another process: started with a team file, it opens it in its
// window as Browse would; closed, it ends at once with status 0 and the file untouched.
#include <windows.h>

#include <gtest/gtest.h>

#include <string>

#include "Unit1.h"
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

TEST(WinProgram, OpensTheFileItIsGivenAndEndsWhenClosed) {
    const auto exe = rmtest::environmentVariable("ROSTERMILL_EXE");
    ASSERT_TRUE(exe) << "ROSTERMILL_EXE names rostermill.exe";
    rmtest::TempDir dir;
    const std::string path = dir.file("WG.WWP");
    rmtest::TeamFile file;
    file.add(rmtest::pattern(64, 3)).addMarker().add(rmtest::pattern(rmtest::kRecordBytes, 4));
    file.addMarker().add(rmtest::pattern(rmtest::kRecordBytes, 5));
    file.setName(0, 0, "Only Listed");
    rmtest::writeFile(path, file.bytes);

    std::wstring commandLine = L"\"" + wideFromUtf8(*exe) + L"\" \"" + wideFromUtf8(path) + L"\"";
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    ProcessHandles process;
    ASSERT_TRUE(CreateProcessW(nullptr, commandLine.data(), nullptr, nullptr, FALSE, 0, nullptr,
                               nullptr, &startup, &process.info))
        << GetLastError();

    Found found{process.info.dwProcessId};
    ASSERT_TRUE(within(30, [&] {
        EnumWindows(&findWindowOf, reinterpret_cast<LPARAM>(&found));
        return found.window != nullptr;
    })) << "no window appeared";
    // The window is listed from its creation on, before it has made its controls, so the
    // team list is looked up on every try rather than once.
    HWND teams = nullptr;
    ASSERT_TRUE(within(30, [&] {
        teams = GetDlgItem(found.window, TForm1::controlId(editor::Control::cmbTeam));
        return teams != nullptr && SendMessageW(teams, CB_GETCOUNT, 0, 0) == 1;
    })) << "the program shows" << windowsOf(process.info.dwProcessId);
    wchar_t entry[32] = {};
    SendMessageW(teams, CB_GETLBTEXT, 0, reinterpret_cast<LPARAM>(entry));
    EXPECT_EQ(std::wstring(entry), L"Only Listed");
    wchar_t caption[64] = {};
    GetWindowTextW(found.window, caption, 64);
    EXPECT_EQ(std::wstring(caption), L"Rostermill beta ver. 0.7 - by Ilvanor");

    PostMessageW(found.window, WM_CLOSE, 0, 0);
    ASSERT_EQ(WaitForSingleObject(process.info.hProcess, 10000), WAIT_OBJECT_0);
    DWORD status = 99;
    GetExitCodeProcess(process.info.hProcess, &status);
    EXPECT_EQ(status, 0u);
    EXPECT_EQ(rmtest::readFile(path), file.bytes);
}

}  // namespace
