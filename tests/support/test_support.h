// Shared helpers for every suite: temp folders and files (files.h), team files built byte
// by byte, the plain marker search, recorders for what an operation reports, and a
// FileAccess that counts and fails calls.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "support/files.h"
#include "teamfile/access/file_access.h"
#include "teamfile/access/io_error.h"
#include "teamfile/format/layout.h"
#include "teamfile/operations/load.h"
#include "teamfile/operations/scan.h"

namespace rmtest {

using teamfile::Byte;

// An environment variable's value as UTF-8 (on Windows read as UTF-16, whatever the code
// page); nothing when it is not set.
std::optional<std::string> environmentVariable(const std::string& name);

// The name of safety copy `number` of the team file at `path`, as the README gives it,
// written out here on its own so that a wrong name in the library shows.
inline std::string copyOf(const std::string& path, const std::string& number) {
    return path + ".~" + number + "~";
}

// Sets an environment variable for as long as it lives, then puts back what was there.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const std::string& name, const std::optional<std::string>& value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::string name_;
    std::optional<std::string> previous_;
};

// A fresh folder as the user's own place for safety copies that the team file's folder
// cannot take (XDG_STATE_HOME on Linux, LOCALAPPDATA on Windows), for as long as it lives.
class OwnCopiesFolder {
  public:
    OwnCopiesFolder();
    // Where the copies of the team file at `fullPath` (links resolved) go: the folder of
    // the user's own, then the file's full path below it, as the README describes.
    std::string copyStem(const std::string& fullPath) const;
    const TempDir& root() const { return dir_; }

  private:
    TempDir dir_;
    ScopedEnvironment variable_;
};

// Entries in /proc/self/fd, or the process's handles on disk files on Windows: a leaked
// descriptor or file handle shows up as one more.
int openDescriptorCount();

Bytes bytesOf(std::string_view text);
std::string stringOf(const Bytes& bytes);

// Printable form of raw bytes for failure messages: "Ab\00\FF".
std::string escaped(std::string_view bytes);

// Where the record's fields lie after the marker, written out here on their own so that a
// wrong offset in the library does not also move the fixtures.
inline constexpr std::size_t kNameAt[teamfile::kNameFieldCount] = {0,  17, 34,  51, 68,
                                                                    85, 102, 119, 136};
inline constexpr std::size_t kNameBytes = 15;
// In window order: games played and worms killed, then deathmatch won, lost, killed, died.
inline constexpr std::size_t kCounterAt[teamfile::kCounterCount] = {230, 246, 219,
                                                                    226, 234, 258};
inline std::size_t counterAt(teamfile::Counter c) {
    return kCounterAt[teamfile::windowIndex(c)];
}
inline constexpr std::size_t kRankAt = 2019;
inline constexpr std::size_t kRecordBytes = 2020;

void putMarker(Bytes& file, std::size_t at);
// The 20 marker bytes; the team position is the offset after them.
Bytes markerBytes();

// Team positions by comparing the marker at every offset: slow, obviously right; the
// reference the marker searches are checked against.
std::vector<std::int64_t> markerPositions(std::span<const Byte> data);

// Deterministic filler with no zero bytes, so a stray write of zeros shows. It never holds
// a marker either, since the marker has zero bytes.
Bytes pattern(std::size_t size, std::uint32_t seed);

// A counter as stored: three bytes, least significant first, for 0 to 16777215.
std::array<Byte, 3> counterBytes(std::uint32_t value);

// The fields of the record at team position `position` in `bytes`, at the offsets above.
// A name is its raw bytes zero-padded to 15; a field past the end of `bytes` is a fault
// of the test and throws.
void putName(std::span<Byte> bytes, std::size_t position, int field, std::string_view raw);
void putCounter(std::span<Byte> bytes, std::size_t position, teamfile::Counter c,
                std::array<Byte, 3> stored);
void putRank(std::span<Byte> bytes, std::size_t position, Byte b);

// A team file built front to back: filler or garbage, markers, records whole or cut short,
// a marker alone at the end; then the fields of any team set by its index in file order.
struct TeamFile {
    Bytes bytes;
    std::vector<std::size_t> positions;  // the team position after every marker

    TeamFile& add(const Bytes& more);
    // The marker; the offset after it is the next team position.
    TeamFile& addMarker();

    void setName(int team, int field, std::string_view raw);
    void setCounter(int team, teamfile::Counter c, std::array<Byte, 3> stored);
    void setCounter(int team, teamfile::Counter c, std::uint32_t value) {
        setCounter(team, c, counterBytes(value));
    }
    void setRank(int team, Byte b);
};
// `before` filler bytes, the marker, a complete record of filler bytes, then `after` more
// filler bytes: one team, at position before + 20.
TeamFile makeRecordFile(std::size_t before, std::size_t after);
// Names of every shape a field can hold: full, empty, bytes after a zero, a zero first,
// bytes above 127.
void setVariedNames(TeamFile& f, int team);

// The nine names of the team at `position` of the file at `path`, as a load shows them:
// what a save is told was loaded there.
std::array<std::string, teamfile::kNameFieldCount> namesAsLoaded(const std::string& path,
                                                                 std::int32_t position);

// Every ScanReceiver call, in order, as text.
class RecordingReceiver final : public teamfile::ScanReceiver {
  public:
    void scanStarted() override;
    void markerFound(std::int32_t teamPosition) override;
    void teamListed(const std::string& nameField) override;

