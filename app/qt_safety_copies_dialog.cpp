#include "qt_safety_copies_dialog.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStringList>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "editor/copies_dialog.h"

namespace {

QString caption(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// A list that asks for room for all it holds: each column as wide as its widest line,
// every row as tall as its lines.
class CopyList final : public QTreeWidget {
  public:
    using QTreeWidget::QTreeWidget;

    QSize sizeHint() const override {
        int width = 2 * frameWidth();
        for (int column = 0; column < columnCount(); ++column) {
            width += std::max(sizeHintForColumn(column), header()->sectionSizeHint(column));
        }
        int height = 2 * frameWidth() + header()->sizeHint().height();
        for (int row = 0; row < topLevelItemCount(); ++row) {
            height += indexRowSizeHint(model()->index(row, 0));
        }
        return {width, height};
    }

  protected:
    // The viewport's resize, as a scroll area receives it.
    void resizeEvent(QResizeEvent* event) override {
        // Where all fits with no scroll bar, none is shown: left to themselves, each bar
        // can stay for the room the other one takes.
        const QSize content = sizeHint();
        const bool fits = content.width() <= width() && content.height() <= height();
        const Qt::ScrollBarPolicy policy = fits ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded;
        setHorizontalScrollBarPolicy(policy);
        setVerticalScrollBarPolicy(policy);
        // A column that takes the room left stretches only into room there is: where the
        // columns do not fit, each keeps the width of its lines and the list scrolls.
        for (int column = 0; column < columnCount(); ++column) {
            const bool takesRoom =
                editor::kCopyColumns.at(static_cast<std::size_t>(column)).width ==
                editor::ColumnWidth::WidestTakingRoomLeft;
            header()->setSectionResizeMode(
                column, takesRoom && fits ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
        }
        QTreeWidget::resizeEvent(event);
    }
};

}  // namespace

SafetyCopiesDialog::SafetyCopiesDialog(const QString& filePath, std::vector<editor::CopyRow> copies,
                                       std::function<void(const QByteArray&, QWidget*)> showInFolder,
                                       QWidget* parent)
    : QDialog(parent), copies_(std::move(copies)), showInFolder_(std::move(showInFolder)) {
    setWindowTitle(caption(editor::kCopiesDialogTitle));

    // The whole path, never shortened: which file these are copies of.
    auto* path = new QLabel(filePath, this);
    path->setObjectName(QStringLiteral("filePath"));
    path->setTextFormat(Qt::PlainText);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);

    list_ = new CopyList(this);
    list_->setObjectName(QStringLiteral("copies"));
    list_->setAccessibleName(caption(editor::kCopiesDialogTitle));
    list_->setAccessibleDescription(filePath);
    QStringList headings;
    for (const editor::CopyColumn& column : editor::kCopyColumns) {
        headings << QString::fromUtf8(column.heading.data(),
                                      static_cast<qsizetype>(column.heading.size()));
    }
    list_->setHeaderLabels(headings);
    list_->setRootIsDecorated(false);
    list_->setItemsExpandable(false);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setAllColumnsShowFocus(true);
    list_->setTextElideMode(Qt::ElideNone);
    list_->setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);
    list_->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    list_->header()->setStretchLastSection(false);
    for (const editor::CopyRow& copy : copies_) {
        auto* item = new QTreeWidgetItem(list_);
        for (int column = 0; column < list_->columnCount(); ++column) {
            // Line breaks stay line breaks: a row shows every line of every column.
            QStringList lines;
            for (const std::string& line :
                 editor::kCopyColumns.at(static_cast<std::size_t>(column)).lines(copy)) {
                lines << QString::fromStdString(line);
            }
            item->setText(column, lines.join(QLatin1Char('\n')));
            item->setTextAlignment(column, Qt::AlignLeft | Qt::AlignTop);
        }
    }

    restore_ = new QPushButton(caption(editor::kRestoreButton), this);
    restore_->setObjectName(QStringLiteral("restore"));
    restore_->setDefault(true);
    show_ = new QPushButton(caption(editor::kShowInFolderButton), this);
    show_->setObjectName(QStringLiteral("showInFolder"));
    auto* close = new QPushButton(caption(editor::kCloseButton), this);
    close->setObjectName(QStringLiteral("close"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(restore_);
    buttons->addWidget(show_);
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(path);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);

    connect(restore_, &QPushButton::clicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(show_, &QPushButton::clicked, this, [this] {
        if (const auto row = selectedRow())
            showInFolder_(
                QByteArray::fromStdString(copies_.at(static_cast<std::size_t>(*row)).copy.path),
                this);
    });
    connect(list_, &QTreeWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(list_, &QTreeWidget::itemSelectionChanged, this, &SafetyCopiesDialog::followSelection);

    // The newest copy, ready for Enter; the arrow keys move from it.
    if (list_->topLevelItemCount() > 0) list_->setCurrentItem(list_->topLevelItem(0));
    followSelection();
    list_->setFocus();
    fitToContents();
}

std::optional<qsizetype> SafetyCopiesDialog::selectedRow() const {
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    if (selected.isEmpty()) return std::nullopt;
    return list_->indexOfTopLevelItem(selected.constFirst());
}

std::optional<qsizetype> SafetyCopiesDialog::chosenRow() const {
    if (result() != QDialog::Accepted) return std::nullopt;
    return selectedRow();
}

void SafetyCopiesDialog::followSelection() {
    // A row deselected (Ctrl+click) leaves nothing to restore or show.
    const bool any = selectedRow().has_value();
    restore_->setEnabled(any);
    show_->setEnabled(any);
}

void SafetyCopiesDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() == QEvent::FontChange) fitToContents();
}

void SafetyCopiesDialog::fitToContents() {
    const QWidget* owner = parentWidget() != nullptr ? parentWidget()->window() : nullptr;
    const QSize area = (owner != nullptr ? owner->screen() : screen())->availableGeometry().size();
    // The frame goes round the dialog on the screen too; until the dialog is shown, the
    // window's own frame says how large it is.
    const QWidget* framed = isVisible() || owner == nullptr ? this : owner;
    const QSize frame = framed->frameGeometry().size() - framed->size();
    QSize wanted = layout() != nullptr ? layout()->totalSizeHint() : sizeHint();
    // Rows beyond the screen's height scroll, and the scroll bar takes from the width.
    if (wanted.height() > area.height() - frame.height()) {
        wanted.rwidth() += style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, list_);
    }
    resize(wanted.boundedTo(area - frame));
}
