#include "teamfile/posix/posix_guards.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <thread>

#include "teamfile/posix/errno_error.h"
#include "teamfile/posix/interruptions.h"
#include "teamfile/posix/open_team_file.h"
#include "teamfile/posix/stat_state.h"

namespace teamfile {

namespace {

// The lock covers one byte far past any real end of file, never the data: the Windows
// form of this lock is mandatory, and the game must still read and write every byte.
constexpr off_t kLockOffset = off_t{1} << 62;

bool tryLock(int fd) {
    struct flock range {};
    range.l_type = F_WRLCK;
    range.l_whence = SEEK_SET;
    range.l_start = kLockOffset;
    range.l_len = 1;
    // An open-file-description lock belongs to this descriptor alone, so the load's and
    // the save's own opens and closes of the file never release it.
    if (::fcntl(fd, F_OFD_SETLK, &range) == 0) return true;
    if (errno == EAGAIN || errno == EACCES || errno == EINTR) return false;
    throw ioErrorFromErrno(errno);
}

class DescriptorLock final : public FileLock {
  public:
    DescriptorLock(int fd, const FileState& locked) : FileLock(locked), fd_(fd) {}
    ~DescriptorLock() override { ::close(fd_); }
    DescriptorLock(const DescriptorLock&) = delete;
    DescriptorLock& operator=(const DescriptorLock&) = delete;

  private:
    int fd_;
};

volatile std::sig_atomic_t pendingInterruption = 0;

extern "C" void rememberInterruption(int signal) {
    pendingInterruption = signal;
}

// Handlers rather than a blocked mask: a mask is per thread, and a signal sent to the
// process would go to another thread of the window and end it all the same.
class InterruptionsHeld final : public Hold {
  public:
    InterruptionsHeld() {
        struct sigaction remember {};
        remember.sa_handler = rememberInterruption;
        remember.sa_flags = SA_RESTART;
        sigemptyset(&remember.sa_mask);
        pendingInterruption = 0;
        for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
            ::sigaction(kInterruptions[i], &remember, &previous_[i]);
        }
    }
    ~InterruptionsHeld() override {
        for (std::size_t i = 0; i < kInterruptions.size(); ++i) {
            ::sigaction(kInterruptions[i], &previous_[i], nullptr);
        }
        if (const int signal = pendingInterruption; signal != 0) {
            pendingInterruption = 0;
            ::raise(signal);  // now handled as it would have been
        }
    }
    InterruptionsHeld(const InterruptionsHeld&) = delete;
    InterruptionsHeld& operator=(const InterruptionsHeld&) = delete;

  private:
    std::array<struct sigaction, kInterruptions.size()> previous_{};
};

}  // namespace

std::unique_ptr<FileLock> PosixGuards::lockAgainstOurOwn(const std::string& path,
                                                         std::chrono::milliseconds wait) {
    using Clock = std::chrono::steady_clock;
    const auto giveUp = Clock::now() + wait;
    for (;;) {
        const int fd = openTeamFile(path);
        try {
            if (tryLock(fd)) {
                // A file replaced while we waited is another file: lock the one now there.
                struct stat st {};
                if (sameFile(fd, path) && ::fstat(fd, &st) == 0) {
                    return std::make_unique<DescriptorLock>(fd, stateFrom(st));
                }
            }
        } catch (...) {
            ::close(fd);
            throw;
        }
        ::close(fd);
        if (Clock::now() >= giveUp) throw FileBusyError();
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}

std::unique_ptr<Hold> PosixGuards::holdInterruptions() {
    return std::make_unique<InterruptionsHeld>();
}

}  // namespace teamfile
