// The small list Import Team shows of another team file's teams: the file above its teams,
// Import hands back the one selected.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <optional>

class QListWidget;

class TeamListDialog final : public QDialog {
    Q_OBJECT

  public:
    // `filePath` as the user reads it; `teams` in file order, the first selected.
    TeamListDialog(const QString& filePath, const QStringList& teams, QWidget* parent);

    // After Import (or Enter, or a double-click on a team), the entry chosen; nothing when
    // the dialog was closed.
    std::optional<qsizetype> chosenEntry() const;

  private:
    QListWidget* list_ = nullptr;
};
