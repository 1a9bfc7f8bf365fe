/*
 * Turns a command's declared options into three forms: taken() appends --help, accepted() gives
 * the parser each option's name and value count, and synopsis() writes one help word per declared
 * option.
 */
#include "cli/command.h"

namespace cli {

std::vector<Option> Command::taken() const {
    std::vector<Option> list = options;
    list.push_back(kHelpOption);
    return list;
}

std::vector<AcceptedOption> Command::accepted() const {
    std::vector<AcceptedOption> list;
    for (const Option& o : taken()) list.push_back({o.name, o.valueCount()});
    return list;
}

std::vector<std::string> Command::synopsis() const {
    std::vector<std::string> words;
    // Walks `options` rather than taken(), so --help never shows in a synopsis; a repeating
    // "--worm" with values "K TEXT" becomes "[--worm K TEXT]...".
    for (const Option& o : options) {
        std::string word = "[" + std::string(o.name);
        if (!o.values.empty()) word += " " + std::string(o.values);
        word += "]";
        if (o.repeats) word += "...";
        words.push_back(word);
    }
    return words;
}

}  // namespace cli
