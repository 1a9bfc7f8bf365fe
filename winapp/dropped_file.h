// The one file a drop names, read from the system's DROPFILES block only after checking
// that every byte read lies inside it: a drop made by another program, or made badly, may
// say anything about itself.
#pragma once

#include <windows.h>

#include <cstddef>
#include <optional>
#include <span>
#include <string>

namespace winapp {

// `block` as a DROPFILES header and the list of names it points to: the one path when the
// list names exactly one file in UTF-16; nothing for none, several, a list that runs off
// the block's end, an offset outside the block, or names in the ANSI code page (which
// cannot name every file, so might name another one).
std::optional<std::wstring> droppedFile(std::span<const std::byte> block);

// The same for the global memory a drop comes in, sized and locked first: nothing for a
// handle that is no memory of this process.
std::optional<std::wstring> droppedFile(HGLOBAL drop);

}  // namespace winapp
