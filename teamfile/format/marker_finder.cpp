#include "teamfile/format/marker_finder.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

namespace teamfile {

namespace {

constexpr std::size_t kMarkerLength = kTeamMarker.size();
constexpr std::size_t kNotFound = static_cast<std::size_t>(-1);

bool markerAt(const Byte* p) {
    return std::memcmp(p, kTeamMarker.data(), kMarkerLength) == 0;
}

// Start of the first marker at or after `from` in data[0, size), or kNotFound: the C
// library's memchr on one byte of the marker that is rare in any file (0x12, a control
// character: neither the zero and FF bytes that fill much of a real file nor a letter of a
// name), then one compare at each hit. Measured faster than a Boyer-Moore-Horspool search.
constexpr std::size_t kRareAt = 10;

std::size_t findPortable(const Byte* data, std::size_t size, std::size_t from) {
    if (size - from < kMarkerLength) return kNotFound;
    const std::size_t lastStart = size - kMarkerLength;
    std::size_t start = from;
    while (start <= lastStart) {
        const void* hit = std::memchr(data + start + kRareAt, kTeamMarker[kRareAt],
                                      lastStart - start + 1);
        if (hit == nullptr) return kNotFound;
        const std::size_t at = static_cast<std::size_t>(static_cast<const Byte*>(hit) - data) - kRareAt;
        if (markerAt(data + at)) return at;
        start = at + 1;
    }
    return kNotFound;
}

#if defined(__x86_64__)
// The first real marker among candidate starts: bit k of `mask` stands for base + k.
std::size_t firstMarkerAmong(const Byte* data, std::size_t base, std::uint64_t mask) {
    for (; mask != 0; mask &= mask - 1) {
        const std::size_t at = base + static_cast<std::size_t>(__builtin_ctzll(mask));
        if (markerAt(data + at)) return at;
    }
    return kNotFound;
}

// The starts from `from` to `lastStart` that a vector step no longer covers.
std::size_t findOneByOne(const Byte* data, std::size_t from, std::size_t lastStart) {
    for (std::size_t i = from; i <= lastStart; ++i) {
        if (data[i] == kTeamMarker[0] && markerAt(data + i)) return i;
    }
    return kNotFound;
}

// Three of the marker's less common bytes, compared at 64 positions at once; only a
// position where all three agree is compared in full. Zero and FF bytes, which fill much
// of a real file, are not used as probes.
constexpr std::size_t kProbeA = 0;   // 0x62
constexpr std::size_t kProbeB = 10;  // 0x12
constexpr std::size_t kProbeC = 13;  // 0x76

__attribute__((target("avx2"))) std::size_t findAvx2(const Byte* data, std::size_t size,
                                                     std::size_t from) {
    if (size - from < kMarkerLength) return kNotFound;
    const std::size_t lastStart = size - kMarkerLength;
    const __m256i a = _mm256_set1_epi8(static_cast<char>(kTeamMarker[kProbeA]));
    const __m256i b = _mm256_set1_epi8(static_cast<char>(kTeamMarker[kProbeB]));
    const __m256i c = _mm256_set1_epi8(static_cast<char>(kTeamMarker[kProbeC]));
#define ROSTERMILL_PROBE(p)                                                             \
    static_cast<std::uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(                   \
        _mm256_and_si256(                                                               \
            _mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i*)((p) + kProbeA)), a),  \
            _mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i*)((p) + kProbeB)), b)), \
        _mm256_cmpeq_epi8(_mm256_loadu_si256((const __m256i*)((p) + kProbeC)), c))))
    std::size_t i = from;
    // Every load stays inside the data: the highest byte read is i + 63 + kProbeC.
    for (; i + 64 <= lastStart + 1; i += 64) {
        const std::uint64_t mask =
            ROSTERMILL_PROBE(data + i) | (std::uint64_t{ROSTERMILL_PROBE(data + i + 32)} << 32);
        const std::size_t at = firstMarkerAmong(data, i, mask);
        if (at != kNotFound) return at;
    }
#undef ROSTERMILL_PROBE
    return findOneByOne(data, i, lastStart);
}

