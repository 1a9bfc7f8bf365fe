// Text conversions shared by the window: counter text, name characters, message texts.
#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "teamfile/text/integer_text.h"
#include "teamfile/text/messages.h"
#include "teamfile/format/escaped_text.h"
#include "teamfile/format/windows1252.h"

namespace {

using teamfile::Byte;

// Each byte becomes exactly one UTF-16 unit. Where char is signed, the cast to Byte keeps bytes
// above 0x7F from turning negative.
std::u16string decodeWindows1252(std::string_view bytes) {
    std::u16string text;
    for (char b : bytes) text.push_back(teamfile::unicodeFromWindows1252(static_cast<Byte>(b)));
    return text;
}

// The bytes of a text, or nothing when one of its characters has no byte.
std::optional<std::string> encodeWindows1252(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        const auto b = teamfile::windows1252FromUnicode(c);
        // One unmappable character makes the whole text give nothing; no partial bytes are
        // returned.
        if (!b) return std::nullopt;
        bytes.push_back(static_cast<char>(*b));
    }
    return bytes;
}

// Test names from the texts: letters and digits kept, anything else spelt out.
std::string caseName(std::size_t index, std::string_view text) {
    // The index prefix keeps names unique and non-empty, and gtest parameter names may hold only
    // letters, digits and underscores. For example, " -x1A", case 16, gives Case16_SpaceMinusx1A,
    // and the empty text gives Case0_.
    std::string name = "Case" + std::to_string(index) + "_";
    for (char c : text) {
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) {
            name.push_back(c);
        } else {
            name += c == ' '   ? "Space"
                    : c == '+' ? "Plus"
                    : c == '-' ? "Minus"
                    : c == '$' ? "Dollar"
                               : "Other";
        }
    }
    return name;
}

// --- Counter text to integer ------------------------------------------------------------

struct AcceptedCase {
    const char* text;
    std::int32_t value;
};

// The table takes leading spaces, a sign before the base prefix, and the prefixes $, 0x and x in
// either case. It runs to both ends of int32, and "-0" gives plain 0.
const AcceptedCase kAccepted[] = {
    {"12", 12},
    {" 12", 12},
    {"   12", 12},
    {"+7", 7},
    {"-5", -5},
    {"0", 0},
    {"-0", 0},
    {"00012", 12},
    {"$FF", 255},
    {"$ff", 255},
    {"0x1f", 31},
    {"0X1F", 31},
    {"x10", 16},
    {"X10", 16},
    {"-$10", -16},
    {"+0x10", 16},
    {" -x1A", -26},
    {"2147483647", 2147483647},
    {"-2147483648", INT32_MIN},
    {"$7FFFFFFF", 2147483647},
    {"-$80000000", INT32_MIN},
    {"14999999", 14999999},
};

class IntegerTextAccepted : public ::testing::TestWithParam<AcceptedCase> {};

TEST_P(IntegerTextAccepted, GivesTheValue) {
    const AcceptedCase& c = GetParam();
    // parseInteger and textToInteger must agree: the first gives an optional, the second the value
    // itself.
    EXPECT_EQ(teamfile::parseInteger(c.text), std::optional<std::int32_t>(c.value));
    EXPECT_EQ(teamfile::textToInteger(c.text), c.value);
}

// Case names come from caseName, as the texts hold characters a test name cannot.
INSTANTIATE_TEST_SUITE_P(Table, IntegerTextAccepted, ::testing::ValuesIn(kAccepted),
                         [](const auto& info) { return caseName(info.index, info.param.text); });

// A trailing space or newline is refused, though leading spaces are taken. So are a sign or prefix
// with no digits, doubled signs, a sign after $, inner spaces, exponents, commas, 0b, and values
// one past int32 either way: 2147483648, -2147483649 and $100000000.
const char* const kRefused[] = {
    "",           " ",
    "12 ",        "abc",
    "1.5",        "+",
    "-",          "$",
    "0x",         "--1",
    "+-1",        "1e3",
    " 1 2",       "- 5",
    "2147483648", "-2147483649",
    "$G",         "0x1g",
    "$-5",        "12\n",
    "$100000000", "99999999999999999999",
    "1,000",      "0b101",
};

class IntegerTextRefused : public ::testing::TestWithParam<const char*> {};

TEST_P(IntegerTextRefused, GivesNothingAndRaisesWithTheText) {
    const std::string text = GetParam();
    // Both entry points must refuse the same text.
    EXPECT_EQ(teamfile::parseInteger(text), std::nullopt);
    try {
        teamfile::textToInteger(text);
        // This line is reached only when textToInteger returned instead of throwing.
        ADD_FAILURE() << "no ConversionError for '" << text << "'";
    } catch (const teamfile::ConversionError& e) {
        EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
    }
}

