// Copies of the whole team file, taken before a run writes into it, so a save that goes
// wrong can always be undone: by hand, or with the companion's `restore`.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "teamfile/user_error.h"

#include "teamfile/file_state.h"

namespace teamfile {

// No copy could be made, or a copy could not be read: the message names the copy (and,
// when neither place could take one, both places) and the cause.
class SafetyCopyError : public UserError {
  public:
    using UserError::UserError;
};

// What one run has copied and saved. A new numbered copy is made before a write whenever
// the file is not the one this run copied or last saved: another file in its place (even
// at the same inode), or one another program has changed since. So the state before each
// of our edits is always in a copy or explained by our own saves.
class SafetyCopies {
  public:
    struct Judged {
        std::string copy;  // the copy made, or an empty text when none was needed
        FileState state;   // the file at the path as copied, or as known to need no copy
    };
    // Makes a copy unless the file stands as this run last copied or saved it, then prunes
    // the old copies, sparing the one made and those named in `keep`.
    Judged beforeFirstWrite(const std::string& path, const std::vector<std::string>& keep = {});
    // The file as this run's save has just left it.
    void afterWrites(const std::string& path);

  private:
    using FileId = std::pair<unsigned long long, unsigned long long>;  // device, inode
    std::map<FileId, FileState> known_;
};

}  // namespace teamfile
