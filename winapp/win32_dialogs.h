// The modal dialogs the window uses, behind one interface so tests can answer them
// without ever blocking.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "editor/face.h"

namespace editor {
class TeamFilePlaces;
}

namespace winapp {

// What the Safety Copies dialog shows: the team file open, shown whole, and its copies
// newest first.
struct CopyListing {
    std::wstring filePath;
    std::vector<editor::CopyRow> rows;
};

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // The open-file dialog: the chosen path, or nothing when the user cancels.
    virtual std::optional<std::wstring> chooseFile(HWND owner, const std::wstring& initialName,
                                                   const std::wstring& filter) = 0;
    // The information message: the text exactly as given, no icon.
    virtual void information(HWND owner, const std::wstring& text) = 0;
    // The error box: the text as it is to be shown (full stop already applied).
    virtual void error(HWND owner, const std::wstring& text) = 0;
    // The question box: the text exactly as given, with MB_YESNO or MB_YESNOCANCEL, Yes the
    // default. The button pressed: IDYES, IDNO or IDCANCEL (Esc, where Cancel is offered).
    virtual int question(HWND owner, const std::wstring& text, UINT buttons) = 0;
    // The Safety Copies dialog: the row chosen to restore, or nothing when it was closed.
    virtual std::optional<std::size_t> chooseSafetyCopy(HWND owner, const CopyListing& listing) = 0;
    // The file manager on the folder of the copy at `copyPath`, with the copy selected;
    // false where nothing could show it (the copy gone, or no shell to show it).
    virtual bool showInFolder(HWND owner, const std::wstring& copyPath) = 0;
};

// The system's own dialogs, the message boxes captioned with the application title.
class SystemDialogs final : public Dialogs {
  public:
    // `places`, where given, lists the folders team files were found in (it outlives the
    // dialogs); the open dialog starts in the first and offers them all among its places.
    explicit SystemDialogs(std::wstring applicationTitle, editor::TeamFilePlaces* places = nullptr)
        : title_(std::move(applicationTitle)), places_(places) {}

    std::optional<std::wstring> chooseFile(HWND owner, const std::wstring& initialName,
                                           const std::wstring& filter) override;
    void information(HWND owner, const std::wstring& text) override;
    void error(HWND owner, const std::wstring& text) override;
    int question(HWND owner, const std::wstring& text, UINT buttons) override;
    std::optional<std::size_t> chooseSafetyCopy(HWND owner, const CopyListing& listing) override;
    bool showInFolder(HWND owner, const std::wstring& copyPath) override;

    // The style bits of each message box, apart from showing one.
    static constexpr UINT kInformationStyle = MB_OK;
    static constexpr UINT kErrorStyle = MB_OK | MB_ICONERROR;
    static constexpr UINT kQuestionStyle = MB_ICONQUESTION | MB_DEFBUTTON1;

  private:
    std::wstring title_;
    editor::TeamFilePlaces* places_;
};

// The title the program goes by, from the running executable's file name.
std::wstring applicationTitle();

}  // namespace winapp
