// The base of every failure meant for the user: its text is what the error box shows.
// Any other exception reaching a window or the companion is a bug and is said to be one.
#pragma once

#include <stdexcept>

namespace teamfile {

class UserError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A failure of the team file itself (it cannot be opened, read or written, is too large,
// changed under a save, or is held by another of our processes), as opposed to one of a
// safety copy or of a text typed: the companion says it with the file's path.
class FileError : public UserError {
  public:
    using UserError::UserError;
};

}  // namespace teamfile
