/*
 * Reads a counter's text as a signed 32-bit integer: parseInteger skips spaces, a sign and a
 * hexadecimal prefix, then adds the digits one at a time through digitValue; textToInteger turns
 * an empty result into a ConversionError.
 */
#include "teamfile/text/integer_text.h"

#include "teamfile/text/messages.h"

namespace teamfile {

namespace {

int digitValue(char c, int base) {
    int v = -1;
    if (c >= '0' && c <= '9') {
        v = c - '0';
    } else if (c >= 'a' && c <= 'f') {
        v = c - 'a' + 10;
    } else if (c >= 'A' && c <= 'F') {
        v = c - 'A' + 10;
    }
    // In base 10 'a' gives 10, which is not below the base, so only base 16 accepts letters.
    return v < base ? v : -1;
}

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.substr(0, prefix.size()) == prefix;
}

}  // namespace

ConversionError::ConversionError(std::string_view text)
    : UserError(messages::notAnInteger(text)) {}

std::optional<std::int32_t> parseInteger(std::string_view text) {
    std::size_t i = 0;
    while (i < text.size() && text[i] == ' ') ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    std::string_view rest = text.substr(i);
    int base = 10;
    // Only the first prefix that matches is removed, and the sign comes before it, so "-$10" reads
    // as -16 and "$" alone leaves nothing.
    for (std::string_view prefix : {"0x", "0X", "$", "x", "X"}) {
        if (startsWith(rest, prefix)) {
            base = 16;
            rest.remove_prefix(prefix.size());
            break;
        }
    }
    if (rest.empty()) return std::nullopt;

    // Accumulate the magnitude wide enough that 2147483648 (for the minus sign) fits.
    constexpr std::int64_t kLimit = std::int64_t{1} << 31;
    std::int64_t magnitude = 0;
    for (char c : rest) {
        const int d = digitValue(c, base);
        if (d < 0) return std::nullopt;
        magnitude = magnitude * base + d;
        // Stopping once past 2^31 keeps the sum bounded, and 2^31 itself passes so that
        // "-2147483648" can be read.
        if (magnitude > kLimit) return std::nullopt;
    }
    const std::int64_t value = negative ? -magnitude : magnitude;
    // Only a positive value can still be too large: "2147483648" reaches here as 2^31 and is
    // refused.
    if (value > INT32_MAX) return std::nullopt;
    return static_cast<std::int32_t>(value);
}

std::int32_t textToInteger(std::string_view text) {
    const auto value = parseInteger(text);
    if (!value) throw ConversionError(text);
    return *value;
}

}  // namespace teamfile
