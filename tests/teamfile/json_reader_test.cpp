// The strict JSON reader a team's object is read with: each case renders what was read, or the
// refusal with its place, as one comparable string.
#include "teamfile/exchange/json_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ctime>

namespace {

using teamfile::json::Value;

// null, true, false, N(text), S(text), [a,b], {key:value,...}; strings with their bytes
// above 127 and below 32 as \xHH.
std::string rendered(const Value& v) {
    switch (v.kind) {
        case Value::Kind::Null:
            return "null";
        case Value::Kind::Boolean:
            return v.boolean ? "true" : "false";
        case Value::Kind::Number:
            return "N(" + v.text + ")";
        case Value::Kind::String: {
            std::string s = "S(";
            for (const char c : v.text) {
                const auto u = static_cast<unsigned char>(c);
                if (u < 0x20 || u >= 0x80) {
                    static const char* hex = "0123456789ABCDEF";
                    s += "\\x";
                    s += hex[u >> 4];
                    s += hex[u & 15];
                } else {
                    s += c;
                }
            }
            return s + ")";
        }
        case Value::Kind::Array: {
            std::string s = "[";
            for (std::size_t i = 0; i < v.items.size(); ++i)
                s += (i ? "," : "") + rendered(v.items[i]);
            return s + "]";
        }
        case Value::Kind::Object: {
            std::string s = "{";
            for (std::size_t i = 0; i < v.items.size(); ++i) {
                s += (i ? "," : "") + v.keys[i] + ":" + rendered(v.items[i]);
            }
            return s + "}";
        }
    }
    return "?";
}

std::string read(std::string_view text) {
    try {
        return rendered(teamfile::json::parse(text));
    } catch (const teamfile::json::ParseError& e) {
        return std::string("error: ") + e.what();
    }
}

TEST(JsonReader, ReadsWhatRfc8259Allows) {
    const std::pair<std::string_view, std::string> cases[] = {
        {"null", "null"},
        {" \t\r\n true \n", "true"},
        {"false", "false"},
        {"0", "N(0)"},
        {"-0", "N(-0)"},
        {"14999999", "N(14999999)"},
        {"-12.50e+3", "N(-12.50e+3)"},  // kept as written
        {"1E2", "N(1E2)"},
        {"\"\"", "S()"},
        {"\"Caf\xC3\xA9 \xE2\x82\xAC\"", "S(Caf\\xC3\\xA9 \\xE2\\x82\\xAC)"},
        {R"("\"\\\/\b\f\n\r\t")", "S(\"\\/\\x08\\x0C\\x0A\\x0D\\x09)"},
        {R"("\u0041\u00e9\u20AC")", "S(A\\xC3\\xA9\\xE2\\x82\\xAC)"},
        {R"("\u0000\u001b")", "S(\\x00\\x1B)"},
        {R"("\ud83d\ude00")", "S(\\xF0\\x9F\\x98\\x80)"},  // a surrogate pair is one character
        {"\"\xF0\x9F\x98\x80\"", "S(\\xF0\\x9F\\x98\\x80)"},
        {"[]", "[]"},
        {"[1, \"a\", [null]]", "[N(1),S(a),[null]]"},
        {"{}", "{}"},
        {R"({"name": "Red", "played": 12, "rank": null})", "{name:S(Red),played:N(12),rank:null}"},
        {R"({"b": 1, "a": 2})", "{b:N(1),a:N(2)}"},  // the order written
        {"\xEF\xBB\xBF{}", "{}"},                    // a byte order mark is passed over
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(read(text), expected) << text;
    }
}

TEST(JsonReader, RefusesAnythingElseSayingWhere) {
    const std::pair<std::string_view, std::string> cases[] = {
        {"", "error: line 1, column 1: a value is needed, and the text ends"},
        {"   ", "error: line 1, column 4: a value is needed, and the text ends"},
        {"nul", "error: line 1, column 1: a value is needed here"},
        {"True", "error: line 1, column 1: a value is needed here"},
        {"'a'", "error: line 1, column 1: a value is needed here"},
        {"{} {}", "error: line 1, column 4: nothing may follow the value"},
        {"truex", "error: line 1, column 5: nothing may follow the value"},
        {"{\"a\" 1}", "error: line 1, column 6: a ':' is needed after the key"},
        {"{\"a\": 1,}", "error: line 1, column 9: a key in double quotes is needed"},
        {"{a: 1}", "error: line 1, column 2: a key in double quotes is needed"},
        {"{\"a\": 1 \"b\": 2}", "error: line 1, column 9: a ',' or '}' is needed after a member"},
        {"{\"a\": 1,\n \"a\": 2}", "error: line 2, column 2: the key \"a\" is given twice"},
        {"{\"\\u001b]0;x\": 1, \"\\u001b]0;x\": 2}",
         "error: line 1, column 19: the key \"\\x1b]0;x\" is given twice"},
        {"[1 2]", "error: line 1, column 4: a ',' or ']' is needed after a value"},
        {"[1,]", "error: line 1, column 4: a value is needed here"},
        {"[", "error: line 1, column 2: a value is needed, and the text ends"},
        {"{\"a\": 1", "error: line 1, column 8: a ',' or '}' is needed after a member"},
        {"01", "error: line 1, column 2: a number does not start with 0"},
        {"-", "error: line 1, column 2: a digit is needed"},
        {"+1", "error: line 1, column 1: a value is needed here"},
        {"1.", "error: line 1, column 3: a digit is needed after the decimal point"},
        {".5", "error: line 1, column 1: a value is needed here"},
        {"1e", "error: line 1, column 3: a digit is needed in the exponent"},
        {"0x1F", "error: line 1, column 2: nothing may follow the value"},
        {"\"abc", "error: line 1, column 5: the string has no closing quote"},
        {"\"a\\", "error: line 1, column 4: the string has no closing quote"},
        {"\"a\tb\"", "error: line 1, column 3: a control character must be written as an escape"},
        {"\"\\x41\"", "error: line 1, column 2: no such escape"},
        {"\"\\u12G4\"", "error: line 1, column 6: \\u needs four hexadecimal digits"},
        {"\"\\u12\"", "error: line 1, column 6: \\u needs four hexadecimal digits"},
        {"\"\\ud83d\"",
         "error: line 1, column 2: a high surrogate must be followed by a \\u low surrogate"},
        {"\"\\ud83d\\u0041\"",
         "error: line 1, column 2: a high surrogate must be followed by a \\u low surrogate"},
        {"\"\\ude00\"", "error: line 1, column 2: a low surrogate must follow a high one"},
        {"\"\xE9t\xE9\"", "error: line 1, column 2: the text is not UTF-8 here"},  // windows-1252
        {"\"\xC0\xAF\"", "error: line 1, column 2: the text is not UTF-8 here"},   // overlong
        {"\"\xED\xA0\x80\"", "error: line 1, column 2: the text is not UTF-8 here"},  // a surrogate
        {"\"\xF4\x90\x80\x80\"",
         "error: line 1, column 2: the text is not UTF-8 here"},                  // past U+10FFFF
        {"\"\xE2\x82\"", "error: line 1, column 2: the text is not UTF-8 here"},  // cut short
        {"\"\xC3\xA9\" x",
         "error: line 1, column 5: nothing may follow the value"},  // columns count characters
        {"\xFF\xFE{\0}\0", "error: line 1, column 1: the text is UTF-16; it is read as UTF-8"},
    };
    for (const auto& [text, expected] : cases) {
        EXPECT_EQ(read(text), expected) << text;
    }
}

// Input made to exhaust the stack is refused instead.
TEST(JsonReader, RefusesValuesNestedTooDeeply) {
    EXPECT_EQ(read(std::string(63, '[') + std::string(63, ']')).substr(0, 3), "[[[");
    EXPECT_EQ(read(std::string(100000, '[')),
              "error: line 1, column 65: values are nested too deeply");
}

// Reading must take time in proportion to the text: an object a little larger than
// a team's object may be, of tens of thousands of keys, costs about what the same text written
// as an array costs, where no key is checked against the others. Processor time, and the
// best of a few runs, so that a loaded machine or a sanitizer slows both sides alike.
TEST(JsonReader, ManyKeysCostAboutWhatAnArrayOfTheSameTextCosts) {
    constexpr int kKeys = 80000;  // 1.3 MB
    std::string object = "{", array = "[";
    for (int i = 0; i < kKeys; ++i) {
        const std::string key = "\"key" + std::to_string(1000000 + i) + "\"";
        const std::string comma = i > 0 ? ", " : "";
        object += comma + key + ": 1";
        array += comma + key + ", 1";
    }
    object += '}';
    array += ']';
    ASSERT_EQ(object.size(), array.size());
    const auto seconds = [](const std::string& text, std::size_t values) {
        const std::clock_t start = std::clock();
        const Value v = teamfile::json::parse(text);
        const double spent = static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
        EXPECT_EQ(v.items.size(), values);
        return spent;
    };
    double arrayTime = 1e9, objectTime = 1e9;
    for (int run = 0; run < 3; ++run) {
        arrayTime = std::min(arrayTime, seconds(array, 2 * kKeys));
        objectTime = std::min(objectTime, seconds(object, kKeys));
        if (objectTime < 10 * arrayTime) break;
    }
    // A comparison of every key with every other one takes hundreds of times as long.
    EXPECT_LT(objectTime, 10 * arrayTime)
        << "array " << arrayTime << " s, object " << objectTime << " s";
}

}  // namespace
