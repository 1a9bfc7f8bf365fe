#include "Unit1.h"

#include <QClipboard>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QTimer>
#include <QUrl>
#include <algorithm>

#include "accessible_controls.h"
#include "editor/controls.h"
#include "editor/copies_dialog.h"
#include "editor/team_carry.h"
#include "editor/path_elision.h"
#include "editor/team_file_places.h"
#include "file_path.h"
#include "table_widgets.h"

TForm1* Form1 = nullptr;

namespace {

using editor::Control;
using editor::ControlKind;
using editor::ControlRow;
using editor::indexOf;

// Labels, group boxes and the picture are the window's background: nothing there is typed
// into or pressed.
bool isBackground(ControlKind kind) {
    return kind == ControlKind::Label || kind == ControlKind::GroupBox ||
           kind == ControlKind::Picture;
}

// Buttons and lists have no menu of their own for the keyboard to open.
bool hasNoMenuOfItsOwn(ControlKind kind) {
    return kind == ControlKind::Button || kind == ControlKind::PickList;
}

// The table's row of a control the window built; nullptr for anything else, such as a
// control's own parts.
const ControlRow* rowOf(const QObject* widget,
                        const std::array<QWidget*, editor::kControlCount>& controls) {
    const auto at = std::find(controls.begin(), controls.end(), widget);
    if (at == controls.end()) return nullptr;
    return &editor::row(static_cast<Control>(at - controls.begin()));
}

template <typename W>
void bind(W*& member, const std::array<QWidget*, editor::kControlCount>& controls, Control id) {
    member = qobject_cast<W*>(controls[indexOf(id)]);
    Q_ASSERT(member != nullptr);
}

}  // namespace

