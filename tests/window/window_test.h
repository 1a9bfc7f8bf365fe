// The window's tests. The class name is the one TForm1 names as its friend, so the
// tests can look at the team table behind the team list.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QString>

class TForm1;

class WindowTest : public QObject {
    Q_OBJECT

  public:
    static int teamCount(const TForm1& form);
    static qint32 teamPosition(const TForm1& form, int team);
    static QByteArray teamName(const TForm1& form, int team);
    static QString rankName(const TForm1& form, int rank);

  private slots:
    // layout_test.cpp: the window as it comes up
    void controlPlacement_data();
    void controlPlacement();
    void labelFonts();
    void warningAndContactText();
    void picture();
    void windowFrame();
    void siblingsDoNotOverlap_data();
    void siblingsDoNotOverlap();
    void tabCycle();
    void startState();

    // start_test.cpp: the command line, the screen, the lists' open lists, one look
    void commandLine_data();
    void commandLine();
    void fileFromCommandLineIsBrowsed();
    void windowFitsTheScreen();
    void listsOpenWithEightRowsAndWholeEntries_data();
    void listsOpenWithEightRowsAndWholeEntries();
    void dialogsUseTheWindowFont();
    void disabledPathIsReadable();
    void longPathShowsTheFileName();

    // input_test.cpp: what the boxes let a user type
    void typingStopsAtMaxLength_data();
    void typingStopsAtMaxLength();
    void counterBoxesTakeAnyText_data();
    void counterBoxesTakeAnyText();
    void nameCharacters_data();
    void nameCharacters();

    // message_test.cpp: the message boxes and their caption
    void messageBoxes_data();
    void messageBoxes();
    void applicationTitle_data();
    void applicationTitle();

    // team_test.cpp: Browse, choose, edit, Save on good files
    void browseListsTeams();
    void firstDownKeyLoadsFirstTeam();
    void loadShowsTeam_data();
    void loadShowsTeam();
    void saveWritesOnlyTheChangedField_data();
    void saveWritesOnlyTheChangedField();
    void saveWithoutEditsKeepsFile_data();
    void saveWithoutEditsKeepsFile();
    void safetyCopyTakenOncePerRun();
    void secondBrowseReplacesList();
    void tableHoldsAtMost250Teams();

    // failure_test.cpp: refusals, failing files and keys that must do nothing
    void saveRefusals_data();
    void saveRefusals();
    void saveFileFailures_data();
    void saveFileFailures();
    void saveStopsAtWriteFailure_data();
    void saveStopsAtWriteFailure();
    void browseFailureKeepsLastScan_data();
    void browseFailureKeepsLastScan();
    void browseCancelledChangesNothing();
    void loadStopsAtEndOfFile_data();
    void loadStopsAtEndOfFile();
    void loadOfDeletedFile();
    void backspaceReloadsTeam();
    void backspaceWithoutTeamDoesNothing_data();
    void backspaceWithoutTeamDoesNothing();
    void enterPressesOnlyTheFocusedButton_data();
    void enterPressesOnlyTheFocusedButton();

    // sharing_test.cpp: other writers of the same file
    void changesByOtherWritersStay_data();
    void changesByOtherWritersStay();
    void halfLoadedTeamIsNotSaved();
    void loadRefusesFileChangedSinceScan();

    // desktop_test.cpp: screen readers, file drops, the command-line companion
    void accessibleNames_data();
    void accessibleNames();
    void listsKeepTheirNamesWhenAnEntryIsShown();
    void droppedFileIsBrowsed_data();
    void droppedFileIsBrowsed();
    void pathOutsideUtf8IsKept_data();
    void pathOutsideUtf8IsKept();
    void otherDragsAreRefused();
    void companionSetMatchesWindowSave();

    // scenario_test.cpp: the scenarios every window runs
    void sharedScenarios_data();
    void sharedScenarios();
};
