// Copies of the whole team file, taken before a run writes into it, so a save that goes
// wrong can always be undone: by hand, or with the companion's `restore`.
#pragma once

#include <cstdint>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>

#include "teamfile/user_error.h"

#include "teamfile/file_access.h"
#include "teamfile/file_state.h"

namespace teamfile {

class SafetyCopyError : public UserError {
  public:
    SafetyCopyError(const std::string& copyPath, const std::string& cause);
};

// Copies `from` to `to`, through one handle, checking that every byte of the file's size
// was copied and that nothing changed it meanwhile; an older `to` is replaced only by a
// complete copy that is on disk. Raises SafetyCopyError naming `to` and the cause. Returns
// the state of `from` that the copy holds.
FileState copyWholeFile(const std::string& from, const std::string& to);

// What one run has copied and saved. A new numbered copy is made before a write whenever
// the file is not the one this run copied or last saved: another file in its place (even
// at the same inode), or one another program has changed since. So the state before each
// of our edits is always in a copy or explained by our own saves.
class SafetyCopies {
  public:
    // Makes a copy unless the file stands as this run last copied or saved it. Returns
    // the copy's path, or an empty text when none was needed.
    std::string beforeFirstWrite(const std::string& path);
    // The file as this run's save has just left it.
    void afterWrites(const std::string& path);

  private:
    using FileId = std::pair<unsigned long long, unsigned long long>;  // device, inode
    std::map<FileId, FileState> known_;
};

// Puts copy number `number` of `path` back into the file itself, in place, so the file
// keeps its identity, permissions and the handles others hold. A new safety copy of the
// current state is made first (its path is returned). Our own processes are held off with
// the lock and interrupting signals wait until the bytes are written.
std::string restoreBackup(FileAccess& file, const std::string& path, int number);

}  // namespace teamfile
