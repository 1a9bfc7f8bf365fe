// MarkerFinder must report the same markers however the stream is cut into blocks, with
// the vector search and the plain one alike.
#include "teamfile/format/marker_finder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

#include "support/test_support.h"

namespace {

using rmtest::Bytes;
using rmtest::markerBytes;
using rmtest::putMarker;
using teamfile::Byte;
using teamfile::MarkerFinder;
using Positions = std::vector<std::int64_t>;

Positions feedInBlocks(MarkerFinder::Search search, const Bytes& data,
                       const std::vector<std::size_t>& sizes) {
    MarkerFinder finder(search);
    Positions found;
    std::size_t at = 0;
    for (std::size_t i = 0; at < data.size(); ++i) {
        const std::size_t n = std::min(sizes[i % sizes.size()], data.size() - at);
        finder.feed(data.data() + at, n, [&](std::int64_t p) { found.push_back(p); });
        at += n;
        EXPECT_EQ(finder.bytesSeen(), static_cast<std::int64_t>(at));
    }
    return found;
}

// The three bytes the vector search compares first, with the rest of the marker wrong:
// a candidate that must be turned down by the full comparison.
void putDecoy(Bytes& data, std::size_t at) {
    const Bytes marker = markerBytes();
    data[at] = marker[0];
    data[at + 10] = marker[10];
    data[at + 13] = marker[13];
    data[at + 1] = static_cast<Byte>(marker[1] ^ 0x40);
}

// Random bytes biased towards the marker's own bytes, so partial matches are common,
// with whole markers, near misses and decoys planted at awkward places.
Bytes plantedStream() {
    std::mt19937 rng(12345);
    const Bytes marker = markerBytes();
    Bytes data(20000);
    for (Byte& b : data) {
        b = (rng() % 4 == 0) ? static_cast<Byte>(rng()) : marker[rng() % marker.size()];
    }
    // Back to back at the start, and around 64-byte strides.
    for (std::size_t at : {0, 20, 63, 127, 4076, 4096}) putMarker(data, at);
    for (std::size_t at = 200; at < 1000; at += 41) putDecoy(data, at);
    putMarker(data, 230);  // right after a decoy
    const Bytes nearMiss(marker.begin(), marker.end() - 1);
    for (std::size_t at = 6000; at < 16000; at += 997) {
        // Prefixes of every length just before a real marker, so a search that does not
        // restart inside a failed match skips it.
        const std::size_t prefix = at % marker.size();
        std::copy_n(marker.begin(), prefix, data.begin() + static_cast<std::ptrdiff_t>(at));
        putMarker(data, at + prefix);
        std::copy(nearMiss.begin(), nearMiss.end(),
                  data.begin() + static_cast<std::ptrdiff_t>(at + prefix + 20));
        data[at + prefix + 39] = static_cast<Byte>(0x01 + prefix);
    }
    putMarker(data, data.size() - 20);
    return data;
}

// A search this machine's processor lacks is skipped, not passed off as tested.
class MarkerSearch : public ::testing::TestWithParam<MarkerFinder::Search> {
  protected:
    void SetUp() override {
        if (!MarkerFinder::available(GetParam())) GTEST_SKIP() << "not on this processor";
    }
};

TEST_P(MarkerSearch, EveryWayOfCuttingTheStreamFindsTheSameMarkers) {
    const Bytes data = plantedStream();
    const Positions expected = rmtest::markerPositions(data);
    ASSERT_GT(expected.size(), 15u);
    ASSERT_EQ(expected.front(), 20);
    ASSERT_EQ(expected.back(), static_cast<std::int64_t>(data.size()));

    struct Split {
        const char* name;
        std::vector<std::size_t> sizes;
    };
    const Split splits[] = {
        {"1", {1}},
        {"2", {2}},
        {"19", {19}},
        {"20", {20}},
        {"21", {21}},
        {"63", {63}},
        {"64", {64}},
        {"83", {83}},
        {"84", {84}},
        {"4096", {4096}},
        {"whole", {data.size()}},
        {"uneven", {1, 39, 7, 19, 20, 3, 1000, 2, 21, 65, 128, 84}},
    };
    for (const Split& split : splits) {
        SCOPED_TRACE(split.name);
        EXPECT_EQ(feedInBlocks(GetParam(), data, split.sizes), expected);
    }
}

// One marker at every offset of blocks of every small size: exercises the vector loop's
// edges (64 positions at a time) and the byte-by-byte rest after it.
TEST_P(MarkerSearch, MarkerAtEveryOffsetOfSmallBlocks) {
    for (std::size_t size = 20; size <= 220; ++size) {
        for (std::size_t at = 0; at + 20 <= size; ++at) {
            Bytes data = rmtest::pattern(size, static_cast<std::uint32_t>(size));
            putMarker(data, at);
            if (at >= 14) putDecoy(data, at - 14);
            const Positions found = feedInBlocks(GetParam(), data, {size});
            if (found != Positions{static_cast<std::int64_t>(at + 20)}) {
                ADD_FAILURE() << "block of " << size << " bytes, marker at " << at << ": found "
                              << ::testing::PrintToString(found);
                return;
            }
        }
    }
}

TEST_P(MarkerSearch, MarkerCutAtEveryPointBetweenTwoBlocks) {
    for (std::size_t cut = 1; cut < 20; ++cut) {
        SCOPED_TRACE(cut);
        Bytes data(160, 0x55);
        putMarker(data, 96 - cut);
        EXPECT_EQ(feedInBlocks(GetParam(), data, {96}),
                  (Positions{116 - static_cast<std::int64_t>(cut)}));
    }
}

TEST_P(MarkerSearch, NearMissesAndDecoysAreNotMarkers) {
    const Bytes marker = markerBytes();
    for (std::size_t wrong = 0; wrong < marker.size(); ++wrong) {
        SCOPED_TRACE(wrong);
        Bytes data(marker);
        data[wrong] ^= 0x01;
        data.insert(data.begin(), 3, 0x00);
        data.resize(200, 0x00);
        EXPECT_TRUE(feedInBlocks(GetParam(), data, {data.size()}).empty());
        EXPECT_TRUE(feedInBlocks(GetParam(), data, {1}).empty());
    }
    Bytes decoys(1000, 0x00);
    for (std::size_t at = 0; at + 20 <= decoys.size(); at += 20) putDecoy(decoys, at);
    EXPECT_TRUE(feedInBlocks(GetParam(), decoys, {decoys.size()}).empty());
}

TEST_P(MarkerSearch, EmptyFeedsChangeNothing) {
    Bytes data(40, 0x11);
    putMarker(data, 10);
    MarkerFinder finder(GetParam());
    Positions found;
    const auto onMarker = [&](std::int64_t p) { found.push_back(p); };
    finder.feed(data.data(), 15, onMarker);
    finder.feed(data.data() + 15, 0, onMarker);
    finder.feed(data.data() + 15, 25, onMarker);
    EXPECT_EQ(found, (Positions{30}));
    EXPECT_EQ(finder.bytesSeen(), 40);
}

INSTANTIATE_TEST_SUITE_P(Searches, MarkerSearch,
                         ::testing::Values(MarkerFinder::Search::Fastest,
                                           MarkerFinder::Search::Avx512, MarkerFinder::Search::Avx2,
                                           MarkerFinder::Search::Portable),
                         [](const auto& info) {
                             switch (info.param) {
                                 case MarkerFinder::Search::Fastest:
                                     return "Fastest";
                                 case MarkerFinder::Search::Avx512:
                                     return "Avx512";
                                 case MarkerFinder::Search::Avx2:
                                     return "Avx2";
                                 default:
                                     return "Portable";
                             }
                         });

}  // namespace
