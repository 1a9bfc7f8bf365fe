#include "teamfile/exchange/team_values.h"

#include <algorithm>
#include <optional>

#include "teamfile/format/escaped_text.h"
#include "teamfile/format/layout.h"
#include "teamfile/format/windows1252.h"
#include "teamfile/operations/save.h"
#include "teamfile/text/integer_text.h"
#include "teamfile/text/letter_case.h"
#include "teamfile/text/messages.h"

namespace teamfile {

namespace {

std::size_t utf8Length(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The bytes of a UTF-8 sequence that `lead` starts; 0 for a byte that starts none.
std::size_t sequenceLength(unsigned char lead) {
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) return 2;
    if (lead >= 0xE0 && lead <= 0xEF) return 3;
    if (lead >= 0xF0 && lead <= 0xF4) return 4;
    return 0;
}

// The first character of `utf8` a name cannot hold (one with no byte of its own, or a
// zero, which would end the name in the file), or nothing where the text is no UTF-8 and
// so holds no character to name.
std::optional<std::string> unstorableCharacter(const std::string& utf8) {
    for (std::size_t at = 0; at < utf8.size();) {
        const std::size_t length = sequenceLength(static_cast<unsigned char>(utf8[at]));
        if (length == 0 || at + length > utf8.size()) return std::nullopt;
        const std::string character = utf8.substr(at, length);
        if (!std::all_of(character.begin() + 1, character.end(),
                         [](char c) { return (c & 0xC0) == 0x80; })) {
            return std::nullopt;
        }
        const auto byte = windows1252FromUtf8(character);
        if (!byte || *byte == std::string(1, '\0')) return character;
        at += length;
    }
    return std::nullopt;
}

}  // namespace

UnknownRank::UnknownRank(const std::string& named, const std::string& name)
    : UserError(named + ": " + messages::notARankName(name)), named_(named), name_(name) {}

std::optional<int> rankNamed(std::string_view name) {
    for (int i = 0; i < kRankCount; ++i) {
        if (sameLettersAnyCase(kRankNames[static_cast<std::size_t>(i)], name)) return i;
    }
    return std::nullopt;
}

std::string nameValue(const std::string& named, const std::string& utf8) {
    if (utf8Length(utf8) > static_cast<std::size_t>(kNameInputLimit)) {
        throw ValueRefused(named + ": " + messages::nameTooLong());
    }
    auto bytes = windows1252FromUtf8(utf8);
    if (!bytes || bytes->find('\0') != std::string::npos) {
        const auto character = unstorableCharacter(utf8);
        throw ValueRefused(named + ": " +
                           (character ? messages::nameCharacterNotStorable(escapedText(utf8),
                                                                           escapedText(*character))
                                      : messages::nameNotStorable(escapedText(utf8))));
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
        } catch (const ConversionError&) {
            // The text as given, escaped: a control character in it would drive the
            // terminal the message is read in. The window's own check of typing shows it raw.
            throw UserError(named + messages::notAnInteger(escapedText(given->text)));
        }
    }
}

}  // namespace teamfile
