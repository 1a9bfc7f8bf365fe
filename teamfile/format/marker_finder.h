// Finds team markers in a stream fed block by block, also where a marker straddles two
// blocks. Reports each by its team position: the offset of the byte after the marker.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "teamfile/format/layout.h"

namespace teamfile {

class MarkerFinder {
  public:
    using OnMarker = std::function<void(std::int64_t teamPosition)>;

    // Fastest picks the widest vector instructions the processor has; the others are
    // selectable so that each can be tested on a machine that has it. One the machine
    // lacks falls back to Portable, the plain search every machine runs: the C library's
    // memchr on the marker's byte 0x12, then a compare.
    enum class Search { Fastest, Avx512, Avx2, Portable };
    explicit MarkerFinder(Search search = Search::Fastest);
    static bool available(Search search);

    // The next `size` bytes of the stream; `onMarker` runs for every marker that
    // ends inside them, in stream order.
    void feed(const Byte* data, std::size_t size, const OnMarker& onMarker);

    std::int64_t bytesSeen() const { return seen_; }

  private:
    std::size_t (*find_)(const Byte* data, std::size_t size, std::size_t from);
    static constexpr std::size_t kCarry = kTeamMarker.size() - 1;

    // The last bytes seen (at most 19): the start of a marker that may end in the next block.
    std::array<Byte, kCarry> tail_{};
    std::size_t tailSize_ = 0;
    std::int64_t seen_ = 0;
};

}  // namespace teamfile
