// A team's fields as a player hands them over without the boxes (the companion's options,
// a team's object pasted or imported), each checked as the boxes check typing and named in
// a refusal as the player gave it: "--played", or "team.json: played".
#pragma once

#include <array>
#include <bitset>
#include <optional>
#include <string>
#include <string_view>

#include "teamfile/format/fields.h"
#include "teamfile/text/user_error.h"

namespace teamfile {

struct TeamValues {
    // A counter's text as given, checked for its form and range only by checkCounters.
    struct CounterText {
        std::string text;
        std::string named;
    };
    std::array<std::optional<std::string>, kNameFieldCount> names;   // name bytes
    std::array<std::optional<CounterText>, kCounterCount> counters;  // window order
    std::optional<int> rank;                                         // the rank's position
};

// Fields by their row in kFields.
using FieldRows = std::bitset<kFields.size()>;

// A value no box would take (a name too long or with a character the file cannot hold, a
// counter too long, out of range or negative): the window says it as information, the
// companion ends with its refusal status.
class ValueRefused : public UserError {
  public:
    using UserError::UserError;
};

// A rank given by a name no rank has; `named` says where ("team.json: rank").
class UnknownRank : public UserError {
  public:
    UnknownRank(const std::string& named, const std::string& name);
    const std::string& named() const noexcept { return named_; }
    const std::string& name() const noexcept { return name_; }

  private:
    std::string named_, name_;
};

// The position of the rank `name` names, in any case ("elite" for "Elite").
std::optional<int> rankNamed(std::string_view name);

// A name's bytes in the file from its UTF-8; raises ValueRefused naming `named`.
std::string nameValue(const std::string& named, const std::string& utf8);
// A counter's text, refused (ValueRefused) only when longer than its box takes.
TeamValues::CounterText counterValue(const std::string& named, const std::string& text);
// A rank's position from its name; raises UnknownRank.
int rankValue(const std::string& named, const std::string& name);

// The save's own counter check on the counters given, one at a time in window order, each
// refusal (ValueRefused) or text that is no number (UserError) naming where it was given.
// The counters not given stay as the file holds them and are not the user's to answer for.
void checkCounters(const TeamValues& values);

}  // namespace teamfile