INSTANTIATE_TEST_SUITE_P(Table, IntegerTextRefused, ::testing::ValuesIn(kRefused),
                         [](const auto& info) { return caseName(info.index, info.param); });

TEST(IntegerText, ErrorMessageQuotesTheTextAsTyped) {
    EXPECT_STREQ(teamfile::ConversionError("abc").what(), "'abc' is not a valid integer value");
    // An empty text is still quoted, as ''.
    EXPECT_STREQ(teamfile::ConversionError("").what(), "'' is not a valid integer value");
}

// --- windows-1252 ------------------------------------------------------------------------

TEST(Windows1252, EveryByteRoundTrips) {
    std::string all;
    // All 256 byte values are cast through char, so 128 to 255 are kept as their bytes.
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    const std::u16string text = decodeWindows1252(all);
    // One character per byte, none dropped or merged.
    ASSERT_EQ(text.size(), 256u);
    const auto back = encodeWindows1252(text);
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(*back, all);
    // One to one: no two bytes share a character.
    for (int b = 0; b < 256; ++b) {
        SCOPED_TRACE(b);
        const auto again = teamfile::windows1252FromUnicode(text[static_cast<std::size_t>(b)]);
        ASSERT_TRUE(again.has_value());
        EXPECT_EQ(*again, b);
    }
}

TEST(Windows1252, KnownMappings) {
    struct Case {
        teamfile::Byte byte;
        char16_t character;
    };
    // 0x81 and 0x8D stand for the C1 controls of the same number, while 0x80, 0x8A, 0x99 and 0x9F
    // stand for characters elsewhere. Each pair is checked both ways.
    const Case cases[] = {
        {0x41, u'A'},   {0x80, 0x20AC}, {0x81, 0x0081}, {0x8A, 0x0160}, {0x8D, 0x008D},
        {0x99, 0x2122}, {0x9F, 0x0178}, {0xA0, 0x00A0}, {0xE9, 0x00E9}, {0xFF, 0x00FF},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int{c.byte});
        EXPECT_EQ(teamfile::unicodeFromWindows1252(c.byte), c.character);
        EXPECT_EQ(teamfile::windows1252FromUnicode(c.character), std::optional(c.byte));
    }
}

TEST(Windows1252, CharactersWithoutAByteAreRefused) {
    // U+0080 and U+009E are C1 controls whose bytes carry other characters.
    for (char16_t c : {char16_t{0x4E2D}, char16_t{0x0100}, char16_t{0x0080}, char16_t{0x009E},
                       char16_t{0x20AD}, char16_t{0xFFFF}}) {
        SCOPED_TRACE(static_cast<int>(c));
        EXPECT_EQ(teamfile::windows1252FromUnicode(c), std::nullopt);
        // A character with no byte is never a name character either.
        EXPECT_FALSE(teamfile::isNameCharacter(c));
    }
    // One such character makes the whole text give nothing.
    EXPECT_EQ(encodeWindows1252(u"Team \u4E2D"), std::nullopt);
    EXPECT_EQ(encodeWindows1252(u"\u0100"), std::nullopt);
}

TEST(Windows1252, NameCharacters) {
    // Zero has a byte, as the round trip shows, but is no name character; U+0081, from an
    // unassigned byte, is one.
    EXPECT_FALSE(teamfile::isNameCharacter(0));
    EXPECT_TRUE(teamfile::isNameCharacter(u'A'));
    EXPECT_TRUE(teamfile::isNameCharacter(0x20AC));
    EXPECT_TRUE(teamfile::isNameCharacter(0x0081));
    EXPECT_TRUE(teamfile::isNameCharacter(0x00FF));

    EXPECT_TRUE(teamfile::isNameText(u""));
    EXPECT_TRUE(teamfile::isNameText(u"Red \u20AC Team"));
    // The length 4 keeps the NUL inside the string; built from the literal alone, the string would
    // stop at the NUL.
    EXPECT_FALSE(teamfile::isNameText(std::u16string(u"Ab\0c", 4)));
    EXPECT_FALSE(teamfile::isNameText(u"Ab\u4E2D"));
}

// --- windows-1252 and UTF-8 (terminal text) ---------------------------------------------

TEST(Windows1252Utf8, EveryByteRoundTrips) {
    std::string all;
    for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
    // Every byte goes to UTF-8 and comes back, unassigned bytes included through their C1
    // controls.
    const std::string utf8 = teamfile::utf8FromWindows1252(all);
    EXPECT_EQ(teamfile::windows1252FromUtf8(utf8), std::optional<std::string>(all));
}

