// scanTeamFile: which markers are reported, which teams are listed, and what a failure
// leaves behind.
#include "teamfile/operations/scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "teamfile/access/io_error.h"
#include "support/system_file.h"
#include "support/test_support.h"

namespace {

using namespace std::string_literals;
using rmtest::Bytes;
using rmtest::FaultyFile;
using rmtest::listedEvent;
using rmtest::markerBytes;
using rmtest::markerEvent;
using rmtest::openDescriptorCount;
using rmtest::pattern;
using rmtest::putMarker;
using rmtest::RecordingReceiver;
using rmtest::TempDir;
using rmtest::writeFile;
using teamfile::Byte;
using teamfile::IoError;
using rmtest::SystemFile;
using Events = std::vector<std::string>;

// One MiB. Files of kBlock plus a few hundred bytes reach past every block edge these tests plant
// markers on.
constexpr std::size_t kBlock = 1048576;

// Grows the file with zero bytes when raw runs past its end. Passing at equal to file.size()
// therefore appends, which is how the 250-team test builds its file from nothing.
void putBytes(Bytes& file, std::size_t at, std::string_view raw) {
    if (file.size() < at + raw.size()) file.resize(at + raw.size());
    std::copy(raw.begin(), raw.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
}

// Pads with zero bytes, or cuts, to exactly 15 bytes, the width of a listed name. For example,
// "Alpha" becomes its 5 letters followed by 10 zeros.
std::string field15(std::string_view raw) {
    std::string f(raw);
    f.resize(15, '\0');
    return f;
}

// Copies n raw bytes starting at at into a string, so a slice of the marker itself can be compared
// as a listed name.
std::string bytesAt(const Bytes& file, std::size_t at, std::size_t n) {
    return std::string(file.begin() + static_cast<std::ptrdiff_t>(at),
                       file.begin() + static_cast<std::ptrdiff_t>(at + n));
}

// Scans `bytes` written to a fresh file, checking the file is closed and no descriptor
// stays behind.
Events scanBytes(const Bytes& bytes) {
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    writeFile(path, bytes);
    // The count is taken after the fixture file is written and closed. A descriptor the scan
    // leaves open therefore shows up as a difference afterwards.
    const int before = openDescriptorCount();
    SystemFile file;
    RecordingReceiver receiver;
    // The scan returns nothing; everything it finds reaches the test only as events recorded by
    // the receiver.
    teamfile::scanTeamFile(file, path, receiver);
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(openDescriptorCount(), before);
    return receiver.events;
}

// --- Layouts -----------------------------------------------------------------------------

struct LayoutCase {
    // Becomes the suffix of the generated test name, so it may hold only letters, digits and
    // underscores.
    const char* name;
    Bytes bytes;
    // The full event sequence in order: scanStarted, then every marker event, then the listed
    // names.
    Events expected;
};

std::vector<LayoutCase> layoutCases() {
    std::vector<LayoutCase> cases;

    cases.push_back({"EmptyFile", {}, {"scanStarted"}});
    cases.push_back({"NoMarker", pattern(300, 1), {"scanStarted"}});

    {
        Bytes b = pattern(200, 2);
        // A marker planted at 50 is reported at 70, the byte just past its 20 bytes, where the
        // name field starts. A lone marker is also the last one found, so no name is listed.
        putMarker(b, 50);
        cases.push_back({"OneMarkerIsCountedNotListed", b, {"scanStarted", markerEvent(70)}});
    }
    {
        Bytes b = pattern(300, 3);
        putMarker(b, 10);
        putBytes(b, 30, field15("Alpha"));
        putMarker(b, 100);
        putBytes(b, 120, "Bravo\0zz\x80\xFF"s + std::string(5, '\0'));
        putMarker(b, 200);
        putBytes(b, 220, field15("Charlie"));
        // Names are listed only after all marker events, in file order. The Bravo field (5
        // letters, a zero, "zz", two high bytes, five zeros = 15 bytes) shows that a name is
        // passed as its raw 15 bytes, neither stopped at the first zero nor filtered.
        cases.push_back({"ThreeMarkersListTheFirstTwoInFileOrder",
                         b,
                         {"scanStarted", markerEvent(30), markerEvent(120), markerEvent(220),
                          listedEvent(field15("Alpha")),
                          listedEvent("Bravo\0zz\x80\xFF"s + std::string(5, '\0'))}});
    }
    {
        Bytes b = pattern(120, 4);
        putMarker(b, 0);
        putBytes(b, 20, field15("Opening"));
        putMarker(b, 60);
        cases.push_back(
            {"MarkerAtOffsetZero",
             b,
             {"scanStarted", markerEvent(20), markerEvent(80), listedEvent(field15("Opening"))}});
    }
    {
        // The first team's name field is the start of the second marker.
        Bytes b = pattern(140, 5);
        putMarker(b, 5);
        // Although the name field 25..40 lies inside the second marker, the scan still reports
        // that marker at 45. Reading a name field does not make the matcher skip those bytes.
        putMarker(b, 25);
        putBytes(b, 45, field15("Second"));
        putMarker(b, 80);
        cases.push_back(
            {"MarkersBackToBack",
             b,
             {"scanStarted", markerEvent(25), markerEvent(45), markerEvent(100),
              listedEvent(bytesAt(markerBytes(), 0, 15)), listedEvent(field15("Second"))}});
    }
    {
        Bytes b = pattern(30, 6);
        // Writing the marker at 30 grows the 30-byte file to 50, so the reported offset 50 equals
        // the file size and no name bytes follow it.
        putMarker(b, 30);
        cases.push_back({"OnlyMarkerEndsTheFile", b, {"scanStarted", markerEvent(50)}});
    }
    {
        Bytes b = pattern(30, 7);
        putMarker(b, 0);
        putBytes(b, 20, field15("Before"));
        // Here the file ends right after the second marker, at 60; the first team's name at 20..35
        // is still read and listed.
        putMarker(b, 40);
        cases.push_back(
            {"LastMarkerEndsTheFile",
             b,
             {"scanStarted", markerEvent(20), markerEvent(60), listedEvent(field15("Before"))}});
    }
    {
        Bytes b = pattern(100, 8);
        putMarker(b, 0);
        // An all-zero name is listed as 15 zero bytes, not skipped or shortened.
        putBytes(b, 20, std::string(15, '\0'));
        putMarker(b, 60);
        cases.push_back({"ZeroNameListedAsFifteenZeroBytes",
                         b,
                         {"scanStarted", markerEvent(20), markerEvent(80),
                          listedEvent(std::string(15, '\0'))}});
    }
    {
        // 19 marker bytes and a wrong last byte, then a marker preceded by a partial one.
        const Bytes marker = markerBytes();
        Bytes b = pattern(200, 9);
        std::copy(marker.begin(), marker.end() - 1, b.begin());
        b[19] = 0x01;
        // This 8-byte prefix ends at 48, exactly where the real marker begins. Matching must
        // therefore start over on the byte where a partial match breaks off, or the marker at 48
        // is missed.
        std::copy(marker.begin(), marker.begin() + 8, b.begin() + 40);
        putMarker(b, 48);
        putBytes(b, 68, field15("Real"));
        std::copy(marker.begin(), marker.end() - 1, b.begin() + 100);
        b[119] = 0xFF;
        // Only the markers at 48 and 150 are real, reported at 68 and 170; just the first is
        // listed.
        putMarker(b, 150);
        cases.push_back(
            {"NearMissesAreSkipped",
             b,
             {"scanStarted", markerEvent(68), markerEvent(170), listedEvent(field15("Real"))}});
    }
    return cases;
}

class ScanLayout : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(ScanLayout, ReportsMarkersThenListsAllButTheLastTeam) {
    EXPECT_EQ(scanBytes(GetParam().bytes), GetParam().expected);
}

// Names each instance after its case, e.g.
// Table/ScanLayout.ReportsMarkersThenListsAllButTheLastTeam/EmptyFile.
INSTANTIATE_TEST_SUITE_P(Table, ScanLayout, ::testing::ValuesIn(layoutCases()),
                         [](const auto& info) { return std::string(info.param.name); });

// The scan reads the file in blocks; a marker cut by a block edge must still be found.
// Markers straddle every power-of-two edge from 4 KiB to 1 MiB, so any block size in
// that range meets them.
TEST(ScanBlocks, MarkersAcrossBlockEdges) {
    const std::size_t edges[] = {4096, 65536, 262144, 524288, kBlock};
    // At k = 0 a marker starts on the edge, at k = 1..19 it straddles it, and at k = 20 it ends
    // exactly on it. For example, with k = 7 and edge 4096 the marker covers 4089..4108 and is
    // reported at 4109.
    for (std::size_t k = 0; k <= 20; ++k) {
        SCOPED_TRACE("markers start " + std::to_string(k) + " bytes before each edge");
        // The filler is seeded with k so each round's surrounding bytes differ. The extra 200
        // bytes hold the final marker at kBlock + 100 and the 15 bytes after it.
        Bytes b = pattern(kBlock + 200, static_cast<std::uint32_t>(k));
        putMarker(b, 0);
        putBytes(b, 20, field15("First"));
        Events expected = {"scanStarted", markerEvent(20)};
        // Names are gathered separately because every listed event follows all marker events.
        Events listed = {listedEvent(field15("First"))};
        for (std::size_t edge : edges) {
            const std::string name = "Edge " + std::to_string(edge);
            putMarker(b, edge - k);
            putBytes(b, edge - k + 20, field15(name));
            expected.push_back(markerEvent(static_cast<std::int64_t>(edge - k + 20)));
            listed.push_back(listedEvent(field15(name)));
        }
        // This final marker past 1 MiB is the last one found, so every edge team, including the 1
        // MiB one, gets listed.
        putMarker(b, kBlock + 100);
        expected.push_back(markerEvent(kBlock + 120));
        expected.insert(expected.end(), listed.begin(), listed.end());

        // The fixture itself holds exactly the planted markers.
        std::vector<std::int64_t> reference = rmtest::markerPositions(b);
        // Five edge markers, plus the one at 0 and the final one, make 7.
        ASSERT_EQ(reference.size(), std::size(edges) + 2);
        EXPECT_EQ(scanBytes(b), expected);
    }
}

// The team table holds 250 positions; the last one found is never listed.
TEST(ScanBlocks, TableHoldsTwoHundredFiftyTeams) {
    // Just below, at, just past and well past the 250-entry table.
    for (int markers : {249, 250, 251, 300}) {
        SCOPED_TRACE(std::to_string(markers) + " markers");
        Bytes b;
        for (int i = 0; i < markers; ++i) {
            // Each team takes 40 bytes: a 20-byte marker, a 15-byte name and 5 filler bytes.
            // Marker i therefore starts at 40 * i and is reported at 40 * i + 20; team 3, for
            // example, at 140.
            putMarker(b, b.size());
            putBytes(b, b.size(), field15("Team " + std::to_string(i)));
            putBytes(b, b.size(), "~~~~~");
        }
        // Markers beyond the 250th are not reported at all. With 300 markers, only 250 marker
        // events appear.
        const int kept = std::min(markers, 250);
        Events expected = {"scanStarted"};
        for (int i = 0; i < kept; ++i) expected.push_back(markerEvent(40 * i + 20));
        // The last kept team is unlisted. With 251 or 300 markers, teams 0..248 are listed, the
        // same as with exactly 250.
        for (int i = 0; i + 1 < kept; ++i) {
            expected.push_back(listedEvent(field15("Team " + std::to_string(i))));
        }
        EXPECT_EQ(scanBytes(b), expected);
    }
}

// The kernel's copy of a read runs several times slower on some processors into memory a
// few bytes past a page's start: every block the scan reads (and hands on as it read it)
// starts on a page.
TEST(ScanBlocks, ReadsIntoBlocksStartingOnAPage) {
    // Records only where each block handed to bytesScanned lies within a 4096-byte page; the other
    // callbacks do nothing.
    struct PlaceReceiver final : teamfile::ScanReceiver {
        void scanStarted() override {}
        void markerFound(std::int32_t) override {}
        void teamListed(const std::string&) override {}
        void bytesScanned(const Byte* data, std::size_t) override {
            // The address modulo 4096. A result of 0 means the block starts on a 4 KiB boundary.
            pageOffsets.push_back(reinterpret_cast<std::uintptr_t>(data) % 4096);
        }
        std::vector<std::uintptr_t> pageOffsets;
    };
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    // Over 3 MiB, so any block size up to 1 MiB makes the scan read several blocks, the last one
    // short.
    writeFile(path, pattern(3 * kBlock + 100, 5));
    SystemFile file;
    PlaceReceiver receiver;
    teamfile::scanTeamFile(file, path, receiver);
    ASSERT_FALSE(receiver.pageOffsets.empty());
    // Every recorded start must be at offset 0 within its page.
    EXPECT_EQ(receiver.pageOffsets, std::vector<std::uintptr_t>(receiver.pageOffsets.size(), 0));
}

TEST(ScanFiles, EachScanReportsOnlyItsOwnFile) {
    TempDir dir;
    Bytes a = pattern(300, 11);
    putMarker(a, 0);
    putBytes(a, 20, field15("A one"));
    putMarker(a, 100);
    putBytes(a, 120, field15("A two"));
    putMarker(a, 250);
    Bytes b = pattern(90, 12);
    putMarker(b, 30);
    putBytes(b, 50, field15("B one"));
    putMarker(b, 70);
    writeFile(dir.file("a.wwp"), a);
    writeFile(dir.file("b.wwp"), b);

    SystemFile file;
    RecordingReceiver first;
    RecordingReceiver second;
    teamfile::scanTeamFile(file, dir.file("a.wwp"), first);
    // The same SystemFile is reused. The second scan must report only b's markers, and the object
    // must be closed again after each scan.
    teamfile::scanTeamFile(file, dir.file("b.wwp"), second);
    EXPECT_EQ(first.events,
              (Events{"scanStarted", markerEvent(20), markerEvent(120), markerEvent(270),
                      listedEvent(field15("A one")), listedEvent(field15("A two"))}));
    // b's second marker, at 70, ends at 90, which is the file size.
    EXPECT_EQ(second.events, (Events{"scanStarted", markerEvent(50), markerEvent(90),
                                     listedEvent(field15("B one"))}));
    EXPECT_FALSE(file.isOpen());
}

// --- Failures ----------------------------------------------------------------------------

TEST(ScanFailures, FileThatCannotBeOpenedReportsNothing) {
    TempDir dir;
    struct Case {
        const char* name;
        std::string path;
        int code;
    };
    // Each path fails to open in a different way, and each case gives the IoError code the scan
    // must raise for it.
    const Case cases[] = {
        {"missing", dir.file("missing.wwp"), 2},
        {"folder", dir.path(), 5},
        {"missing folder", dir.file("none/WG.WWP"), 3},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int before = openDescriptorCount();
        SystemFile file;
        RecordingReceiver receiver;
        try {
            teamfile::scanTeamFile(file, c.path, receiver);
            // If no exception comes, the case is marked failed and the loop goes on to the next
            // one.
            ADD_FAILURE() << "scan succeeded";
        } catch (const IoError& e) {
            EXPECT_EQ(e.code(), c.code);
        }
        // A failed open must happen before scanStarted, so the receiver sees nothing.
        EXPECT_TRUE(receiver.events.empty());
        EXPECT_FALSE(file.isOpen());
        EXPECT_EQ(openDescriptorCount(), before);
    }
}

TEST(ScanFailures, FileLargerThanOffsetsCanHoldIsRefusedBeforeStarting) {
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    Bytes start = pattern(60, 13);
    putMarker(start, 0);
    writeFile(path, start);
    // Sparse: the size is there, the disk space is not.
    rmtest::resizeFile(path, 2147483648LL + 100);

    const int before = openDescriptorCount();
    SystemFile file;
    RecordingReceiver receiver;
    // The size is checked before scanStarted, so the receiver stays empty and nothing stays open.
    EXPECT_THROW(teamfile::scanTeamFile(file, path, receiver), teamfile::FileTooLargeError);
    EXPECT_TRUE(receiver.events.empty());
    EXPECT_FALSE(file.isOpen());
    EXPECT_EQ(openDescriptorCount(), before);
}

TEST(ScanFailures, LargestAddressableSizeIsStillScanned) {
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    Bytes b = pattern(100, 14);
    putMarker(b, 0);
    putBytes(b, 20, field15("Kept"));
    putMarker(b, 60);
    writeFile(path, b);

    struct Case {
        std::int64_t reported;
        bool refused;
    };
    // The exact boundary: a reported size of 2147483647 is still scanned, while one byte more is
    // refused. FaultyFile reports the size while the real file holds only 100 bytes, so the
    // accepted scan finds just the planted content.
    for (const Case& c : {Case{2147483647, false}, Case{2147483648LL, true}}) {
        SCOPED_TRACE(c.reported);
        SystemFile inner;
        FaultyFile file(inner);
        file.reportSize(c.reported);
        RecordingReceiver receiver;
        if (c.refused) {
            EXPECT_THROW(teamfile::scanTeamFile(file, path, receiver), teamfile::FileTooLargeError);
            EXPECT_TRUE(receiver.events.empty());
        } else {
            teamfile::scanTeamFile(file, path, receiver);
            EXPECT_EQ(receiver.events, (Events{"scanStarted", markerEvent(20), markerEvent(80),
                                               listedEvent(field15("Kept"))}));
        }
        // The wrapped SystemFile is the one that actually opens the file, so that is the object
        // checked.
        EXPECT_FALSE(inner.isOpen());
    }
}

TEST(ScanFailures, ReadFailureKeepsTheMarkersFoundBeforeIt) {
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    Bytes b = pattern(kBlock + 300, 15);
    putMarker(b, 100);
    putMarker(b, 500);
    // The first two markers lie in the first MiB and the third lies past it. The read failure
    // keeps the third from being reported, and since the scan never completes, no names are
    // listed.
    putMarker(b, kBlock + 50);
    writeFile(path, b);

    const int before = openDescriptorCount();
    SystemFile inner;
    FaultyFile file(inner);
    file.failAt(FaultyFile::kReadBlock, 2, IoError(EIO, "I/O error 5"));
    RecordingReceiver receiver;
    try {
        teamfile::scanTeamFile(file, path, receiver);
        ADD_FAILURE() << "scan succeeded";
    } catch (const IoError& e) {
        EXPECT_EQ(e.code(), EIO);
        // The error reaches the caller unchanged, with the same code and message.
        EXPECT_STREQ(e.what(), "I/O error 5");
    }
    EXPECT_EQ(receiver.events, (Events{"scanStarted", markerEvent(120), markerEvent(520)}));
    EXPECT_FALSE(inner.isOpen());
    EXPECT_EQ(openDescriptorCount(), before);
}

TEST(ScanFailures, FailureWhileListingKeepsTheTeamsListedBeforeIt) {
    TempDir dir;
    const std::string path = dir.file("WG.WWP");
    Bytes b = pattern(400, 16);
    const char* names[] = {"One", "Two", "Three"};
    for (int i = 0; i < 3; ++i) {
        putMarker(b, 100 * static_cast<std::size_t>(i));
        putBytes(b, 100 * static_cast<std::size_t>(i) + 20, field15(names[i]));
    }
    // Teams at 0, 100 and 200, plus a final marker at 350 that is reported at 370.
    putMarker(b, 350);
    writeFile(path, b);

    const Events kept = {"scanStarted",    markerEvent(20),  markerEvent(120),
                         markerEvent(220), markerEvent(370), listedEvent(field15("One"))};
    // The open call at which the second listed team, "Two", is read, as the support helper counts
    // opens. Failing either that open or the first read after it stops the scan right after "One"
    // is listed.
    const int secondTeamsOpen = rmtest::scan_opens::ofListed(1);
    for (bool failOpen : {true, false}) {
        SCOPED_TRACE(failOpen ? "second team cannot be opened" : "second team's name unreadable");
        const int before = openDescriptorCount();
        SystemFile inner;
        FaultyFile file(inner);
        const IoError error(teamfile::io_code::kReadBeyondEnd);
        if (failOpen) {
            file.failAt(FaultyFile::kOpen, secondTeamsOpen, error);
        } else {
            file.failFirstReadAfterOpen(secondTeamsOpen, error);
        }
        RecordingReceiver receiver;
        try {
            teamfile::scanTeamFile(file, path, receiver);
            ADD_FAILURE() << "scan succeeded";
        } catch (const IoError& e) {
            // The test expects teamfile::io_code::kReadBeyondEnd to carry the code 100.
            EXPECT_EQ(e.code(), 100);
        }
        EXPECT_EQ(receiver.events, kept);
        EXPECT_FALSE(inner.isOpen());
        EXPECT_EQ(openDescriptorCount(), before);
    }
}

}  // namespace
