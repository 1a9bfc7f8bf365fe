// The per-user copy a system keeps of a file a program may not write, and gives that
// program in the file's place: on Windows, the VirtualStore an older game without a
// manifest is sent to under Program Files. That copy is the file the game reads and
// writes, so it is the one to edit. Behind an interface, so that the editor decides the
// same way on every system and its tests can put a fake here.
#pragma once

#include <optional>
#include <string>

namespace teamfile {

class PerUserCopies {
  public:
    virtual ~PerUserCopies() = default;

    // The per-user copy of the file at `path` there is now; nothing where there is none.
    virtual std::optional<std::string> inUse(const std::string& path) = 0;
    // For a file at `path` that this user may not open to write (File access denied) and
    // that has no per-user copy: the copy the system would give a game that wrote it, made
    // now with the file's bytes and times, whole or not at all. Nothing where the system
    // gives that path no copy.
    virtual std::optional<std::string> makeFor(const std::string& path) = 0;
};

// Where no system keeps such copies: none is in use and none is made.
PerUserCopies& noPerUserCopies();

}  // namespace teamfile
