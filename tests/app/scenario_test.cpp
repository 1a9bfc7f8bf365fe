// The scenarios every window runs, driven through the Qt window's controls.
#include <QAction>
#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

#include "editor/team_carry.h"
#include "faces/face_scenarios.h"
#include "window_fixture.h"
#include "window_test.h"

namespace {

// Adapts the shared face scenarios to the Qt window. Each action presses keys or triggers actions
// on a wt::Window, and answers queued in its fake dialogs stand in for the player, so every answer
// must be pushed before the action that asks for it.
class QtDriver final : public faces::Driver {
  public:
    // The window is told where to find searched files before any scenario step. search_ is
    // constructed first because it is declared before w_.
    QtDriver() { w_.form.findFilesWith(&search_.places()); }

    void browse(const std::string& path) override { w_.browse(QByteArray::fromStdString(path)); }
    void cancelBrowse() override { w_.cancelBrowse(); }
    void chooseTeam(int entry) override { w_.chooseTeam(entry); }
    void pressBackspaceInTeamList() override {
        w_.form.cmbTeam->setFocus();
        QTest::keyClick(w_.form.cmbTeam, Qt::Key_Backspace);
    }
    void type(int box, const std::string& text) override {
        w_.type(lineEdit(box), QString::fromStdString(text));
    }
    void chooseRank(int position) override {
        QComboBox* list = w_.form.cmbDMRank;
        list->setFocus();
        // Steps one row at a time toward the target with Up or Down. The guard stops after count
        // plus one presses, so a position the list never reaches ends the loop instead of hanging.
        // From row 2 to row 5 it presses Down three times.
        for (int guard = 0; list->currentIndex() != position && guard <= list->count(); ++guard) {
            QTest::keyClick(list, list->currentIndex() < position ? Qt::Key_Down : Qt::Key_Up);
        }
    }
    void save() override { w_.save(); }
    // The handler the watch's settled change runs, as its timer runs it.
    void noticeFileChange() override { w_.form.teamFileChanged(); }
    // The window's menu entry, as the right-click menu's action runs it.
    void openSafetyCopies(std::optional<std::size_t> row) override {
        // The row becomes the answer the copy dialog will pick; no row queues an empty answer.
        w_.dialogs.copyAnswers.push_back(row ? std::optional<qsizetype>(qsizetype(*row))
                                             : std::nullopt);
        w_.form.safetyCopiesClick();
        // An answer the editor did not ask for (no dialog shown) is not left for the next.
        w_.dialogs.copyAnswers.clear();
    }
    void putOnClipboard(const std::string& text) override {
        QGuiApplication::clipboard()->setText(QString::fromStdString(text));
    }
    // The keys, typed where a player types: in a name box, which keeps Ctrl+C and Ctrl+V
    // (one that took Ctrl+Shift+V would show the clipboard's text, not the team's).
    void copyTeam() override { teamKey(Qt::Key_C); }
    void pasteTeam() override { teamKey(Qt::Key_V); }
    void exportTeam(const std::optional<std::string>& path) override {
        // Cleared first, so an answer from an earlier export is never reused; an absent path
        // leaves it empty.
        w_.dialogs.exportAnswer.reset();
        if (path) w_.dialogs.exportAnswer = QByteArray::fromStdString(*path);
        // The entry is looked up by its caption in the window menu, not by its position there.
        menuEntry(editor::kCarryEntries[2].caption)->trigger();
    }
    void importTeam(const std::optional<std::string>& path,
                    std::optional<std::size_t> entry) override {
        w_.dialogs.importAnswer.reset();
        if (path) w_.dialogs.importAnswer = QByteArray::fromStdString(*path);
        w_.dialogs.importedTeamChoice.reset();
        if (entry) w_.dialogs.importedTeamChoice = static_cast<qsizetype>(*entry);
        menuEntry(editor::kCarryEntries[3].caption)->trigger();
}

    // Hands the finished search result to the held search that the window was given in the
    // constructor.
    void searchEnds(const teamfile::TeamFilesFound& found) override { search_.end(found); }
    // The window menu's submenu as it opens.
    std::vector<std::string> foundFilesMenu() override {
        std::vector<std::string> shown;
        for (const QAction* action : foundActions()) {
            QString caption = action->text();
            // Menu captions double an ampersand so it is not read as a shortcut marker; undoing
            // that gives the name as written, so A&&B reads back as A&B.
            caption.replace(QStringLiteral("&&"), QStringLiteral("&"));
            shown.push_back(caption.toStdString() + (action->isEnabled() ? "" : " (disabled)"));
        }
        return shown;
    }
    // As a click on the entry runs it: a disabled one does nothing.
    void chooseFoundFile(int entry) override {
        const QList<QAction*> actions = foundActions();
        // An entry at or past the list's size is skipped as well.
        if (entry < actions.size() && actions[entry]->isEnabled()) actions[entry]->trigger();
    }
    void answerNextQuestion(editor::Answer answer) override {
        // Maps the editor's three answers onto the buttons the fake dialogs return; anything other
        // than Yes or No becomes Cancel.
        w_.dialogs.questionAnswers.push_back(answer == editor::Answer::Yes  ? QMessageBox::Yes
                                             : answer == editor::Answer::No ? QMessageBox::No
                                                                            : QMessageBox::Cancel);
    }

