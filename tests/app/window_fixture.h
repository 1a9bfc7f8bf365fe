// What every window test needs: a Dialogs fake that answers without blocking and keeps
// what was shown, team files built byte by byte, and the window wrapped with the few
// actions a user takes on it, over a file that counts opens and writes.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>
#include <QStringList>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

#include "Unit1.h"
#include "qt_dialogs.h"
#include "qt_file_watch.h"
#include "support/system_file.h"
#include "support/test_support.h"
#include "teamfile/access/file_access.h"
#include "teamfile/format/layout.h"

class QComboBox;
class QLineEdit;

namespace wt {

class FakeDialogs final : public Dialogs {
  public:
    // Answers for chooseFile, used in order; nullopt is the user pressing Cancel.
    std::deque<std::optional<QByteArray>> answers;
    int chooseCalls = 0;
    QByteArrayList initialNames;  // the name each chooseFile call started from
    QStringList informations;
    QStringList errors;
    // Answers for question, used in order; with none left, the question is answered as Esc
    // answers it.
    std::deque<QMessageBox::StandardButton> questionAnswers;
    QStringList questions;
    // Answers for chooseSafetyCopy, used in order; with none left, the dialog is closed.
    std::deque<std::optional<qsizetype>> copyAnswers;
    // What each Safety Copies dialog was given.
    struct CopiesShown {
        QString filePath;
        std::vector<editor::CopyRow> copies;
    };
    QList<CopiesShown> copyDialogs;
    QByteArrayList shownInFolder;  // every path "Show in Folder" was given
    bool noFileManager = false;    // nothing shows a copy: the seam says so at once
    // Every box in order: "information: TEXT", "error: TEXT", "question: TEXT", and
    // "safety copies: PATH" for the Safety Copies dialog.
    QStringList shown;

    std::optional<QByteArray> chooseFile(QWidget* parent, const QByteArray& initialName,
                                         const QString& filter) override;
    void information(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    QMessageBox::StandardButton question(QWidget* parent, const QString& text,
                                         QMessageBox::StandardButtons buttons) override;
    std::optional<qsizetype> chooseSafetyCopy(QWidget* parent, const QString& filePath,
                                              const std::vector<editor::CopyRow>& copies) override;
    void showInFolder(const QByteArray& path, std::function<void()> notShown) override {
        shownInFolder << path;
        if (noFileManager) notShown();
    }

    bool nothingShown() const { return shown.isEmpty(); }
};

// A watch that reports only when told to, and keeps the paths it was given.
class FakeFileWatch final : public FileWatch {
  public:
    QByteArrayList watched;

    void watch(const QByteArray& path) override { watched << path; }
    // What the system's watch does at every write: a burst of these is one change.
    void report() { emit changed(); }
};

// One team record as the test wants it stored.
struct TeamFields {
    QByteArrayList names;  // 9 fields, team then worms 1-8, each at most 15 bytes
    QByteArray counters;   // 18 bytes: the six counters in window order, 3 bytes each
    int rankByte = 0;
};

// Three little-endian bytes per value, in the order given.
QByteArray counterBytes(std::initializer_list<quint32> values);
// A complete, distinct team: "Team n", worms "Wn-1".."Wn-8", counters 100n+1..100n+6.
TeamFields sampleTeam(int n, int rankByte = 0);
// What the window shows of sampleTeam(n), as Window::shown() lists it.
QStringList sampleShown(int n, int rankIndex);

// A name placed into a whole file at team position `position`.
void putName(QByteArray& bytes, qint64 position, int field, const QByteArray& name);

struct TeamFile {
    QByteArray bytes;
    QList<qint64> positions;  // team position (byte after the marker) of every team
};
// Filler, then marker + full record for every team; the last team is the one the scan
// counts but does not list. Record bytes outside the fields are filler, never zero, so a
// stray write anywhere shows in a byte comparison.
TeamFile buildTeamFile(const QList<TeamFields>& teams);

void writeFile(const QString& path, const QByteArray& bytes);
// Where the window puts its copy of the file before the first write of a run.
inline QString safetyCopyOf(const QString& path, int number = 1) {
    return path + QStringLiteral(".~%1~").arg(number);
}
QByteArray readFile(const QString& path);  // empty when it cannot be read
QString hexDiff(const QByteArray& actual, const QByteArray& expected);

// The control a table row names, or nullptr.
QWidget* control(const TForm1& form, const QString& name);
QString caption(const QWidget* widget);

// The window, shown, with the actions a user takes on it.
class Window {
  public:
    // Over the fake watch, unless given the system's.
    explicit Window(std::unique_ptr<FileWatch> systemWatch = nullptr,
                    teamfile::PerUserCopies& perUserCopies = teamfile::noPerUserCopies());

    FakeDialogs dialogs;
    rmtest::SystemFile realFile;
    rmtest::FaultyFile* file = nullptr;  // owned by the form
    FakeFileWatch* watch = nullptr;      // owned by the form; none over the system's
    TForm1 form;

    int opens() const { return file->calls(rmtest::FaultyFile::kOpen); }

    // Browse, the dialog answering `path`: as the file system holds it, or as text.
    void browse(const QByteArray& path);
    void browse(const QString& path);
    void cancelBrowse();
    // Picks list entry `index` with the arrow keys; an entry already shown is picked
    // again from the open list, which is what a click on it does.
    bool chooseTeam(int index);
    void save();
    // Replaces the box's text by typing, as a keyboard would.
    void type(QLineEdit* box, const QString& text);

    QLineEdit* box(int index) const;  // the editor's box `index`
    QList<QLineEdit*> nameBoxes() const;
    QList<QLineEdit*> counterBoxes() const;  // window order
    // Every box the load fills: nine names, six counters, the rank index.
    QStringList shown() const;
    QStringList teamList() const;
};

}  // namespace wt
