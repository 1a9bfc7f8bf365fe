// The editor's one window on Windows, the twin of the Qt window: the same controls from
// the same table, the same four handlers handing each event to the toolkit-free editor.
// One window procedure dispatches each message to a small member handler. What the editor
// asks of the window is done by its face (win32_face.h); the controls are made by
// table_controls.h and laid out by control_layout.h.
#pragma once

#include <windows.h>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include <oleacc.h>

#include "com_objects.h"
#include "control_layout.h"
#include "editor/controls.h"
#include "editor/editor.h"
#include "editor/team_carry.h"
#include "file_drop.h"
#include "path_tip.h"
#include "gdi_handles.h"
#include "table_controls.h"
#include "teamfile/access/file_access.h"
#include "teamfile/access/file_guards.h"
#include "teamfile/format/layout.h"
#include "teamfile/win32/virtual_store.h"
#include "win32_dialogs.h"
#include "win32_face.h"
#include "win32_file_watch.h"

class TForm1 final {
  public:
    // `watch` tells of changes at the team file open (FolderChangeWatch in the program).
    TForm1(winapp::Dialogs& dialogs, std::unique_ptr<teamfile::FileAccess> file,
           std::unique_ptr<teamfile::FileGuards> guards, std::unique_ptr<winapp::FileWatch> watch);
    ~TForm1();
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    // Creates the window and its controls, not yet shown; FormCreate has run when it
    // returns. Throws when the system refuses the window.
    void create(HINSTANCE instance);
    HWND handle() const { return window_; }
    HWND control(editor::Control id) const { return controls_[editor::indexOf(id)]; }
    // The window's class, as other programs find it.
    static constexpr wchar_t kWindowClassName[] = L"Rostermill.TForm1";
    // The control's identifier in its window (GetDlgItem): above IDOK and IDCANCEL, which
    // Enter and Esc would send.
    static constexpr int kFirstControlId = 1000;
    static constexpr int controlId(editor::Control id) {
        return kFirstControlId + static_cast<int>(id);
    }
    int dpi() const { return dpi_; }
    // "Safety Copies..." in the window's system menu and its own right-click menu: below
    // the system's commands (0xF000 on), its low four bits clear, as the system menu wants.
    static constexpr UINT kSafetyCopiesCommand = 0x0100;
    // Copy Team, Paste Team, Export Team... and Import Team... (editor::kCarryEntries, in
    // that order), in both menus and, the first two, from their keys, likewise spaced.
    static constexpr UINT kFirstCarryCommand = 0x0200;
    static constexpr UINT carryCommand(std::size_t entry) {
        return kFirstCarryCommand + 0x10 * static_cast<UINT>(entry);
    }
    // What the watch posts for each change at the team file's folder, and the timer that
    // each one starts again, so that a burst of them is one change (editor::kFileChangeSettles).
    static constexpr UINT kFileChangedMessage = WM_APP + 2;
    static constexpr UINT_PTR kFileChangeTimer = 1;
    // "Copy Path" in the path box's own menu.
    static constexpr UINT kCopyPathCommand = 0x0110;
    // Until the search for team files has ended, looks now and then whether it has, to
    // fit the path box to what it found.
    static constexpr UINT_PTR kSearchEndsTimer = 2;

    // The message loop's part: Ctrl+Shift+C and Ctrl+Shift+V carry the team, Tab and
    // Shift+Tab move between controls, Enter and Esc do nothing, Shift+F10 opens the
    // window's menu. True when the window has dealt with `message`.
    bool preTranslateMessage(MSG& message);

    // Opens a team file as if it had been chosen with Browse: for the command line and a
    // file dropped onto the window.
    void openFile(const std::wstring& path);
    // The open dialog's file name: kDialogFileName at first, then the path last confirmed.
    const std::wstring& openMainFileName() const { return face_.openMainFileName(); }
    // The target registered for files dragged onto the window; null where the thread has
    // no OLE and WM_DROPFILES stands in.
    IDropTarget* dropTarget() const { return fileDrop_ ? fileDrop_->target() : nullptr; }
    // What decides behind the window, with the team table of the last scan: for the tests
    // that hold every window to the same decisions.
    const editor::Editor& decisions() const { return editor_; }
    // The team file open, whole, however little of it the path box has room for.
    std::string filePath() const { return face_.filePath(); }
    // The path box: as much of the path as fits its font and width, and what tells it from
    // the other team files found; the whole path in its tool tip.
    void showFilePath();
    // The team files `places` finds (it outlives the window), for "Team Files Found" in
    // the window's menus and the path box. Before or after create().
    void findFilesWith(editor::TeamFilePlaces* places);
    // The path box's "Copy Path": the whole path to the clipboard.
    void copyPathClick();
    // The path box's tool tip, for the tests that hover over it.
    HWND pathTip() const { return pathTip_.handle(); }

