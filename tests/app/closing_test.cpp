// Closing the window: the toolkit's close event goes to the editor, which asks about typed
// changes before they would be lost.
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTest>

#include "window_fixture.h"
#include "window_test.h"

// Closing with typed changes asks first: No closes and leaves the file as it was, Yes
// saves and closes, Cancel keeps the window and what was typed. Without changes, nothing
// is asked.
void WindowTest::closingAsksAboutTypedChanges() {
    struct Case {
        const char* name;
        bool typed;
        QMessageBox::StandardButton answer;
        bool closes;
        bool saves;
    };
    const Case cases[] = {
        {"nothing typed", false, QMessageBox::NoButton, true, false},
        {"No", true, QMessageBox::No, true, false},
        {"Yes", true, QMessageBox::Yes, true, true},
        {"Cancel", true, QMessageBox::Cancel, false, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const wt::TeamFile file = wt::buildTeamFile({wt::sampleTeam(1), wt::sampleTeam(2)});
        const QString path = dir.filePath(QStringLiteral("WG.WWP"));
        wt::writeFile(path, file.bytes);
        wt::Window window;
        window.browse(path);
        QVERIFY(window.chooseTeam(0));
        QStringList shown;
        if (c.typed) {
            window.type(window.form.editTeam, QStringLiteral("Saved at close"));
            window.dialogs.questionAnswers.push_back(c.answer);
            shown << QStringLiteral("question: Save the changes to Team 1?");
        }
        if (c.saves) shown << QStringLiteral("information: Team saved!");

        QCOMPARE(window.form.close(), c.closes);
        QVERIFY2(window.dialogs.shown == shown, c.name);
        QVERIFY2(window.form.isVisible() != c.closes, c.name);
        QByteArray expected = file.bytes;
        if (c.saves) wt::putName(expected, file.positions[0], 0, "Saved at close");
        QVERIFY2(wt::readFile(path) == expected, c.name);
        if (!c.closes) {
            QCOMPARE(window.form.editTeam->text(), QStringLiteral("Saved at close"));
        }
    }
}