    std::vector<std::string> teamList() const override { return strings(w_.teamList()); }
    int teamSelection() const override { return w_.form.cmbTeam->currentIndex(); }
    std::string boxText(int box) const override { return lineEdit(box)->text().toStdString(); }
    int rank() const override { return w_.form.cmbDMRank->currentIndex(); }
    std::optional<std::string> rankText() const override {
        return w_.form.cmbDMRank->currentText().toStdString();
    }
    std::string path() const override {
        // The full path is read from the accessible description, since the box's visible text may
        // be shortened.
        return w_.form.editFile->accessibleDescription().toStdString();
    }
    // The Safety Copies dialog is reported by copyDialogs, as the other faces report it.
    std::vector<std::string> messages() const override {
        std::vector<std::string> out;
        for (const QString& s : w_.dialogs.shown) {
            // Drops the safety-copies entries by their prefix so they are not counted twice.
            if (!s.startsWith(QStringLiteral("safety copies: "))) out.push_back(s.toStdString());
        }
        return out;
    }
    int fileDialogs() const override { return w_.dialogs.chooseCalls; }
    std::vector<std::vector<editor::CopyRow>> copyDialogs() const override {
        std::vector<std::vector<editor::CopyRow>> out;
        for (const auto& shown : w_.dialogs.copyDialogs) out.push_back(shown.copies);
        return out;
    }
    std::string clipboard() const override {
        return QGuiApplication::clipboard()->text().toStdString();
    }
    // Names, as the editor offers them: the dialog is given them in the team file's folder.
    std::vector<std::string> exportOffers() const override {
        std::vector<std::string> out;
        for (const QByteArray& path : w_.dialogs.exportOffers) {
            // Keeps only the part after the last slash; with no slash, lastIndexOf gives -1 and
            // the whole path is kept.
            out.push_back(path.mid(path.lastIndexOf('/') + 1).toStdString());
        }
        return out;
    }
    std::vector<std::vector<std::string>> importLists() const override {
        std::vector<std::vector<std::string>> out;
        for (const QStringList& list : w_.dialogs.importLists) out.push_back(strings(list));
        return out;
    }
    rmtest::FaultyFile& fileAccess() override { return *w_.file; }
    const editor::Editor& decisions() const override { return WindowTest::decisions(w_.form); }

  private:
    QList<QAction*> foundActions() {
        QMenu* menu = WindowTest::foundFilesMenu(w_.form);
        // Emitting aboutToShow lets the window fill the submenu as it would on opening, so the
        // returned actions are current.
        emit menu->aboutToShow();
        return menu->actions();
    }
    QLineEdit* lineEdit(int box) const { return w_.box(box); }
    void teamKey(Qt::Key key) {
        QLineEdit* box = lineEdit(1);
        box->setFocus();
        QTest::keyClick(box, key, Qt::ControlModifier | Qt::ShiftModifier);
    }
    QAction* menuEntry(std::string_view caption) const {
        for (QAction* action : WindowTest::windowMenu(w_.form)->actions()) {
            // Compares against the Latin-1 caption with its length given, since a string_view need
            // not end in a null.
            if (action->text() == QString::fromLatin1(caption.data(), qsizetype(caption.size()))) {
                return action;
            }
        }
        // qFatal ends the run, so an entry missing from the menu stops the test at once instead of
        // a null action being triggered.
        qFatal("no menu entry %s", std::string(caption).c_str());
    }
    static std::vector<std::string> strings(const QStringList& list) {
        std::vector<std::string> out;
        for (const QString& s : list) out.push_back(s.toStdString());
        return out;
    }

    faces::HeldSearch search_;  // outlives the window that looks at it
    wt::Window w_;
};

}  // namespace

// One data row per shared scenario, named after it and carrying only its index.
void WindowTest::sharedScenarios_data() {
    QTest::addColumn<int>("index");
    const auto& all = faces::scenarios();
    for (std::size_t i = 0; i < all.size(); ++i) {
        QTest::newRow(all[i].name.c_str()) << static_cast<int>(i);
    }
}

void WindowTest::sharedScenarios() {
    QFETCH(int, index);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The start callback makes a fresh driver, and so a fresh window, each time the runner calls
    // it.
    const faces::Start start = [] { return std::make_unique<QtDriver>(); };
    const auto problems = faces::run(faces::scenarios()[static_cast<std::size_t>(index)], start,
                                     dir.path().toStdString());
    std::string report;
    // Problems are joined one per indented line, so a failure lists them all in its message.
    for (const auto& p : problems) report += "\n  " + p;
    QVERIFY2(problems.empty(), report.c_str());
}