TForm1::TForm1(Dialogs& dialogs, std::unique_ptr<teamfile::FileAccess> file,
               std::unique_ptr<teamfile::FileGuards> guards, std::unique_ptr<FileWatch> watch,
               QWidget* parent, teamfile::PerUserCopies& perUserCopies)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      file_(std::move(file)),
      guards_(std::move(guards)),
      watch_(std::move(watch)),
      face_(*this, dialogs, *watch_),
      editor_(face_, *file_, *guards_, perUserCopies) {
    installAccessibleLists();
    buildControls();
    fitOnScreen(*this);
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::buildControls() {
    setWindowTitle(QString::fromStdString(editor::windowCaption()));
    controls_ = buildTableWidgets(*this);
    bindMembers();

    nameForAccessibility(controls_);
    setAcceptDrops(true);
    // Edit boxes take text drops of their own; a dragged file is still the window's.
    for (auto* box : findChildren<QLineEdit*>()) box->installEventFilter(this);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    // `activated` comes only from the user, never from filling or emptying the list.
    connect(cmbTeam, &QComboBox::activated, this, &TForm1::cmbTeamChange);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    // Keys the buttons and lists answer beyond their own: Enter, Backspace, the menu keys.
    for (const ControlRow& s : editor::kControls) {
        if (hasNoMenuOfItsOwn(s.kind)) controls_[indexOf(s.id)]->installEventFilter(this);
    }

    windowMenu_ = new QMenu(this);
    windowMenu_->addAction(tableText(editor::kSafetyCopiesEntry), this, &TForm1::safetyCopiesClick);
    foundMenu_ = windowMenu_->addMenu(QString::fromStdString(std::string(editor::kFoundFilesMenu)));
    connect(foundMenu_, &QMenu::aboutToShow, this, &TForm1::fillFoundMenu);
    fillFoundMenu();
    pathMenu_ = new QMenu(this);
    pathMenu_->addAction(tableText(editor::kCopyPathEntry), this, &TForm1::copyPathClick);
    searchEnds_ = new QTimer(this);
    searchEnds_->setInterval(100);
    connect(searchEnds_, &QTimer::timeout, this, &TForm1::lookAtSearch);
    addCarryEntries();

    changeSettles_ = new QTimer(this);
    changeSettles_->setSingleShot(true);
    changeSettles_->setInterval(editor::kFileChangeSettles);
    connect(watch_.get(), &FileWatch::changed, changeSettles_, qOverload<>(&QTimer::start));
    connect(changeSettles_, &QTimer::timeout, this, &TForm1::teamFileChanged);
}

void TForm1::addCarryEntries() {
    windowMenu_->addSeparator();
    for (const editor::CarryEntry& entry : editor::kCarryEntries) {
        QAction* action = windowMenu_->addAction(tableText(entry.caption), this,
                                                 [this, entry] { carryClick(entry.command); });
        if (entry.ctrlShiftLetter == 0) continue;
        // Anywhere in the window, the boxes included: they take Ctrl+C and Ctrl+V alone.
        action->setShortcut(QKeySequence(QString::fromStdString(editor::keyText(entry))));
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
}

void TForm1::bindMembers() {
    // The members the window class declares, each the control the table built for it.
    const auto& c = controls_;
    bind(Image1, c, Control::Image1);
    bind(Label1, c, Control::Label1);
    bind(editFile, c, Control::editFile);
    bind(Button1, c, Control::Button1);
    bind(Label2, c, Control::Label2);
    bind(cmbTeam, c, Control::cmbTeam);
    bind(GroupBox1, c, Control::GroupBox1);
    bind(Label3, c, Control::Label3);
    bind(editTeam, c, Control::editTeam);
    bind(editPlayer1, c, Control::editPlayer1);
    bind(editPlayer2, c, Control::editPlayer2);
    bind(editPlayer3, c, Control::editPlayer3);
    bind(editPlayer4, c, Control::editPlayer4);
    bind(editPlayer5, c, Control::editPlayer5);
    bind(editPlayer6, c, Control::editPlayer6);
    bind(editPlayer7, c, Control::editPlayer7);
    bind(editPlayer8, c, Control::editPlayer8);
    bind(Label12, c, Control::Label12);
    bind(Label13, c, Control::Label13);
    bind(Label14, c, Control::Label14);
    bind(GroupBox2, c, Control::GroupBox2);
    bind(GroupBox3, c, Control::GroupBox3);
    bind(Label15, c, Control::Label15);
    bind(Label17, c, Control::Label17);
    bind(editMPlay, c, Control::editMPlay);
    bind(editMKill, c, Control::editMKill);
    bind(Button2, c, Control::Button2);
    bind(Label18, c, Control::Label18);
    bind(Label19, c, Control::Label19);
    bind(editDMWon, c, Control::editDMWon);
    bind(editDMLost, c, Control::editDMLost);
    bind(Label20, c, Control::Label20);
    bind(editDMKill, c, Control::editDMKill);
    bind(Label21, c, Control::Label21);
    bind(editDMDie, c, Control::editDMDie);
    bind(Label22, c, Control::Label22);
    bind(cmbDMRank, c, Control::cmbDMRank);
    bind(Label4, c, Control::Label4);
    bind(Label5, c, Control::Label5);
    bind(Label6, c, Control::Label6);
    bind(Label7, c, Control::Label7);
    bind(Label8, c, Control::Label8);
    bind(Label9, c, Control::Label9);
    bind(Label10, c, Control::Label10);
    bind(Label11, c, Control::Label11);
}

void TForm1::FormCreate() {
    for (int i = 1; i <= teamfile::kRankCount; ++i) {
        const std::string_view name = teamfile::kRankNames[i - 1];
        rankNames[i] = tableText(name);
    }
    for (int i = 1; i <= teamfile::kRankCount; ++i) cmbDMRank->addItem(rankNames[i]);
    cmbDMRank->setCurrentIndex(-1);
    cmbTeam->setCurrentIndex(-1);
}

namespace {

// The one local file a drag carries, if that is what it carries.
std::optional<QByteArray> draggedFile(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls() || mime->urls().size() != 1) return std::nullopt;
    const QUrl url = mime->urls().constFirst();
    if (!url.isLocalFile()) return std::nullopt;
    return pathOfUrl(url);
}

}  // namespace

bool TForm1::handleFileDrag(QEvent* event) {
    switch (event->type()) {
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto* drag = static_cast<QDragMoveEvent*>(event);
            if (!draggedFile(drag->mimeData())) return false;
            drag->acceptProposedAction();
            return true;
        }
        case QEvent::Drop: {
            auto* drop = static_cast<QDropEvent*>(event);
            const auto path = draggedFile(drop->mimeData());
            if (!path) return false;
            drop->acceptProposedAction();
            openFile(*path);
            return true;
        }
        default:
            return false;
    }
}

void TForm1::openFile(const QByteArray& path) {
    editor_.open(path.toStdString());
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!handleFileDrag(event)) QWidget::dragEnterEvent(event);
}

