// Renders the Windows window to a picture file, for the README and for checking the layout
// by eye under Wine: the window as it opens, or with the first team of TEAM_FILE loaded;
// that team renamed and saved (TEAM_FILE changes), and the rank list open over it; or,
// instead of the window, the Safety Copies dialog of TEAM_FILE as its system menu opens it;
// or the system's open dialog as Browse opens it, after the search for this user's team
// files. OUTPUT ending in ".png" is written as PNG, any other name as a 24-bit bitmap.
// Usage: grab_win32_window OUTPUT [TEAM_FILE [--rename NAME] [--rank-list | --safety-copies]]
//        grab_win32_window OUTPUT --browse
#include <windows.h>

#include <commctrl.h>
#include <wincodec.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <stop_token>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "Unit1.h"
#include "com_objects.h"
#include "editor/team_file_places.h"
#include "teamfile/win32/unique_handle.h"
#include "teamfile/win32/wide_text.h"
#include "teamfile/win32/win32_file.h"
#include "teamfile/win32/win32_guards.h"
#include "win32_dialogs.h"
#include "win32_safety_copies_dialog.h"

namespace {

bool saveScreenArea(const RECT& area, const std::wstring& path);
void pump(DWORD milliseconds);

// Answers the open dialog with the given file; shows messages on standard error. The
// Safety Copies dialog, the real one, is shown and saved to `copiesPicture`, then closed.
class ScriptedDialogs final : public winapp::Dialogs {
  public:
    explicit ScriptedDialogs(std::wstring file) : file_(std::move(file)) {}
    std::optional<std::wstring> chooseFile(HWND, const std::wstring&,
                                           const std::wstring&) override {
        return file_;
    }
    void information(HWND, const std::wstring& text) override { report(text); }
    void error(HWND, const std::wstring& text) override { report(text); }
    int question(HWND, const std::wstring& text, UINT) override {
        report(text);
        return IDNO;
    }
    std::optional<std::size_t> chooseSafetyCopy(HWND owner,
                                                const winapp::CopyListing& listing) override {
        const auto dialog = winapp::SafetyCopiesDialog::open(owner, listing, *this);
        SetForegroundWindow(dialog->handle());
        pump(1500);
        RECT area;
        GetWindowRect(dialog->handle(), &area);
        copiesSaved = saveScreenArea(area, copiesPicture);
        return std::nullopt;
    }
    bool showInFolder(HWND, const std::wstring& copyPath) override {
        report(copyPath);
        return true;
    }
    // No picture carries a team: each of these is the user cancelling.
    std::optional<std::wstring> chooseExportFile(HWND, const std::wstring&) override {
        return std::nullopt;
    }
    std::optional<std::wstring> chooseImportFile(HWND, const std::wstring&) override {
        return std::nullopt;
    }
    std::optional<std::size_t> chooseImportedTeam(HWND, const std::wstring&,
                                                  const std::vector<std::wstring>&) override {
        return std::nullopt;
    }

