/*
 * Shared helpers for the tests: environment variables set for a scope and restored, the per-user
 * copies folder, a count of open files, byte builders for fixture team files, receivers that
 * record calls as text, and FaultyFile, which wraps the system's file to count each kind of call
 * and to fail, run an action or report a false size at a chosen call. A test arms a FaultyFile's
 * plans before running the code under test, and each plan fires as the counts reach it.
 */
#include "test_support.h"

#include "support/system_file.h"
#include "teamfile/operations/shown_team.h"

#ifdef _WIN32
#include <windows.h>

#include "teamfile/win32/wide_text.h"
#else
#include <dirent.h>
#endif

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <span>
#include <stdexcept>
#include <utility>

namespace rmtest {

using teamfile::Counter;

std::optional<std::string> environmentVariable(const std::string& name) {
#ifdef _WIN32
    // Through the wide function: the narrow one gives the ANSI code page's bytes, not UTF-8.
    const std::wstring wideName = teamfile::win32::wideFromUtf8(name);
    // The size counts the terminating null; 0 means the variable is absent.
    const DWORD needed = ::GetEnvironmentVariableW(wideName.c_str(), nullptr, 0);
    if (needed == 0) return std::nullopt;
    std::wstring value(needed, L'\0');
    const DWORD n = ::GetEnvironmentVariableW(wideName.c_str(), value.data(), needed);
    // Success gives the length without the null; a value grown between the two calls gives n ≥
    // needed and is read as empty.
    value.resize(n < needed ? n : 0);
    return teamfile::win32::utf8FromWide(value);
#else
    const char* value = std::getenv(name.c_str());
    return value ? std::optional<std::string>(value) : std::nullopt;
#endif
}

namespace {

// nullopt removes the variable; on POSIX an existing value is overwritten.
void setEnvironmentVariable(const std::string& name, const std::optional<std::string>& value) {
#ifdef _WIN32
    // Through the wide function alone, which is what the program reads: the runtime's
    // narrow copy would take UTF-8 for the ANSI code page and could pass that on.
    const std::wstring wideName = teamfile::win32::wideFromUtf8(name);
    ::SetEnvironmentVariableW(wideName.c_str(),
                              value ? teamfile::win32::wideFromUtf8(*value).c_str() : nullptr);
#else
    if (value) {
        ::setenv(name.c_str(), value->c_str(), 1);
    } else {
        ::unsetenv(name.c_str());
    }
#endif
}

#ifdef _WIN32
constexpr const char* kOwnPlaceVariable = "LOCALAPPDATA";
constexpr const char* kOwnCopiesBelow = "\\Rostermill\\Copies\\";
#else
constexpr const char* kOwnPlaceVariable = "XDG_STATE_HOME";
constexpr const char* kOwnCopiesBelow = "/rostermill/copies/";
#endif

}  // namespace

// The previous value, absence included, is read before the new one is set, so the destructor puts
// back exactly what was there.
ScopedEnvironment::ScopedEnvironment(const std::string& name, const std::optional<std::string>& value)
    : name_(name), previous_(environmentVariable(name)) {
    setEnvironmentVariable(name, value);
}

ScopedEnvironment::~ScopedEnvironment() {
    setEnvironmentVariable(name_, previous_);
}

// The per-user place variable points at this object's own temporary folder while it lives.
OwnCopiesFolder::OwnCopiesFolder() : variable_(kOwnPlaceVariable, dir_.path()) {}

std::string OwnCopiesFolder::copyStem(const std::string& fullPath) const {
#ifdef _WIN32
    // C:\Games\WG.WWP lies below as C\Games\WG.WWP.
    std::string below = fullPath.rfind("\\\\?\\", 0) == 0 ? fullPath.substr(4) : fullPath;
    if (below.size() > 1 && below[1] == ':') below.erase(1, 1);
#else
    // On POSIX the leading slash goes: /games/WG.WWP lies below as games/WG.WWP, under
    // "/rostermill/copies/".
    const std::string below = fullPath.substr(1);
#endif
    return dir_.path() + kOwnCopiesBelow + below;
}

#ifdef _WIN32
// GetProcessHandleCount answers 0 under Wine, so each handle value is asked about instead.
// A new handle takes the lowest free value, and a test process holds far fewer than these.
// Only handles on disk files count: the system opens handles of other kinds of its own
// accord, on first use of a function.
int openDescriptorCount() {
    int count = 0;
    // Values 4, 8, … 4092; GetHandleInformation fails for a value that is no open handle.
    for (std::uintptr_t value = 4; value < 4096; value += 4) {
        const auto handle = reinterpret_cast<HANDLE>(value);
        DWORD flags = 0;
        if (::GetHandleInformation(handle, &flags) && ::GetFileType(handle) == FILE_TYPE_DISK) {
            ++count;
        }
    }
    return count;
}
#else
int openDescriptorCount() {
    DIR* dir = ::opendir("/proc/self/fd");
    if (dir == nullptr) throw std::runtime_error("cannot list /proc/self/fd");
    int count = 0;
    // Skips "." and "..": every descriptor's entry is a number.
    while (const dirent* entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.') ++count;
    }
    ::closedir(dir);
    return count - 1;  // the listing's own descriptor
}
#endif

Bytes bytesOf(std::string_view text) {
    return Bytes(text.begin(), text.end());
}

std::string stringOf(const Bytes& bytes) {
    return std::string(bytes.begin(), bytes.end());
}

// Printable ASCII stays as it is, but a backslash and every other byte become a backslash and two
// upper-case hex digits: 0x80 gives "\80", a backslash "\5C".
std::string escaped(std::string_view bytes) {
    std::string out;
    for (char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b >= 0x20 && b < 0x7F && b != '\\') {
            out.push_back(c);
        } else {
            char hex[4];
            std::snprintf(hex, sizeof hex, "\\%02X", b);
            out += hex;
        }
    }
    return out;
}

