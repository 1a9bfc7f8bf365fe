/*
 * Runs one Scenario against one Driver, a face of the editor, and returns the problems found as
 * readable strings, empty when the face behaved as expected. A Runner writes the team file and the
 * scenario's other entries into the folder, then takes each Step through the Driver or by writing
 * the file directly. It leaves the resulting file for a comparison between faces, then checks the
 * final State and every file in the folder. Opens, bytes written and file dialogs count from the
 * last mark, and messages shown before a restart are checked along with the new run's.
 */
#include "face_scenarios.h"

#include <algorithm>
#include <memory>
#include <cctype>
#include <sstream>
#include <stdexcept>

#include "scenario_groups.h"
#include "team_files.h"
#include "teamfile/access/io_error.h"
#include "teamfile/operations/scan.h"

namespace faces {

namespace {

using rmtest::Bytes;
using Kind = Step::Kind;

// The file every scenario's folder starts with; its safety copies are named from it, and checks
// naming it compare against started_.
const char* const kTeamFileName = "WG.WWP";

// Quotes and escapes each item, so {"a", "b"} gives ["a", "b"], making two lists easy to compare
// by eye in a message.
std::string join(const std::vector<std::string>& items) {
    std::ostringstream out;
    out << "[";
    for (std::size_t i = 0; i < items.size(); ++i) {
        out << (i ? ", " : "") << '"' << rmtest::escaped(items[i]) << '"';
    }
    out << "]";
    return out.str();
}

// Where two byte strings first part, for a failure's message.
std::string difference(const Bytes& actual, const Bytes& expected) {
    // Stops at the first unequal byte or at the shorter length, so "abc" against "abd" gives byte
    // 2, and "ab" against "abc" gives byte 2 with the two sizes.
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at]) ++at;
    return "differs from byte " + std::to_string(at) + " on (" + std::to_string(actual.size()) +
           " bytes, expected " + std::to_string(expected.size()) + ")";
}

// One scenario on one face, from its folder's first file to the last check.
class Runner {
  public:
    // started_ is the scenario's own file when it gives one, else sampleFile(). A given driver is
    // used as it is and not owned, and with no Start, restart() refuses; otherwise the Start makes
    // the driver, which owned_ keeps.
    Runner(const Scenario& scenario, const Start* start, Driver* given, const std::string& folder)
        : scenario_(scenario),
          start_(start),
          folder_(folder),
          file_(inFolder(folder, kTeamFileName)),
          started_(scenario.teamFile ? scenario.teamFile() : sampleFile()) {
        if (given != nullptr) {
            driver_ = given;
        } else {
            owned_ = (*start_)();
            driver_ = owned_.get();
        }
    }

    // The order matters: the folder must exist before the first step, and saveResult reads the
    // file before the checks, whatever they find.
    std::vector<std::string> run() {
        prepareFolder();
        for (std::size_t i = 0; i < scenario_.steps.size(); ++i) {
            take(scenario_.steps[i], "step " + std::to_string(i + 1) + ": ");
        }
        saveResult();
        check(scenario_.then, "");
        checkFolder();
        return problems_;
    }

  private:
    // The team file is written first, then each entry; an entry without a file function is made as
    // a folder, and failing to make one stops the scenario with an exception.
    void prepareFolder() {
        rmtest::writeFile(file_, started_.bytes);
        for (const Entry& entry : scenario_.alsoInFolder) {
            const std::string path = inFolder(folder_, entry.name);
            if (entry.file) {
                rmtest::writeFile(path, entry.file().bytes);
            } else if (!rmtest::makeFolder(path)) {
                throw std::runtime_error("cannot make the folder " + path);
            }
        }
    }

