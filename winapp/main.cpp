// Start-up on Windows: the common controls, the one window, the message loop.
#include <windows.h>

#include <commctrl.h>
#include <shellapi.h>

#include <exception>
#include <memory>
#include <string>

#include "Unit1.h"
#include "editor/team_file_places.h"
#include "teamfile/text/failure_text.h"
#include "teamfile/win32/wide_text.h"
#include "teamfile/win32/win32_file.h"
#include "teamfile/win32/win32_guards.h"
#include "win32_dialogs.h"

namespace {

constexpr int kUsageError = 64;

// The command line's words after the program's name.
std::vector<std::wstring> arguments() {
    int count = 0;
    LPWSTR* words = CommandLineToArgvW(GetCommandLineW(), &count);
    std::vector<std::wstring> out;
    for (int i = 1; words != nullptr && i < count; ++i) out.emplace_back(words[i]);
    LocalFree(words);
    return out;
}

}  // namespace

int WINAPI wWinMain(HINSTANCE instance, HINSTANCE, PWSTR, int showCommand) {
    teamfile::Win32File::prepareProcess();
    const INITCOMMONCONTROLSEX controls{sizeof(INITCOMMONCONTROLSEX),
                                        ICC_STANDARD_CLASSES | ICC_WIN95_CLASSES};
    InitCommonControlsEx(&controls);
    // The folders holding a team file, found while the window starts, for the open dialog.
    editor::TeamFilePlaces places(editor::teamFilesOfThisUser);
    winapp::SystemDialogs dialogs(winapp::applicationTitle(), &places);

    // Nothing or one team file, as "Open with" and a drop onto the program's icon give it.
    const std::vector<std::wstring> words = arguments();
    if (words.size() > 1) {
        dialogs.error(nullptr, L"usage: rostermill [FILE]");
        return kUsageError;
    }
    try {
        TForm1 window(dialogs, std::make_unique<teamfile::Win32File>(),
                      std::make_unique<teamfile::Win32Guards>(),
                      std::make_unique<winapp::FolderChangeWatch>());
        Form1 = &window;
        window.findFilesWith(&places);
        window.create(instance);
        ShowWindow(window.handle(), showCommand);
        UpdateWindow(window.handle());
        if (!words.empty()) window.openFile(words.front());

        MSG message;
        while (GetMessageW(&message, nullptr, 0, 0) > 0) {
            if (window.preTranslateMessage(message)) continue;
            TranslateMessage(&message);
            DispatchMessageW(&message);
        }
        Form1 = nullptr;
        return static_cast<int>(message.wParam);
    } catch (...) {
        // Only start-up can fail here: every handler reports its own failures.
        std::wstring what;
        try {
            what = teamfile::win32::wideFromUtf8(teamfile::failureText());
        } catch (const std::exception&) {
            what = L"Unexpected failure.";
        }
        dialogs.error(nullptr, what);
        return 1;
    }
}
