#include "teamfile/exchange/team_values.h"

#include <algorithm>
#include <cctype>

#include "teamfile/format/escaped_text.h"
#include "teamfile/format/layout.h"
#include "teamfile/format/windows1252.h"
#include "teamfile/operations/save.h"
#include "teamfile/text/integer_text.h"
#include "teamfile/text/messages.h"

namespace teamfile {

namespace {

std::size_t utf8Length(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

}  // namespace

UnknownRank::UnknownRank(const std::string& named, const std::string& name)
    : UserError(named + ": " + messages::notARankName(name)), named_(named), name_(name) {}

std::optional<int> rankNamed(std::string_view name) {
    const auto sameLetter = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    for (int i = 0; i < kRankCount; ++i) {
        const std::string_view rank = kRankNames[static_cast<std::size_t>(i)];
        if (std::equal(rank.begin(), rank.end(), name.begin(), name.end(), sameLetter)) return i;
    }
    return std::nullopt;
}

std::string nameValue(const std::string& named, const std::string& utf8) {
    if (utf8Length(utf8) > static_cast<std::size_t>(kNameInputLimit)) {
        throw ValueRefused(named + ": " + messages::nameTooLong());
    }
    auto bytes = windows1252FromUtf8(utf8);
    if (!bytes || bytes->find('\0') != std::string::npos) {
        throw ValueRefused(named + ": " + messages::nameNotStorable(escapedText(utf8)));
    }
    return *bytes;
}

TeamValues::CounterText counterValue(const std::string& named, const std::string& text) {
    if (utf8Length(text) > static_cast<std::size_t>(kCounterInputLimit)) {
        throw ValueRefused(named + ": " + messages::counterTooLong());
    }
    return {text, named};
}

int rankValue(const std::string& named, const std::string& name) {
    if (const auto position = rankNamed(name)) return *position;
    throw UnknownRank(named, name);
}

void checkCounters(const TeamValues& values) {
    for (Counter c : kCountersInWindowOrder) {
        const auto& given = values.counters[windowIndex(c)];
        if (!given) continue;
        const std::string named = given->named + ": ";
        try {
            if (const auto refusal = counterRefusal(given->text)) {
                throw ValueRefused(named + *refusal);
            }
        } catch (const ConversionError& e) {
            throw UserError(named + e.what());
        }
    }
}

}  // namespace teamfile
