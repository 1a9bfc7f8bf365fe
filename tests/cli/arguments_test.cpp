// Splitting command-line words into operands and options.
#include "cli/arguments.h"

#include <gtest/gtest.h>

#include <array>

namespace {

// The accepted options, each with the number of values it takes, as the cases show: --json none,
// --name one, --worm two.
constexpr std::array<cli::AcceptedOption, 3> kAccepted = {
    {{"--json", 0}, {"--name", 1}, {"--worm", 2}}};

// "operands | --option[value,value] ..." or "error: MESSAGE".
std::string parsed(const std::vector<std::string>& words) {
    // Every operand is followed by a space, then '|', then " name[v,v]" for each option in order.
    // For {"a", "--json"} this gives "a | --json[]".
    try {
        const cli::Arguments a = cli::parseArguments(words, kAccepted);
        std::string s;
        for (const auto& o : a.operands) s += o + ' ';
        s += '|';
        for (const auto& o : a.options) {
            s += ' ' + std::string(o.name) + '[';
            for (std::size_t i = 0; i < o.values.size(); ++i) s += (i ? "," : "") + o.values[i];
            s += ']';
        }
        return s;
    } catch (const cli::UsageError& e) {
        return std::string("error: ") + e.what();
    }
}

// Among the rules shown: a value after an option is taken even when it begins with a dash, "--"
// makes every later word an operand, and option names must match exactly, case included.
TEST(ParseArguments, SplitsWordsAsUnixToolsDo) {
    const std::vector<std::pair<std::vector<std::string>, std::string>> cases = {
        {{}, "|"},
        {{"a", "b"}, "a b |"},
        {{"--json", "a", "b"}, "a b | --json[]"},
        {{"a", "--name", "X", "b", "--json"}, "a b | --name[X] --json[]"},
        {{"--name=X", "a"}, "a | --name[X]"},
        {{"--name=a=b"}, "| --name[a=b]"},
        {{"--name="}, "| --name[]"},
        {{"--name", "--json"}, "| --name[--json]"},  // a value is taken as it is
        {{"--name", "-5"}, "| --name[-5]"},
        {{"--worm", "3", "Zed"}, "| --worm[3,Zed]"},
        {{"--worm=3", "Zed", "a"}, "a | --worm[3,Zed]"},
        {{"--name", "A", "--name", "B"}, "| --name[A] --name[B]"},  // order kept
        {{"a", "--", "--json", "-x", "--"}, "a --json -x -- |"},
        {{"-", "a"}, "- a |"},
        {{"--worm", "3"}, "error: --worm needs a value"},
        {{"--name"}, "error: --name needs a value"},
        {{"--json=1"}, "error: --json takes no value"},
        {{"--nam", "X"}, "error: unknown option --nam"},
        {{"-j"}, "error: unknown option -j"},
        {{"--JSON"}, "error: unknown option --JSON"},
    };
    for (const auto& [words, expected] : cases) {
        std::string spelled;
        for (const auto& w : words) spelled += w + ' ';
        // The words are streamed with each failure so the failing case can be told apart.
        EXPECT_EQ(parsed(words), expected) << spelled;
    }
}

}  // namespace