    std::wstring copiesPicture;
    bool copiesSaved = false;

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

// The bitmap as a PNG file, through the system's image codecs.
bool savePng(HBITMAP bitmap, const std::wstring& path) {
    using winapp::ComPtr;
    const winapp::ComApartment apartment;
    ComPtr<IWICImagingFactory> factory;
    ComPtr<IWICBitmap> source;
    ComPtr<IWICStream> stream;
    ComPtr<IWICBitmapEncoder> encoder;
    ComPtr<IWICBitmapFrameEncode> frame;
    HRESULT result = CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER,
                                      IID_PPV_ARGS(&factory));
    if (SUCCEEDED(result))
        result = factory->CreateBitmapFromHBITMAP(bitmap, nullptr, WICBitmapIgnoreAlpha, &source);
    if (SUCCEEDED(result)) result = factory->CreateStream(&stream);
    if (SUCCEEDED(result)) result = stream->InitializeFromFilename(path.c_str(), GENERIC_WRITE);
    if (SUCCEEDED(result))
        result = factory->CreateEncoder(GUID_ContainerFormatPng, nullptr, &encoder);
    if (SUCCEEDED(result)) result = encoder->Initialize(stream.Get(), WICBitmapEncoderNoCache);
    if (SUCCEEDED(result)) result = encoder->CreateNewFrame(&frame, nullptr);
    if (SUCCEEDED(result)) result = frame->Initialize(nullptr);
    if (SUCCEEDED(result)) result = frame->WriteSource(source.Get(), nullptr);
    if (SUCCEEDED(result)) result = frame->Commit();
    if (SUCCEEDED(result)) result = encoder->Commit();
    return SUCCEEDED(result);
}

bool endsWithPng(const std::wstring& path) {
    return path.size() >= 4 && lstrcmpiW(path.c_str() + path.size() - 4, L".png") == 0;
}

// The window's rectangle, frame included, as the screen shows it, as a picture file.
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
    BITMAPFILEHEADER header{0x4D42, 0, 0, 0, sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER)};
    header.bfSize = header.bfOffBits + imageBytes;
    // Through the one conversion every path of ours takes, which lifts the length limit.
    const std::wstring wide = teamfile::win32::widePath(teamfile::win32::utf8FromWide(path));
    bool saved = false;
    if (endsWithPng(path)) {
        saved = savePng(bitmap, wide);
    } else {
        const teamfile::win32::UniqueHandle out(CreateFileW(wide.c_str(), GENERIC_WRITE, 0, nullptr,
                                                            CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                                                            nullptr));
        DWORD written = 0;
        saved = out && WriteFile(out.get(), &header, sizeof header, &written, nullptr) &&
                WriteFile(out.get(), &info.bmiHeader, sizeof info.bmiHeader, &written, nullptr) &&
                WriteFile(out.get(), bits, imageBytes, &written, nullptr);
    }
    SelectObject(memory, old);
    DeleteObject(bitmap);
    DeleteDC(memory);
    ReleaseDC(nullptr, screen);
    return saved;
}

// A visible window of `thread` that `owner` owns: the dialog it has open.
HWND ownedWindow(DWORD thread, HWND owner) {
    struct Search {
        HWND owner;
        HWND found;
    } search{owner, nullptr};
    EnumThreadWindows(
        thread,
        [](HWND window, LPARAM data) -> BOOL {
            auto& search = *reinterpret_cast<Search*>(data);
            if (!IsWindowVisible(window) || GetWindow(window, GW_OWNER) != search.owner)
                return TRUE;
            search.found = window;
            return FALSE;
        },
        reinterpret_cast<LPARAM>(&search));
    return search.found;
}

