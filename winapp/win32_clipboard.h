// The system's clipboard as text: what it holds as Unicode text, and putting text there.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

namespace winapp {

// The clipboard, open for as long as it lives: another program that holds it open makes
// the open fail for a moment, so it is tried a few times before giving up.
class OpenClipboard {
  public:
    explicit OpenClipboard(HWND owner);
    ~OpenClipboard();
    OpenClipboard(const OpenClipboard&) = delete;
    OpenClipboard& operator=(const OpenClipboard&) = delete;

    bool isOpen() const { return open_; }

  private:
    bool open_ = false;
};

// The clipboard's Unicode text (CF_UNICODETEXT, which the system makes from the other text
// formats too) up to its first zero; empty when it holds none or cannot be opened.
std::wstring clipboardText(HWND owner);
// Replaces what the clipboard holds by `text`; false when the system would not.
bool setClipboardText(HWND owner, const std::wstring& text);

}  // namespace winapp
