// What the editor's command line asks for: `rostermill [FILE]`, `--help`, `--version`.
// Read apart from Qt so that --help and --version answer without a display.
#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QString>

struct StartRequest {
    enum class Kind { Window, Help, Version, UsageError };
    Kind kind = Kind::Window;
    QByteArray file;  // Window: the team file to open, as the file system holds it, or empty
    QString error;    // UsageError: what is wrong, in one line
};

// `arguments` without the program name, each word's bytes as the system gave them (a file's
// name need not be UTF-8). Qt's own options (-platform X, -style=X, -reverse, ...) are
// passed over with their values, as Qt takes them; read before Qt starts, so that a command
// line the editor cannot use is refused without a display. A word after "--" is a file
// even when it starts with a dash.
StartRequest readCommandLine(const QByteArrayList& arguments);

QString helpText();
QString versionText();
