// UTF-8, the core's text for paths and messages, to and from the UTF-16 of the Windows API.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace teamfile::win32 {

// Raises IoError when `text` is not UTF-8.
std::wstring wideFromUtf8(std::string_view text);
// A lone surrogate becomes U+FFFD.
std::string utf8FromWide(std::wstring_view text);

// `path` for the wide file functions: the one place a path of ours becomes the system's.
// A path whose full path is too long for the classic limits (260 for a file, 248 for a
// folder to be made), relative ones included, is made absolute and given the \\?\ prefix
// that lifts them.
std::wstring widePath(const std::string& path);

// Texts the system gives whole, however long: `path` made full as GetFullPathNameW makes
// it, and the process's environment variable `name`; nothing where there is none (an
// empty variable included).
std::optional<std::wstring> fullPathName(const std::wstring& path);
std::optional<std::wstring> environmentVariable(const wchar_t* name);
// The path the system gives an open file (links resolved, letters as the folder has them,
// with the \\?\ prefix); `file` is a HANDLE.
std::optional<std::wstring> finalPathName(void* file);

}  // namespace teamfile::win32
