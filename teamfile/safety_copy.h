// A copy of the whole team file, taken before the first byte one run of the program
// writes into it, so a save that goes wrong can always be undone by hand.
#pragma once

#include <set>
#include <stdexcept>
#include <string>
#include <utility>

namespace teamfile {

class SafetyCopyError : public std::runtime_error {
  public:
    SafetyCopyError(const std::string& copyPath, const std::string& cause);
};

// Copies `from` to `to`, replacing an older `to` only once the new copy is complete and
// on disk. Raises SafetyCopyError naming `to` and the cause.
void copyWholeFile(const std::string& from, const std::string& to);

// Remembers which files this run has already copied: one copy per file per run. A file
// is known by its identity on disk, not by how its path is spelled, so "WG.WWP" and
// "./WG.WWP" never make a second copy over the first.
class SafetyCopies {
  public:
    static std::string copyPathFor(const std::string& path) { return path + ".bak"; }

    // Makes the copy unless this run already made one of the file at `path`.
    void beforeFirstWrite(const std::string& path);
    bool madeFor(const std::string& path) const;

  private:
    using FileId = std::pair<unsigned long long, unsigned long long>;  // device, inode
    std::set<FileId> copied_;
};

}  // namespace teamfile
