// FileGuards on POSIX: the lock is an open-file-description lock on a descriptor of its
// own, and held signals are remembered by handlers and raised again when the hold ends.
#pragma once

#include "teamfile/access/file_guards.h"

namespace teamfile {

class PosixGuards final : public FileGuards {
  public:
    std::unique_ptr<FileLock> lockAgainstOurOwn(const std::string& path,
                                                std::chrono::milliseconds wait) override;
    std::unique_ptr<Hold> holdInterruptions() override;
};

}  // namespace teamfile
