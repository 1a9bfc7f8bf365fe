#include "teamfile/format/escaped_text.h"

namespace teamfile {

namespace {

constexpr const char* kHex = "0123456789abcdef";

}  // namespace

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
        } else if (u < 0x20 || u == 0x7F) {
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
            s += utf8[i];
        }
    }
    return s;
}

}  // namespace teamfile
