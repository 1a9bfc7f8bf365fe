// An older game without a manifest writes its team file under Program Files or the Windows
// folder through the per-user copy Windows keeps for it in %LOCALAPPDATA%\VirtualStore: the
// file a player names there is not the one the game reads and writes. The window and the
// companion open that copy instead, where there is one, and make it where the player may
// not write the file, as Windows would for the game.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "teamfile/access/per_user_copies.h"

namespace teamfile::win32 {

// The environment's value of a variable, or nothing.
using Environment = std::function<std::optional<std::wstring>(const wchar_t* name)>;

// Where Windows keeps the per-user copy of the file at `fullPath`, when the path lies under
// %ProgramFiles%, %ProgramFiles(x86)% or %SystemRoot% (letters in any case); nothing
// otherwise. The copy has the path's folders below %LOCALAPPDATA%\VirtualStore, its drive
// left out: C:\Program Files\Game\WG.WWP is ...\VirtualStore\Program Files\Game\WG.WWP.
std::optional<std::wstring> virtualStoreCopyOf(std::wstring_view fullPath,
                                               const Environment& environment);
// The other way: the file under those folders whose per-user copy the file at `fullPath`
// is, when it lies where such a copy lies (...\VirtualStore\Program Files\Game\WG.WWP is
// C:\Program Files\Game\WG.WWP, the drive that of the folder it lies under); nothing
// otherwise.
std::optional<std::wstring> originalOfVirtualStoreCopy(std::wstring_view fullPath,
                                                       const Environment& environment);

// These below take the process as a game run the same way: run as administrator, which
// Windows never redirects, a path has no per-user copy.

// The file to open for `path`: its per-user copy when that exists, else `path` itself.
std::wstring fileTheGameUses(const std::wstring& path);
// The same for a path in UTF-8: the per-user copy when there is one, nothing otherwise.
std::optional<std::string> perUserCopyInUse(const std::string& path);
// For a file found in the VirtualStore (as `find` finds it): the file under the redirected
// folders it is the per-user copy in use of, the one the game does not read; nothing where
// `path` names no such copy.
std::optional<std::string> fileWhosePerUserCopyIs(const std::string& path);
// Where the per-user copy of `path` is or would be: nothing where the path is not
// redirected.
std::optional<std::string> perUserCopyPlaceOf(const std::string& path);
// For a file under the redirected folders that this user may not write: the per-user copy
// Windows would make once the game wrote it, made now. Its folders are made as needed; it
// is written under a temporary name beside it, given the file's times, and renamed into
// place, never over a copy already there (one made meanwhile is the copy then). Nothing
// where the path is not redirected.
std::optional<std::string> perUserCopyMadeFor(const std::string& path);

// The two above, for the editor and the companion.
class VirtualStore final : public PerUserCopies {
  public:
    std::optional<std::string> inUse(const std::string& path) override {
        return perUserCopyInUse(path);
    }
    std::optional<std::string> makeFor(const std::string& path) override {
        return perUserCopyMadeFor(path);
    }
};

}  // namespace teamfile::win32
