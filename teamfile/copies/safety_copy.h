// Copies of the whole team file, taken before each save or restore writes into it, so a
// save that goes wrong can always be undone: by hand, or with a restore.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "teamfile/text/user_error.h"

#include "teamfile/access/file_access.h"
#include "teamfile/access/file_state.h"

namespace teamfile {

namespace system_files {
class ReadOnlyFile;
}

// No copy could be made, or a copy could not be read: the message names the copy (and,
// when neither place could take one, both places) and the cause.
class SafetyCopyError : public UserError {
  public:
    using UserError::UserError;
};

// What one save has copied. Its first write is preceded by a copy, and so is its write
// after a reopening that finds the file other than copied: another file in its place (even
// at the same inode), or one another program has changed since. So the newest copy holds
// the file as it was right before the last save, and every state a save writes over is in
// a copy. One is made for each save or restore; a save that writes nothing asks for none.
class SafetyCopies {
  public:
    struct Judged {
        std::string copy;    // the copy made, or an empty text when none was needed
        FileState state;     // the file at the path as copied, or as known to need no copy
        std::string holder;  // the copy that holds the file in that state, byte for byte
    };
    // Makes a copy unless the file holds the very bytes this save last copied of it, then
    // prunes the old copies, sparing the one made and those named in `keep`.
    Judged beforeFirstWrite(const std::string& path, const std::vector<std::string>& keep = {});

  private:
    using FileId = std::pair<unsigned long long, unsigned long long>;  // device, inode
    std::map<FileId, Judged> known_;
};

// True when `file` is open on the file that was copied (its device and inode) and holds
// the bytes of the copy that holds its state, read through its own handle. A time that
// counts whole seconds hides a write of the same size right after the copy; the bytes do
// not. A copy that cannot be read raises SafetyCopyError naming it.
bool holdsCopiedState(FileAccess& file, const SafetyCopies::Judged& judged);

// Copies what `source` holds, from its first byte, to the next safety copy of the team file
// at `teamFile` (beside it, else in the user's own place), as every copy is made; the copy's
// path. For a file that is no longer at the path, such as one a restore took out of its
// place. SafetyCopyError when no place takes it or the file changes while it is copied.
std::string copyAsNext(const system_files::ReadOnlyFile& source, const std::string& teamFile);

}  // namespace teamfile
