#include "teamfile/exchange/json_string.h"

#include <cstddef>

#include "teamfile/format/escaped_text.h"

namespace teamfile {

namespace {

constexpr const char* kHex = "0123456789abcdef";

}  // namespace

std::string jsonString(const std::string& utf8) {
    std::string s = "\"";
    for (std::size_t i = 0; i < utf8.size(); ++i) {
        const char c = utf8[i];
        const auto u = static_cast<unsigned char>(c);
        const std::size_t size = utf8CharacterSize(utf8, i);
        if (c == '"' || c == '\\') {
            s += '\\';
            s += c;
        } else if (u < 0x20) {
            s += "\\u00";
            s += kHex[u >> 4];
            s += kHex[u & 15];
        } else if (size == 0) {
            // A byte of no UTF-8 character, as a lone low surrogate U+DC80 + byte: valid
            // JSON that no UTF-8 text can give, and the byte reads back from it.
            s += "\\udc";
            s += kHex[u >> 4];
            s += kHex[u & 15];
        } else {
            s.append(utf8, i, size);
            i += size - 1;
        }
    }
    return s + "\"";
}

}  // namespace teamfile
