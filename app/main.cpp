// Start-up: the application object, the one window, the event loop.
#include <QApplication>
#include <QIcon>

#include <memory>

#include "Unit1.h"
#include "application_title.h"
#include "dialogs.h"
#include "teamfile/posix/posix_file.h"

int main(int argc, char* argv[]) {
    teamfile::PosixFile::prepareProcess();
    QApplication app(argc, argv);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/rostermill/icon32.png")));
    QtDialogs dialogs(applicationTitleFromPath(QApplication::applicationFilePath()));

    TForm1 window(dialogs, std::make_unique<teamfile::PosixFile>());
    Form1 = &window;
    window.show();
    return app.exec();
}