    std::vector<std::string> events;
};
std::string markerEvent(std::int64_t position);
std::string listedEvent(std::string_view nameField);

// Every TeamDisplay call, in order, as text.
class RecordingDisplay final : public teamfile::TeamDisplay {
  public:
    void showName(int field, const std::string& name) override;
    void showCounter(teamfile::Counter counter, std::int32_t value) override;
    void showRank(int position) override;

    std::vector<std::string> events;
    // What the window would show at the end: the last value given to each box.
    std::string names[teamfile::kNameFieldCount];
    std::optional<std::int32_t> counters[teamfile::kCounterCount];  // window order
    std::optional<int> rank;
};
std::string nameEvent(int field, std::string_view name);
std::string counterEvent(teamfile::Counter c, std::int32_t value);
std::string rankEvent(int position);

// The opens a load of one team makes, one per field after the check of the marker: the
// numbers a test gives FaultyFile to fail or change the file at a chosen field.
namespace load_opens {
constexpr int ofName(int field) {
    return 2 + field;
}
constexpr int ofCounter(int windowIndex) {
    return ofName(teamfile::kNameFieldCount) + windowIndex;
}
inline constexpr int kOfRank = ofCounter(teamfile::kCounterCount);
inline constexpr int kTotal = kOfRank;
}  // namespace load_opens
// A scan opens the file once to find the markers, then once for each team it lists: the
// open of the team listed k-th, counting from 0.
namespace scan_opens {
constexpr int ofListed(int k) {
    return 2 + k;
}
}  // namespace scan_opens

// Passes every call on to another FileAccess, counting calls per kind; the n-th call of
// one kind can be made to throw instead, writes can be cut short as on a full disk, and
// size() can be made to answer a given value.
class FaultyFile final : public teamfile::FileAccess {
  public:
    enum Op {
        kOpen, kSeek, kReadByte, kWrite, kReadBlock, kSize, kClose, kTruncate, kReserve, kFlush,
        kOpCount
    };

    explicit FaultyFile(teamfile::FileAccess& inner) : inner_(inner) {}
    // One to hand to an owner of its file access (a window); `kept` keeps sight of it.
    static std::unique_ptr<FaultyFile> over(teamfile::FileAccess& inner, FaultyFile*& kept) {
        auto file = std::make_unique<FaultyFile>(inner);
        kept = file.get();
        return file;
    }

    void failAt(Op op, int nth, const teamfile::IoError& error);
    // The n-th call of the kind runs `raise`, which throws whatever a test needs.
    void failAt(Op op, int nth, std::function<void()> raise);
    // Writes go through until `bytes` bytes are written in all; the write that would pass
    // that writes what fits, then fails as a full disk does.
    void failWritesAfter(int bytes) { writeRoom_ = bytes; }
    // Counts start again from zero; faults asked for stay asked for.
    void resetCounts();
    // The first read of any kind after the n-th open throws: a field's read fails however
    // the operation chooses to read it.
    void failFirstReadAfterOpen(int nthOpen, const teamfile::IoError& error);
    // Runs `action` right before the n-th open reaches the file: a file changed behind
    // the operation's back.
    void beforeOpen(int nth, std::function<void()> action);
    // The same before the n-th open and every one after it: a writer that keeps coming.
    void beforeOpensFrom(int nth, std::function<void()> action);
    // Runs `action` right before the n-th write reaches the file: a file changed between
    // an operation's last check and its write.
    void beforeWrite(int nth, std::function<void()> action);
    // Runs `action` right after the n-th write reached the file: a file changed between
    // two of an operation's fields.
    void afterWrite(int nth, std::function<void()> action);
    void reportSize(std::int64_t size) { reportedSize_ = size; }
    int calls(Op op) const { return calls_[op]; }
    int bytesWritten() const { return bytesWritten_; }

    using teamfile::FileAccess::open;
    void open(const std::string& path, teamfile::Access access) override;
    void seek(std::int64_t offset) override;
    Byte readByte() override;
    void write(const Byte* data, std::size_t size) override;
    void truncate(std::int64_t size) override;
    void reserve(std::int64_t size) override;
    void flush() override;
    std::size_t readBlock(Byte* buffer, std::size_t capacity) override;
    std::int64_t size() override;
    teamfile::FileState state() override;
    bool isNamedBy(const std::string& path) override;
    std::optional<std::string> nameNow() override;
    void close() override;
    bool isOpen() const override { return inner_.isOpen(); }

  private:
    void count(Op op);
    void countRead(Op op);

    teamfile::FileAccess& inner_;
    int calls_[kOpCount] = {};
    int bytesWritten_ = 0;
    std::optional<Op> failOp_;
    int failNth_ = 0;
    std::function<void()> raise_;
    std::optional<int> writeRoom_;
    int failReadAfterOpen_ = 0;
    std::optional<teamfile::IoError> error_;
    std::optional<std::int64_t> reportedSize_;
    int actionOpen_ = 0;
    bool actionOnLaterOpens_ = false;
    std::function<void()> action_;
    int actionWrite_ = 0;
    std::function<void()> writeAction_;
    int actionAfterWrite_ = 0;
    std::function<void()> afterWriteAction_;
};

}  // namespace rmtest
