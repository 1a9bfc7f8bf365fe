// The team record: the marker before it, how its fields are encoded, the rank names.
// Where each field lies is in fields.h.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "teamfile/format/fields.h"

namespace teamfile {

using Byte = std::uint8_t;

// The 20 bytes that precede every team record. Byte 0 (0x62) occurs only once,
// so two markers can never overlap.
inline constexpr std::array<Byte, 20> kTeamMarker = {0x62, 0x6D, 0x59, 0x00, 0xFF, 0xFF, 0xFF,
                                                     0xFF, 0x00, 0xFF, 0x12, 0x00, 0x3F, 0x76,
                                                     0x58, 0x00, 0x00, 0x00, 0x00, 0x00};
inline constexpr int kMarkerSize = static_cast<int>(kTeamMarker.size());

// Offsets are 32-bit signed, so nothing past this offset can be addressed.
inline constexpr std::int64_t kLargestOffset = 2147483647;

inline constexpr int kRankCount = 20;
inline constexpr std::array<std::string_view, kRankCount> kRankNames = {"Absolute Beginner",
                                                                        "Beginner",
                                                                        "Rookie",
                                                                        "Novice",
                                                                        "Below Average",
                                                                        "Average",
                                                                        "Reasonable",
                                                                        "Above Average",
                                                                        "Fairly Competent",
                                                                        "Competent",
                                                                        "Highly Competent",
                                                                        "Veteran",
                                                                        "Distinguished",
                                                                        "Highly Distinguished",
                                                                        "Major",
                                                                        "General",
                                                                        "Field Marshall",
                                                                        "Hero",
                                                                        "Superstar",
                                                                        "Elite"};

using CounterBytes = std::array<Byte, kCounterSize>;
using NameBytes = std::array<Byte, kNameSize>;

// Little-endian 24-bit value, 0 to 16777215.
std::int32_t decodeCounter(const CounterBytes& bytes);

// The three bytes for v, in file order: byte +2 is the low 8 bits of v / 65536 (division
// truncating toward zero), byte +1 the low 8 bits of (v - (that byte) * 65536) / 256, in
// 32-bit wrapping arithmetic, byte +0 the low 8 bits of v. For 0..16777215 this is plain
// little-endian; -1 gives FF 00 00, -256 gives 00 FF 00, -300 gives D4 FF 00.
CounterBytes encodeCounter(std::int32_t v);

// The text's bytes, then zero bytes up to 15. Bytes past the 15th are dropped:
// nothing may ever be written beyond the field.
NameBytes encodeName(std::string_view text);

// The name the game shows: the bytes up to, not including, the first zero byte.
std::string nameUpToFirstZero(std::string_view field);

// Rank byte to list position: byte div 2 (0 to 127; 20 and above name no rank).
int rankPositionFromByte(Byte b);

// List position (0 to 19) to the byte that rankPositionFromByte reads back as it.
// Position -1 (no rank) gives 0.
Byte rankByteFromPosition(int position);

}  // namespace teamfile
