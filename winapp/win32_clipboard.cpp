#include "win32_clipboard.h"

#include <cstring>
#include <memory>
#include <type_traits>

namespace winapp {

namespace {

// How often, and how far apart, the clipboard is asked for while another program holds it.
constexpr int kOpenTries = 10;
constexpr DWORD kBetweenTries = 10;  // milliseconds

struct GlobalDeleter {
    void operator()(HGLOBAL memory) const { GlobalFree(memory); }
};
using UniqueGlobal = std::unique_ptr<std::remove_pointer_t<HGLOBAL>, GlobalDeleter>;

// The memory of a global block, locked for as long as it lives.
class Locked {
  public:
    explicit Locked(HGLOBAL memory) : memory_(memory), data_(GlobalLock(memory)) {}
    ~Locked() {
        if (data_ != nullptr) GlobalUnlock(memory_);
    }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;
    void* data() const { return data_; }

  private:
    HGLOBAL memory_;
    void* data_;
};

}  // namespace

OpenClipboard::OpenClipboard(HWND owner) {
    for (int attempt = 0; attempt < kOpenTries && !open_; ++attempt) {
        if (attempt > 0) Sleep(kBetweenTries);
        open_ = ::OpenClipboard(owner) != FALSE;
    }
}

OpenClipboard::~OpenClipboard() {
    if (open_) CloseClipboard();
}

std::wstring clipboardText(HWND owner) {
    const OpenClipboard clipboard(owner);
    if (!clipboard.isOpen()) return {};
    HANDLE data = GetClipboardData(CF_UNICODETEXT);
    if (data == nullptr) return {};
    const Locked locked(data);
    if (locked.data() == nullptr) return {};
    // Another program's block need not end in a zero: it is read no further than it goes.
    const auto* text = static_cast<const wchar_t*>(locked.data());
    const std::size_t most = GlobalSize(data) / sizeof(wchar_t);
    std::size_t length = 0;
    while (length < most && text[length] != L'\0') ++length;
    return std::wstring(text, length);
}

bool setClipboardText(HWND owner, const std::wstring& text) {
    const std::size_t bytes = (text.size() + 1) * sizeof(wchar_t);
    UniqueGlobal memory(GlobalAlloc(GMEM_MOVEABLE, bytes));
    if (!memory) return false;
    {
        const Locked locked(memory.get());
        if (locked.data() == nullptr) return false;
        std::memcpy(locked.data(), text.c_str(), bytes);
    }
    const OpenClipboard clipboard(owner);
    if (!clipboard.isOpen() || !EmptyClipboard()) return false;
    if (SetClipboardData(CF_UNICODETEXT, memory.get()) == nullptr) return false;
    // The system owns the block now.
    memory.release();
    return true;
}

}  // namespace winapp
