/*
 * Builds the tab-separated listing that shell completion reads for one command, from the command's
 * own declarations. It writes one line per option it takes, then one "operands" line with the
 * operand limit and the offers for later operands, then one line per operand turn. The local
 * offers turns a list of completions into trailing fields.
 */
#include "cli/completion_words.h"

#include <vector>

#include "cli/team_choice.h"
#include "teamfile/format/fields.h"
#include "teamfile/format/layout.h"

namespace cli {

namespace {

// The offers, in the listing's words, for what a word completes to.
std::string offers(const std::vector<Completion>& completions) {
    // Sources and words are kept apart so every source comes before "words". For example,
    // {TeamNumber, AllTeams} gives "\tteams\twords\t" followed by kAllTeams.
    std::string sources, words;
    const auto word = [&](std::string_view w) { words += '\t' + std::string(w); };
    for (Completion c : completions) {
        switch (c) {
            case Completion::None:
                break;
            case Completion::File:
                sources += "\tfiles";
                break;
            case Completion::TeamNumber:
                sources += "\tteams";
                break;
            case Completion::CopyNumber:
                sources += "\tcopies";
                break;
            case Completion::AllTeams:
                word(kAllTeams);
                break;
            case Completion::WormNumber:
                // Worm numbers are offered as words, 1 through kWormCount.
                for (int k = 1; k <= teamfile::kWormCount; ++k) word(std::to_string(k));
                break;
            case Completion::RankName:
                for (std::string_view rank : teamfile::kRankNames) word(rank);
                break;
        }
    }
    // With no words, the "words" field is left out entirely.
    return words.empty() ? sources : sources + "\twords" + words;
}

}  // namespace

std::string commandCompletionWords(const Command& command) {
    std::string listing;
    // An option has one completion, which stands for its first value only.
    for (const Option& o : command.taken()) {
        listing += "option\t" + std::string(o.name) + '\t' + std::to_string(o.valueCount()) +
                   offers({o.completes}) + '\n';
    }
    // kAnyNumber is written as "any", and any other limit as its number.
    const std::string most =
        command.maxOperands == kAnyNumber ? "any" : std::to_string(command.maxOperands);
    listing += "operands\t" + most + offers(command.laterOperands) + '\n';
    for (const OperandTurn& turn : command.operandTurns) {
        listing += "operand\t" + std::to_string(turn.position) + '\t' + std::to_string(turn.of) +
                   offers({turn.completes}) + '\n';
    }
    return listing;
}

}  // namespace cli
