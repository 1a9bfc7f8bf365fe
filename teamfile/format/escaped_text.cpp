#include "teamfile/format/escaped_text.h"

namespace teamfile {

namespace {

constexpr const char* kHex = "0123456789abcdef";

}  // namespace

std::size_t utf8CharacterSize(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0;
    };
    const unsigned char lead = byte(0);
    if (at >= text.size()) return 0;
    if (lead < 0x80) return 1;
    // The second byte's range depends on the lead (Unicode's table of well-formed
    // sequences); the later ones are any continuation byte.
    std::size_t size = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        size = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        size = 3;
        // E0 with a second byte below A0 would be an overlong encoding, and ED above 9F would
        // encode a surrogate.
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        size = 4;
        // Likewise, F0 below 90 is overlong, and F4 above 8F lies past U+10FFFF.
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        return 0;
    }
    // byte() gives 0 past the end, which is below 0x80, so a sequence cut short, such as E2 82 at
    // the end, gives 0.
    if (byte(1) < low || byte(1) > high) return 0;
    for (std::size_t i = 2; i < size; ++i) {
        if (byte(i) < 0x80 || byte(i) > 0xBF) return 0;
    }
    return size;
}

std::string escapedText(std::string_view utf8) {
    std::string s;
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const auto u = static_cast<unsigned char>(utf8[i]);
        const auto next = i + 1 < utf8.size() ? static_cast<unsigned char>(utf8[i + 1]) : 0;
        if (u == '\\') {
            s += "\\\\";
        } else if (u == '\t') {
            s += "\\t";
        } else if (u == '\n') {
            s += "\\n";
        } else if (u == '\r') {
            s += "\\r";
        } else if (u < 0x20 || u == 0x7F || utf8CharacterSize(utf8, i) == 0) {
            s += "\\x";
            s += kHex[u >> 4];
            s += kHex[u & 15];
        } else if (u == 0xC2 && next >= 0x80 && next <= 0x9F) {
            // U+0080 to U+009F, the C1 controls: some terminals act on them too.
            s += "\\u00";
            s += kHex[next >> 4];
            s += kHex[next & 15];
            ++i;
        } else {
            const std::size_t size = utf8CharacterSize(utf8, i);
            s.append(utf8.substr(i, size));
            i += size - 1;
        }
    }
    return s;
}

}  // namespace teamfile
