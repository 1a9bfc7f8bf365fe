// What a load showed, held in the form a save reads: saving it unchanged writes nothing.
// For front ends without boxes of their own (the command line, tools).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "teamfile/operations/load.h"
#include "teamfile/operations/save.h"

namespace teamfile {

class ShownTeam final : public TeamDisplay {
  public:
    TeamEdits edits;                                     // names, counters as decimal text, rank
    std::array<std::int32_t, kCounterCount> counters{};  // the counters' values, window order

    void showName(int field, const std::string& name) override {
        edits.names[static_cast<std::size_t>(field)] = name;
    }
    void showCounter(Counter counter, std::int32_t value) override {
        counters[windowIndex(counter)] = value;
        edits.counterTexts[windowIndex(counter)] = std::to_string(value);
    }
    // A byte that names no rank leaves the rank list without a selection.
    void showRank(int position) override {
        edits.rankPosition = position < kRankCount ? position : -1;
    }
};

// Field `field` (a row of kFields) of `team` in a line of text: a name as UTF-8 with its
// control characters escaped (escapedText), a counter in decimal, the rank by its name;
// an empty name and no rank are an empty text. The companion's `show` and `diff` print
// these, and the Safety Copies dialog says them.
std::string fieldText(const ShownTeam& team, std::size_t field);

}  // namespace teamfile