    // Maps each step kind to one Driver call or one direct change to the folder; where marks a
    // problem with its step number, counted from 1.
    void take(const Step& step, const std::string& where) {
        Driver& d = *driver_;
        switch (step.kind) {
            case Kind::Browse:
                d.browse(inFolder(folder_, step.text));
                break;
            case Kind::CancelBrowse:
                d.cancelBrowse();
                break;
            case Kind::ChooseTeam:
                // A list sends no choice for the entry already selected; Backspace loads it.
                if (d.teamSelection() == step.number) {
                    problems_.push_back(where + "entry " + std::to_string(step.number) +
                                        " is selected already: choose it with Backspace");
                }
                d.chooseTeam(step.number);
                break;
            case Kind::Backspace:
                d.pressBackspaceInTeamList();
                break;
            case Kind::Type:
                d.type(step.number, step.text);
                break;
            case Kind::ChooseRank:
                d.chooseRank(step.number);
                break;
            case Kind::Save:
                d.save();
                break;
            case Kind::Answer:
                d.answerNextQuestion(static_cast<editor::Answer>(step.number));
                break;
            // OtherWriter changes the file without telling the driver; GameWrites makes the same
            // change and then has the driver notice it.
            case Kind::OtherWriter:
            case Kind::GameWrites:
                otherWrite(step.change);
                if (step.kind == Kind::GameWrites) d.noticeFileChange();
                break;
            case Kind::WriterAfterWrite:
                // The change is scheduled step.number writes after the writes counted so far, so
                // with a number of 1 it follows the next write.
                d.fileAccess().afterWrite(
                    d.fileAccess().calls(rmtest::FaultyFile::kWrite) + step.number,
                    [this, change = step.change] { otherWrite(change); });
                break;
            case Kind::WriterAtReopens: {
                // One shared counter for every call of the callback: starting with the second open
                // from now, each open runs the change first until step.number changes are used up.
                auto left = std::make_shared<int>(step.number);
                d.fileAccess().beforeOpensFrom(
                    d.fileAccess().calls(rmtest::FaultyFile::kOpen) + 2,
                    [this, left, change = step.change] {
                        if (*left == 0) return;
                        --*left;
                        otherWrite(change);
                    });
                break;
            }
            case Kind::Notice:
                d.noticeFileChange();
                break;
            case Kind::RemoveFile:
                // Removing the file also makes saveResult and checkFolder skip it, since no team
                // file is left to read.
                if (!rmtest::removeFile(file_)) throw std::runtime_error("no file to remove");
                removed_ = true;
                break;
            case Kind::MakeReadOnly:
                rmtest::makeReadOnly(file_);
                break;
            case Kind::FailAt:
                // The step.number-th later call of the operation fails with the step's error code;
                // 1 means the very next call.
                d.fileAccess().failAt(step.op, d.fileAccess().calls(step.op) + step.number,
                                      teamfile::IoError(step.ioCode));
                break;
            case Kind::FailWrites:
                // Writing fails once step.number more bytes than those already written have gone
                // out.
                d.fileAccess().failWritesAfter(d.fileAccess().bytesWritten() + step.number);
                break;
            case Kind::Mark:
                mark();
                break;
            case Kind::Restart:
                restart();
                break;
            case Kind::Check:
                check(*step.expected, where);
                break;
            case Kind::ClipboardHolds:
                // The clipboard text may name the folder, so "{folder}" is replaced before the
                // driver gets it.
                d.putOnClipboard(inFolderText(step.text));
                break;
            case Kind::CopyTeam:
                d.copyTeam();
                break;
            case Kind::PasteTeam:
                d.pasteTeam();
                break;
            case Kind::ExportTeam:
                // An empty path stands for a closed file dialog.
                d.exportTeam(step.text.empty() ? std::nullopt
                                               : std::optional(inFolder(folder_, step.text)));
                break;
            case Kind::ImportTeam:
                // A negative number closes the team list the import shows for a team file without
                // choosing; the carry scenarios use -1 for this.
                d.importTeam(
                    step.text.empty() ? std::nullopt : std::optional(inFolder(folder_, step.text)),
                    step.number < 0 ? std::nullopt : std::optional<std::size_t>(step.number));
                break;
            case Kind::SafetyCopies:
                // A negative number opens the dialog without restoring; any other number restores
                // that listed copy.
                d.openSafetyCopies(step.number < 0 ? std::nullopt
                                                   : std::optional<std::size_t>(step.number));
                break;
            case Kind::SearchEnds:
                d.searchEnds(foundIn(step.text));
                break;
            case Kind::FoundFile:
                d.chooseFoundFile(step.number);
                break;
        }
    }

