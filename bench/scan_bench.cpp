// Times the team scan against the floor of simply reading the file, the one-byte-per-
// request scan it replaces, its peak memory, and one load and one save of a team.
//
// Usage: scan_bench [--dir DIR] [--runs N] [--quick]
//   --dir    where the generated data files live (made on first use; default bench-data)
//   --runs   runs per measurement; the median is reported (default 7)
//   --quick  1 MiB and 64 MiB only
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <random>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

#include "teamfile/operations/load.h"
#include "teamfile/format/marker_finder.h"
#include "teamfile/access/page_block.h"
#include "teamfile/posix/posix_file.h"
#include "teamfile/posix/posix_guards.h"
#include "teamfile/operations/save.h"
#include "teamfile/operations/scan.h"
#include "teamfile/operations/shown_team.h"

namespace {

using Clock = std::chrono::steady_clock;
using teamfile::Byte;

constexpr std::int64_t kMiB = 1 << 20;
constexpr std::size_t kReadBlock = 256 << 10;  // the scan's own block size

double secondsOf(const std::function<void()>& work) {
    const auto start = Clock::now();
    work();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

double medianOf(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) times.push_back(secondsOf(work));
    return median(times);
}

// Random bytes with markers planted at random places and across every 1 MiB boundary
// (the scan's block size), each followed by a complete team record.
std::vector<std::int64_t> generate(const std::string& path, std::int64_t size) {
    std::mt19937_64 rng(static_cast<std::uint64_t>(size));
    std::vector<std::int64_t> starts;
    for (std::int64_t b = kMiB; b + 2100 < size; b += kMiB)
        starts.push_back(b - 1 - (b / kMiB) % 19);
    for (int i = 0; i < 64; ++i) starts.push_back(static_cast<std::int64_t>(rng() % (size - 2100)));
    std::sort(starts.begin(), starts.end());
    // Keep whole records apart, so every planted team can be loaded and saved.
    std::vector<std::int64_t> kept;
    for (auto s : starts) {
        if (kept.empty() || s - kept.back() >= 2100) kept.push_back(s);
    }

    FILE* out = std::fopen(path.c_str(), "wb");
    if (!out) throw std::runtime_error("cannot write " + path);
    std::vector<Byte> chunk(static_cast<std::size_t>(16 * kMiB));
    std::size_t next = 0;
    for (std::int64_t at = 0; at < size; at += static_cast<std::int64_t>(chunk.size())) {
        const auto n = static_cast<std::size_t>(std::min<std::int64_t>(chunk.size(), size - at));
        for (std::size_t i = 0; i + 8 <= n; i += 8) {
            const std::uint64_t r = rng();
            std::memcpy(&chunk[i], &r, 8);
        }
        for (std::size_t j = next; j < kept.size() && kept[j] < at + static_cast<std::int64_t>(n);
             ++j) {
            for (int m = 0; m < 20; ++m) {
                const std::int64_t pos = kept[j] + m;
                if (pos >= at && pos < at + static_cast<std::int64_t>(n)) {
                    chunk[static_cast<std::size_t>(pos - at)] = teamfile::kTeamMarker[m];
                }
            }
        }
        // A marker may continue into the next chunk: only move past the ones done.
        while (next < kept.size() && kept[next] + 20 <= at + static_cast<std::int64_t>(n)) ++next;
        std::fwrite(chunk.data(), 1, n, out);
    }
    std::fclose(out);
    for (auto& s : kept) s += 20;
    return kept;
}

class CountingReceiver final : public teamfile::ScanReceiver {
  public:
    int markers = 0;
    int listed = 0;
    void scanStarted() override {}
    void markerFound(std::int32_t) override { ++markers; }
    void teamListed(const std::string&) override { ++listed; }
};

int fastScan(const std::string& path) {
    teamfile::PosixFile file;
    CountingReceiver receiver;
    teamfile::scanTeamFile(file, path, receiver);
    return receiver.markers;
}

// The floor: read the file in blocks and touch every byte, nothing else.
std::uint64_t readFloor(const std::string& path) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    teamfile::PageBlock block(kReadBlock);
    std::uint64_t fold = 0;
    std::int64_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, block.data(), block.size(), at);
        if (n <= 0) break;
        at += n;
        for (ssize_t i = 0; i + 8 <= n; i += 8) {
            std::uint64_t w;
            std::memcpy(&w, block.data() + i, 8);
            fold ^= w;
        }
    }
    ::close(fd);
    // Published, so the compiler cannot drop the loop that touches every byte.
    asm volatile("" : : "r"(fold) : "memory");
    return fold;
}

