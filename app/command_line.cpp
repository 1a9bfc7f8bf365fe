#include "command_line.h"

#include "rostermill_version.h"

StartRequest readCommandLine(const QStringList& arguments) {
    StartRequest request;
    bool optionsEnded = false;
    QStringList files;
    for (const QString& word : arguments) {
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
