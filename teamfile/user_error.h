// The base of every failure meant for the user: its text is what the error box shows.
// Any other exception reaching a window or the companion is a bug and is said to be one.
#pragma once

#include <stdexcept>

namespace teamfile {

class UserError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

}  // namespace teamfile
