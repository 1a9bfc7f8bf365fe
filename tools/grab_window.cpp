// Renders the editor's window to a PNG, as it looks after start-up or, given a team
// file, with its first team loaded. Usage: grab_window OUTPUT.png [TEAM_FILE]
#include <QApplication>
#include <QComboBox>

#include "Unit1.h"
#include "dialogs.h"

namespace {

// Answers the file dialog with the given path; any message is only printed.
class ScriptedDialogs final : public Dialogs {
  public:
    explicit ScriptedDialogs(QString path) : path_(std::move(path)) {}
    std::optional<QString> chooseFile(QWidget*, const QString&, const QString&) override {
        return path_;
    }
    void information(QWidget*, const QString& text) override { qWarning("%s", qPrintable(text)); }
    void error(QWidget*, const QString& text) override { qWarning("%s", qPrintable(text)); }

  private:
    QString path_;
};

}  // namespace

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    if (argc < 2) {
        qWarning("usage: grab_window OUTPUT.png [TEAM_FILE]");
        return 64;
    }
    ScriptedDialogs dialogs(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString());
    TForm1 window(dialogs);
    window.show();
    if (argc > 2) {
        window.Button1Click();
        window.cmbTeam->setCurrentIndex(0);
        window.cmbTeamChange();
    }
    QApplication::processEvents();
    return window.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
