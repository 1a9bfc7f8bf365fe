/*
 * Sorts the editor's command-line words into a start request before Qt runs. Qt's own options are
 * passed over along with their values. --help and --version end the reading at once. Any other
 * dashed word is an unknown option, and the remaining words are files, of which at most one is
 * allowed. readCommandLine walks the words once, using toolkitOption to recognise Qt's options.
 * helpText and versionText give the texts for the two informational requests.
 */
#include "command_line.h"

#include <optional>

#include "rostermill_version.h"

namespace {

// The options QGuiApplication, QApplication and the X11 platform take out of a command
// line, with one dash or two; those in the first list take a value, as the next word or
// after "=".
const QByteArrayList kToolkitOptionsWithValue = {
    "platform",    "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "session",       "style",  "stylesheet",
    "display",     "geometry",           "title",         "name",   "qmljsdebugger"};
const QByteArrayList kToolkitFlags = {"reverse", "widgetcount", "testability",
                                      "nograb",  "dograb",      "sync"};

// The option's name without its dashes and any "=value", when `word` is one of Qt's.
std::optional<QByteArray> toolkitOption(const QByteArray& word) {
    if (!word.startsWith('-') || word == "--") return std::nullopt;
    // Both "-style" and "--style=X" come down to the name "style".
    QByteArray name = word.mid(word.startsWith("--") ? 2 : 1);
    if (const qsizetype value = name.indexOf('='); value >= 0) name.truncate(value);
    if (kToolkitOptionsWithValue.contains(name) || kToolkitFlags.contains(name)) return name;
    return std::nullopt;
}

}  // namespace

StartRequest readCommandLine(const QByteArrayList& arguments) {
    StartRequest request;
    bool optionsEnded = false;
    bool valueFollows = false;
    QByteArrayList files;
    for (const QByteArray& word : arguments) {
        if (valueFollows) {
            valueFollows = false;
            continue;
        }
        if (!optionsEnded) {
            if (const auto option = toolkitOption(word)) {
                // Only a value-taking option written without "=" consumes the next word: "-style
                // fusion" skips "fusion", while "-style=fusion" skips nothing.
                valueFollows = kToolkitOptionsWithValue.contains(*option) && !word.contains('=');
                continue;
            }
        }
        if (!optionsEnded && word == "--") {
            optionsEnded = true;
        } else if (!optionsEnded && (word == "--help" || word == "-h")) {
            // Returns at once, so "--bogus --help" still shows help.
            return {StartRequest::Kind::Help, {}, {}};
        } else if (!optionsEnded && word == "--version") {
            return {StartRequest::Kind::Version, {}, {}};
        } else if (!optionsEnded && word.size() > 1 && word.startsWith('-')) {
            // An unknown option is remembered, not returned, so a later --help or --version still
            // wins; the last unknown option names the error.
            request = {StartRequest::Kind::UsageError,
                       {},
                       "unknown option " + QString::fromLocal8Bit(word)};
        } else {
            // This includes "-" alone and every word after "--", dashed or not.
            files.append(word);
        }
    }
    // An unknown option outranks too many files.
    if (request.kind == StartRequest::Kind::UsageError) return request;
    if (files.size() > 1) return {StartRequest::Kind::UsageError, {}, "one team file at most"};
    // With no file, `file` stays empty and the window opens with nothing loaded.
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
