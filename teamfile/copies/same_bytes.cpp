/*
 * Compares two readers byte for byte in 64 KiB blocks, filling each block fully before comparing,
 * so a reader that returns short reads still lines up with the other.
 */
#include "teamfile/copies/same_bytes.h"

#include <algorithm>
#include <vector>

namespace teamfile {

namespace {

constexpr std::size_t kBlock = std::size_t{64} << 10;

// Fills `buffer` from `offset` unless the end comes first: the bytes there.
std::size_t fill(const ReadAt& read, std::int64_t offset, Byte* buffer, std::size_t capacity) {
    std::size_t got = 0;
    while (got < capacity) {
        const std::size_t n = read(offset + static_cast<std::int64_t>(got), buffer + got, capacity - got);
        if (n == 0) break;
        got += n;
    }
    return got;
}

}  // namespace

bool sameBytes(const ReadAt& a, const ReadAt& b) {
    std::vector<Byte> blockA(kBlock);
    std::vector<Byte> blockB(kBlock);
    for (std::int64_t offset = 0;; offset += static_cast<std::int64_t>(kBlock)) {
        const std::size_t n = fill(a, offset, blockA.data(), kBlock);
        // Differing fill counts mean one source ends before the other, so their lengths differ.
        if (fill(b, offset, blockB.data(), kBlock) != n) return false;
        if (!std::equal(blockA.begin(), blockA.begin() + static_cast<std::ptrdiff_t>(n), blockB.begin())) {
            return false;
        }
        // A short block marks the end of both, since their counts matched; two empty sources
        // compare equal.
        if (n < kBlock) return true;
    }
}

}  // namespace teamfile