// One read request per byte, the end tested before each byte, a 20-byte window compared
// after each: the scan the block scan replaces.
int literalScan(const std::string& path) {
    teamfile::PosixFile file;
    file.open(path);
    std::array<Byte, 20> window{};
    int held = 0;
    int found = 0;
    // The end tested before each byte, as the file's size against the bytes read so far.
    for (std::int64_t read = 0; read < file.size(); ++read) {
        std::memmove(window.data(), window.data() + 1, 19);
        window[19] = file.readByte();
        held = std::min(held + 1, 20);
        if (held == 20 && window == teamfile::kTeamMarker) ++found;
    }
    file.close();
    return found;
}

// This process's processor time so far, user and system, in seconds.
double cpuSeconds() {
    struct rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Reads the file in the scan's blocks, placed `offset` bytes past a page's start; with a
// search, looks for markers in each block as the scan does, without one it only reads (the
// plain cost of getting the bytes).
int readAndSearch(const std::string& path, std::optional<teamfile::MarkerFinder::Search> search,
                  std::size_t offset = 0) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    teamfile::PageBlock pages(kReadBlock + teamfile::PageBlock::kPageSize);
    const std::span<Byte> block(pages.data() + offset, kReadBlock);
    std::optional<teamfile::MarkerFinder> finder;
    if (search) finder.emplace(*search);
    int found = 0;
    std::int64_t at = 0;
    for (;;) {
        const ssize_t n = ::pread(fd, block.data(), block.size(), at);
        if (n <= 0) break;
        at += n;
        if (finder) finder->feed(block.data(), static_cast<std::size_t>(n), [&](std::int64_t) { ++found; });
    }
    ::close(fd);
    asm volatile("" : : "r"(block.data()) : "memory");
    return found;
}

struct Timing {
    double wall;
    double cpu;
};

// The searches side by side on one file, in turns, wall and processor time, medians.
void compareSearches(const std::string& path, int runs) {
    using Search = teamfile::MarkerFinder::Search;
    struct Candidate {
        const char* name;
        std::optional<Search> search;
        std::size_t offset = 0;
    };
    const Candidate candidates[] = {
        {"read only (floor)", std::nullopt},
        // Where a std::vector of this size starts: the kernel's copy is slower there on
        // some processors.
        {"read only, 16 B into page", std::nullopt, 16},
        {"vector (AVX-512/AVX2)", Search::Fastest},
        {"memchr, then compare", Search::Portable},
    };
    std::vector<std::vector<double>> walls(std::size(candidates)), cpus(std::size(candidates));
    std::vector<int> found(std::size(candidates));
    for (int r = 0; r < runs; ++r) {
        for (std::size_t c = 0; c < std::size(candidates); ++c) {
            const double cpuBefore = cpuSeconds();
            const Candidate& candidate = candidates[c];
            walls[c].push_back(secondsOf([&] {
                found[c] = readAndSearch(path, candidate.search, candidate.offset);
            }));
            cpus[c].push_back(cpuSeconds() - cpuBefore);
        }
    }
    std::printf("\nThe searches on %s: read in 256 KiB blocks and searched, %d runs in turns, "
                "medians\n", path.c_str(), runs);
    std::printf("%-26s %10s %10s %10s %8s\n", "search", "wall ms", "cpu ms", "GB/s", "markers");
    struct stat st {};
    ::stat(path.c_str(), &st);
    for (std::size_t c = 0; c < std::size(candidates); ++c) {
        const double wall = median(walls[c]);
        std::printf("%-26s %10.1f %10.1f %10.2f %8d\n", candidates[c].name, wall * 1e3,
                    median(cpus[c]) * 1e3, static_cast<double>(st.st_size) / wall / 1e9, found[c]);
    }
}

// The high-water mark of this process's resident memory, in KiB.
long peakRssKiB() {
    FILE* status = std::fopen("/proc/self/status", "r");
    char line[256];
    long kib = -1;
    while (status && std::fgets(line, sizeof line, status)) {
        if (std::sscanf(line, "VmHWM: %ld kB", &kib) == 1) break;
    }
    if (status) std::fclose(status);
    return kib;
}

// Scans in a fresh process, so the figure is the scan's alone and not this process's.
long peakRssKiBOfScan(const char* self, const std::string& path) {
    const std::string command = std::string(self) + " --scan-once '" + path + "'";
    FILE* child = ::popen(command.c_str(), "r");
    long kib = -1;
    if (child) {
        if (std::fscanf(child, "%ld", &kib) != 1) kib = -1;
        ::pclose(child);
    }
    return kib;
}