// The twenty bytes putMarker writes and markerPositions looks for.
Bytes markerBytes() {
    return {0x62, 0x6D, 0x59, 0x00, 0xFF, 0xFF, 0xFF, 0xFF, 0x00, 0xFF,
            0x12, 0x00, 0x3F, 0x76, 0x58, 0x00, 0x00, 0x00, 0x00, 0x00};
}

void putMarker(Bytes& file, std::size_t at) {
    const Bytes marker = markerBytes();
    // A file too short is first extended with zeros to hold the whole marker at `at`.
    if (file.size() < at + marker.size()) file.resize(at + marker.size());
    std::copy(marker.begin(), marker.end(), file.begin() + static_cast<std::ptrdiff_t>(at));
}

// The same size and seed always give the same bytes, each from 1 to 255; never being 0, they never
// repeat a sequence holding a 0 byte, as the marker does.
Bytes pattern(std::size_t size, std::uint32_t seed) {
    Bytes out(size);
    std::uint32_t x = seed * 2654435761u + 1u;
    for (Byte& b : out) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        b = static_cast<Byte>(1 + x % 255);
    }
    return out;
}

std::vector<std::int64_t> markerPositions(std::span<const Byte> data) {
    const Bytes marker = markerBytes();
    std::vector<std::int64_t> found;
    // Each position reported is the offset just past a match: a marker at 0 gives 20, the offset
    // addMarker records as well.
    for (std::size_t i = 0; i + marker.size() <= data.size(); ++i) {
        if (std::equal(marker.begin(), marker.end(),
                       data.begin() + static_cast<std::ptrdiff_t>(i))) {
            found.push_back(static_cast<std::int64_t>(i + marker.size()));
        }
    }
    return found;
}

std::array<Byte, 3> counterBytes(std::uint32_t value) {
    // Least significant byte first: 0x012345 gives {0x45, 0x23, 0x01}.
    if (value > 0xFFFFFF) throw std::logic_error("a counter holds 3 bytes");
    return {static_cast<Byte>(value), static_cast<Byte>(value >> 8),
            static_cast<Byte>(value >> 16)};
}

namespace {

void putAt(std::span<Byte> bytes, std::size_t at, std::span<const Byte> field) {
    // Checked without adding at and the field's size, so a huge at cannot overflow past the test.
    if (at > bytes.size() || field.size() > bytes.size() - at) {
        throw std::out_of_range("a field past the end of the fixture");
    }
    std::copy(field.begin(), field.end(), bytes.begin() + static_cast<std::ptrdiff_t>(at));
}

}  // namespace

void putName(std::span<Byte> bytes, std::size_t position, int field, std::string_view raw) {
    if (field < 0 || field >= teamfile::kNameFieldCount) throw std::logic_error("no such name");
    if (raw.size() > kNameBytes) throw std::logic_error("a name field holds 15 bytes");
    // Shorter names are padded with zero bytes to the field's full width.
    Bytes padded(raw.begin(), raw.end());
    padded.resize(kNameBytes, 0);
    putAt(bytes, position + kNameAt[field], padded);
}

void putCounter(std::span<Byte> bytes, std::size_t position, Counter c,
                std::array<Byte, 3> stored) {
    putAt(bytes, position + counterAt(c), stored);
}

