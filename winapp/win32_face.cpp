/*
 * Carries out the editor's requests on the Win32 form: box texts, the rank and team drop-down
 * lists, the shown file path, the open dialog and the message boxes. Each method converts text
 * between the editor's UTF-8 and the window's wide strings. Dialogs go through the Dialogs
 * interface, so a test can answer them, and each is owned by the form's window handle.
 */
#include "win32_face.h"

#include <windows.h>

#include <commctrl.h>

#include "Unit1.h"
#include "control_styles.h"
#include "editor/controls.h"
#include "teamfile/text/messages.h"
#include "teamfile/win32/wide_text.h"
#include "win32_dialogs.h"
#include "win32_file_watch.h"
#include "win32_shown_time.h"

namespace winapp {

namespace {

using editor::Control;
using teamfile::win32::utf8FromWide;
using teamfile::win32::wideFromUtf8;

std::wstring wide(std::string_view text) {
    return wideFromUtf8(text);
}

}  // namespace

// The open dialog starts with the editor's default file name and filter; the name is later
// replaced by each path chosen or set.
Win32Face::Win32Face(TForm1& form, Dialogs& dialogs, FileWatch& watch)
    : form_(form),
      dialogs_(dialogs),
      watch_(watch),
      openMainFileName_(wide(editor::kDialogFileName)),
      openMainFilter_(wide(editor::kDialogFilter)) {}

std::string Win32Face::boxText(int index) const {
    return utf8FromWide(textOf(form_.control(editor::boxControl(index))));
}

void Win32Face::setBoxText(int index, const std::string& value) {
    SetWindowTextW(form_.control(editor::boxControl(index)), wide(value).c_str());
}

// CB_GETCURSEL gives CB_ERR, which is -1, when no entry is selected, and the cast keeps that -1
// for the editor.
int Win32Face::rankSelection() const {
    return static_cast<int>(SendMessageW(form_.control(Control::cmbDMRank), CB_GETCURSEL, 0, 0));
}

void Win32Face::setRankSelection(int position) {
    // A position the list has no entry for selects none.
    SendMessageW(form_.control(Control::cmbDMRank), CB_SETCURSEL, static_cast<WPARAM>(position), 0);
}

int Win32Face::teamSelection() const {
    return static_cast<int>(SendMessageW(form_.control(Control::cmbTeam), CB_GETCURSEL, 0, 0));
}

void Win32Face::clearTeams() {
    SendMessageW(form_.control(Control::cmbTeam), CB_RESETCONTENT, 0, 0);
}

void Win32Face::addTeam(const std::string& value) {
    const std::wstring entry = wide(value);
    SendMessageW(form_.control(Control::cmbTeam), CB_ADDSTRING, 0,
                 reinterpret_cast<LPARAM>(entry.c_str()));
}

void Win32Face::renameTeam(int entry, const std::string& value) {
    const HWND teams = form_.control(Control::cmbTeam);
    // The selection is read before the delete and put back after the insert, so renaming the
    // selected entry leaves it selected: with entry 2 selected, renaming entry 2 deletes it,
    // inserts the new text at 2 and selects 2 again.
    const LRESULT selected = SendMessageW(teams, CB_GETCURSEL, 0, 0);
    const std::wstring renamed = wide(value);
    // A list entry's text cannot be changed in place; none of these sends a notification.
    SendMessageW(teams, CB_DELETESTRING, static_cast<WPARAM>(entry), 0);
    SendMessageW(teams, CB_INSERTSTRING, static_cast<WPARAM>(entry),
                 reinterpret_cast<LPARAM>(renamed.c_str()));
    SendMessageW(teams, CB_SETCURSEL, static_cast<WPARAM>(selected), 0);
}

void Win32Face::selectTeam(int entry) {
    // Sends no CBN_SELCHANGE: that comes from the user alone.
    SendMessageW(form_.control(Control::cmbTeam), CB_SETCURSEL, static_cast<WPARAM>(entry), 0);
}

std::string Win32Face::filePath() const {
    return filePath_;
}

void Win32Face::setFilePath(const std::string& path) {
    // The path is stored before the form is told to show it, and the watch then moves to the
    // folder of this path.
    filePath_ = path;
    form_.showFilePath();
    watch_.watch(form_.handle(), TForm1::kFileChangedMessage, path);
}

std::optional<std::string> Win32Face::chooseFile() {
    auto chosen = dialogs_.chooseFile(form_.handle(), openMainFileName_, openMainFilter_);
    if (!chosen) return std::nullopt;
    // Remembering the chosen path makes the next open dialog start at it; on Cancel the name stays
    // as it was.
    openMainFileName_ = *chosen;
    return utf8FromWide(*chosen);
}

void Win32Face::setDialogFileName(const std::string& path) {
    openMainFileName_ = wide(path);
}

void Win32Face::information(const std::string& value) {
    dialogs_.information(form_.handle(), wide(value));
}

void Win32Face::error(const std::string& value) {
    dialogs_.error(form_.handle(), wide(value));
}

editor::Answer Win32Face::ask(const std::string& value, editor::Choices choices) {
    const UINT buttons = choices == editor::Choices::YesNoCancel ? MB_YESNOCANCEL : MB_YESNO;
    switch (dialogs_.question(form_.handle(), wide(value), buttons)) {
        case IDYES:
            return editor::Answer::Yes;
        case IDNO:
            return editor::Answer::No;
        // IDCANCEL and any other value the box returns count as Cancel.
        default:
            return editor::Answer::Cancel;
    }
}

std::string Win32Face::timeText(std::chrono::system_clock::time_point when) const {
    return utf8FromWide(shownTime(when));
}

std::optional<std::size_t> Win32Face::chooseSafetyCopy(const std::vector<editor::CopyRow>& rows) {
    const CopyListing listing{.filePath = wide(filePath_), .rows = rows};
    return dialogs_.chooseSafetyCopy(form_.handle(), listing);
}

}  // namespace winapp
