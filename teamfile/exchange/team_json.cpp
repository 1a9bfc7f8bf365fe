/*
 * Reads a team's JSON object into TeamValues and writes one back. valuesFrom parses the text,
 * refuses anything but an object, and walks its keys in written order: "team" must be a number and
 * is dropped, and every other key must name a row of kFields and hold that field's JSON kind.
 * teamValuesFromJson takes any subset of those keys, while readTeamJson also demands every row and
 * then runs checkCounters.
 */
#include "teamfile/exchange/team_json.h"

#include <algorithm>

#include "teamfile/exchange/json_reader.h"
#include "teamfile/exchange/json_string.h"
#include "teamfile/exchange/shown_fields.h"
#include "teamfile/format/escaped_text.h"
#include "teamfile/text/messages.h"

namespace teamfile {

namespace {

// One field's value, as its key gives it.
void take(TeamValues& values, std::size_t row, const std::string& named, const std::string& value) {
    // Relies on valuesFrom having checked the kind already; a number's text is kept as written, so
    // a counter reaches checkCounters with its exact digits.
    switch (kFields[row].kind) {
        case FieldKind::Name:
            values.names[row] = nameValue(named, value);
            return;
        case FieldKind::Counter:
            values.counters[row - kNameFieldCount] = counterValue(named, value);
            return;
        case FieldKind::Rank:
            values.rank = rankValue(named, value);
            return;
    }
}

// The values of the object in `text`, and in `present` the fields it has keys for.
TeamValues valuesFrom(std::string_view text, const std::string& where,
                      const FieldRows& givenElsewhere, FieldRows& present) {
    // The size is checked before parsing, so a large text handed over by mistake is refused
    // unread; a text of exactly kLargestTeamObject bytes is still parsed.
    if (text.size() > kLargestTeamObject) {
        throw UserError(messages::teamObjectTooLarge(where, kLargestTeamObject));
    }
    json::Value object;
    try {
        object = json::parse(text);
    } catch (const json::ParseError& e) {
        // The reader's message already gives the line and column, so only `where` is put in front
        // of it.
        throw UserError(where + ": " + e.what());
    }
    if (object.kind != json::Value::Kind::Object) {
        throw UserError(messages::teamObjectNotAnObject(where, json::kindName(object.kind)));
    }
    TeamValues values;
    for (std::size_t i = 0; i < object.keys.size(); ++i) {
        const std::string& key = object.keys[i];
        const json::Value& value = object.items[i];
        const std::string named = where + ": " + escapedText(key);
        const auto wrongType = [&](std::string_view needed) {
            return UserError(
                messages::teamObjectWrongType(named, needed, json::kindName(value.kind)));
        };
        // `show --json` of several teams numbers each; the team it goes into is the user's.
        if (key == "team") {
            if (value.kind != json::Value::Kind::Number) throw wrongType("a number");
            continue;
        }
        const auto field = std::find_if(kFields.begin(), kFields.end(),
                                        [&](const Field& f) { return f.key == key; });
        if (field == kFields.end()) throw UserError(messages::teamObjectUnknownKey(named));
        const auto row = static_cast<std::size_t>(field - kFields.begin());
        // A key counts as present even when its value is null or is given elsewhere, so
        // readTeamJson accepts a rank of null.
        present.set(row);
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
        // Rows in givenElsewhere are kind-checked above, but their values are not taken, so the
        // value from the other source stands.
        if (!givenElsewhere[row]) take(values, row, named, value.text);
    }
    return values;
}

}  // namespace

TeamValues teamValuesFromJson(std::string_view text, const std::string& where,
                              const FieldRows& givenElsewhere) {
    FieldRows present;
    return valuesFrom(text, where, givenElsewhere, present);
}

TeamValues readTeamJson(std::string_view text, const std::string& where) {
    FieldRows present;
    TeamValues values = valuesFrom(text, where, {}, present);
    for (std::size_t row = 0; row < kFields.size(); ++row) {
        // Raises for the first missing key in kFields order.
        if (!present[row]) throw UserError(messages::teamObjectMissingKey(where, kFields[row].key));
    }
    // Runs only once every key is known to be there, so a missing key is reported before any
    // counter's refusal.
    checkCounters(values);
    return values;
}

std::string teamJson(const ShownTeam& team, std::optional<int> number) {
    std::string json = "{";
    // With a number such as 3, the object begins {"team": 3, and the fields follow.
    if (number) json += "\"team\": " + std::to_string(*number) + ", ";
    for (std::size_t f = 0; f < kFields.size(); ++f) {
        if (f > 0) json += ", ";
        json += jsonString(std::string(kFields[f].key)) + ": " + fieldJson(team, f);
    }
    return json + '}';
}

}  // namespace teamfile