TEST(Windows1252Utf8, KnownEncodings) {
    struct Case {
        const char* bytes;
        const char* utf8;
    };
    // 0x7F stays one byte in UTF-8, while 0xA0 takes two.
    const Case cases[] = {
        {"Team A", "Team A"},
        {"\x80", "\xE2\x82\xAC"},  // euro sign, three bytes
        {"\x81", "\xC2\x81"},      // unassigned byte: its C1 control
        {"\x9F", "\xC5\xB8"},      // Y with diaeresis
        {"\xE9t\xE9", "\xC3\xA9t\xC3\xA9"},
        {"\x7F\xA0", "\x7F\xC2\xA0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.utf8);
        EXPECT_EQ(teamfile::utf8FromWindows1252(c.bytes), c.utf8);
        EXPECT_EQ(teamfile::windows1252FromUtf8(c.utf8), std::optional<std::string>(c.bytes));
    }
}

TEST(Windows1252Utf8, InvalidOrUnmappableTextGivesNothing) {
    const char* const cases[] = {
        "\xC3",              // cut short
        "ab\xE2\x82",        // cut short at the end
        "\xC3\x28",          // second byte no continuation
        "\x80",              // continuation without a lead
        "\xC0\xA9",          // overlong "©"
        "\xC1\xBF",          // overlong
        "\xE0\x80\xA9",      // overlong
        "\xF0\x9F\x98\x80",  // four bytes: no byte has such a character
        "\xE4\xB8\xAD",      // U+4E2D
        "\xC4\x80",          // U+0100
        "\xC2\x80",          // U+0080: its byte carries the euro sign
        "\xFF",
    };
    for (const char* text : cases) {
        // PrintToString shows the invalid bytes escaped in the trace.
        SCOPED_TRACE(::testing::PrintToString(std::string(text)));
        EXPECT_EQ(teamfile::windows1252FromUtf8(text), std::nullopt);
    }
    // Cut short inside a longer buffer: the bytes after the view are not its own.
    const std::string full = "x\xC3\xA9\xE2\x82\xAC";
    const std::string_view view(full);
    // The first two bytes end on the lead byte 0xC3, and the first five end inside the euro sign's
    // three bytes. Each view is cut short even though the buffer goes on.
    EXPECT_EQ(teamfile::windows1252FromUtf8(view.substr(0, 2)), std::nullopt);
    EXPECT_EQ(teamfile::windows1252FromUtf8(view.substr(0, 5)), std::nullopt);
    // The whole view reads as x, 0xE9 and 0x80.
    EXPECT_EQ(teamfile::windows1252FromUtf8(view), std::optional<std::string>("x\xE9\x80"));
}

// --- Messages ----------------------------------------------------------------------------

// A folder's name on POSIX may hold any byte: what is shown of it is UTF-8 throughout,
// its characters kept and every other byte written out.
TEST(EscapedText, WritesOutControlsAndBytesOfNoCharacter) {
    struct Case {
        const char* name;
        std::string text;
        std::string shown;
    };
    const Case cases[] = {
        {"characters of every length kept", "a\xC3\xA9\xE2\x80\xA6\xF0\x9F\x8E\xAE",
         "a\xC3\xA9\xE2\x80\xA6\xF0\x9F\x8E\xAE"},
        {"controls and the backslash", "\t\n\r\x1B\x7F\\", "\\t\\n\\r\\x1b\\x7f\\\\"},
        {"a C1 control", "\xC2\x9B", "\\u009b"},
        {"a stray continuation byte", "G\x9B/", "G\\x9b/"},
        {"a lead byte cut short at the end", "G\xC3", "G\\xc3"},
        {"a lead byte before no continuation", "\xE2\x80x", "\\xe2\\x80x"},
        {"an overlong form", "\xC0\xAF", "\\xc0\\xaf"},
        {"a surrogate", "\xED\xA0\x80", "\\xed\\xa0\\x80"},
        {"beyond U+10FFFF", "\xF4\x90\x80\x80", "\\xf4\\x90\\x80\\x80"},
    };
    for (const Case& c : cases) EXPECT_EQ(teamfile::escapedText(c.text), c.shown) << c.name;
}

TEST(Messages, FullStopOnlyAfterCharactersSortingAboveIt) {
    struct Case {
        const char* message;
        const char* shown;
    };
    // The full stop is added only when the last character sorts above '.', 0x2E. '/' at 0x2F gets
    // one, while '!', ')' and '-' below it do not, nor does '.' itself. é sorts above it and gets
    // one, and an empty message stays empty.
    const Case cases[] = {
        {"File not found", "File not found."},
        {"I/O error 5", "I/O error 5."},
        {"Disk full.", "Disk full."},
        {"Team saved!", "Team saved!"},
        {"abc)", "abc)"},
        {"", ""},
        {"dash-", "dash-"},
        {"slash/", "slash/."},
        {"caf\xC3\xA9", "caf\xC3\xA9."},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        EXPECT_EQ(teamfile::messages::withFullStop(c.message), c.shown);
    }
}

}  // namespace
