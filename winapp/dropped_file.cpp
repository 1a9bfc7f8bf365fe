#include "dropped_file.h"

#include <shlobj.h>

#include <cstring>

namespace winapp {

namespace {

// Global memory locked for as long as it is read.
class LockedGlobal {
  public:
    explicit LockedGlobal(HGLOBAL memory) : memory_(memory), bytes_(GlobalLock(memory)) {}
    ~LockedGlobal() {
        if (bytes_ != nullptr) GlobalUnlock(memory_);
    }
    LockedGlobal(const LockedGlobal&) = delete;
    LockedGlobal& operator=(const LockedGlobal&) = delete;
    const std::byte* bytes() const { return static_cast<const std::byte*>(bytes_); }

  private:
    HGLOBAL memory_;
    void* bytes_;
};

// The UTF-16 unit at `index` of `units`, which need not be aligned for wchar_t.
wchar_t unitAt(std::span<const std::byte> units, std::size_t index) {
    wchar_t unit;
    std::memcpy(&unit, units.data() + index * sizeof unit, sizeof unit);
    return unit;
}

}  // namespace

std::optional<std::wstring> droppedFile(std::span<const std::byte> block) {
    DROPFILES header;
    if (block.size() < sizeof header) return std::nullopt;
    std::memcpy(&header, block.data(), sizeof header);
    if (!header.fWide) return std::nullopt;
    if (header.pFiles < sizeof header || header.pFiles > block.size()) return std::nullopt;

    // The list: each name ends with a null, and an empty name ends the list.
    const std::span<const std::byte> list = block.subspan(header.pFiles);
    const std::size_t units = list.size() / sizeof(wchar_t);
    std::wstring name;
    std::size_t at = 0;
    for (; at < units && unitAt(list, at) != L'\0'; ++at) name.push_back(unitAt(list, at));
    // One name, its null, then the list's: none missing, no name after it.
    const bool oneName = !name.empty() && at + 1 < units && unitAt(list, at + 1) == L'\0';
    return oneName ? std::optional(name) : std::nullopt;
}

std::optional<std::wstring> droppedFile(HGLOBAL drop) {
    // GlobalSize answers 0 for a handle that is none of ours, before anything is read.
    const SIZE_T size = drop != nullptr ? GlobalSize(drop) : 0;
    if (size == 0) return std::nullopt;
    const LockedGlobal locked(drop);
    if (locked.bytes() == nullptr) return std::nullopt;
    return droppedFile(std::span(locked.bytes(), size));
}

}  // namespace winapp