    // `text` with each "{folder}" the scenario's folder.
    std::string inFolderText(std::string text) const {
        // Each pass searches from the start of the text again, replacing eight characters, the
        // length of "{folder}".
        for (auto at = text.find("{folder}"); at != std::string::npos; at = text.find("{folder}")) {
            text.replace(at, 8, folder_);
        }
        return text;
}

    // The files of the folder named in `lines`, each "NAME<tab>PLACE".
    teamfile::TeamFilesFound foundIn(const std::string& lines) const {
        // "A.WWP\tGames" gives the file folder/A.WWP found in the place "Games"; a line with no
        // tab gives an empty place. The folder is reported only when at least one file is.
        teamfile::TeamFilesFound found;
        std::size_t start = 0;
        while (start < lines.size()) {
            // A last line with no newline ends at the text's end, and start then passes the size,
            // ending the loop.
            const std::size_t end = std::min(lines.find('\n', start), lines.size());
            const std::string line = lines.substr(start, end - start);
            const std::size_t tab = line.find('\t');
            found.files.push_back(inFolder(folder_, line.substr(0, tab)));
            found.places.push_back(tab == std::string::npos ? "" : line.substr(tab + 1));
            start = end + 1;
        }
        if (!found.files.empty()) found.folders.push_back(folder_);
        return found;
    }

    void otherWrite(const std::function<void(rmtest::TeamFile&)>& change) {
        // Reads the bytes on disk now but takes the team positions from the starting file, so a
        // change aims at records where they first stood.
        rmtest::TeamFile now{rmtest::readFile(file_), started_.positions};
        change(now);
        rmtest::writeFile(file_, now.bytes);
    }

    void mark() {
        // The counts at this moment, which check subtracts, so expected opens, bytes and dialogs
        // count only what followed the mark.
        opensAtMark_ = driver_->fileAccess().calls(rmtest::FaultyFile::kOpen);
        writtenAtMark_ = driver_->fileAccess().bytesWritten();
        dialogsAtMark_ = driver_->fileDialogs();
    }

    void restart() {
        // Only a runner made with a Start can make a new driver; messages of the run so far are
        // kept, since check compares every message of the scenario.
        if (start_ == nullptr) throw std::logic_error("this scenario starts the program again");
        const std::vector<std::string> shown = driver_->messages();
        earlierMessages_.insert(earlierMessages_.end(), shown.begin(), shown.end());
        // The old driver is destroyed before the next one starts, so the two are never open at
        // once.
        owned_.reset();  // closed before the next run starts
        owned_ = (*start_)();
        driver_ = owned_.get();
        // The new driver counts from zero, so the marks go back to zero with it.
        opensAtMark_ = writtenAtMark_ = dialogsAtMark_ = 0;
    }

    void problem(const std::string& where, const std::string& what) {
        problems_.push_back(where + what);
    }

    template <typename T>
    void compare(const std::string& where, const std::string& what, const T& actual,
                 const std::optional<T>& expected) {
        // A field left empty in State is not checked; T must suit std::to_string, so only numbers
        // are compared here.
        if (expected && actual != *expected) {
            problem(where, what + " " + std::to_string(actual) + ", expected " +
                               std::to_string(*expected));
        }
    }

