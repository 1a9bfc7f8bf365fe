// Writes the fuzzers' seed inputs: small team files built as the tests build theirs,
// counter texts of every documented form, JSON texts around the object `show --json`
// prints for a team, and that object whole and with each kind of fault a paste may bring.
// Usage: make_fuzz_corpus FOLDER
//   (makes FOLDER/scan, FOLDER/load_save, FOLDER/integer, FOLDER/json_reader,
//   FOLDER/team_json)
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"
#include "teamfile/format/fields.h"
#include "teamfile/format/layout.h"

namespace {

using rmtest::Bytes;

void write(const std::filesystem::path& path, const Bytes& bytes) {
    rmtest::writeFile(path.string(), bytes);
}

// `gap` bytes of 'A', then the teams, each record zero apart from its name and, when
// complete, games played and the rank; an incomplete record is cut after 40 bytes.
Bytes teamFile(int teams, std::size_t gap, bool complete) {
    rmtest::TeamFile file;
    file.add(Bytes(gap, 0x41));
    for (int t = 0; t < teams; ++t) {
        file.addMarker().add(Bytes(complete ? rmtest::kRecordBytes : 40, 0));
        file.setName(t, 0, "Team " + std::to_string(t + 1));
        if (complete) {
            file.setCounter(t, teamfile::Counter::MatchPlayed, static_cast<std::uint32_t>(12 + t));
            file.setRank(t, static_cast<rmtest::Byte>(7 + t));
        }
    }
    return file.bytes;
}

// A team's object as `show --json` prints it: every field's key, with the kind of value
// that field takes.
std::string teamObject(const std::string& rank = "\"" +
                                                  std::string(teamfile::kRankNames.back()) + "\"") {
    std::string object = "{\"team\": 1";
    for (const teamfile::Field& field : teamfile::kFields) {
        object += ", \"" + std::string(field.key) + "\": ";
        switch (field.kind) {
            case teamfile::FieldKind::Name:
                object += "\"Team \\u00e9\\t1\"";
                break;
            case teamfile::FieldKind::Counter:
                object += "12";
                break;
            case teamfile::FieldKind::Rank:
                object += rank;
                break;
        }
    }
    return object + "}";
}

}  // namespace

int main(int argc, char* argv[]) {
    if (argc != 2) return 64;
    const std::filesystem::path root = argv[1];
    for (const char* sub : {"scan", "load_save", "integer", "json_reader", "team_json"})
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
    const std::vector<std::string> json = {
        teamObject(),
        "[" + teamObject() + ", {\"rank\": null, \"played\": -1.5e+3}]",
        "\xEF\xBB\xBF{\"name\": \"\xE4\xB8\xAD \\ud83d\\ude00 \\\" \\/\"}",
        " [true, false, null, 0, -0.25E2, \"\\b\\f\\n\\r\"] ",
        "[[[[[[[[{\"a\": [{}]}]]]]]]]]",
        "{\"name\": \"a\", \"name\": \"b\"}",
        "{\"played\": 012}",
        "[1,]",
        "\"\\ud800\""};
    for (std::size_t i = 0; i < json.size(); ++i) {
        write(root / "json_reader" / ("text-" + std::to_string(i)),
              Bytes(json[i].begin(), json[i].end()));
    }
    // Whole teams, and each with one fault: a field missing, names the file cannot
    // hold, a counter at the limit, a rank no rank has.
    const std::string whole = teamObject();
    const auto replaced = [&](std::string_view from, std::string_view to) {
        std::string s = whole;
        return s.replace(s.find(from), from.size(), to);
    };
    const std::vector<std::string> teams = {
        whole,
        teamObject("null"),
        replaced(", \"worm4\": \"Team \\u00e9\\t1\"", ""),
        replaced("\"worm2\": \"Team \\u00e9", "\"worm2\": \"Team \\u65e5"),
        replaced("\"worm3\": \"Team \\u00e9", "\"worm3\": \"Team \\u0000"),
        replaced("\"played\": 12", "\"played\": 15000000"),
        replaced("\"killed\": 12", "\"killed\": 1.5"),
        teamObject("\"Admiral\"")};
    for (std::size_t i = 0; i < teams.size(); ++i) {
        write(root / "team_json" / ("team-" + std::to_string(i)),
              Bytes(teams[i].begin(), teams[i].end()));
    }
    return 0;
}
