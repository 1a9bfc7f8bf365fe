/*
 * Builds a list of team names under a selectable path label, with Import and Cancel buttons.
 * Import, Enter or activating an item accepts the dialog, and chosenEntry then reads the current
 * row.
 */
#include "qt_team_list_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "editor/team_carry.h"

namespace {

QString caption(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

}  // namespace

TeamListDialog::TeamListDialog(const QString& filePath, const QStringList& teams, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(caption(editor::kImportListTitle));
    auto* layout = new QVBoxLayout(this);
    auto* path = new QLabel(filePath, this);
    path->setTextFormat(Qt::PlainText);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(path);
    list_ = new QListWidget(this);
    list_->setObjectName(QStringLiteral("teams"));
    list_->addItems(teams);
    // Row 0 starts current, so Import or Enter takes the first team; with no teams, no row becomes
    // current.
    list_->setCurrentRow(0);
    path->setBuddy(list_);
    layout->addWidget(list_);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* import =
        buttons->addButton(caption(editor::kImportButton), QDialogButtonBox::AcceptRole);
    import->setObjectName(QStringLiteral("import"));
    buttons->addButton(caption(editor::kCancelButton), QDialogButtonBox::RejectRole)
        ->setObjectName(QStringLiteral("cancel"));
    import->setDefault(true);
    import->setEnabled(!teams.isEmpty());
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(list_, &QListWidget::itemActivated, this, &QDialog::accept);
    list_->setFocus();
}

std::optional<qsizetype> TeamListDialog::chosenEntry() const {
    // Cancel, closing the dialog, or having no current row gives nothing; otherwise the row is the
    // team's index in file order.
    if (result() != QDialog::Accepted || list_->currentRow() < 0) return std::nullopt;
    return list_->currentRow();
}
