#include "command_line.h"

#include <optional>

#include "rostermill_version.h"

namespace {

// The options QGuiApplication, QApplication and the X11 platform take out of a command
// line, with one dash or two; those in the first list take a value, as the next word or
// after "=".
const QStringList kToolkitOptionsWithValue = {
    "platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle", "session", "style", "stylesheet", "display", "geometry",
    "title", "name", "qmljsdebugger"};
const QStringList kToolkitFlags = {"reverse", "widgetcount", "testability", "nograb", "dograb",
                                   "sync"};

// The option's name without its dashes and any "=value", when `word` is one of Qt's.
std::optional<QString> toolkitOption(const QString& word) {
    if (!word.startsWith(QLatin1Char('-')) || word == QLatin1String("--")) return std::nullopt;
    QString name = word.mid(word.startsWith(QLatin1String("--")) ? 2 : 1);
    name = name.left(name.indexOf(QLatin1Char('=')));
    if (kToolkitOptionsWithValue.contains(name) || kToolkitFlags.contains(name)) return name;
    return std::nullopt;
}

}  // namespace

StartRequest readCommandLine(const QStringList& arguments) {
    StartRequest request;
    bool optionsEnded = false;
    bool valueFollows = false;
    QStringList files;
    for (const QString& word : arguments) {
        if (valueFollows) {
            valueFollows = false;
            continue;
        }
        if (!optionsEnded) {
            if (const auto option = toolkitOption(word)) {
                valueFollows = kToolkitOptionsWithValue.contains(*option) &&
                               !word.contains(QLatin1Char('='));
                continue;
            }
        }
        if (!optionsEnded && word == QLatin1String("--")) {
            optionsEnded = true;
        } else if (!optionsEnded &&
                   (word == QLatin1String("--help") || word == QLatin1String("-h"))) {
            return {StartRequest::Kind::Help, {}, {}};
        } else if (!optionsEnded && word == QLatin1String("--version")) {
            return {StartRequest::Kind::Version, {}, {}};
        } else if (!optionsEnded && word.size() > 1 && word.startsWith(QLatin1Char('-'))) {
            request = {StartRequest::Kind::UsageError, {}, "unknown option " + word};
        } else {
            files.append(word);
        }
    }
    if (request.kind == StartRequest::Kind::UsageError) return request;
    if (files.size() > 1) return {StartRequest::Kind::UsageError, {}, "one team file at most"};
    if (!files.isEmpty()) request.file = files.constFirst();
    return request;
}

QString helpText() {
    return QStringLiteral(
        "usage: rostermill [FILE]\n"
        "       rostermill --help | --version\n"
        "\n"
        "Opens the window of the team-file editor; given FILE, with FILE opened as if it\n"
        "had been chosen with Browse.... Qt's own options (-platform, -style, ...) are\n"
        "taken as well. rostermill-cli works on the same files without a window.\n");
}

QString versionText() {
    return QStringLiteral("rostermill " ROSTERMILL_VERSION "\n");
}
