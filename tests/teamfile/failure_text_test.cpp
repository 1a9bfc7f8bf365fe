// One text for any failure, as every front end shows it.
#include "teamfile/text/failure_text.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>

#include "teamfile/text/integer_text.h"
#include "teamfile/access/io_error.h"
#include "teamfile/copies/safety_copy.h"
#include "teamfile/operations/save.h"

namespace {

// Each case throws one kind of failure and expects failureText to give its exact sentence. A user
// error keeps its own text, with a full stop added unless it already ends in one or in '!'.
// Anything else, even a standard exception, becomes "Unexpected failure", with the exception's
// text after it when there is one.
TEST(FailureText, SaysAUserErrorAsItIsAndAnythingElseAsAFault) {
    struct Case {
        const char* name;
        // Must always throw; if it returns, the next step records the case as failed.
        std::function<void()> raise;
        const char* said;
    };
    const Case cases[] = {
        {"a file error gains a full stop", [] { throw teamfile::IoError(2); }, "File not found."},
        {"a file error ending in '!' keeps it", [] { throw teamfile::FileError("Gone!"); },
         "Gone!"},
        {"the file changed part-way",
         [] { throw teamfile::FileChangedError({"name", "Rank"}, "WG.WWP.~2~"); },
         "The team file changed while the team was being saved, after these changes were "
         "written into it: name, Rank. The other changes were not written. WG.WWP.~2~ holds "
         "the file as it was before the save."},
        {"a user error that is no file error",
         [] { throw teamfile::SafetyCopyError("Cannot read the safety copy C: gone"); },
         "Cannot read the safety copy C: gone."},
        {"a text typed", [] { throw teamfile::ConversionError("x1"); },
         "'x1' is not a valid integer value."},
        {"a standard exception is a fault", [] { throw std::out_of_range("vector"); },
         "Unexpected failure: vector."},
        {"a fault whose text ends in a full stop", [] { throw std::runtime_error("gone."); },
         "Unexpected failure: gone."},
        {"something that is no exception", [] { throw 42; }, "Unexpected failure."},
    };
    for (const Case& c : cases) {
        // Names the case in any failure reported during this pass.
        SCOPED_TRACE(c.name);
        try {
            c.raise();
            ADD_FAILURE() << "nothing was raised";
        } catch (...) {
            // With no argument, failureText reads the exception being handled, so it is called
            // only inside the catch block.
            EXPECT_EQ(teamfile::failureText(), c.said);
            // The same from a failure kept for later.
            EXPECT_EQ(teamfile::failureText(std::current_exception()), c.said);
        }
    }
}

}  // namespace
