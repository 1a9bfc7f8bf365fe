// The file system as the tests touch it: temporary folders and the few operations the
// tests need on files and folders, all taking the core's UTF-8 paths. On Windows each path
// reaches the system as UTF-16 through teamfile::win32::widePath, as the program's own do,
// so a test never fails, or passes, because of a conversion the program does not make.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "teamfile/format/layout.h"

namespace rmtest {

using Bytes = std::vector<teamfile::Byte>;

// A fresh folder, removed with everything in it. On Linux directly under the system temp
// folder. On Windows under the system temp folder's "Rostermill tests Équipes ü 日本",
// nested deep enough that the folder's own path is longer than 260 characters, so every
// test that uses one runs on a path with letters outside ASCII and past the classic limit.
class TempDir {
  public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const { return path_ + "/" + std::string(name); }

  private:
    std::string top_;  // what the destructor removes: path_ or a folder above it
    std::string path_;
};

// On Windows the folder every TempDir lies under, and its name's length in UTF-16 units
// that a TempDir's path passes; for the tests of TempDir itself.
inline constexpr std::string_view kWindowsTempFolderName =
    "Rostermill tests \xC3\x89quipes \xC3\xBC \xE6\x97\xA5\xE6\x9C\xAC";
inline constexpr std::size_t kWindowsTempPathLongerThan = 260;

// Throw std::runtime_error, naming the path, when the system refuses.
void writeFile(const std::string& path, const Bytes& bytes);
Bytes readFile(const std::string& path);
// Takes the write permission away: the read-only attribute on Windows.
void makeReadOnly(const std::string& path);
// Gives the file a second name (a hard link).
void linkFile(const std::string& existing, const std::string& newName);
// Cuts or extends the file; extended, it reads as zeros (and may take no disk space).
void resizeFile(const std::string& path, std::int64_t size);
// The file's modification time set to `secondsSinceEpoch`, as an old file has it.
void setModified(const std::string& path, std::int64_t secondsSinceEpoch);
std::int64_t fileSize(const std::string& path);

// The names in the folder, sorted, without "." and "..".
std::vector<std::string> entriesOf(const std::string& folder);
// One folder, its parent existing: false when something of that name is there already.
bool makeFolder(const std::string& path);
// The folder and every folder above it that is missing.
void makeFolders(const std::string& path);

// Whether the path names a file or a folder.
bool exists(const std::string& path);
// A file: false when there was none to remove.
bool removeFile(const std::string& path);
// Gives the file another name, taking the place of any file under it, in one step: how a
// program that saves by write-and-rename replaces a file.
void renameFile(const std::string& from, const std::string& to);
// The file, or the folder with everything in it, read-only entries too; nothing when
// there is nothing of that name. Best effort: what cannot be removed stays.
void removeTree(const std::string& path);

}  // namespace rmtest
