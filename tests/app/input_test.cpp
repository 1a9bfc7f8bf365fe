/*
 * Checks what the window's text boxes let through, typed or inserted: name boxes stop at 15
 * characters and counter boxes at 8, counter boxes take any characters, and name boxes take only
 * characters whose row names a byte. Each test builds a fresh wt::Window and finds its QLineEdit
 * by object name through wt::control, so the data rows list object names. Each _data function
 * fills the columns that QFETCH then reads back by the same names.
 */
#include <QLineEdit>
#include <QTest>

#include "window_fixture.h"
#include "window_test.h"

void WindowTest::typingStopsAtMaxLength_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<int>("limit");

    // A name field holds 15 bytes, a counter box 8 characters.
    for (const char* name : {"editTeam", "editPlayer1", "editPlayer2", "editPlayer3", "editPlayer4",
                             "editPlayer5", "editPlayer6", "editPlayer7", "editPlayer8"}) {
        QTest::newRow(name) << QString::fromLatin1(name) << 15;
    }
    for (const char* name :
         {"editMPlay", "editMKill", "editDMWon", "editDMLost", "editDMKill", "editDMDie"}) {
        QTest::newRow(name) << QString::fromLatin1(name) << 8;
    }
}

void WindowTest::typingStopsAtMaxLength() {
    QFETCH(QString, box);
    QFETCH(int, limit);

    wt::Window window;
    auto* edit = qobject_cast<QLineEdit*>(wt::control(window.form, box));
    QVERIFY(edit);
    QCOMPARE(edit->maxLength(), limit);

    // The typed text is one character past the limit. For 15 it is "1234567890ABCDEF", of which
    // "1234567890ABCDE" must stay; for 8 it is "123456789", of which "12345678" must stay. The
    // 20-character source covers any limit up to 19.
    const QString typed = QStringLiteral("1234567890ABCDEFGHIJ").left(limit + 1);
    window.type(edit, typed);
    QCOMPARE(edit->text(), typed.left(limit));
    // Typing on at the end changes nothing either.
    QTest::keyClick(edit, Qt::Key_End);
    QTest::keyClicks(edit, QStringLiteral("xyz"));
    QCOMPARE(edit->text(), typed.left(limit));
}

void WindowTest::counterBoxesTakeAnyText_data() {
    QTest::addColumn<QString>("box");
    for (const char* name :
         {"editMPlay", "editMKill", "editDMWon", "editDMLost", "editDMKill", "editDMDie"}) {
        QTest::newRow(name) << QString::fromLatin1(name);
    }
}

void WindowTest::counterBoxesTakeAnyText() {
    QFETCH(QString, box);

    // A counter is only checked when saving, so letters and signs can be typed.
    wt::Window window;
    auto* edit = qobject_cast<QLineEdit*>(wt::control(window.form, box));
    QVERIFY(edit);
    // The text mixes a sign, letters, '$', a space and a digit, and it is exactly 8 characters
    // long, the counter boxes' limit. Nothing is cut, so any refused character shows as a changed
    // text.
    const QString typed = QStringLiteral("-x$Ab+ 9");
    window.type(edit, typed);
    QCOMPARE(edit->text(), typed);
}

void WindowTest::nameCharacters_data() {
    QTest::addColumn<QString>("character");
    QTest::addColumn<bool>("accepted");

    // Each row's label names the byte the character maps to, or "no byte", and accepted is true
    // exactly for the rows that name a byte. The euro sign, Y diaeresis and en dash lie outside
    // Latin-1 yet still have a byte.
    QTest::newRow("e acute (byte E9)") << QStringLiteral("\u00E9") << true;
    QTest::newRow("euro sign (byte 80)") << QStringLiteral("\u20AC") << true;
    QTest::newRow("Y diaeresis (byte 9F)") << QStringLiteral("\u0178") << true;
    QTest::newRow("y diaeresis (byte FF)") << QStringLiteral("\u00FF") << true;
    QTest::newRow("CJK ideograph (no byte)") << QStringLiteral("\u4E2D") << false;
    QTest::newRow("Cyrillic letter (no byte)") << QStringLiteral("\u0416") << false;
    QTest::newRow("en dash (byte 96)") << QStringLiteral("\u2013") << true;
    QTest::newRow("left arrow (no byte)") << QStringLiteral("\u2190") << false;
}

void WindowTest::nameCharacters() {
    QFETCH(QString, character);
    QFETCH(bool, accepted);

    wt::Window window;
    const QString before = QStringLiteral("ab");
    // With "ab" in front, an accepted character such as é leaves "abé", while a refused one leaves
    // "ab".
    const QString after = accepted ? before + character : before;

    // Typed from the keyboard.
    window.type(window.form.editPlayer3, before + character);
    QCOMPARE(window.form.editPlayer3->text(), after);

    // Inserted as a paste would, alone and inside other text: one character without a
    // byte refuses the whole insertion.
    window.type(window.form.editTeam, before);
    // insert bypasses the keyboard, so the same rule is tested on text arriving as a paste would.
    window.form.editTeam->insert(character);
    QCOMPARE(window.form.editTeam->text(), after);
    window.type(window.form.editTeam, before);
    // For the CJK row, "x" and "y" have bytes of their own, yet the whole three-character
    // insertion is refused, leaving "ab" and not "abxy".
    window.form.editTeam->insert(QStringLiteral("x") + character + QStringLiteral("y"));
    QCOMPARE(window.form.editTeam->text(),
             accepted ? before + QStringLiteral("x") + character + QStringLiteral("y") : before);
}
