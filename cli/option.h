// One option of a command, declared once for the parser, the help and the shell's
// completion; and the options that more than one command takes.
#pragma once

#include <string_view>

namespace cli {

// What the shell's completion offers for a word (cli/completion_words.h lists it).
enum class Completion {
    None,
    File,        // the names of files
    TeamNumber,  // the numbers of the teams in the command's FILE
    AllTeams,    // the word that stands for every team
    CopyNumber,  // the numbers of the safety copies of the command's FILE
    WormNumber,  // 1 to the number of worms
    RankName,    // the rank names
};

// The help's synopsis shows an option as "[--worm K TEXT]...", and the parser takes as many
// values as it names.
struct Option {
    std::string_view name;                    // with its dashes: "--worm"
    std::string_view values = {};             // what the help calls them, a word each: "K TEXT"
    bool repeats = false;                     // "..." after it: given once per worm
    Completion completes = Completion::None;  // what its first value completes to

    constexpr int valueCount() const {
        int count = 0;
        bool inWord = false;
        for (char c : values) {
            if (c != ' ' && !inWord) ++count;
            inWord = c != ' ';
        }
        return count;
    }
};

// Every command takes --help, which no synopsis shows.
inline constexpr Option kHelpOption{.name = "--help"};
// The commands that print teams print them as JSON with it.
inline constexpr Option kJsonOption{.name = "--json"};
// The commands that write a team make no safety copy with it.
inline constexpr Option kNoBackupOption{.name = "--no-backup"};

}  // namespace cli
