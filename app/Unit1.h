// The editor's one window: every control and the four handlers, which hand each event to
// the toolkit-free editor that decides it; the window shows what the editor tells it
// through its face (qt_face.h). The controls are made from the table by table_widgets.h.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "editor/controls.h"
#include "editor/editor.h"
#include "editor/team_carry.h"
#include "open_file_dialog.h"
#include "qt_dialogs.h"
#include "qt_face.h"
#include "qt_file_watch.h"
#include "table_widgets.h"
#include "teamfile/access/file_access.h"
#include "teamfile/access/file_guards.h"
#include "teamfile/format/layout.h"

class QCloseEvent;
class QComboBox;
class QContextMenuEvent;
class QDragEnterEvent;
class QDropEvent;
class QGroupBox;
class QKeyEvent;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QTimer;

class TForm1 : public QWidget {
    Q_OBJECT

  public:
    // `watch` tells of changes at the team file open (SystemFileWatch in the program);
    // `perUserCopies` outlives the window.
    TForm1(Dialogs& dialogs, std::unique_ptr<teamfile::FileAccess> file,
           std::unique_ptr<teamfile::FileGuards> guards, std::unique_ptr<FileWatch> watch,
           QWidget* parent = nullptr,
           teamfile::PerUserCopies& perUserCopies = teamfile::noPerUserCopies());
    ~TForm1() override;

    // Component fields, in declaration order.
    QLabel* Image1;
    QLabel* Label1;
    QLineEdit* editFile;
    QPushButton* Button1;
    QLabel* Label2;
    QComboBox* cmbTeam;
    OpenFileDialog openMain;
    QGroupBox* GroupBox1;
    QLabel* Label3;
    QLineEdit* editTeam;
    QLineEdit* editPlayer1;
    QLineEdit* editPlayer2;
    QLineEdit* editPlayer3;
    QLineEdit* editPlayer4;
    QLineEdit* editPlayer5;
    QLineEdit* editPlayer6;
    QLineEdit* editPlayer7;
    QLineEdit* editPlayer8;
    QLabel* Label12;
    QLabel* Label13;
    QLabel* Label14;
    QGroupBox* GroupBox2;
    QGroupBox* GroupBox3;
    QLabel* Label15;
    QLabel* Label17;
    QLineEdit* editMPlay;
    QLineEdit* editMKill;
    QPushButton* Button2;
    QLabel* Label18;
    QLabel* Label19;
    QLineEdit* editDMWon;
    QLineEdit* editDMLost;
    QLabel* Label20;
    QLineEdit* editDMKill;
    QLabel* Label21;
    QLineEdit* editDMDie;
    QLabel* Label22;
    QComboBox* cmbDMRank;
    QLabel* Label4;
    QLabel* Label5;
    QLabel* Label6;
    QLabel* Label7;
    QLabel* Label8;
    QLabel* Label9;
    QLabel* Label10;
    QLabel* Label11;

    // The control the table's row `id` made.
    QWidget* control(editor::Control id) const { return controls_[editor::indexOf(id)]; }

    void FormCreate();
    // Opens a team file as if it had been chosen with Browse: for the command line, a
    // file manager's "Open with" and a file dropped onto the window.
    void openFile(const QByteArray& path);  // the path as the file system holds it
    void Button1Click();
    void cmbTeamChange();
    void Button2Click();
    // The window menu's "Safety Copies...".
    void safetyCopiesClick();
    // The window menu's Copy Team, Paste Team, Export Team... and Import Team..., the first
    // two also from their keys.
    void carryClick(editor::CarryCommand command);
    // The team files `places` finds (it outlives the window), for the window menu's "Team
    // Files Found" and the path box.
    void findFilesWith(editor::TeamFilePlaces* places);
    // The path box's menu's "Copy Path": the whole path to the clipboard.
    void copyPathClick();
    // The team file open, or its folder, changed and has been still since for
    // editor::kFileChangeSettles: the editor looks at what it holds now.
    void teamFileChanged();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Typed changes are asked about first; the window stays open on Cancel or a save that
    // did not succeed.
    void closeEvent(QCloseEvent* event) override;
    // A team file dropped from a file manager does what Browse does with it chosen.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    // A right-click on the window's background, labels and group boxes included, opens
    // the window's menu; the controls a user works with get none of ours.
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void buildControls();
    void bindMembers();
    void addCarryEntries();
    // True when the event was a file drag or drop and has been dealt with.
    bool handleFileDrag(QEvent* event);
    // Shift+F10 on any control, or the Menu key on a button or a list, which have no menu
    // of their own, opens the window's menu at it; true when it did.
    bool openMenuFromKeyboard(QWidget* control, const QKeyEvent& key);

    std::unique_ptr<teamfile::FileAccess> file_;
    std::unique_ptr<teamfile::FileGuards> guards_;
    std::unique_ptr<FileWatch> watch_;
    // Started again by every change the watch reports: a burst of them is one change.
    QTimer* changeSettles_ = nullptr;
    // What the editor asks of the window, done on its controls.
    QtFace face_;
    // What the handlers decide, with the team table of the last scan.
    editor::Editor editor_;
    std::array<QString, teamfile::kRankCount + 1> rankNames{};
    // Every control the table lists, by its row.
    TableWidgets controls_{};
    // The window's own menu: "Safety Copies...", then the ways to carry a team.
    QMenu* windowMenu_ = nullptr;
    // Its submenu of the team files found, made anew each time it opens.
    QMenu* foundMenu_ = nullptr;
    void fillFoundMenu();
    // The path box's own menu: "Copy Path". The box is disabled, so its right-click comes
    // to the window.
    QMenu* pathMenu_ = nullptr;
    // Until the search has ended, looks now and then whether it has, to fit the path box
    // to what it found.
    QTimer* searchEnds_ = nullptr;
    void lookAtSearch();
    editor::TeamFilePlaces* places_ = nullptr;

    friend class WindowTest;
};

extern TForm1* Form1;
