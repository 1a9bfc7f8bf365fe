// The Safety Copies dialog of the Windows window: the file open, in full; its copies newest
// first, when each was made and what differs from the file now, every line of the chosen
// one below the list; Restore (the default button), Show in Folder and Close. A dialog from
// an empty template, so that the dialog manager gives Enter, Esc and Tab their meaning,
// whose controls are made and laid out in pixels at its own dpi, as the main window's are.
#pragma once

#include <windows.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "gdi_handles.h"
#include "win32_dialogs.h"

namespace winapp {

class SafetyCopiesDialog {
  public:
    // The controls' identifiers. Restore and Close are the dialog's IDOK and IDCANCEL, which
    // Enter and Esc (and the title bar's close) press.
    static constexpr int kPathLine = 100;
    static constexpr int kList = 101;
    static constexpr int kDetails = 102;
    static constexpr int kShowInFolder = 103;
    static constexpr int kRestore = IDOK;
    static constexpr int kClose = IDCANCEL;

    // Modal over `owner`: the row chosen to restore, or nothing. "Show in Folder" and any
    // failure go to `dialogs`. Throws when the system refuses the dialog.
    static std::optional<std::size_t> choose(HWND owner, const CopyListing& listing,
                                             Dialogs& dialogs);
    // The same dialog shown without a modal loop, for tests and pictures; it goes with the
    // object. Restore and Close then only record the choice (finished, chosen).
    static std::unique_ptr<SafetyCopiesDialog> open(HWND owner, const CopyListing& listing,
                                                    Dialogs& dialogs);

    ~SafetyCopiesDialog();
    SafetyCopiesDialog(const SafetyCopiesDialog&) = delete;
    SafetyCopiesDialog& operator=(const SafetyCopiesDialog&) = delete;

    HWND handle() const { return dialog_; }
    HWND part(int id) const { return GetDlgItem(dialog_, id); }
    int dpi() const { return dpi_; }
    bool finished() const { return finished_; }
    std::optional<std::size_t> chosen() const { return chosen_; }

  private:
    SafetyCopiesDialog(HWND owner, const CopyListing& listing, Dialogs& dialogs, bool modal);

    static INT_PTR CALLBACK procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    INT_PTR handleMessage(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL onInitDialog(HWND dialog, HWND focus, LPARAM);
    void onCommand(HWND dialog, int id, HWND control, UINT code);
    LRESULT onNotify(HWND dialog, int id, NMHDR* notice);
    void onDpiChanged(HWND dialog, int dpi, const RECT& suggested);

    void buildControls();
    void fillList();
    // Sizes and positions for the current dpi; the dialog's new frame size.
    SIZE layout();
    // Moves the dialog's frame of `size` to `at`, or the least move that keeps it on the
    // work area of the monitor there.
    void place(POINT at, SIZE size);
    void showDetails();
    std::optional<std::size_t> selectedRow() const;
    void finish(std::optional<std::size_t> chosen);

    HWND owner_;
    CopyListing listing_;
    // What each row shows in each column of editor::kCopyColumns, a line each.
    std::vector<std::vector<std::vector<std::wstring>>> cells_;
    Dialogs& dialogs_;
    bool modal_;
    HWND dialog_ = nullptr;
    int dpi_ = 96;
    UniqueFont font_;
    bool finished_ = false;
    std::optional<std::size_t> chosen_;
};

}  // namespace winapp
