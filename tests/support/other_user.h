// A file of another user's, as one planted in a folder that others may write holds.
#pragma once

#include <string>

namespace rmtest {

// Gives the file to user and group 4321, who is not this user: only root may. Under Wine
// on Linux through Linux's own call, which makes the file another Unix user's, and so one
// whose owner Windows names by another identifier. False when it cannot be done here:
// not root, or Windows itself.
bool giveToAnotherUser(const std::string& path);

}  // namespace rmtest
