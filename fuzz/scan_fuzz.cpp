// The scan on arbitrary bytes, read in blocks of arbitrary size, finds exactly the
// markers a plain search finds (at most the table's 250) and lists the names at them.
#include <cstdlib>

#include "memory_file.h"
#include "support/test_support.h"
#include "teamfile/operations/scan.h"

namespace {

struct Recorder final : teamfile::ScanReceiver {
    int starts = 0;
    std::vector<std::int32_t> positions;
    std::vector<std::string> names;
    void scanStarted() override { ++starts; }
    void markerFound(std::int32_t p) override { positions.push_back(p); }
    void teamListed(const std::string& name) override { names.push_back(name); }
};

void require(bool ok) {
    if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size == 0) return 0;
    // The first byte picks the largest block a read returns: 1 to 256 bytes.
    const std::size_t block = std::size_t{data[0]} + 1;
    const std::vector<teamfile::Byte> bytes(data + 1, data + size);

    // The plain search's markers, as many as the team table holds.
    std::vector<std::int64_t> found = rmtest::markerPositions(bytes);
    if (found.size() > teamfile::kTeamTableSize) found.resize(teamfile::kTeamTableSize);
    const std::vector<std::int32_t> expected(found.begin(), found.end());

    fuzzing::MemoryFile file(bytes, block);
    Recorder recorder;
    teamfile::scanTeamFile(file, "team file", recorder);

    require(recorder.starts == 1);
    require(recorder.positions == expected);
    require(recorder.names.size() == (expected.empty() ? 0 : expected.size() - 1));
    for (std::size_t i = 0; i < recorder.names.size(); ++i) {
        const auto at = static_cast<std::size_t>(expected[i]);
        require(recorder.names[i] ==
                std::string(bytes.begin() + static_cast<std::ptrdiff_t>(at),
                            bytes.begin() + static_cast<std::ptrdiff_t>(at + rmtest::kNameBytes)));
    }
    require(!file.isOpen());
    return 0;
}
