/*
 * Splits the words after a command into operands and options, matching each option against the
 * accepted list and gathering its values; `has` and `once` then look options up in command-line
 * order.
 */
#include "cli/arguments.h"

#include <algorithm>

#include "cli/messages.h"

namespace cli {

bool Arguments::has(std::string_view name) const {
    return std::any_of(options.begin(), options.end(),
                       [&](const GivenOption& o) { return o.name == name; });
}

const GivenOption* Arguments::once(std::string_view name) const {
    const GivenOption* found = nullptr;
    for (const GivenOption& given : options) {
        if (given.name != name) continue;
        // The loop runs to the end rather than stopping at the first match, so a second occurrence
        // is always caught.
        if (found != nullptr) throw UsageError(messages::givenTwice(name));
        found = &given;
    }
    return found;
}

Arguments parseArguments(std::span<const std::string> words,
                         std::span<const AcceptedOption> accepted) {
    Arguments parsed;
    for (std::size_t i = 0; i < words.size(); ++i) {
        const std::string& word = words[i];
        if (word == "--") {
            // Every word after "--" is an operand, even one that starts with a dash.
            parsed.operands.insert(parsed.operands.end(), words.begin() + i + 1, words.end());
            break;
        }
        // "-" alone or any word not led by a dash is an operand.
        if (word.size() < 2 || word[0] != '-') {
            parsed.operands.push_back(word);
            continue;
        }
        const std::size_t equals = word.find('=');
        // With no '=', `equals` is npos and the whole word is the name.
        const std::string_view name = std::string_view(word).substr(0, equals);
        const auto known = std::find_if(accepted.begin(), accepted.end(),
                                        [&](const AcceptedOption& a) { return a.name == name; });
        if (known == accepted.end()) throw UsageError(messages::unknownOption(name));

        GivenOption given{known->name, {}};
        if (equals != std::string::npos) {
            if (known->valueCount == 0) {
                throw UsageError(messages::takesNoValue(name));
            }
            given.values.push_back(word.substr(equals + 1));
        }
        // An "=VALUE" counts as the first value: "--worm=2 TEXT" with valueCount 2 takes one more
        // word.
        while (given.values.size() < static_cast<std::size_t>(known->valueCount)) {
            if (++i >= words.size()) throw UsageError(messages::needsAValue(name));
            given.values.push_back(words[i]);
        }
        parsed.options.push_back(std::move(given));
    }
    return parsed;
}

}  // namespace cli
