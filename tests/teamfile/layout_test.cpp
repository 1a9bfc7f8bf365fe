// The record's codecs: counters, names and the rank byte.
#include "teamfile/format/layout.h"

#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"

namespace {

using namespace std::string_literals;
using rmtest::escaped;
using teamfile::Byte;
using teamfile::CounterBytes;

// One row of the counter table: the value handed to encodeCounter, the three bytes it must give,
// and what decodeCounter makes of those bytes, which differs from the written value only for the
// negative rows.
struct CounterCase {
    const char* name;
    std::int32_t written;
    CounterBytes bytes;
    std::int32_t readBack;
};

// Negative values keep the record's historic encoding; the window refuses them before a
// save, but the codec must still never produce anything else.
const CounterCase kCounterCases[] = {
    {"Zero", 0, {0x00, 0x00, 0x00}, 0},
    {"LowByteFull", 255, {0xFF, 0x00, 0x00}, 255},
    {"CarryIntoMiddle", 256, {0x00, 0x01, 0x00}, 256},
    {"CarryIntoHigh", 65536, {0x00, 0x00, 0x01}, 65536},
    {"Million", 1000000, {0x40, 0x42, 0x0F}, 1000000},
    {"LargestSavable", 14999999, {0xBF, 0xE1, 0xE4}, 14999999},
    {"MinusOne", -1, {0xFF, 0x00, 0x00}, 255},
    {"Minus255", -255, {0x01, 0x00, 0x00}, 1},
    {"Minus256", -256, {0x00, 0xFF, 0x00}, 65280},
    {"Minus300", -300, {0xD4, 0xFF, 0x00}, 65492},
    {"Minus65536", -65536, {0x00, 0x00, 0xFF}, 16711680},
};

// Runs the single test below once per kCounterCases row, named after the row.
class CounterCodec : public ::testing::TestWithParam<CounterCase> {};

// For the negative rows, each expected byte k is the low eight bits of the value divided by 256^k,
// rounded toward zero. For example, -300 gives 0xD4, then -300/256 = -1 as 0xFF, then 0, so it
// reads back as 0xFFD4 = 65492.
TEST_P(CounterCodec, EncodesLittleEndianAndReadsBack) {
    const CounterCase& c = GetParam();
    EXPECT_EQ(teamfile::encodeCounter(c.written), c.bytes);
    EXPECT_EQ(teamfile::decodeCounter(c.bytes), c.readBack);
}

INSTANTIATE_TEST_SUITE_P(Table, CounterCodec, ::testing::ValuesIn(kCounterCases),
                         [](const auto& info) { return std::string(info.param.name); });

// Decoding is little-endian with no sign: {0x01, 0x02, 0x03} is 1 + 2·256 + 3·65536 = 197121.
TEST(CounterCodec, AllBytesSetDecodesToLargest24BitValue) {
    EXPECT_EQ(teamfile::decodeCounter({0xFF, 0xFF, 0xFF}), 16777215);
    EXPECT_EQ(teamfile::decodeCounter({0x01, 0x02, 0x03}), 0x030201);
}

// The name field is fixed at 15 bytes: shorter text is padded with zeros, longer text is cut at
// fifteen, and bytes above 127 pass through unchanged.
TEST(NameCodec, PadsWithZerosAndNeverPassesFifteenBytes) {
    struct Case {
        const char* name;
        std::string text;
        std::string field;
    };
    const Case cases[] = {
        {"empty", "", std::string(15, '\0')},
        {"short", "Bob", "Bob" + std::string(12, '\0')},
        {"exactly fifteen", "ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
        {"longer than the field", "ABCDEFGHIJKLMNOPQRSTU", "ABCDEFGHIJKLMNO"},
        {"high bytes kept", "\x80\xFF\x01", "\x80\xFF\x01" + std::string(12, '\0')},
    };
    // The comparison goes through escaped so that zero and high bytes show legibly in a failure.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const teamfile::NameBytes field = teamfile::encodeName(c.text);
        EXPECT_EQ(escaped(std::string(field.begin(), field.end())), escaped(c.field));
    }
}

TEST(NameCodec, ShownNameStopsAtFirstZeroByte) {
    struct Case {
        std::string field;
        std::string shown;
    };
    // A field shorter than fifteen bytes ("\0Abc") is still accepted, and a leading zero gives an
    // empty name.
    const Case cases[] = {
        {"Abcd\0xyz"s + std::string(7, '\0'), "Abcd"},
        {std::string(15, '\0'), ""},
        {"\0Abc"s, ""},
        {"ABCDEFGHIJKLMNO", "ABCDEFGHIJKLMNO"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(escaped(c.field));
        EXPECT_EQ(teamfile::nameUpToFirstZero(c.field), c.shown);
    }
}

// Odd bytes round down: 39 and 38 both give position 19, and 255 gives 127.
TEST(RankCodec, ByteToPositionIsHalfTheByte) {
    const std::pair<Byte, int> cases[] = {{0, 0}, {1, 0}, {38, 19}, {39, 19}, {40, 20}, {255, 127}};
    for (const auto& [byte, position] : cases) {
        SCOPED_TRACE(int{byte});
        EXPECT_EQ(teamfile::rankPositionFromByte(byte), position);
    }
}

// A negative position (no rank) writes 0, the same byte as position 0; every position below
// kRankCount survives the round trip.
TEST(RankCodec, PositionToByteIsTwiceThePositionAndNoRankIsZero) {
    EXPECT_EQ(teamfile::rankByteFromPosition(-1), 0);
    EXPECT_EQ(teamfile::rankByteFromPosition(0), 0);
    EXPECT_EQ(teamfile::rankByteFromPosition(7), 14);
    EXPECT_EQ(teamfile::rankByteFromPosition(19), 38);
    for (int p = 0; p < teamfile::kRankCount; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(teamfile::rankPositionFromByte(teamfile::rankByteFromPosition(p)), p);
    }
}

}  // namespace