    void check(const State& expected, const std::string& where) {
        Driver& d = *driver_;
        // Messages from runs before a restart come first, followed by those of the running driver.
        std::vector<std::string> shown = earlierMessages_;
        const std::vector<std::string> now = d.messages();
        shown.insert(shown.end(), now.begin(), now.end());
        std::vector<std::string> messages;
        const std::vector<std::vector<editor::CopyRow>> dialogs = d.copyDialogs();
        for (std::string m : expected.messages) {
            // Each expected message may name the team file as "{file}", a copy's time as "{made
            // N}" and the folder as "{folder}"; only the first "{file}" and "{made N}" of a
            // message are replaced.
            if (const auto at = m.find("{file}"); at != std::string::npos) {
                m.replace(at, 6, file_);
            }
            if (const auto at = m.find("{made "); at != std::string::npos) {
                const auto end = m.find('}', at);
                // For "{made 1}", the digits between "{made " and "}" are "1", and the text
                // becomes what the newest dialog listing copy 1 showed.
                m.replace(at, end + 1 - at, madeAsListed(dialogs, m.substr(at + 6, end - at - 6)));
            }
            messages.push_back(inFolderText(m));
        }
        if (shown != messages)
            problem(where, "messages " + join(shown) + ", expected " + join(messages));
        if (expected.teamList && d.teamList() != *expected.teamList) {
            problem(where,
                    "team list " + join(d.teamList()) + ", expected " + join(*expected.teamList));
        }
        compare(where, "team list selection", d.teamSelection(), expected.teamSelection);
        if (expected.boxes) {
            std::vector<std::string> boxes;
            // Only as many boxes as the expected list holds are read, so a State may check the
            // first boxes alone.
            for (int b = 0; b < static_cast<int>(expected.boxes->size()); ++b) {
                boxes.push_back(d.boxText(b));
            }
            if (boxes != *expected.boxes) {
                problem(where, "boxes " + join(boxes) + ", expected " + join(*expected.boxes));
            }
        }
        compare(where, "rank", d.rank(), expected.rank);
        // The rank name is checked only when the face reports the text its rank list shows.
        if (expected.rank && *expected.rank >= 0) {
            const std::string name(
                teamfile::kRankNames.at(static_cast<std::size_t>(*expected.rank)));
            if (const auto text = d.rankText(); text && *text != name) {
                problem(where, "the rank list shows \"" + *text + "\", expected \"" + name + "\"");
            }
        }
        if (expected.path) {
            // An empty expected path means an empty path box; any other is joined to the folder.
            const std::string path =
                expected.path->empty() ? "" : inFolder(folder_, *expected.path);
            if (d.path() != path) {
                problem(where, "path box \"" + d.path() + "\", expected \"" + path + "\"");
            }
        }
        if (expected.tableOf) checkTable(*expected.tableOf, where);
        // Opens counted since the last mark, or since the driver started when there was none.
        compare(where, "opens", d.fileAccess().calls(rmtest::FaultyFile::kOpen) - opensAtMark_,
                expected.opens);
        compare(where, "bytes written", d.fileAccess().bytesWritten() - writtenAtMark_,
                expected.bytesWritten);
        compare(where, "open dialogs", d.fileDialogs() - dialogsAtMark_, expected.fileDialogs);
        compare(where, "Safety Copies dialogs", static_cast<int>(dialogs.size()),
                expected.copyDialogs);
        if (expected.clipboard && d.clipboard() != inFolderText(*expected.clipboard)) {
            problem(where, "clipboard \"" + rmtest::escaped(d.clipboard()) + "\", expected \"" +
                               rmtest::escaped(inFolderText(*expected.clipboard)) + "\"");
        }
        if (expected.exportOffers && d.exportOffers() != *expected.exportOffers) {
            problem(where, "Export Team offered " + join(d.exportOffers()) + ", expected " +
                               join(*expected.exportOffers));
        }
        if (expected.importLists) {
            std::vector<std::string> lists, wanted;
            for (const auto& list : d.importLists()) lists.push_back(join(list));
            for (const auto& list : *expected.importLists) wanted.push_back(join(list));
            if (lists != wanted) {
                problem(where, "Import Team listed " + join(lists) + ", expected " + join(wanted));
            }
        }
        if (expected.copyRows) {
            std::vector<std::string> rows;
            // Rows come from the last dialog: the copy's digits and a colon, the first difference
            // after a space and the rest after "; ", as in "2: Red Renamed, Games Played: 42 →
            // 12".
            if (!dialogs.empty()) {
                for (const editor::CopyRow& row : dialogs.back()) {
                    std::string shown = row.copy.number.digits + ":";
                    for (std::size_t i = 0; i < row.differences.size(); ++i) {
                        shown += (i ? "; " : " ") + row.differences[i];
                    }
                    rows.push_back(shown);
                }
            }
            if (rows != *expected.copyRows) {
                problem(where,
                        "copies listed " + join(rows) + ", expected " + join(*expected.copyRows));
            }
        }
        if (expected.foundFiles) checkFoundFiles(*expected.foundFiles, where);
    }

