#include <QTest>

#include "Unit1.h"
#include "window_test.h"

namespace {

// No window may need a screen: set before QTEST_MAIN builds the application, also when
// the test is run by hand rather than through CTest.
[[maybe_unused]] const bool offscreen = [] {
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    return true;
}();

}  // namespace

int WindowTest::teamCount(const TForm1& form) {
    return form.editor_.teamCount();
}

const editor::Editor& WindowTest::decisions(const TForm1& form) {
    return form.editor_;
}

QMenu* WindowTest::windowMenu(const TForm1& form) {
    return form.windowMenu_;
}

QMenu* WindowTest::foundFilesMenu(TForm1& form) {
    return form.foundMenu_;
}

QString WindowTest::rankName(const TForm1& form, int rank) {
    return form.rankNames.at(static_cast<std::size_t>(rank));
}

QTEST_MAIN(WindowTest)