void putRank(std::span<Byte> bytes, std::size_t position, Byte b) {
    putAt(bytes, position + kRankAt, std::span<const Byte>(&b, 1));
}

TeamFile& TeamFile::add(const Bytes& more) {
    bytes.insert(bytes.end(), more.begin(), more.end());
    return *this;
}

// The team's position is where the marker ends, in step with markerPositions.
TeamFile& TeamFile::addMarker() {
    add(markerBytes());
    positions.push_back(bytes.size());
    return *this;
}

void TeamFile::setName(int team, int field, std::string_view raw) {
    // positions.at throws std::out_of_range for a team no marker was added for.
    putName(bytes, positions.at(static_cast<std::size_t>(team)), field, raw);
}

void TeamFile::setCounter(int team, Counter c, std::array<Byte, 3> stored) {
    putCounter(bytes, positions.at(static_cast<std::size_t>(team)), c, stored);
}

void TeamFile::setRank(int team, Byte b) {
    putRank(bytes, positions.at(static_cast<std::size_t>(team)), b);
}

TeamFile makeRecordFile(std::size_t before, std::size_t after) {
    // The filler before the marker and after it get different seeds, and files of different
    // lengths different fillers.
    const auto seed = static_cast<std::uint32_t>(before + 7);
    TeamFile f;
    // The record's bytes follow the marker, then `after` bytes more, all non-zero filler until
    // names or counters are set.
    f.add(pattern(before, seed)).addMarker().add(pattern(kRecordBytes + after, seed + 1));
    return f;
}

std::array<std::string, teamfile::kNameFieldCount> namesAsLoaded(const std::string& path,
                                                                 std::int32_t position) {
    SystemFile file;
    teamfile::ShownTeam shown;
    // Read through the platform's real file and loadTeam, as the program reads it; a team that
    // does not load throws.
    if (!teamfile::loadTeam(file, path, position, shown).loaded) {
        throw std::runtime_error("the test's team does not load");
    }
    return shown.edits.names;
}

void setVariedNames(TeamFile& f, int team) {
    using namespace std::string_literals;
    f.setName(team, 0, "Red Team");
    // Names with an embedded zero, the full 15 bytes, none at all, bytes above ASCII and a leading
    // zero.
    f.setName(team, 1, "Abcd\0xyz"s);
    f.setName(team, 2, "ABCDEFGHIJKLMNO");
    f.setName(team, 3, "");
    f.setName(team, 4, "\x80\xFF");
    f.setName(team, 5, "\0Hidden"s);
    f.setName(team, 6, "W6");
    f.setName(team, 7, "Worm Seven");
    f.setName(team, 8, "Worm Eight");
}

void RecordingReceiver::scanStarted() {
    events.push_back("scanStarted");
}

void RecordingReceiver::markerFound(std::int32_t teamPosition) {
    events.push_back(markerEvent(teamPosition));
}

void RecordingReceiver::teamListed(const std::string& nameField) {
    events.push_back(listedEvent(nameField));
}

std::string markerEvent(std::int64_t position) {
    return "markerFound(" + std::to_string(position) + ")";
}

std::string listedEvent(std::string_view nameField) {
    // The field's length is part of the text, so names that differ only after an embedded zero
    // give different events.
    return "teamListed[" + std::to_string(nameField.size()) + "](" + escaped(nameField) + ")";
}

void RecordingDisplay::showName(int field, const std::string& name) {
    events.push_back(nameEvent(field, name));
    // A field out of range is still recorded as an event but kept nowhere else.
    if (field >= 0 && field < teamfile::kNameFieldCount) names[field] = name;
}

void RecordingDisplay::showCounter(Counter counter, std::int32_t value) {
    events.push_back(counterEvent(counter, value));
    counters[teamfile::windowIndex(counter)] = value;
}

void RecordingDisplay::showRank(int position) {
    events.push_back(rankEvent(position));
    rank = position;
}

std::string nameEvent(int field, std::string_view name) {
    return "showName(" + std::to_string(field) + ", \"" + escaped(name) + "\")";
}

std::string counterEvent(Counter c, std::int32_t value) {
    return "showCounter(" + std::string(teamfile::counterField(c).key) + ", " +
           std::to_string(value) + ")";
}

std::string rankEvent(int position) {
    return "showRank(" + std::to_string(position) + ")";
}

void FaultyFile::failAt(Op op, int nth, const teamfile::IoError& error) {
    // The error is copied into the action and thrown from there each time the action runs.
    failAt(op, nth, [error] { throw error; });
}

