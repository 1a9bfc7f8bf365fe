// sameBytes: two files compared block by block, with reads that stop short of what was
// asked, across the block boundaries a file of more than one block meets.
#include "teamfile/copies/same_bytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

using rmtest::Bytes;

// Reads `bytes` at most `most` bytes at a time, as a system call may.
teamfile::ReadAt readerOf(const Bytes& bytes, std::size_t most) {
    // Captures `bytes` by reference, so the reader must not outlive the vector. Each call copies
    // the smallest of capacity, most and what remains: with 65537 bytes and most 1000, a read at
    // offset 65000 with capacity 65536 gets 537 bytes.
    return [&bytes, most](std::int64_t offset, teamfile::Byte* buffer, std::size_t capacity) {
        const auto at = static_cast<std::size_t>(offset);
        // At or past the end nothing is read, which also keeps the subtraction below from
        // wrapping.
        if (at >= bytes.size()) return std::size_t{0};
        const std::size_t n = std::min({capacity, most, bytes.size() - at});
        std::copy_n(bytes.begin() + static_cast<std::ptrdiff_t>(at), n, buffer);
        return n;
    };
}

TEST(SameBytes, TellsEveryDifferenceOfBytesOrLength) {
    // 65536 bytes.
    constexpr std::size_t kBlock = std::size_t{64} << 10;  // the comparison's block, on purpose
    struct Case {
        const char* name;
        std::size_t size;
        std::ptrdiff_t changedAt;  // -1: none
        // Added to size for b only: "one empty" gives a zero bytes and b one byte.
        std::ptrdiff_t lengthDelta;
        bool same;
    };
    const Case cases[] = {
        {"both empty", 0, -1, 0, true},
        {"one empty", 0, -1, 1, false},
        {"equal, one block exactly", kBlock, -1, 0, true},
        {"equal, one block and a byte", kBlock + 1, -1, 0, true},
        {"equal, several blocks", 3 * kBlock + 17, -1, 0, true},
        {"first byte", 3 * kBlock + 17, 0, 0, false},
        {"last byte of the first block", 3 * kBlock + 17, kBlock - 1, 0, false},
        {"first byte of the second block", 3 * kBlock + 17, kBlock, 0, false},
        {"last byte", 3 * kBlock + 17, 3 * kBlock + 16, 0, false},
        {"one byte longer at a block's end", kBlock, -1, 1, false},
        {"one byte shorter past a block's end", kBlock + 1, -1, -1, false},
    };
    for (const Case& c : cases) {
        // 65536 is not a multiple of 1000, so short reads straddle the block boundaries; four
        // blocks per read lets a read fill the whole capacity.
        for (const std::size_t most : {std::size_t{1000}, kBlock * 4}) {
            SCOPED_TRACE(std::string(c.name) + ", reads of at most " + std::to_string(most));
            const Bytes a = rmtest::pattern(c.size, 9);
            Bytes b = rmtest::pattern(static_cast<std::size_t>(static_cast<std::ptrdiff_t>(c.size) + c.lengthDelta), 9);
            const std::size_t common = std::min(a.size(), b.size());
            // Both patterns share seed 9, so their common prefix must match; otherwise a length
            // case would also differ in content.
            ASSERT_TRUE(std::equal(a.begin(), a.begin() + static_cast<std::ptrdiff_t>(common), b.begin()));
            // Flips one bit: for "last byte" the index is 196624, the last of 196625.
            if (c.changedAt >= 0) b[static_cast<std::size_t>(c.changedAt)] ^= 0x01;
            EXPECT_EQ(teamfile::sameBytes(readerOf(a, most), readerOf(b, most)), c.same);
            // Swapped arguments check the answer does not depend on which file is shorter or
            // first.
            EXPECT_EQ(teamfile::sameBytes(readerOf(b, most), readerOf(a, most)), c.same);
        }
    }
}

}  // namespace