std::string sizeName(std::int64_t size) {
    return size >= 1024 * kMiB ? std::to_string(size / (1024 * kMiB)) + " GiB"
                               : std::to_string(size / kMiB) + " MiB";
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc == 3 && std::strcmp(argv[1], "--scan-once") == 0) {
        const int found = fastScan(argv[2]);
        std::printf("%ld\n", peakRssKiB());
        return found > 0 ? 0 : 1;
    }

    std::string dir = "bench-data";
    int runs = 7;
    bool quick = false;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--dir" && i + 1 < argc) {
            dir = argv[++i];
        } else if (arg == "--runs" && i + 1 < argc) {
            runs = std::max(1, std::atoi(argv[++i]));
        } else if (arg == "--quick") {
            quick = true;
        } else {
            std::fprintf(stderr, "usage: scan_bench [--dir DIR] [--runs N] [--quick]\n");
            return 64;
        }
    }
    std::filesystem::create_directories(dir);

    std::vector<std::int64_t> sizes = {kMiB, 64 * kMiB};
    if (!quick) sizes.push_back(1024 * kMiB);

    std::printf(
        "Warm page cache, %d runs each (scan and floor in turns), medians. Scan = open, find every "
        "marker, list\n"
        "the names (teams 1-249); floor = the same file read in 256 KiB blocks with every\n"
        "byte touched. Literal = one read request per byte, end tested before each (1 MiB "
        "only).\n\n",
        runs);
    std::printf("%-8s %10s %10s %10s %10s %12s %10s %10s\n", "file", "scan ms", "GB/s", "floor ms",
                "scan/floor", "literal ms", "lit/scan", "peak RSS");

    std::string largest64;
    std::string largest;
    std::vector<std::int64_t> teams64;
    for (const auto size : sizes) {
        const std::string path = dir + "/scan-" + std::to_string(size / kMiB) + "M.bin";
        std::vector<std::int64_t> teams;
        struct stat st {};
        if (::stat(path.c_str(), &st) != 0 || st.st_size != size) {
            teams = generate(path, size);
        }
        readFloor(path);  // warm the cache
        fastScan(path);
        // Taken in turns, so a change in the machine's pace meets both alike.
        std::vector<double> floorTimes, scanTimes;
        for (int r = 0; r < runs; ++r) {
            floorTimes.push_back(secondsOf([&] { readFloor(path); }));
            scanTimes.push_back(secondsOf([&] { fastScan(path); }));
        }
        const double floorS = median(floorTimes);
        const double scanS = median(scanTimes);
        std::string literal = "-";
        std::string literalRatio = "-";
        // A system call per byte: minutes for 64 MiB, so the smallest file only.
        if (size <= kMiB) {
            const double litS = medianOf(std::min(runs, 3), [&] { literalScan(path); });
            char buf[32];
            std::snprintf(buf, sizeof buf, "%.0f", litS * 1e3);
            literal = buf;
            std::snprintf(buf, sizeof buf, "%.0fx", litS / scanS);
            literalRatio = buf;
        }
        const long rss = peakRssKiBOfScan(argv[0], path);
        std::printf("%-8s %10.2f %10.2f %10.2f %10.2f %12s %10s %7ld KiB\n", sizeName(size).c_str(),
                    scanS * 1e3, static_cast<double>(size) / scanS / 1e9, floorS * 1e3,
                    scanS / floorS, literal.c_str(), literalRatio.c_str(), rss);
        if (size == 64 * kMiB) largest64 = path;
        largest = path;
    }
    compareSearches(largest, runs);

    // One load and one save of the first team of the 64 MiB file: 17 opens each.
    teamfile::PosixFile file;
    teamfile::PosixGuards guards;
    std::int32_t firstTeam = 0;
    struct FirstOnly final : teamfile::ScanReceiver {
        std::int32_t* first;
        void scanStarted() override {}
        void markerFound(std::int32_t p) override {
            if (*first == 0) *first = p;
        }
        void teamListed(const std::string&) override {}
    } receiver;
    receiver.first = &firstTeam;
    teamfile::scanTeamFile(file, largest64, receiver);

    teamfile::ShownTeam display;
    const double loadS =
        medianOf(4 * runs, [&] {
            if (!teamfile::loadTeam(file, largest64, firstTeam, display).loaded) {
                throw std::runtime_error("the benchmark's team did not load");
            }
        });
    teamfile::SaveRequest request;
    request.path = largest64;
    request.teamPosition = firstTeam;
    request.edits = display.edits;
    request.loadedNames = display.edits.names;
    request.changed.emplace();
    request.changed->names[0] = true;
    request.changed->counters[0] = true;
    request.safetyCopy = false;  // the write itself, as `set --no-backup` makes it
    int flip = 0;
    // Every save changes the team name and one counter, so it really writes.
    const double saveS = medianOf(4 * runs, [&] {
        request.edits.names[0] = (flip % 2) ? "Bench A" : "Bench B";
        request.edits.counterTexts[0] = std::to_string(flip++ % 1000);
        if (!teamfile::saveTeam(file, guards, request).saved) {
            throw std::runtime_error("the benchmark's team was not saved");
        }
        request.loadedNames[0] = request.edits.names[0];
    });
    std::printf("\nOn the 64 MiB file: load %.3f ms, save %.3f ms (a changed name and counter)\n",
                loadS * 1e3, saveS * 1e3);
    return 0;
}