// One plan at a time: a later call replaces the earlier op, count and action.
void FaultyFile::failAt(Op op, int nth, std::function<void()> raise) {
    failOp_ = op;
    failNth_ = nth;
    raise_ = std::move(raise);
}

// The failure and action plans stay armed; only the counts and the bytes written start again.
void FaultyFile::resetCounts() {
    std::fill(std::begin(calls_), std::end(calls_), 0);
    bytesWritten_ = 0;
}

void FaultyFile::failFirstReadAfterOpen(int nthOpen, const teamfile::IoError& error) {
    failReadAfterOpen_ = nthOpen;
    error_ = error;
}

void FaultyFile::countRead(Op op) {
    count(op);
    // Fires on the first read made while the open count equals the one asked for, then disarms, so
    // later reads succeed.
    if (failReadAfterOpen_ > 0 && calls_[kOpen] == failReadAfterOpen_) {
        failReadAfterOpen_ = 0;
        throw *error_;
    }
}

void FaultyFile::count(Op op) {
    ++calls_[op];
    // Counted before the check, so the nth call fails before it reaches the wrapped file.
    if (failOp_ == op && calls_[op] == failNth_) raise_();
}

void FaultyFile::beforeOpen(int nth, std::function<void()> action) {
    actionOpen_ = nth;
    actionOnLaterOpens_ = false;
    action_ = std::move(action);
}

void FaultyFile::beforeOpensFrom(int nth, std::function<void()> action) {
    beforeOpen(nth, std::move(action));
    actionOnLaterOpens_ = true;
}

void FaultyFile::beforeWrite(int nth, std::function<void()> action) {
    actionWrite_ = nth;
    writeAction_ = std::move(action);
}

void FaultyFile::afterWrite(int nth, std::function<void()> action) {
    actionAfterWrite_ = nth;
    afterWriteAction_ = std::move(action);
}

void FaultyFile::open(const std::string& path, teamfile::Access access) {
    count(kOpen);
    // The action runs before the real open, so it can change what the open finds; beforeOpensFrom
    // runs it on that open and every later one too.
    if (calls_[kOpen] == actionOpen_ || (actionOnLaterOpens_ && actionOpen_ > 0 && calls_[kOpen] > actionOpen_)) {
        action_();
    }
    inner_.open(path, access);
}

void FaultyFile::seek(std::int64_t offset) {
    count(kSeek);
    inner_.seek(offset);
}

Byte FaultyFile::readByte() {
    countRead(kReadByte);
    return inner_.readByte();
}

void FaultyFile::write(const Byte* data, std::size_t size) {
    count(kWrite);
    if (calls_[kWrite] == actionWrite_) writeAction_();
    const auto wanted = static_cast<int>(size);
    // A room of 100 with 90 written and 20 asked for: 10 bytes reach the file, then a disk-full
    // error, and the after-write action does not run.
    if (writeRoom_ && bytesWritten_ + wanted > *writeRoom_) {
        const int room = *writeRoom_ - bytesWritten_;
        if (room > 0) {
            inner_.write(data, static_cast<std::size_t>(room));
            bytesWritten_ += room;
        }
        throw teamfile::IoError(teamfile::io_code::kDiskFull);
    }
    inner_.write(data, size);
    bytesWritten_ += wanted;
    if (calls_[kWrite] == actionAfterWrite_) afterWriteAction_();
}

std::size_t FaultyFile::readBlock(Byte* buffer, std::size_t capacity) {
    countRead(kReadBlock);
    return inner_.readBlock(buffer, capacity);
}

std::int64_t FaultyFile::size() {
    count(kSize);
    // The real size is still asked for, so its failures surface even when a made-up size is
    // reported.
    const std::int64_t real = inner_.size();
    return reportedSize_ ? *reportedSize_ : real;
}

void FaultyFile::truncate(std::int64_t size) {
    count(kTruncate);
    inner_.truncate(size);
}

void FaultyFile::reserve(std::int64_t size) {
    count(kReserve);
    inner_.reserve(size);
}

void FaultyFile::flush() {
    count(kFlush);
    inner_.flush();
}

// Not counted and never failed: these pass straight through to the wrapped file.
teamfile::FileState FaultyFile::state() {
    return inner_.state();
}

bool FaultyFile::isNamedBy(const std::string& path) {
    return inner_.isNamedBy(path);
}

std::optional<std::string> FaultyFile::nameNow() {
    return inner_.nameNow();
}

void FaultyFile::close() {
    count(kClose);
    inner_.close();
}

}  // namespace rmtest
