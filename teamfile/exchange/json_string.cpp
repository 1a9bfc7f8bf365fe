#include "teamfile/exchange/json_string.h"

namespace teamfile {

namespace {

constexpr const char* kHex = "0123456789abcdef";

}  // namespace

std::string jsonString(const std::string& utf8) {
    std::string s = "\"";
    for (char c : utf8) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '"' || c == '\\') {
            s += '\\';
            s += c;
        } else if (u < 0x20) {
            s += "\\u00";
            s += kHex[u >> 4];
            s += kHex[u & 15];
        } else {
            s += c;
        }
    }
    return s + "\"";
}

}  // namespace teamfile
