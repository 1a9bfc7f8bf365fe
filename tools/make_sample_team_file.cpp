// Writes a small team file with a few made-up teams, for trying the editor out.
// Usage: make_sample_team_file PATH | --help
#include <cstdio>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

#include "teamfile/format/layout.h"

namespace {

using teamfile::Byte;

struct SampleTeam {
    const char* name;
    std::vector<const char*> worms;
    std::int32_t counters[teamfile::kCounterCount];  // window order
    int rank;
};

void put(std::vector<Byte>& file, std::size_t at, const auto& bytes) {
    std::copy(bytes.begin(), bytes.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

int main(int argc, char* argv[]) {
    constexpr const char* kUsage =
        "usage: %s PATH\n"
        "Writes a small team file with a few made-up teams to PATH, replacing any file there.\n";
    const std::string_view path = argc == 2 ? argv[1] : "";
    if (path == "--help" || path == "-h") {
        std::printf(kUsage, argv[0]);
        return 0;
    }
    // Anything else that looks like an option is a mistake, never a file name to write.
    if (argc != 2 || path.empty() || path.front() == '-') {
        std::fprintf(stderr, kUsage, argv[0]);
        return 64;
    }
    const std::vector<SampleTeam> teams = {
        {"Red Squadron",
         {"Ash", "Birch", "Cedar", "Dogwood", "Elm", "Fir", "Gum", "Hazel"},
         {12, 30, 5, 7, 41, 38},
         3},
        {"Blue Lagoon",
         {"Anchor", "Buoy", "Coral", "Drift", "Ebb", "Flood", "Gull", "Harbour"},
         {0, 0, 0, 0, 0, 0},
         0},
        {"Green Giants",
         {"Ivy", "Juniper", "Kale", "Lime", "Moss", "Nettle", "Olive", "Pea"},
         {250, 999, 120, 80, 640, 512},
         12},
        {"Caf\xE9 Cr\xE8me",
         {"Latte", "Mocha", "Ristretto", "Lungo", "Doppio", "Cortado", "Macchiato", "Affogato"},
         {1, 2, 3, 4, 5, 6},
         19},
    };

    constexpr std::size_t kHeader = 64;
    constexpr std::size_t kStride = teamfile::kMarkerSize + teamfile::kRecordSize + 16;
    // One marker more than there are teams: the last marker found is never listed.
    std::vector<Byte> file(kHeader + kStride * (teams.size() + 1), 0);
    for (std::size_t i = 0; i < kHeader; ++i) file[i] = static_cast<Byte>(i * 7 + 1);

    for (std::size_t t = 0; t <= teams.size(); ++t) {
        const std::size_t marker = kHeader + t * kStride;
        put(file, marker, teamfile::kTeamMarker);
        if (t == teams.size()) break;
        const std::size_t p = marker + teamfile::kMarkerSize;
        const SampleTeam& team = teams[t];
        put(file, p + teamfile::nameOffset(0), teamfile::encodeName(team.name));
        for (int w = 0; w < teamfile::kWormCount; ++w) {
            put(file, p + teamfile::nameOffset(w + 1), teamfile::encodeName(team.worms[w]));
        }
        for (int c = 0; c < teamfile::kCounterCount; ++c) {
            put(file, p + teamfile::counterOffset(teamfile::kCountersInWindowOrder[c]),
                teamfile::encodeCounter(team.counters[c]));
        }
        file[p + teamfile::kRankOffset] = teamfile::rankByteFromPosition(team.rank);
    }

    // A narrow path is the system's own here: tools/ is built with the Qt window, never for
    // Windows (cmake/windows.cmake), where it would have to go through the wide calls.
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(file.data()),
              static_cast<std::streamsize>(file.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
