// Writes the fuzzers' seed inputs: small team files built from the marker and the field
// layout, and counter texts of every documented form.
// Usage: make_fuzz_corpus FOLDER   (makes FOLDER/scan, FOLDER/load_save, FOLDER/integer)
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "teamfile/layout.h"

namespace {

using Bytes = std::vector<teamfile::Byte>;

void write(const std::filesystem::path& path, const Bytes& bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
}

Bytes teamFile(int teams, std::size_t gap, bool complete) {
    Bytes file(gap, 0x41);
    for (int t = 0; t < teams; ++t) {
        file.insert(file.end(), teamfile::kTeamMarker.begin(), teamfile::kTeamMarker.end());
        Bytes record(complete ? teamfile::kRecordSize : 40, 0);
        const auto name = teamfile::encodeName("Team " + std::to_string(t + 1));
        std::copy(name.begin(), name.end(), record.begin());
        if (complete) {
            const auto played = teamfile::encodeCounter(12 + t);
            std::copy(played.begin(), played.end(),
                      record.begin() + teamfile::counterOffset(teamfile::Counter::MatchPlayed));
            record[teamfile::kRankOffset] = static_cast<teamfile::Byte>(7 + t);
        }
        file.insert(file.end(), record.begin(), record.end());
    }
    return file;
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) return 64;
    const std::filesystem::path root = argv[1];
    for (const char* sub : {"scan", "load_save", "integer"})
        std::filesystem::create_directories(root / sub);

    const std::vector<Bytes> files = {teamFile(0, 64, true), teamFile(1, 0, true),
                                      teamFile(3, 5, true), teamFile(2, 19, false)};
    for (std::size_t i = 0; i < files.size(); ++i) {
        Bytes scanInput = files[i];
        scanInput.insert(scanInput.begin(), static_cast<teamfile::Byte>(i * 37));  // block size
        write(root / "scan" / ("team-file-" + std::to_string(i)), scanInput);
        Bytes loadSaveInput = {1, 0, 'A', 'b', 0, '1', '2', 0};
        loadSaveInput.insert(loadSaveInput.end(), files[i].begin(), files[i].end());
        write(root / "load_save" / ("team-file-" + std::to_string(i)), loadSaveInput);
    }
    const std::vector<std::string> texts = {
        "0",    "12",  " 12", "12 ", "+7",         "-5",          "$FF", "0x1f",       "X10",
        "-$10", "abc", "",    "$",   "2147483648", "-2147483648", "1e3", "0X7fffffff", "  -0"};
    for (std::size_t i = 0; i < texts.size(); ++i) {
        write(root / "integer" / ("text-" + std::to_string(i)),
              Bytes(texts[i].begin(), texts[i].end()));
    }
    return 0;
}
