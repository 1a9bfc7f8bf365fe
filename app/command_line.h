// What the editor's command line asks for: `rostermill [FILE]`, `--help`, `--version`.
// Read apart from Qt so that --help and --version answer without a display.
#pragma once

#include <QString>
#include <QStringList>

struct StartRequest {
    enum class Kind { Window, Help, Version, UsageError };
    Kind kind = Kind::Window;
    QString file;   // Window: the team file to open, or empty
    QString error;  // UsageError: what is wrong, in one line
};

// `arguments` without the program name. Qt's own options (-platform X, -style=X, -reverse,
// ...) are passed over with their values, as Qt takes them; read before Qt starts, so that
// a command line the editor cannot use is refused without a display. A word after "--" is
// a file even when it starts with a dash.
StartRequest readCommandLine(const QStringList& arguments);

QString helpText();
QString versionText();