// Browse with the system's open dialog, which blocks the window's thread until it closes:
// from a thread of its own, waits for the dialog, lets its folder list, saves its picture
// and cancels it.
bool grabBrowseDialog(TForm1& form, const std::wstring& path) {
    const DWORD windowThread = GetCurrentThreadId();
    bool saved = false;
    std::thread grabber([&] {
        HWND dialog = nullptr;
        for (int tries = 0; dialog == nullptr && tries < 200; ++tries) {
            Sleep(100);
            dialog = ownedWindow(windowThread, form.handle());
        }
        if (dialog == nullptr) return;
        Sleep(2500);  // the folder's listing and the dialog's icons
        RECT area;
        GetWindowRect(dialog, &area);
        saved = saveScreenArea(area, path);
        PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    form.Button1Click();
    grabber.join();
    return saved;
}

}  // namespace

int wmain(int argc, wchar_t* argv[]) {
    std::vector<std::wstring> words(argv + 1, argv + argc);
    std::optional<std::wstring> renamed;
    bool rankList = false;
    bool safetyCopies = false;
    bool browse = false;
    for (std::size_t i = 0; i < words.size();) {
        if (words[i] == L"--rank-list") {
            rankList = true;
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (words[i] == L"--browse") {
            browse = true;
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (words[i] == L"--safety-copies") {
            safetyCopies = true;
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i));
        } else if (words[i] == L"--rename" && i + 1 < words.size()) {
            renamed = words[i + 1];
            words.erase(words.begin() + static_cast<std::ptrdiff_t>(i),
                        words.begin() + static_cast<std::ptrdiff_t>(i) + 2);
        } else {
            ++i;
        }
    }
    if (words.empty() || words.size() > 2 || (rankList && safetyCopies) ||
        ((renamed || rankList || safetyCopies) && words.size() < 2) ||
        (browse && (words.size() > 1 || renamed || rankList || safetyCopies))) {
        std::fputs(
            "usage: grab_win32_window OUTPUT [TEAM_FILE [--rename NAME] "
            "[--rank-list | --safety-copies]]\n"
            "       grab_win32_window OUTPUT --browse\n",
            stderr);
        return 64;
    }
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_STANDARD_CLASSES | ICC_LISTVIEW_CLASSES};
    InitCommonControlsEx(&controls);
    ScriptedDialogs dialogs(words.size() > 1 ? words[1] : L"");
    dialogs.copiesPicture = words[0];
    // Browse gets the system's dialog, started where the program's own search says.
    editor::TeamFilePlaces places([browse](std::stop_token stop) {
        return browse ? editor::teamFilesOfThisUser(std::move(stop)) : teamfile::TeamFilesFound{};
    });
    places.waitForSearch();
    winapp::SystemDialogs systemDialogs(winapp::applicationTitle(), &places);
    TForm1 form(browse ? static_cast<winapp::Dialogs&>(systemDialogs) : dialogs,
                std::make_unique<teamfile::Win32File>(), std::make_unique<teamfile::Win32Guards>(),
                std::make_unique<winapp::FolderChangeWatch>());
    form.create(GetModuleHandleW(nullptr));
    ShowWindow(form.handle(), SW_SHOW);
    if (browse) {
        for (const std::string& folder : places.folders()) {
            std::fprintf(stderr, "team files in %s\n", folder.c_str());
        }
        pump(500);
        return grabBrowseDialog(form, words[0]) ? 0 : 1;
    }
    if (words.size() > 1) {
        form.Button1Click();
        SendMessageW(form.control(editor::Control::cmbTeam), CB_SETCURSEL, 0, 0);
        form.cmbTeamChange();
    }
    if (renamed) {
        SetWindowTextW(form.control(editor::Control::editTeam), renamed->c_str());
        form.Button2Click();
    }
    SetForegroundWindow(form.handle());
    if (safetyCopies) {
        SendMessageW(form.handle(), WM_SYSCOMMAND, TForm1::kSafetyCopiesCommand, 0);
        return dialogs.copiesSaved ? 0 : 1;
    }
    RECT area;
    GetWindowRect(form.handle(), &area);
    if (rankList) {
        HWND ranks = form.control(editor::Control::cmbDMRank);
        SetFocus(ranks);
        SendMessageW(ranks, CB_SETCURSEL, 12, 0);  // "Distinguished": the widest rank shows below it
        SendMessageW(ranks, CB_SHOWDROPDOWN, TRUE, 0);
        pump(500);
        // The open list may reach past the window's frame.
        COMBOBOXINFO parts{};
        parts.cbSize = sizeof parts;
        RECT open{};
        if (GetComboBoxInfo(ranks, &parts)) {
            // Wine's virtual desktop can leave the open list behind its window.
            SetWindowPos(parts.hwndList, HWND_TOPMOST, 0, 0, 0, 0,
                         SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE | SWP_SHOWWINDOW);
            pump(300);
            GetWindowRect(parts.hwndList, &open);
        }
        UnionRect(&area, &area, &open);
        // Never past the screen, which the copy below cannot read.
        const RECT screen{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
        IntersectRect(&area, &area, &screen);
    }
    pump(1500);
    return saveScreenArea(area, words[0]) ? 0 : 1;
}