    // Only the first "{folder}" of each expected entry is replaced before comparing with the
    // face's Team Files Found menu.
    void checkFoundFiles(const std::vector<std::string>& expected, const std::string& where) {
        std::vector<std::string> entries;
        for (std::string entry : expected) {
            if (const auto at = entry.find("{folder}"); at != std::string::npos) {
                entry.replace(at, 8, folder_);
            }
            entries.push_back(entry);
        }
        const std::vector<std::string> shown = driver_->foundFilesMenu();
        if (shown != entries) {
            problem(where, "Team Files Found " + join(shown) + ", expected " + join(entries));
        }
    }

    // When copy `number` was made, as the last Safety Copies dialog listing it said.
    static std::string madeAsListed(const std::vector<std::vector<editor::CopyRow>>& dialogs,
                                    const std::string& number) {
        // Dialogs are searched newest first, so a copy listed twice gives the time the later
        // dialog showed.
        for (auto dialog = dialogs.rbegin(); dialog != dialogs.rend(); ++dialog) {
            for (const editor::CopyRow& row : *dialog) {
                if (row.copy.number.digits == number) return row.made;
            }
        }
        return "(copy " + number + " was never listed)";
    }

    // The team table: every team of the file up to the table's size, at its position, and
    // each listed team by the name field the file holds.
    void checkTable(const std::string& name, const std::string& where) {
        // The table holds the file's teams up to kTeamTableSize, so 260 teams in a table of 250
        // give 250. Positions are checked for every counted team, numbered from 1, and names for
        // all but the last; a name is compared with the raw name field as the file holds it now.
        const rmtest::TeamFile built = builtFile(name);
        const editor::Editor& e = driver_->decisions();
        const auto count = std::min<std::size_t>(built.positions.size(), teamfile::kTeamTableSize);
        if (e.teamCount() != static_cast<int>(count)) {
            problem(where, "the team table holds " + std::to_string(e.teamCount()) +
                               " teams, expected " + std::to_string(count));
            // With a different count the positions would be compared against the wrong teams, so
            // the check stops at this one problem.
            return;
        }
        const Bytes bytes = rmtest::readFile(inFolder(folder_, name));
        for (std::size_t k = 1; k <= count; ++k) {
            const std::size_t position = built.positions[k - 1];
            if (e.teamPosition(static_cast<int>(k)) != static_cast<std::int32_t>(position)) {
                problem(where, "team " + std::to_string(k) + " at " +
                                   std::to_string(e.teamPosition(static_cast<int>(k))) +
                                   ", expected " + std::to_string(position));
            }
            if (k == count) break;  // counted, never listed
            const auto field =
                bytes.begin() + static_cast<std::ptrdiff_t>(position + rmtest::kNameAt[0]);
            const std::string stored(field, field + rmtest::kNameBytes);
            if (e.teamName(static_cast<int>(k)) != stored) {
                problem(where, "team " + std::to_string(k) + " listed by \"" +
                                   rmtest::escaped(e.teamName(static_cast<int>(k))) +
                                   "\", expected \"" + rmtest::escaped(stored) + "\"");
            }
        }
    }

    // WG.WWP is the file the runner started with; any other name runs its entry's generator again,
    // and asking for a name the scenario never made is a mistake in the scenario, thrown as a
    // logic_error.
    rmtest::TeamFile builtFile(const std::string& name) const {
        if (name == kTeamFileName) return started_;
        for (const Entry& entry : scenario_.alsoInFolder) {
            if (entry.name == name && entry.file) return entry.file();
        }
        throw std::logic_error("the scenario makes no file " + name);
    }

    // Each face leaves the file as its scenario ended, for a byte comparison of the faces
    // (tests/faces/same_bytes_test.sh).
    void saveResult() {
        // Unset, empty or removed: nothing is left; the result is named after the scenario by
        // identifierOf.
        const auto results = rmtest::environmentVariable("ROSTERMILL_FACE_RESULTS");
        if (!results || results->empty() || removed_) return;
        rmtest::writeFile(inFolder(*results, identifierOf(scenario_) + ".WWP"),
                          rmtest::readFile(file_));
    }

