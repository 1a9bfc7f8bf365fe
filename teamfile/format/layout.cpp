#include "teamfile/format/layout.h"

#include <algorithm>

namespace teamfile {

std::int32_t decodeCounter(const CounterBytes& bytes) {
    return bytes[0] + 256 * bytes[1] + 65536 * bytes[2];
}

CounterBytes encodeCounter(std::int32_t v) {
    const std::int32_t high = v / 65536;  // truncates toward zero
    const std::int64_t restWide = std::int64_t{v} - std::int64_t{high & 255} * 65536;
    // Computed in 32-bit two's complement, wrapping on overflow, as files in use were
    // written; the 64-bit subtraction only keeps the wrap from being undefined behaviour.
    const auto rest = static_cast<std::int32_t>(static_cast<std::uint32_t>(restWide));
    const std::int32_t middle = rest / 256;
    return {static_cast<Byte>(v & 255), static_cast<Byte>(middle & 255),
            static_cast<Byte>(high & 255)};
}

NameBytes encodeName(std::string_view text) {
    NameBytes field{};
    const auto n = std::min<std::size_t>(text.size(), field.size());
    std::copy_n(text.begin(), n, field.begin());
    return field;
}

std::string nameUpToFirstZero(std::string_view field) {
    return std::string(field.substr(0, field.find('\0')));
}

int rankPositionFromByte(Byte b) {
    return b / 2;
}

Byte rankByteFromPosition(int position) {
    if (position < 0) return 0;
    return static_cast<Byte>((2 * position) & 255);
}

}  // namespace teamfile
