// Start-up: the command line, the application object, the one window, the event loop.
#include <QApplication>
#include <QIcon>
#include <QPixmap>
#include <clocale>
#include <cstdio>

#include <memory>

#include "Unit1.h"
#include "command_line.h"
#include "editor/team_file_places.h"
#include "embedded_images.h"
#include "qt_application_title.h"
#include "qt_dialogs.h"
#include "teamfile/posix/posix_file.h"
#include "teamfile/posix/posix_guards.h"
#include "warm_up.h"

namespace {

constexpr int kUsageError = 64;

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

}  // namespace

int main(int argc, char* argv[]) {
    teamfile::PosixFile::prepareProcess();
    // The command line is read before Qt starts: --help, --version and a usage error
    // need no display, and a wrong word never ends in the toolkit's own abort.
    QByteArrayList words;
    for (int i = 1; i < argc; ++i) words.append(argv[i]);
    const StartRequest request = readCommandLine(words);
    switch (request.kind) {
        case StartRequest::Kind::Help:
            print(stdout, helpText());
            return 0;
        case StartRequest::Kind::Version:
            print(stdout, versionText());
            return 0;
        case StartRequest::Kind::UsageError:
            print(stderr, "rostermill: " + request.error + "; try 'rostermill --help'\n");
            return kUsageError;
        case StartRequest::Kind::Window:
            break;
    }

    // The locale the application object sets, set first for the font configuration.
    std::setlocale(LC_ALL, "");
    WarmUp fonts(readFontConfiguration);
    QApplication app(argc, argv);
    fonts.wait();
    const WarmUp bus(platformConnectsSessionBus() ? connectSessionBus : nullptr);
    const WarmUp images(loadImageFormats);
    QApplication::setWindowIcon(QIcon(QPixmap::fromImage(imageOf(kWindowIcon))));
    // The open dialog's places are searched while the window starts and is used.
    editor::TeamFilePlaces places(editor::teamFilesOfThisUser);
    QtDialogs dialogs(applicationTitleFromPath(QApplication::applicationFilePath()), &places);

    TForm1 window(dialogs, std::make_unique<teamfile::PosixFile>(),
                  std::make_unique<teamfile::PosixGuards>(), std::make_unique<SystemFileWatch>());
    window.findFilesWith(&places);
    Form1 = &window;
    window.show();
    if (!request.file.isEmpty()) window.openFile(request.file);
    return app.exec();
}
