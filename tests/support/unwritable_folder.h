// A folder that takes no new file while the team file in it stays writable: a shared game
// folder, or one under Program Files whose file was made writable. POSIX only.
#pragma once

#include <string>

#include "support/test_support.h"

namespace rmtest {

// Makes dir/locked/WG.WWP. For anyone but root the folder loses its write permission;
// root, whom permissions do not stop, gets a read-only file system mounted there with the
// team file bound writable into it. Undone when it goes.
class UnwritableFolder {
  public:
    explicit UnwritableFolder(const TempDir& dir);
    ~UnwritableFolder();
    UnwritableFolder(const UnwritableFolder&) = delete;
    UnwritableFolder& operator=(const UnwritableFolder&) = delete;

    const std::string& folder() const { return folder_; }
    const std::string& teamFile() const { return teamFile_; }
    // Empty when the folder is as promised; else why it could not be made so.
    const std::string& unavailable() const { return unavailable_; }

  private:
    std::string folder_;
    std::string teamFile_;
    std::string unavailable_;
    bool mounted_ = false;
    bool bound_ = false;
};

}  // namespace rmtest
