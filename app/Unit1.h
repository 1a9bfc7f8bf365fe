// The editor's one window: every control, the team table of the last scan, and the
// four handlers that are the whole of the program's behaviour.
#pragma once

#include <QWidget>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "dialogs.h"
#include "open_file_dialog.h"
#include "teamfile/file_access.h"
#include "teamfile/load.h"
#include "teamfile/safety_copy.h"
#include "teamfile/scan.h"

class QComboBox;
class QDragEnterEvent;
class QDropEvent;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TForm1 : public QWidget, private teamfile::ScanReceiver, private teamfile::TeamDisplay {
    Q_OBJECT

  public:
    explicit TForm1(Dialogs& dialogs, std::unique_ptr<teamfile::FileAccess> file = nullptr,
                    QWidget* parent = nullptr);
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

    void FormCreate();
    // Opens a team file as if it had been chosen with Browse: for the command line, a
    // file manager's "Open with" and a file dropped onto the window.
    void openFile(const QString& path);
    void Button1Click();
    void cmbTeamChange();
    void Button2Click();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    // A team file dropped from a file manager does what Browse does with it chosen.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

  private:
    void buildControls();
    void nameForAccessibility();
    void scanFile(const QString& path);
    // True when the event was a file drag or drop and has been dealt with.
    bool handleFileDrag(QEvent* event);
    // Runs a handler's work; any failure ends it there and goes to the error box,
    // never into the event loop.
    void runHandler(const std::function<void()>& work);
    std::string teamFilePath() const;
    QLineEdit* nameBox(int field) const;
    QLineEdit* counterBox(teamfile::Counter counter) const;

    // ScanReceiver
    void scanStarted() override;
    void markerFound(std::int32_t teamPosition) override;
    void teamListed(const std::string& nameField) override;
    // TeamDisplay
    void showName(int field, const std::string& name) override;
    void showCounter(teamfile::Counter counter, std::int32_t value) override;
    void showRank(int position) override;

    Dialogs& dialogs_;
    std::unique_ptr<teamfile::FileAccess> file_;
    QString scanPath_;  // the path being scanned, shown once its open has succeeded
    teamfile::SafetyCopies safetyCopies_;  // files this run has copied before writing

    // The team table of the last scan, indexed from 1 (slot 0 is never used).
    std::array<std::string, teamfile::kTeamTableSize + 1> teamNames{};
    std::array<std::int32_t, teamfile::kTeamTableSize + 1> teamPos{};
    std::int32_t teamCount = 0;
    std::array<QString, teamfile::kRankCount + 1> rankNames{};

    friend class WindowTest;
};

extern TForm1* Form1;
