// FileGuards on Windows: the lock is a byte-range lock on a handle of its own, and held
// interruptions are the console's Ctrl-C, Ctrl-Break and close.
#pragma once

#include "teamfile/access/file_guards.h"

namespace teamfile {

class Win32Guards final : public FileGuards {
  public:
    std::unique_ptr<FileLock> lockAgainstOurOwn(const std::string& path,
                                                std::chrono::milliseconds wait) override;
    std::unique_ptr<Hold> holdInterruptions() override;
};

}  // namespace teamfile
