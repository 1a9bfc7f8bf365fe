// Run by interruption_test.sh inside a console (under Wine, a pseudo-terminal): sends
// itself Ctrl-C at a chosen moment and leaves marker files in the current folder that
// show how far it got.
//   interruption_probe hold   Ctrl-C while interruptions are held
//   interruption_probe copy   Ctrl-C while a safety copy of a large file is written
#include <windows.h>

#include <string>
#include <thread>

#include "support/files.h"
#include "teamfile/copies/safety_copy.h"
#include "teamfile/win32/win32_guards.h"

namespace {

void leaveMarker(const std::string& name) {
    rmtest::writeFile(name, rmtest::Bytes(name.begin(), name.end()));
}

bool temporaryCopyExists() {
    for (const std::string& name : rmtest::entriesOf(".")) {
        if (name.rfind(".rostermill-", 0) == 0) return true;
    }
    return false;
}

int holdThenRelease() {
    teamfile::Win32Guards guards;
    {
        const auto held = guards.holdInterruptions();
        if (!::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0)) return 3;
        ::Sleep(500);  // the handler runs on a thread of its own meanwhile
        leaveMarker("held-through");
    }
    leaveMarker("after-hold");
    return 0;
}

int interruptCopy() {
    rmtest::writeFile("WG.WWP", {});
    rmtest::resizeFile("WG.WWP", std::int64_t{1} << 30);
    std::thread interrupter([] {
        for (int i = 0; i < 20000 && !temporaryCopyExists(); ++i) ::Sleep(1);
        leaveMarker("interrupting");
        ::GenerateConsoleCtrlEvent(CTRL_C_EVENT, 0);
    });
    interrupter.detach();
    teamfile::SafetyCopies copies;
    copies.beforeFirstWrite("WG.WWP");
    leaveMarker("copy-finished");
    return 0;
}

}  // namespace

int main(int argc, char* argv[]) {
    const std::string mode = argc == 2 ? argv[1] : "";
    if (mode == "hold") return holdThenRelease();
    if (mode == "copy") return interruptCopy();
    return 64;
}
