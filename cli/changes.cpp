#include "cli/changes.h"

#include <algorithm>
#include <cctype>
#include <istream>
#include <iterator>
#include <stdexcept>

#include "cli/json_reader.h"
#include "cli/messages.h"
#include "cli/output_text.h"
#include "teamfile/format/escaped_text.h"
#include "teamfile/text/failure_text.h"
#include "teamfile/text/integer_text.h"
#include "teamfile/text/messages.h"
#include "teamfile/operations/save.h"
#include "teamfile/format/windows1252.h"

namespace cli {

namespace {

using teamfile::Counter;
using teamfile::FieldKind;
using teamfile::kFields;

// A team's object is a few hundred bytes; a file far larger was named by mistake.
constexpr std::size_t kLargestObject = 1 << 20;

std::size_t utf8Length(const std::string& text) {
    return static_cast<std::size_t>(
        std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

std::string nameBytes(const std::string& named, const std::string& utf8) {
    if (utf8Length(utf8) > static_cast<std::size_t>(teamfile::kNameInputLimit)) {
        throw Refusal(named + ": " + teamfile::messages::nameTooLong());
    }
    auto bytes = teamfile::windows1252FromUtf8(utf8);
    if (!bytes || bytes->find('\0') != std::string::npos) {
        throw Refusal(named + ": " +
                      teamfile::messages::nameNotStorable(teamfile::escapedText(utf8)));
    }
    return *bytes;
}

Changes::CounterText counterText(const std::string& named, const std::string& text) {
    if (utf8Length(text) > static_cast<std::size_t>(teamfile::kCounterInputLimit)) {
        throw Refusal(named + ": " + teamfile::messages::counterTooLong());
    }
    return {text, named};
}

// `lead` goes before the refusal where the option's own name is not enough to say where.
int rankFromName(const std::string& name, const std::string& lead) {
    if (const auto position = rankNamed(name)) return *position;
    throw UsageError(lead + messages::notARankName(name), rankNameLines());
}

// One field's value, as an option or a key gives it.
void take(Changes& changes, std::size_t row, const std::string& named, const std::string& value,
          const std::string& lead) {
    switch (kFields[row].kind) {
        case FieldKind::Name:
            changes.names[row] = nameBytes(named, value);
            return;
        case FieldKind::Counter:
            changes.counters[row - teamfile::kNameFieldCount] = counterText(named, value);
            return;
        case FieldKind::Rank:
            changes.rank = rankFromName(value, lead);
            return;
    }
}

// The row of kFields an option names: "--worm" by its K, nothing for a K out of range.
// `set` hands over only the options it declares for the rows, so an option without a row
// is a fault of the program, raised before any row is touched.
std::optional<std::size_t> rowOf(const GivenOption& given) {
    if (given.name == teamfile::nameField(1).option) {
        const std::string& k = given.values[0];
        if (k.size() != 1 || k[0] < '1' || k[0] > '0' + teamfile::kWormCount) return std::nullopt;
        return static_cast<std::size_t>(k[0] - '0');
    }
    const auto row = std::find_if(kFields.begin(), kFields.end(),
                                  [&](const teamfile::Field& f) { return f.option == given.name; });
    if (row == kFields.end()) {
        throw std::logic_error("no field has the option " + std::string(given.name));
    }
    return static_cast<std::size_t>(row - kFields.begin());
}

// The option as a refusal names it: "--played", or "--worm 2" for the worm it is about.
std::string optionNamed(const GivenOption& given, std::size_t row) {
    std::string named(given.name);
    if (kFields[row].kind == FieldKind::Name && row > 0) named += ' ' + given.values[0];
    return named;
}

// The text --from names: a file, read through the file access like a team file, or
// standard input.
std::string fromText(const std::string& source, const std::string& said, Context& context) {
    std::string text;
    if (source == "-") {
        std::istreambuf_iterator<char> in(context.in), end;
        while (in != end && text.size() <= kLargestObject) text.push_back(*in++);
    } else {
        try {
            teamfile::CloseOnExit closing(context.file);
            context.file.open(source, teamfile::Access::kReadOnly);
            if (context.file.size() > static_cast<std::int64_t>(kLargestObject)) {
                throw teamfile::UserError(messages::fromTooLarge(said, kLargestObject));
            }
            teamfile::Byte block[4096];
            while (const std::size_t n = context.file.readBlock(block, sizeof block)) {
                text.append(reinterpret_cast<const char*>(block), n);
            }
            context.file.close();
        } catch (const teamfile::FileError&) {
            throw teamfile::UserError(said + ": " + teamfile::failureText());
        }
    }
    if (text.size() > kLargestObject)
        throw teamfile::UserError(messages::fromTooLarge(said, kLargestObject));
    return text;
}

void takeObject(Changes& changes, const std::string& source, const std::vector<bool>& byOption,
                Context& context) {
    const std::string said =
        source == "-" ? std::string(messages::kStandardInput) : pathField(source);
    json::Value object;
    try {
        object = json::parse(fromText(source, said, context));
    } catch (const json::ParseError& e) {
        throw teamfile::UserError(said + ": " + e.what());
    }
    if (object.kind != json::Value::Kind::Object) {
        throw teamfile::UserError(messages::fromNotAnObject(said, json::kindName(object.kind)));
    }
    for (std::size_t i = 0; i < object.keys.size(); ++i) {
        const std::string& key = object.keys[i];
        const json::Value& value = object.items[i];
        const std::string named = said + ": " + teamfile::escapedText(key);
        const auto wrongType = [&](std::string_view needed) {
            return teamfile::UserError(
                messages::fromWrongType(named, needed, json::kindName(value.kind)));
        };
        // `show --json` of several teams numbers each; the team to set is N.
        if (key == "team") {
            if (value.kind != json::Value::Kind::Number) throw wrongType("a number");
            continue;
        }
        const auto field = std::find_if(kFields.begin(), kFields.end(),
                                        [&](const teamfile::Field& f) { return f.key == key; });
        if (field == kFields.end()) throw teamfile::UserError(messages::fromUnknownKey(named));
        const auto row = static_cast<std::size_t>(field - kFields.begin());
        switch (field->kind) {
            case FieldKind::Name:
                if (value.kind != json::Value::Kind::String) throw wrongType("a string");
                break;
            case FieldKind::Counter:
                if (value.kind != json::Value::Kind::Number) throw wrongType("a number");
                break;
            case FieldKind::Rank:
                if (value.kind != json::Value::Kind::String &&
                    value.kind != json::Value::Kind::Null) {
                    throw wrongType("a rank name or null");
                }
                // No rank: the window never writes one, so the rank stays as it is.
                if (value.kind == json::Value::Kind::Null) continue;
                break;
        }
        if (!byOption[row]) take(changes, row, named, value.text, named + ": ");
    }
}

}  // namespace

std::optional<int> rankNamed(std::string_view name) {
    const auto sameLetter = [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) ==
               std::tolower(static_cast<unsigned char>(b));
    };
    for (int i = 0; i < teamfile::kRankCount; ++i) {
        const std::string_view rank = teamfile::kRankNames[static_cast<std::size_t>(i)];
        if (std::equal(rank.begin(), rank.end(), name.begin(), name.end(), sameLetter)) return i;
    }
    return std::nullopt;
}

Changes changesFrom(const std::vector<GivenOption>& fieldOptions,
                    const std::optional<std::string>& from, Context& context) {
    Changes changes;
    // A field given twice would have one of its values dropped unsaid: refused, as --from
    // given twice is.
    std::vector<bool> byOption(kFields.size(), false);
    for (const GivenOption& given : fieldOptions) {
        const auto row = rowOf(given);
        if (!row) throw UsageError(messages::notAWormNumber(given.name, given.values[0]));
        if (byOption[*row]) throw UsageError(messages::givenTwice(optionNamed(given, *row)));
        byOption[*row] = true;
    }
    if (from) takeObject(changes, *from, byOption, context);
    for (const GivenOption& given : fieldOptions) {
        const std::size_t row = *rowOf(given);
        take(changes, row, optionNamed(given, row), given.values.back(), "");
    }
    return changes;
}

void checkCounters(const Changes& changes) {
    for (Counter c : teamfile::kCountersInWindowOrder) {
        const auto& given = changes.counters[teamfile::windowIndex(c)];
        if (!given) continue;
        const std::string named = given->named + ": ";
        try {
            if (const auto refusal = teamfile::counterRefusal(given->text)) {
                throw Refusal(named + *refusal);
            }
        } catch (const teamfile::ConversionError&) {
            // The text as typed, escaped: the window's own message shows it raw.
            throw teamfile::UserError(
                named + teamfile::messages::notAnInteger(teamfile::escapedText(given->text)));
        }
    }
}

}  // namespace cli
