// Putting a safety copy back into the team file: all or nothing, and never without a copy
// of the state it replaces.
#pragma once

#include <string>

#include "teamfile/access/file_access.h"
#include "teamfile/access/file_guards.h"
#include "teamfile/copies/safety_copy.h"

namespace teamfile {

struct [[nodiscard]] RestoreResult {
    bool restored = false;
    std::string refusal;  // why nothing was restored
    std::string before;   // the copy that holds the file as it was before the restore
    std::string notice;   // what else the player must know: another program's save it met
    // The refusal is of the copy's contents, which the player may insist on restoring;
    // else the refusal says all there is (the file kept changing while it was copied).
    bool refusedTheCopy = true;
};

// A restore that failed part-way: the message says what became of the file and names the
// copy that holds its state before the restore.
class RestoreError : public UserError {
  public:
    using UserError::UserError;
};

// Puts the copy at `copyPath` back into the team file at `path`, in place, so the file
// keeps its identity, permissions and the handles others hold. Unless `force` is given, a
// copy that is empty or holds no team marker is refused, and nothing is done. Otherwise a
// new safety copy of the current state is made first (it and the copy restored from are
// spared by the pruning), the room the copy needs is taken before the first byte changes,
// and if a write still fails, the state before is put back from that new copy. Our own
// processes are held off with the lock, and interrupting signals wait until the bytes are
// written and flushed, both held through `guards`. A copy that cannot be read raises
// SafetyCopyError naming it. Written in place, the file must be the one its new copy
// holds, byte for byte, when it is opened to be written; one that another program keeps
// changing, or that another file replaces, is refused with nothing written, as a save
// refuses a file changed before its first write.
RestoreResult restoreBackup(FileAccess& file, FileGuards& guards, const std::string& path,
                            const std::string& copyPath, bool force);

}  // namespace teamfile
