// Start-up: the command line, the application object, the one window, the event loop.
#include <QApplication>
#include <QIcon>
#include <cstdio>

#include <memory>

#include "Unit1.h"
#include "application_title.h"
#include "command_line.h"
#include "dialogs.h"
#include "teamfile/posix/posix_file.h"

namespace {

constexpr int kUsageError = 64;

void print(std::FILE* stream, const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stream);
}

}  // namespace

int main(int argc, char* argv[]) {
    teamfile::PosixFile::prepareProcess();
    // --help and --version answer before Qt starts, so they need no display.
    QStringList words;
    for (int i = 1; i < argc; ++i) words.append(QString::fromLocal8Bit(argv[i]));
    const StartRequest early = readCommandLine(words);
    if (early.kind == StartRequest::Kind::Help) {
        print(stdout, helpText());
        return 0;
    }
    if (early.kind == StartRequest::Kind::Version) {
        print(stdout, versionText());
        return 0;
    }

    QApplication app(argc, argv);  // takes Qt's own options out of the arguments
    const StartRequest request = readCommandLine(QApplication::arguments().mid(1));
    if (request.kind == StartRequest::Kind::UsageError) {
        print(stderr, "rostermill: " + request.error + "; try 'rostermill --help'\n");
        return kUsageError;
    }
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/rostermill/icon32.png")));
    QtDialogs dialogs(applicationTitleFromPath(QApplication::applicationFilePath()));

    TForm1 window(dialogs, std::make_unique<teamfile::PosixFile>());
    Form1 = &window;
    window.show();
    if (!request.file.isEmpty()) window.openFile(request.file);
    return app.exec();
}