// The same probes, 64 positions per compare, the hits straight into a mask register.
__attribute__((target("avx512f,avx512bw"))) std::size_t findAvx512(const Byte* data,
                                                                   std::size_t size,
                                                                   std::size_t from) {
    if (size - from < kMarkerLength) return kNotFound;
    const std::size_t lastStart = size - kMarkerLength;
    const __m512i a = _mm512_set1_epi8(static_cast<char>(kTeamMarker[kProbeA]));
    const __m512i b = _mm512_set1_epi8(static_cast<char>(kTeamMarker[kProbeB]));
    const __m512i c = _mm512_set1_epi8(static_cast<char>(kTeamMarker[kProbeC]));
    std::size_t i = from;
    // Every load stays inside the data: the highest byte read is i + 63 + kProbeC.
    for (; i + 64 <= lastStart + 1; i += 64) {
        const Byte* p = data + i;
        const std::uint64_t mask = _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p + kProbeA), a) &
                                   _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p + kProbeB), b) &
                                   _mm512_cmpeq_epi8_mask(_mm512_loadu_si512(p + kProbeC), c);
        const std::size_t at = firstMarkerAmong(data, i, mask);
        if (at != kNotFound) return at;
    }
    return findOneByOne(data, i, lastStart);
}
#endif

using FindFn = std::size_t (*)(const Byte*, std::size_t, std::size_t);

bool machineHas(MarkerFinder::Search search) {
#if defined(__x86_64__)
    __builtin_cpu_init();
    switch (search) {
        case MarkerFinder::Search::Avx512:
            return __builtin_cpu_supports("avx512bw");
        case MarkerFinder::Search::Avx2:
            return __builtin_cpu_supports("avx2");
        default:
            return true;
    }
#else
    return search == MarkerFinder::Search::Portable || search == MarkerFinder::Search::Fastest;
#endif
}

FindFn findFor(MarkerFinder::Search search) {
    using Search = MarkerFinder::Search;
#if defined(__x86_64__)
    if ((search == Search::Fastest || search == Search::Avx512) && machineHas(Search::Avx512)) {
        return findAvx512;
    }
    if ((search == Search::Fastest || search == Search::Avx2) && machineHas(Search::Avx2)) {
        return findAvx2;
    }
#endif
    (void)search;
    return findPortable;
}

const FindFn kFastestFind = findFor(MarkerFinder::Search::Fastest);

// Calls onStart for every marker that starts in [from, limit) of data[0, size).
template <typename F>
void searchRange(FindFn findMarker, const Byte* data, std::size_t size, std::size_t from,
                 std::size_t limit, F&& onStart) {
    while (from < limit) {
        const std::size_t at = findMarker(data, size, from);
        if (at == kNotFound || at >= limit) return;
        onStart(at);
        from = at + kMarkerLength;  // markers never overlap
    }
}

}  // namespace

MarkerFinder::MarkerFinder(Search search)
    : find_(search == Search::Fastest ? kFastestFind : findFor(search)) {}

bool MarkerFinder::available(Search search) {
    return machineHas(search);
}

void MarkerFinder::feed(const Byte* data, std::size_t size, const OnMarker& onMarker) {
    if (size == 0) return;
    const std::int64_t blockStart = seen_;

    // Markers that start in the carried tail and end in this block.
    if (tailSize_ > 0) {
        std::array<Byte, 2 * kCarry> joint{};
        const std::size_t head = std::min(size, kCarry);
        std::copy_n(tail_.begin(), tailSize_, joint.begin());
        std::copy_n(data, head, joint.begin() + static_cast<std::ptrdiff_t>(tailSize_));
        searchRange(find_, joint.data(), tailSize_ + head, 0, tailSize_, [&](std::size_t at) {
            const std::int64_t start =
                blockStart - static_cast<std::int64_t>(tailSize_) + static_cast<std::int64_t>(at);
            onMarker(start + static_cast<std::int64_t>(kMarkerLength));
        });
    }

    // Markers wholly inside this block.
    searchRange(find_, data, size, 0, size, [&](std::size_t at) {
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
