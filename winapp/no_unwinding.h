// What the window and dialog procedures do with a failure: nothing may unwind through the
// system's code that called them, so it is told and the procedure returns.
#pragma once

#include <string>

#include "teamfile/text/failure_text.h"

namespace winapp {

// `handle()`'s result; when it throws, the failure's text goes to `report` and `failed`
// is returned. A report that throws too is dropped: nothing is left to tell it with, and
// the window stays usable.
template <typename Result, typename Handle, typename Report>
Result withoutUnwinding(Handle&& handle, Report&& report, Result failed) {
    std::string failure;
    try {
        return handle();
    } catch (...) {
        failure = teamfile::failureText();
    }
    try {
        report(failure);
    } catch (...) {
    }
    return failed;
}

}  // namespace winapp
