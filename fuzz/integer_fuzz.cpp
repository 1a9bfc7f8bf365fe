// Text to integer never crashes, accepts exactly the documented forms, and agrees with a
// reference built another way: strip the parts, then let the standard library convert.
#include <charconv>
#include <cstdlib>
#include <optional>
#include <string>

#include "teamfile/text/integer_text.h"

namespace {

bool allDigits(const std::string& s, int base) {
    for (char c : s) {
        const bool ok = base == 10 ? (c >= '0' && c <= '9')
                                   : ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') ||
                                      (c >= 'A' && c <= 'F'));
        if (!ok) return false;
    }
    return !s.empty();
}

std::optional<std::int32_t> reference(const std::string& text) {
    const std::size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return std::nullopt;
    std::string rest = text.substr(start);
    bool negative = false;
    if (rest[0] == '+' || rest[0] == '-') {
        negative = rest[0] == '-';
        rest.erase(0, 1);
    }
    int base = 10;
    if (rest.rfind("0x", 0) == 0 || rest.rfind("0X", 0) == 0) {
        base = 16;
        rest.erase(0, 2);
    } else if (!rest.empty() && (rest[0] == '$' || rest[0] == 'x' || rest[0] == 'X')) {
        base = 16;
        rest.erase(0, 1);
    }
    if (!allDigits(rest, base)) return std::nullopt;
    // Leading zeros cannot overflow anything; drop them so from_chars sees the value.
    const std::size_t firstNonZero = rest.find_first_not_of('0');
    rest = firstNonZero == std::string::npos ? "0" : rest.substr(firstNonZero);
    if (rest.size() > 12) return std::nullopt;
    long long magnitude = 0;
    std::from_chars(rest.data(), rest.data() + rest.size(), magnitude, base);
    const long long value = negative ? -magnitude : magnitude;
    if (value < INT32_MIN || value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto parsed = teamfile::parseInteger(text);
    if (parsed != reference(text)) std::abort();
    try {
        const std::int32_t value = teamfile::textToInteger(text);
        if (!parsed || *parsed != value) std::abort();
    } catch (const teamfile::ConversionError& e) {
        // The message names the text; like any C string it ends at a zero byte.
        const std::string expected = "'" + text + "' is not a valid integer value";
        if (parsed || e.what() != expected.substr(0, expected.find('\0'))) std::abort();
    }
    return 0;
}
