// The window's tests. The class name is the one TForm1 names as its friend, so the
// tests can look at the team table behind the team list.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QList>
#include <QString>
#include <QUrl>

class QMenu;
class TForm1;
namespace editor {
class Editor;
}

class WindowTest : public QObject {
    Q_OBJECT

  public:
    static int teamCount(const TForm1& form);
    static QString rankName(const TForm1& form, int rank);
    static const editor::Editor& decisions(const TForm1& form);
    static QMenu* windowMenu(const TForm1& form);
    // The window menu's "Team Files Found".
    static QMenu* foundFilesMenu(TForm1& form);

    // A handler for file: URLs, in place of the desktop's.
    Q_INVOKABLE void openedUrl(const QUrl& url) { openedUrls_ << url; }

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
    void openDialogStartsAmongTheFoundPlaces();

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
    void questionBoxes_data();
    void questionBoxes();
    void timesShowTheirSeconds();
    void applicationTitle_data();
    void applicationTitle();

    // keys_test.cpp: keys the window answers itself
    void firstDownKeyLoadsFirstTeam();
    void enterPressesOnlyTheFocusedButton_data();
    void enterPressesOnlyTheFocusedButton();
    void windowMenuIsTwoKeysFromEveryControl();
    void teamKeysLeaveTheBoxesTheirOwn_data();
    void teamKeysLeaveTheBoxesTheirOwn();

    // desktop_test.cpp: screen readers, file drops, the command-line companion
    void accessibleNames_data();
    void accessibleNames();
    void formIsAWindowAndOpenListsAreNamed();
    void listsKeepTheirNamesWhenAnEntryIsShown();
    void droppedFileIsBrowsed_data();
    void droppedFileIsBrowsed();
    void pathOutsideUtf8IsKept_data();
    void pathOutsideUtf8IsKept();
    void otherDragsAreRefused();
    void companionSetMatchesWindowSave();
    void carriedTeamShowsTheSameInTheCompanion();
    void carryRefusalsLeaveEverythingAsItWas();

    // closing_test.cpp: closing the window with changes typed
    void closingAsksAboutTypedChanges();

    // per_user_copy_test.cpp: the per-user copy said after the question about typed changes
    void perUserCopyIsSaidAfterTheQuestion();

    // copies_test.cpp: the way to the Safety Copies dialog and a restore through it
    void rightClickOpensTheWindowMenuOnlyOnTheBackground_data();
    void rightClickOpensTheWindowMenuOnlyOnTheBackground();
    void windowMenuGivesTheDialogTheEditorsRows();
    void menuKeysOpenTheWindowMenu_data();
    void menuKeysOpenTheWindowMenu();
    void restoreFromTheWindow();

    // copies_dialog_test.cpp: the Safety Copies dialog itself
    void copiesDialogLook();
    void copiesDialogAnswers_data();
    void copiesDialogAnswers();
    void showInFolderGivesTheSelectedCopy();
    void copiesDialogFitsItsLongestLine_data();
    void copiesDialogFitsItsLongestLine();
    void showInFolderNamesTheCopy_data();
    void showInFolderNamesTheCopy();
    void showInFolderWithNothingToShowItSaysWhere();
    void showInFolderSaysSoOnlyWhereTheFolderCannotOpen();

    // carry_dialogs_test.cpp: the dialogs of carrying a team
    void exportAndImportDialogsOfferTheirFiles();
    void teamListDialogAnswers_data();
    void teamListDialogAnswers();

    // file_watch_test.cpp: the watch on the team file
    void fileChangesSettleIntoOneLook();
    void systemWatchSeesTheGameWrites();

    // found_files_test.cpp: which file is open, and the others found
    void pathBoxTellsTheFileFromTheOthersFound();
    void pathBoxShowsTheWholePathOnHover();
    void copyPathPutsTheWholePathOnTheClipboard();
    void foundFilesFollowSafetyCopiesInTheWindowMenu();

    // scenario_test.cpp: the scenarios every window runs: Browse, choose, edit, Save,
    // refusals, failing files and other writers
    void sharedScenarios_data();
    void sharedScenarios();

  private:
    QList<QUrl> openedUrls_;
};
