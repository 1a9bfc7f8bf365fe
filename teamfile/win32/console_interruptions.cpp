#include "teamfile/win32/console_interruptions.h"

#include <windows.h>

#include <atomic>

#include "teamfile/win32/unique_handle.h"

namespace teamfile::win32 {

namespace {

constexpr DWORD kNone = 0xFFFFFFFF;
// Taken shared by the handler, which runs on a thread of its own, for as long as it uses
// the hold's event, and exclusively by the hold to end: the handler sees either a hold
// whose event is still open or none, and a hold that ends sees every event taken.
SRWLOCK holding = SRWLOCK_INIT;
// Two events may come at once: the first is kept.
std::atomic<DWORD> pendingInterruption{kNone};
// Set when the hold ends; the handler of a close waits for it. Null with no hold.
HANDLE holdEnded = nullptr;

BOOL WINAPI rememberInterruption(DWORD event) {
    ::AcquireSRWLockShared(&holding);
    const HANDLE ended = holdEnded;
    if (ended != nullptr) {
        DWORD none = kNone;
        pendingInterruption.compare_exchange_strong(none, event);
        // Closing the console (or logging off) ends the process as soon as a handler
        // returns, whatever it answers: the last fields are written before this one lets
        // it go on.
        if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) {
            ::WaitForSingleObject(ended, INFINITE);
        }
    }
    ::ReleaseSRWLockShared(&holding);
    // Once the hold has ended, what would have happened without it.
    return ended != nullptr && (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT);
}

class ConsoleInterruptionsHeld final : public Hold {
  public:
    ConsoleInterruptionsHeld() : ended_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        ::AcquireSRWLockExclusive(&holding);
        pendingInterruption = kNone;
        holdEnded = ended_.get();
        ::ReleaseSRWLockExclusive(&holding);
        ::SetConsoleCtrlHandler(rememberInterruption, TRUE);
    }
    ~ConsoleInterruptionsHeld() override {
        ::SetConsoleCtrlHandler(rememberInterruption, FALSE);
        // A close waiting in its handler goes on, and the handler gives the lock back.
        ::SetEvent(ended_.get());
        ::AcquireSRWLockExclusive(&holding);
        holdEnded = nullptr;
        const DWORD event = pendingInterruption.exchange(kNone);
        ::ReleaseSRWLockExclusive(&holding);
        if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
            // What the default handler does with either.
            ::ExitProcess(STATUS_CONTROL_C_EXIT);
        }
        // A close goes on in its handler, which has returned or is returning, and lets the
        // system end us; no handler uses the event any more, which closes now.
    }
    ConsoleInterruptionsHeld(const ConsoleInterruptionsHeld&) = delete;
    ConsoleInterruptionsHeld& operator=(const ConsoleInterruptionsHeld&) = delete;

  private:
    UniqueHandle ended_;
};

}  // namespace

std::unique_ptr<Hold> holdConsoleInterruptions() {
    return std::make_unique<ConsoleInterruptionsHeld>();
}

}  // namespace teamfile::win32
