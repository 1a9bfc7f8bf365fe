#include "cli/command.h"

namespace cli {

std::vector<AcceptedOption> Command::accepted() const {
    std::vector<AcceptedOption> list;
    for (const Option& o : options) list.push_back({o.name, static_cast<int>(o.values.size())});
    list.push_back({"--help", 0});
    return list;
}

std::vector<std::string> Command::synopsis() const {
    std::vector<std::string> words;
    for (const Option& o : options) {
        std::string word = "[" + std::string(o.name);
        for (std::string_view value : o.values) word += " " + std::string(value);
        word += "]";
        if (o.repeats) word += "...";
        words.push_back(word);
    }
    return words;
}

}  // namespace cli
