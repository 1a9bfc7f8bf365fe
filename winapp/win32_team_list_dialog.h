// The small list Import Team shows of another team file's teams: the file above its teams,
// Import (the default button) and Cancel. A dialog from a template in dialog units, so that
// the dialog manager lays it out in its font and scales it with the monitor.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace winapp {

class TeamListDialog {
  public:
    // The controls' identifiers. Import and Cancel are IDOK and IDCANCEL, which Enter and Esc
    // (and the title bar's close) press.
    static constexpr int kPathLine = 100;
    static constexpr int kList = 101;
    static constexpr int kImport = IDOK;
    static constexpr int kCancel = IDCANCEL;

    // Modal over `owner`: the entry chosen, or nothing. Throws when the system refuses the
    // dialog.
    static std::optional<std::size_t> choose(HWND owner, const std::wstring& filePath,
                                             const std::vector<std::wstring>& teams);
    // The same dialog without a modal loop, for tests and pictures; it goes with the object.
    // Import and Cancel then only record the choice (finished, chosen).
    static std::unique_ptr<TeamListDialog> open(HWND owner, const std::wstring& filePath,
                                                const std::vector<std::wstring>& teams);

    ~TeamListDialog();
    TeamListDialog(const TeamListDialog&) = delete;
    TeamListDialog& operator=(const TeamListDialog&) = delete;

    HWND handle() const { return dialog_; }
    HWND part(int id) const { return GetDlgItem(dialog_, id); }
    bool finished() const { return finished_; }
    std::optional<std::size_t> chosen() const { return chosen_; }

  private:
    TeamListDialog(const std::wstring& filePath, const std::vector<std::wstring>& teams, bool modal)
        : filePath_(filePath), teams_(teams), modal_(modal) {}

    static INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    void finish(std::optional<std::size_t> chosen);

    std::wstring filePath_;
    std::vector<std::wstring> teams_;
    bool modal_;
    HWND dialog_ = nullptr;
    bool finished_ = false;
    std::optional<std::size_t> chosen_;
};

}  // namespace winapp
