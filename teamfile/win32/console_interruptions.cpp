#include "teamfile/win32/console_interruptions.h"

#include <windows.h>

#include <atomic>

#include "teamfile/win32/unique_handle.h"

namespace teamfile::win32 {

namespace {

constexpr DWORD kNone = 0xFFFFFFFF;
std::atomic<DWORD> pendingInterruption{kNone};
// Set when the hold ends; the handler of a close waits for it.
std::atomic<HANDLE> holdEnded{nullptr};

BOOL WINAPI rememberInterruption(DWORD event) {
    DWORD none = kNone;
    pendingInterruption.compare_exchange_strong(none, event);
    if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) return TRUE;
    // Closing the console (or logging off) ends the process as soon as a handler returns,
    // whatever it answers: the last fields are written before this one lets it go on.
    if (const HANDLE ended = holdEnded.load()) ::WaitForSingleObject(ended, INFINITE);
    return FALSE;
}

class ConsoleInterruptionsHeld final : public Hold {
  public:
    ConsoleInterruptionsHeld() : ended_(::CreateEventW(nullptr, TRUE, FALSE, nullptr)) {
        pendingInterruption = kNone;
        holdEnded = ended_.get();
        ::SetConsoleCtrlHandler(rememberInterruption, TRUE);
    }
    ~ConsoleInterruptionsHeld() override {
        ::SetConsoleCtrlHandler(rememberInterruption, FALSE);
        ::SetEvent(ended_.get());
        const DWORD event = pendingInterruption.exchange(kNone);
        if (event == CTRL_C_EVENT || event == CTRL_BREAK_EVENT) {
            // What the default handler does with either.
            ::ExitProcess(STATUS_CONTROL_C_EXIT);
        }
        // A close goes on in its handler, which now returns and lets the system end us;
        // the event stays open until then, as the process ends with it.
        if (event != kNone) ended_.release();
        holdEnded = nullptr;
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
