// The per-user copy a game under Program Files is given: which file the editor opens for
// the path the player gave, what it says of it, and that it asks about typed changes
// before saying anything of a file it may then not open.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "editor/editor.h"
#include "fake_face.h"
#include "support/fake_per_user_copies.h"
#include "support/system_file.h"
#include "support/test_support.h"
#include "teamfile/access/io_error.h"

namespace {

using editor::Answer;

// A team file whose one listed team is named `name`.
rmtest::Bytes fileWithTeam(const std::string& name) {
    // Two rounds of 30 filler bytes, a marker and one record; the name is then set through
    // setName(0, 0, …).
    rmtest::TeamFile file;
    for (int t = 0; t < 2; ++t) {
        file.add(rmtest::pattern(30, 2)).addMarker().add(rmtest::pattern(rmtest::kRecordBytes, 3));
    }
    file.setName(0, 0, name);
    return file.bytes;
}

// Built with designated initializers, so each case sets only what differs from these defaults: no
// copy there, no open failure, the system gives a copy, No to the question.
struct CopyCase {
    const char* name;
    bool copyThere = false;  // the copy the game has played on holds "Played"
    // 0 injects no failure; only a nonzero code is passed to failAt.
    int openFails = 0;       // the io_code the installed file's first open fails with
    // Copied into the fake's `gives`; when false, a copy asked for is not given.
    bool systemGives = true;
    Answer answer = Answer::No;  // to "Save the changes to Loaded?"
    // What is said after the question; "{copy}" and "{installed}" stand for the paths.
    std::vector<std::string> said = {};
    // Any value other than "copy" or "installed", the empty default included, means the loaded
    // file.
    std::string opened = {};  // "copy", "installed", or "loaded": the file open before stays
    std::vector<std::string> teams = {};
    // Compared with the number of copies the fake was asked to make, which counts a request even
    // when the system gives none.
    int copiesAskedFor = 0;
};

// Puts the case's paths in place of every "{copy}" and "{installed}": "Using {copy}" with copy
// "/t/Store/WG.WWP" becomes "Using /t/Store/WG.WWP".
std::string filled(std::string text, const std::string& copy, const std::string& installed) {
    for (const auto& [key, value] : {std::pair{std::string("{copy}"), copy},
                                     std::pair{std::string("{installed}"), installed}}) {
        for (auto at = text.find(key); at != std::string::npos; at = text.find(key)) {
            text.replace(at, key.size(), value);
        }
    }
    return text;
}

// Starts with a space because it is appended straight after the sentence of each message that
// names a copy.
const std::string kAdministrator =
    " A game run as administrator reads {installed} itself: to edit that one, run "
    "Rostermill as administrator too.";

TEST(PerUserCopy, TheFileTheGameUsesIsOpenedAndSaidAfterTheQuestion) {
    const int denied = teamfile::io_code::kAccessDenied;
    // The Cancel cases ask for no copy even when the open would be denied, because the question
    // comes first; "another failure" asks for none, because only access denied leads to a copy.
    const CopyCase cases[] = {
        {.name = "a copy there is opened in the file's place",
         .copyThere = true,
         .said = {"information: Using the per-user copy {copy} in place of {installed}: the "
                  "game reads and writes that one." +
                  kAdministrator},
         .opened = "copy",
         .teams = {"Played"}},
        {.name = "a file the player may not write gets its copy made",
         .openFails = denied,
         .said = {"information: Using the per-user copy {copy}, made now, in place of "
                  "{installed}, which you may not write: the game reads and writes that one." +
                  kAdministrator},
         .opened = "copy",
         .teams = {"Installed"},
         .copiesAskedFor = 1},
        {.name = "Cancel says nothing of the copy there",
         .copyThere = true,
         .answer = Answer::Cancel,
         .opened = "loaded",
         .teams = {"Loaded"}},
        {.name = "Cancel makes no copy",
         .openFails = denied,
         .answer = Answer::Cancel,
         .opened = "loaded",
         .teams = {"Loaded"}},
        {.name = "a file the system gives no copy of stays denied",
         .openFails = denied,
         .systemGives = false,
         .said = {"error: File access denied."},
         .opened = "loaded",
         .teams = {"Loaded"},
         .copiesAskedFor = 1},
        {.name = "another failure makes no copy",
         .openFails = teamfile::io_code::kTooManyOpenFiles,
         .said = {"error: Too many open files."},
         .opened = "loaded",
         .teams = {"Loaded"}},
        {.name = "a file that may be written is opened itself",
         .opened = "installed",
         .teams = {"Installed"}},
    };
    struct WayIn {
        const char* name;
        void (*open)(editor::Editor& editor, edt::FakeFace& face, const std::string& path);
    };
    // Browse is given the path as the face's answer to its file dialog; the other way passes the
    // path straight to open().
    const WayIn waysIn[] = {
        {"Browse",
         [](editor::Editor& editor, edt::FakeFace& face, const std::string& path) {
             face.answer = path;
             editor.browse();
         }},
        {"the command line or a drop",
         [](editor::Editor& editor, edt::FakeFace&, const std::string& path) {
             editor.open(path);
         }},
    };
    for (const WayIn& way : waysIn) {
        for (const CopyCase& c : cases) {
            SCOPED_TRACE(std::string(way.name) + ": " + c.name);
            // A fresh folder for every case and way, so no copy written or made carries over into
            // the next.
            const rmtest::TempDir dir;
            rmtest::makeFolders(dir.file("Game"));
            rmtest::makeFolders(dir.file("Store"));
            const std::string loaded = dir.file("WG.WWP");
            const std::string installed = dir.file("Game/WG.WWP");
            const std::string copy = dir.file("Store/WG.WWP");
            rmtest::writeFile(loaded, fileWithTeam("Loaded"));
            rmtest::writeFile(installed, fileWithTeam("Installed"));
            if (c.copyThere) rmtest::writeFile(copy, fileWithTeam("Played"));
            rmtest::FakePerUserCopies copies(installed, copy);
            copies.gives = c.systemGives;
            rmtest::SystemFile real;
            // Wraps the real file so an open can be made to fail with a chosen code.
            rmtest::FaultyFile file(real);
            rmtest::SystemGuards guards;
            edt::FakeFace face;
            editor::Editor editor(face, file, guards, copies);

            // A team loaded with a change typed, so that leaving it asks first.
            face.answer = loaded;
            editor.browse();
            face.team = 0;
            editor.chooseTeam();
            // A typed counter value makes the loaded team changed, so opening another file first
            // asks about saving it.
            face.boxes[editor::counterBox(0)] = "7";
            face.answers = {c.answer};
            // Resets the counts after the loaded file's own open, so failAt's count 1 means the
            // first open of the installed file.
            file.resetCounts();
            if (c.openFails != 0) file.failAt(rmtest::FaultyFile::kOpen, 1, teamfile::IoError(c.openFails));

            way.open(editor, face, installed);

            // The question is always said first, in Cancel cases too; only what follows it
            // differs.
            std::vector<std::string> expected = {"question: Save the changes to Loaded? [Yes/No/Cancel]"};
            for (const std::string& s : c.said) expected.push_back(filled(s, copy, installed));
            EXPECT_EQ(face.shown, expected);
            const std::string opened =
                c.opened == "copy" ? copy : c.opened == "installed" ? installed : loaded;
            EXPECT_EQ(face.path, opened);
            EXPECT_EQ(face.teams, c.teams);
            EXPECT_EQ(copies.made.size(), static_cast<std::size_t>(c.copiesAskedFor));
            // Neither file is written: the installed one stays as made, and the loaded one keeps
            // its bytes because no case answers Yes.
            EXPECT_EQ(rmtest::readFile(installed), fileWithTeam("Installed"));
            EXPECT_EQ(rmtest::readFile(loaded), fileWithTeam("Loaded"));  // No saved nothing
        }
    }
}

}  // namespace
