// Saving one team: the counters checked before the file is touched, then each field
// written only where the file does not already hold what the window shows.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>

#include "file_access.h"

namespace teamfile {

// What the window shows, as the save reads it.
struct TeamEdits {
    std::array<std::string, kNameFieldCount> names;       // name bytes, team then worms 1-8
    std::array<std::string, kCounterCount> counterTexts;  // as typed, in window order
    int rankPosition = -1;                                // -1: no rank selected
};

// The team file lost its marker before the team part-way through a save: it was replaced
// or rewritten, and the fields written before stay written.
class FileChangedError : public std::runtime_error {
  public:
    FileChangedError();
};

struct SaveResult {
    bool saved = false;
    std::string message;  // the information message to show: "Team saved!" or the refusal
};

// Refusals (a counter out of range or negative, no team chosen, a record that does not
// fit in the file, a file that no longer has the marker before the team) come back as
// results and write nothing. A counter text that is no number raises ConversionError and
// a file failure IoError; bytes written before a file failure stay written.
// `beforeFirstWrite` runs once, right before the first byte is written (never when the
// file already holds every field); if it raises, nothing is written.
SaveResult saveTeam(FileAccess& file, const std::string& path,
                    std::optional<std::int32_t> teamPosition, const TeamEdits& edits,
                    const std::function<void()>& beforeFirstWrite = {});

}  // namespace teamfile
