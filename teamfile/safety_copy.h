// A copy of the whole team file, taken before the first byte one run of the program
// writes into it, so a save that goes wrong can always be undone by hand.
#pragma once

#include <set>
#include <stdexcept>
#include <string>

namespace teamfile {

class SafetyCopyError : public std::runtime_error {
public:
    SafetyCopyError(const std::string& copyPath, const std::string& cause);
};

// Copies `from` to `to`, replacing an older `to` only once the new copy is complete and
// on disk. Raises SafetyCopyError naming `to` and the cause.
void copyWholeFile(const std::string& from, const std::string& to);

// Remembers which files this run has already copied: one copy per file per run.
class SafetyCopies {
public:
    static std::string copyPathFor(const std::string& path) { return path + ".bak"; }

    // Makes the copy unless this run already made one of `path`.
    void beforeFirstWrite(const std::string& path);
    bool madeFor(const std::string& path) const { return copied_.count(path) != 0; }

private:
    std::set<std::string> copied_;
};

}  // namespace teamfile
