#include "marker_finder.h"

#include <algorithm>
#include <cstring>

namespace teamfile {

namespace {

constexpr std::size_t kMarkerLength = kTeamMarker.size();

// Offsets of every marker that starts in [from, limit) of data[0, size).
template <typename F>
void searchRange(const Byte* data, std::size_t size, std::size_t from, std::size_t limit,
                 F&& onStart) {
    while (from < limit && size - from >= kMarkerLength) {
        const void* hit = ::memmem(data + from, size - from, kTeamMarker.data(), kMarkerLength);
        if (hit == nullptr) return;
        const auto at = static_cast<std::size_t>(static_cast<const Byte*>(hit) - data);
        if (at >= limit) return;
        onStart(at);
        from = at + kMarkerLength;  // markers never overlap
    }
}

}  // namespace

void MarkerFinder::feed(const Byte* data, std::size_t size, const OnMarker& onMarker) {
    if (size == 0) return;
    const std::int64_t blockStart = seen_;

    // Markers that start in the carried tail and end in this block.
    if (tailSize_ > 0) {
        std::array<Byte, 2 * kCarry> joint{};
        const std::size_t head = std::min(size, kCarry);
        std::copy_n(tail_.begin(), tailSize_, joint.begin());
        std::copy_n(data, head, joint.begin() + static_cast<std::ptrdiff_t>(tailSize_));
        searchRange(joint.data(), tailSize_ + head, 0, tailSize_, [&](std::size_t at) {
            const std::int64_t start = blockStart - static_cast<std::int64_t>(tailSize_) +
                                       static_cast<std::int64_t>(at);
            onMarker(start + static_cast<std::int64_t>(kMarkerLength));
        });
    }

    // Markers wholly inside this block.
    searchRange(data, size, 0, size, [&](std::size_t at) {
        onMarker(blockStart + static_cast<std::int64_t>(at + kMarkerLength));
    });

    // Keep the last 19 bytes of tail + block for the next call.
    std::array<Byte, 2 * kCarry> joint{};
    std::size_t jointSize = 0;
    if (size < kCarry) {
        std::copy_n(tail_.begin(), tailSize_, joint.begin());
        jointSize = tailSize_;
    }
    const std::size_t fromBlock = std::min(size, kCarry);
    std::copy_n(data + (size - fromBlock), fromBlock,
                joint.begin() + static_cast<std::ptrdiff_t>(jointSize));
    jointSize += fromBlock;
    const std::size_t keep = std::min(jointSize, kCarry);
    std::copy_n(joint.begin() + static_cast<std::ptrdiff_t>(jointSize - keep), keep, tail_.begin());
    tailSize_ = keep;

    seen_ += static_cast<std::int64_t>(size);
}

}  // namespace teamfile