    // Builds the full sorted list of what the folder should hold: WG.WWP unless removed, every
    // entry, every made file and every safety copy. Contents are compared only for files that
    // exist, since a missing one already shows in the listing comparison. Each copy must equal the
    // starting file with its own change, and the team file the starting file with fileChange.
    void checkFolder() {
        std::vector<std::string> expected;
        if (!removed_) expected.push_back(kTeamFileName);
        for (const Entry& entry : scenario_.alsoInFolder) expected.push_back(entry.name);
        for (const Made& made : scenario_.madeInFolder) {
            expected.push_back(made.name);
            const std::string path = inFolder(folder_, made.name);
            if (!rmtest::exists(path)) continue;  // the folder's check names it
            const Bytes text = rmtest::readFile(path);
            if (std::string(text.begin(), text.end()) != made.text) {
                problem("", made.name + " holds \"" +
                                rmtest::escaped(std::string(text.begin(), text.end())) +
                                "\", expected \"" + rmtest::escaped(made.text) + "\"");
            }
        }
        for (const Copy& copy : scenario_.copies) {
            const std::string name = rmtest::copyOf(kTeamFileName, std::to_string(copy.number));
            expected.push_back(name);
            rmtest::TeamFile copied = started_;
            if (copy.change) copy.change(copied);
            const std::string path = inFolder(folder_, name);
            if (!rmtest::exists(path)) continue;  // the folder's check names it
            if (const Bytes actual = rmtest::readFile(path); actual != copied.bytes) {
                problem("", "the copy " + name + " " + difference(actual, copied.bytes));
            }
        }
        std::sort(expected.begin(), expected.end());
        // The expected names are sorted just before this, so both lists can be compared in one
        // step.
        if (const auto entries = rmtest::entriesOf(folder_); entries != expected) {
            problem("", "the folder holds " + join(entries) + ", expected " + join(expected));
        }
        if (removed_) return;
        rmtest::TeamFile wanted = started_;
        if (scenario_.fileChange) scenario_.fileChange(wanted);
        if (const Bytes actual = rmtest::readFile(file_); actual != wanted.bytes) {
            problem("", "the file " + difference(actual, wanted.bytes));
        }
    }

    // A reference: the scenario must outlive the runner.
    const Scenario& scenario_;
    const Start* start_;
    std::string folder_;
    std::string file_;
    rmtest::TeamFile started_;
    // Holds a driver only when the runner made it from start_.
    std::unique_ptr<Driver> owned_;
    // Points at the given driver or at owned_'s, and moves to the new one on restart.
    Driver* driver_ = nullptr;
    std::vector<std::string> earlierMessages_;  // of the runs before a restart
    int opensAtMark_ = 0;
    int writtenAtMark_ = 0;
    int dialogsAtMark_ = 0;
    bool removed_ = false;
    std::vector<std::string> problems_;
};

}  // namespace

// Each character that is no letter or digit becomes '_', so "a folder" gives "a_folder".
std::string identifierOf(const Scenario& scenario) {
    std::string name;
    for (char c : scenario.name) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return name;
}

std::string inFolder(const std::string& folder, const std::string& name) {
    return folder + "/" + name;
}

const std::vector<Scenario>& scenarios() {
    // Built on the first call only, with each group's scenarios moved in the order listed here,
    // which is the order the faces run them in.
    static const std::vector<Scenario> all = [] {
        std::vector<Scenario> table;
        for (auto group : {browseScenarios, loadScenarios, saveScenarios, questionScenarios,
                           refusalScenarios, failureScenarios, sharingScenarios, watchScenarios,
                           copiesScenarios, foundScenarios, carryScenarios}) {
            for (Scenario& s : group()) table.push_back(std::move(s));
        }
        return table;
    }();
    return all;
}

// Makes its own driver from start, so the scenario may restart the program.
std::vector<std::string> run(const Scenario& scenario, const Start& start,
                             const std::string& folder) {
    return Runner(scenario, &start, nullptr, folder).run();
}

// Uses the caller's driver, which the runner never owns, so a scenario that restarts fails with a
// logic_error.
std::vector<std::string> run(const Scenario& scenario, Driver& driver, const std::string& folder) {
    return Runner(scenario, nullptr, &driver, folder).run();
}

}  // namespace faces
