// A symbolic link for a test, which need not lead anywhere: a name that stands in a folder
// though it opens nothing.
#pragma once

#include <optional>
#include <string>

namespace rmtest {

// The link at `path`, for as long as it lives. Under Wine on Linux it is made by Linux
// itself, since Wine makes none of its own (and sees none that dangles); on Windows itself
// none is made (that takes a privilege), and made() is false.
class SymbolicLink {
  public:
    SymbolicLink(const std::string& target, const std::string& path);
    ~SymbolicLink();
    SymbolicLink(const SymbolicLink&) = delete;
    SymbolicLink& operator=(const SymbolicLink&) = delete;

    bool made() const { return made_; }
    // What the link at the path leads to now; nothing when no link stands there.
    std::optional<std::string> target() const;

  private:
    std::string path_;  // as the system that made the link names it
    bool made_ = false;
};

}  // namespace rmtest
