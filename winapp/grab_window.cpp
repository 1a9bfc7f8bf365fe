// Renders the Windows window to a bitmap file, for the README and for checking the layout
// by eye under Wine: the window as it opens, or with the first team of TEAM_FILE loaded.
// Usage: grab_window OUTPUT.bmp [TEAM_FILE]
#include <windows.h>

#include <commctrl.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "Unit1.h"
#include "dialogs.h"
#include "teamfile/win32/win32_file.h"

namespace {

// Answers the open dialog with the given file; shows messages on standard error.
class ScriptedDialogs final : public winapp::Dialogs {
  public:
    explicit ScriptedDialogs(std::wstring file) : file_(std::move(file)) {}
    std::optional<std::wstring> chooseFile(HWND, const std::wstring&,
                                           const std::wstring&) override {
        return file_;
    }
    void information(HWND, const std::wstring& text) override { report(text); }
    void error(HWND, const std::wstring& text) override { report(text); }

  private:
    static void report(const std::wstring& text) { std::fwprintf(stderr, L"%ls\n", text.c_str()); }
    std::wstring file_;
};

void pump(DWORD milliseconds) {
    const DWORD end = GetTickCount() + milliseconds;
    while (GetTickCount() < end) {
        MSG message;
        while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Sleep(10);
    }
}

// The window's rectangle, frame included, as the screen shows it, as a 24-bit bitmap file.
bool saveScreenArea(const RECT& area, const std::wstring& path) {
    const int width = area.right - area.left;
    const int height = area.bottom - area.top;
    HDC screen = GetDC(nullptr);
    HDC memory = CreateCompatibleDC(screen);
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), width, height, 1, 24, BI_RGB, 0, 0, 0, 0, 0};
    void* bits = nullptr;
    HBITMAP bitmap = CreateDIBSection(screen, &info, DIB_RGB_COLORS, &bits, nullptr, 0);
    const HGDIOBJ old = SelectObject(memory, bitmap);
    BitBlt(memory, 0, 0, width, height, screen, area.left, area.top, SRCCOPY);
    GdiFlush();
    const DWORD rowBytes = (static_cast<DWORD>(width) * 3 + 3) & ~3u;
    const DWORD imageBytes = rowBytes * static_cast<DWORD>(height);
    BITMAPFILEHEADER file{0x4D42, 0, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    file.bfSize = file.bfOffBits + imageBytes;
    std::ofstream out(std::filesystem::path(path), std::ios::binary);
    out.write(reinterpret_cast<const char*>(&file), sizeof file);
    out.write(reinterpret_cast<const char*>(&info.bmiHeader), sizeof info.bmiHeader);
    out.write(static_cast<const char*>(bits), imageBytes);
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return static_cast<bool>(out);
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    if (argc < 2) {
        std::fputs("usage: grab_window OUTPUT.bmp [TEAM_FILE]\n", stderr);
        return 64;
    }
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX), ICC_STANDARD_CLASSES};
    InitCommonControlsEx(&controls);
    ScriptedDialogs dialogs(argc > 2 ? argv[2] : L"");
    TForm1 form(dialogs, std::make_unique<teamfile::Win32File>());
    form.create(GetModuleHandleW(nullptr));
    ShowWindow(form.handle(), SW_SHOW);
    if (argc > 2) {
        form.Button1Click();
        SendMessageW(form.control(editor::Control::cmbTeam), CB_SETCURSEL, 0, 0);
        form.cmbTeamChange();
    }
    SetForegroundWindow(form.handle());
    pump(1500);
    RECT area;
    GetWindowRect(form.handle(), &area);
    return saveScreenArea(area, argv[1]) ? 0 : 1;
}