    void FormCreate();
    void Button1Click();
    void cmbTeamChange();
    void Button2Click();
    // The team file open, or its folder, changed and has been still since: the editor
    // looks at what it holds now.
    void teamFileChanged();

  private:
    static LRESULT CALLBACK windowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT handleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    BOOL onCreate(HWND window, LPCREATESTRUCTW create);
    void onCommand(HWND window, int id, HWND control, UINT code);
    void onActivate(HWND window, UINT state, HWND other, BOOL minimized);
    void onSetFocus(HWND window, HWND previous);
    // Only where the thread has no OLE; otherwise files come through onFileDropped.
    void onDropFiles(HWND window, HDROP drop);
    void onSysCommand(HWND window, UINT command, int x, int y);
    // A right-click on the background (not on a control) or the Menu key there: the
    // window's own menu. Controls keep theirs; the Menu key on a button or a list opens ours
    // below it. (Shift+F10 is the message loop's: preTranslateMessage.)
    void onContextMenu(HWND window, HWND target, UINT x, UINT y);
    // The window's own menu at `at`, on the screen.
    void showWindowMenu(POINT at);
    // An entry of the window's own menu or of the system menu carried out; false for a
    // command that is not ours.
    bool windowMenuCommand(UINT command);
    // The control of the table `target` is or lies inside, or null.
    HWND tableControlOf(HWND target) const;
    // A menu's place under a control, on the screen.
    static POINT below(HWND control);
    void onFileDropped(HWND window);
    // Typed changes are asked about first; the window stays open on Cancel or a save that
    // did not succeed.
    void onClose(HWND window);
    void onDestroy(HWND window);
    void onDpiChanged(HWND window, int dpi, const RECT& suggested);
    void onFileChanged(HWND window);
    void onTimer(HWND window, UINT id);
    // The system menu's "Team Files Found" opening: filled as the search stands now.
    void onInitMenuPopup(HWND window, HMENU menu, UINT item, BOOL systemMenu);

    // Subclass procedures: Backspace in the team list, characters a name cannot store.
    static LRESULT CALLBACK teamListProcedure(HWND list, UINT message, WPARAM wParam, LPARAM lParam,
                                              UINT_PTR id, DWORD_PTR form);

    void buildControls();
    void addSystemMenuEntry();
    // The ways to carry a team, after the entries before them in `menu`.
    static void addCarryEntries(HMENU menu);
    void makeCarryKeys();
    // The carry entry `command` names, done; false when it names none.
    bool carry(UINT command);
    // `menu` at `at` (on the screen) until the user chooses; the choice comes as a command.
    void trackMenu(HMENU menu, POINT at);
    // Whether `onScreen` lies on the path box.
    bool pointsAtPathBox(POINT onScreen) const;
    // What a right-click on `target` counts as: the window itself, or a control that only
    // shows something (a label, the picture, a group box).
    bool isBackground(HWND target) const;
    // Positions, sizes, fonts and the picture for the current dpi.
    void layout();
    // A name box changed: kept when every character has a byte in the file's names,
    // otherwise put back as it was.
    void nameBoxChanged(int box);
    HWND box(int index) const { return control(editor::boxControl(index)); }

    std::unique_ptr<teamfile::FileAccess> file_;
    std::unique_ptr<teamfile::FileGuards> guards_;
    std::unique_ptr<winapp::FileWatch> watch_;
    // The per-user copies an older game is given under Program Files.
    teamfile::win32::VirtualStore perUserCopies_;
    // What the editor asks of the window, done on its controls.
    winapp::Win32Face face_;
    // What the handlers decide, with the team table of the last scan.
    editor::Editor editor_;
    std::array<std::wstring, teamfile::kRankCount + 1> rankNames{};

    HWND window_ = nullptr;
    winapp::TableControls controls_{};
    HWND focused_ = nullptr;  // the control to give the focus back to on activation
    // Ctrl+Shift+C and Ctrl+Shift+V, wherever the focus is in the window.
    winapp::UniqueAccelerators carryKeys_;
    int dpi_ = 96;
    winapp::ControlLayout layout_;
    std::unique_ptr<winapp::FileDrop> fileDrop_;
    // What each name box last held that the file can store.
    std::array<std::wstring, editor::kNameBoxCount> acceptedNames_{};
    bool restoringName_ = false;
    winapp::ComApartment apartment_;  // for the accessibility service, while the window lives
    winapp::ComPtr<IAccPropServices> accessibleProperties_;
    winapp::PathTip pathTip_;
    editor::TeamFilePlaces* places_ = nullptr;
    HMENU systemFoundMenu_ = nullptr;  // the system menu's, which owns it
};

extern TForm1* Form1;
