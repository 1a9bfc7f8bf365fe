/*
 * Converts between name bytes and UTF-16 units through a 32-entry table for 0x80 to 0x9F, with
 * every other byte mapping to the code point of its own value. The UTF-8 conversions decode or
 * build one to three bytes per character and pass each character through those single-character
 * conversions. The name checks reuse the reverse lookup, so a box accepts only characters that a
 * byte can store, zero aside.
 */
#include "teamfile/format/windows1252.h"

#include <algorithm>
#include <array>

namespace teamfile {

namespace {

// 0x80 to 0x9F; every other byte is its own code point. The five bytes the code page
// leaves unassigned map to the C1 controls of the same value.
constexpr std::array<char16_t, 32> kHighControls = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

}  // namespace

char16_t unicodeFromWindows1252(Byte b) {
    if (b >= 0x80 && b <= 0x9F) return kHighControls[b - 0x80];
    return b;
}

std::optional<Byte> windows1252FromUnicode(char16_t c) {
    // Code points below 0x80 and from 0xA0 to 0xFF are their own bytes. Values from 0x80 to 0x9F
    // must be looked up: one the table keeps for an unassigned byte maps back to it, and one the
    // table displaces gives nothing.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF)) return static_cast<Byte>(c);
    const auto* it = std::find(kHighControls.begin(), kHighControls.end(), c);
    if (it == kHighControls.end()) return std::nullopt;
    // The table index is the byte's distance from 0x80, so a hit at index 13 gives 0x8D.
    return static_cast<Byte>(0x80 + (it - kHighControls.begin()));
}

std::optional<std::string> windows1252FromUtf8(std::string_view utf8) {
    std::string bytes;
    for (std::size_t i = 0; i < utf8.size();) {
        const auto lead = static_cast<unsigned char>(utf8[i]);
        int length = 0;
        char32_t c = 0;
        if (lead < 0x80) {
            length = 1;
            c = lead;
        } else if ((lead & 0xE0) == 0xC0) {
            length = 2;
            c = lead & 0x1F;
        } else if ((lead & 0xF0) == 0xE0) {
            length = 3;
            c = lead & 0x0F;
        } else {
            return std::nullopt;  // four-byte forms are beyond every byte's character
        }
        // A sequence cut off by the end of the text fails before any continuation byte is read.
        if (i + static_cast<std::size_t>(length) > utf8.size()) return std::nullopt;
        for (int k = 1; k < length; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<std::size_t>(k)]);
            if ((next & 0xC0) != 0x80) return std::nullopt;
            // Each continuation byte adds six bits: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9.
            c = (c << 6) | (next & 0x3F);
        }
        // Overlong forms would let one character pass as another.
        if ((length == 2 && c < 0x80) || (length == 3 && c < 0x800)) return std::nullopt;
        // Three-byte values fit char16_t, so the cast loses nothing; a surrogate value has no byte
        // and fails in the lookup.
        const auto b = windows1252FromUnicode(static_cast<char16_t>(c));
        if (!b) return std::nullopt;
        bytes.push_back(static_cast<char>(*b));
        i += static_cast<std::size_t>(length);
    }
    return bytes;
}

std::string utf8FromWindows1252(std::string_view bytes) {
    std::string utf8;
    for (char byte : bytes) {
        const char16_t c = unicodeFromWindows1252(static_cast<Byte>(byte));
        // Every character from the table is at most 0xFFFF, so no byte ever needs more than three
        // UTF-8 bytes.
        if (c < 0x80) {
            utf8.push_back(static_cast<char>(c));
        } else if (c < 0x800) {
            utf8.push_back(static_cast<char>(0xC0 | (c >> 6)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        } else {
            utf8.push_back(static_cast<char>(0xE0 | (c >> 12)));
            utf8.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
            utf8.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return utf8;
}

bool isNameCharacter(char16_t c) {
    // Zero is refused even though it has a byte of its own.
    return c != 0 && windows1252FromUnicode(c).has_value();
}

bool isNameText(std::u16string_view text) {
    return std::all_of(text.begin(), text.end(), isNameCharacter);
}

}  // namespace teamfile