void TForm1::dropEvent(QDropEvent* event) {
    if (!handleFileDrag(event)) QWidget::dropEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (qobject_cast<QLineEdit*>(watched) && handleFileDrag(event)) return true;
    if (event->type() == QEvent::KeyPress) {
        const auto* keyEvent = static_cast<QKeyEvent*>(event);
        if (openMenuFromKeyboard(qobject_cast<QWidget*>(watched), *keyEvent)) return true;
        const int key = keyEvent->key();
        // Backspace in the team list reloads the selected team.
        if (watched == cmbTeam && key == Qt::Key_Backspace) {
            cmbTeamChange();
            return true;
        }
        // Enter presses the button that has the focus, as Space does.
        if ((watched == Button1 || watched == Button2) &&
            (key == Qt::Key_Return || key == Qt::Key_Enter)) {
            static_cast<QPushButton*>(watched)->click();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool TForm1::openMenuFromKeyboard(QWidget* control, const QKeyEvent& key) {
    const bool menuKey = key.key() == Qt::Key_Menu && key.modifiers() == Qt::NoModifier;
    const bool shiftF10 = key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier;
    if (!menuKey && !shiftF10) return false;
    const ControlRow* row = rowOf(control, controls_);
    if (row == nullptr) return false;
    // An edit box keeps the Menu key for its own edit menu; Shift+F10 is the window's
    // everywhere, so that its menu is two keys away from every control.
    if (menuKey && !hasNoMenuOfItsOwn(row->kind)) return false;
    // Below the control, its first entry highlighted for Enter.
    windowMenu_->popup(control->mapToGlobal(QPoint(0, control->height())));
    windowMenu_->setActiveAction(windowMenu_->actions().constFirst());
    return true;
}

void TForm1::contextMenuEvent(QContextMenuEvent* event) {
    // A menu key's request comes here only from a control that has no menu; the key itself
    // was answered already (openMenuFromKeyboard), so only the mouse counts.
    if (event->reason() != QContextMenuEvent::Mouse) return;
    if (const QWidget* under = childAt(event->pos()); under != nullptr) {
        if (under == editFile) {
            pathMenu_->actions().constFirst()->setEnabled(!editFile->toolTip().isEmpty());
            pathMenu_->popup(event->globalPos());
            return;
        }
        const ControlRow* row = rowOf(under, controls_);
        if (row == nullptr || !isBackground(row->kind)) return;
    }
    windowMenu_->popup(event->globalPos());
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (editor_.mayClose()) {
        // A closed window looks at the file no more.
        changeSettles_->stop();
        watch_->watch({});
        event->accept();
    } else {
        event->ignore();
    }
}

// Browse: pick a file, scan it, fill the team table and the team list.
void TForm1::Button1Click() {
    editor_.browse();
}

// A choice in the team list (or Backspace there): load the team into the boxes.
void TForm1::cmbTeamChange() {
    editor_.chooseTeam();
}

// Save Team: check the counters, then write what the user changed back into the record.
void TForm1::Button2Click() {
    editor_.save();
}

void TForm1::safetyCopiesClick() {
    editor_.safetyCopies();
}

void TForm1::carryClick(editor::CarryCommand command) {
    switch (command) {
        case editor::CarryCommand::Copy:
            editor_.copyTeam();
            return;
        case editor::CarryCommand::Paste:
            editor_.pasteTeam();
            return;
        case editor::CarryCommand::Export:
            editor_.exportTeam();
            return;
        case editor::CarryCommand::Import:
            editor_.importTeam();
            return;
    }
}

void TForm1::findFilesWith(editor::TeamFilePlaces* places) {
    places_ = places;
    editor_.findFilesWith(places, teamfile::paths::PathStyle::kPosix);
    searchEnds_->start();
    lookAtSearch();
}

void TForm1::lookAtSearch() {
    if (places_ != nullptr && places_->searching()) return;
    searchEnds_->stop();
    face_.fitPath(places_ != nullptr ? places_->found().files : std::vector<std::string>{});
}

void TForm1::fillFoundMenu() {
    foundMenu_->clear();
    const std::vector<editor::FoundFileEntry> entries = editor_.foundFiles();
    for (std::size_t i = 0; i < entries.size(); ++i) {
        // A place's "&" is a character of its name, no mnemonic.
        QString caption = QString::fromStdString(entries[i].caption);
        caption.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction* action = foundMenu_->addAction(caption, this, [this, i] { editor_.openFound(i); });
        action->setEnabled(entries[i].path.has_value());
        if (entries[i].path) action->setToolTip(shownPath(QByteArray::fromStdString(*entries[i].path)));
    }
    foundMenu_->setToolTipsVisible(true);
}

void TForm1::copyPathClick() {
    const QString whole = editFile->toolTip();
    if (!whole.isEmpty()) QGuiApplication::clipboard()->setText(whole);
}

void TForm1::teamFileChanged() {
    editor_.fileChanged();
}
