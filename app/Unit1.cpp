#include "Unit1.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <exception>

#include "editor/controls.h"
#include "editor/copies_dialog.h"
#include "editor/screen_fit.h"
#include "file_path.h"
#include "name_validator.h"
#include "path_box.h"
#include "shown_time.h"

TForm1* Form1 = nullptr;

// The picture and icon live in this static library; make sure they are registered.
static void initWindowResources() {
    Q_INIT_RESOURCE(rostermill);
}

namespace {

using editor::Control;
using editor::ControlKind;
using editor::ControlRow;
using editor::indexOf;

QString text(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

// The designed font where it exists; otherwise a sans-serif of like width at the same
// pixel height, so the fixed layout keeps its proportions.
QFont designFont(int pixelHeight, bool bold = false) {
    const QString designed = text(editor::kFontName);
    QFont font(designed);
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    if (!QFontInfo(font).exactMatch()) {
        font.setFamilies({designed, QStringLiteral("Liberation Sans"), QStringLiteral("Arial"),
                          QStringLiteral("DejaVu Sans")});
    }
    return font;
}

// A disabled box's text two parts the enabled text, one part the box: still dimmed, but
// far above the 4.5:1 contrast that text needs (styles dim it to about 2:1).
QPalette readableWhenDisabled(QPalette palette) {
    const QColor text = palette.color(QPalette::Active, QPalette::Text);
    const QColor base = palette.color(QPalette::Disabled, QPalette::Base);
    const auto mix = [](int t, int b) { return (2 * t + b) / 3; };
    palette.setColor(QPalette::Disabled, QPalette::Text,
                     QColor(mix(text.red(), base.red()), mix(text.green(), base.green()),
                            mix(text.blue(), base.blue())));
    return palette;
}

// Opens combo boxes as a list of at most kListRowsShown rows with a scroll bar: styles
// that open them as a menu (Fusion, the default without a desktop) show every row.
class ScrollingListStyle final : public QProxyStyle {
  public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override {
        if (hint == SH_ComboBox_Popup) return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

// A drop-down list whose open list is wide enough for its longest entry, scroll bar
// included, however narrow the closed box is.
class PickList final : public QComboBox {
  public:
    using QComboBox::QComboBox;

    void showPopup() override {
        QAbstractItemView* rows = view();
        const int scrollBar =
            count() > maxVisibleItems() ? style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
        rows->setMinimumWidth(rows->sizeHintForColumn(0) + 2 * rows->frameWidth() + scrollBar);
        QComboBox::showPopup();
    }
};

// Qt's own accessible drop-down list, on Linux, takes what it shows as its name, so a
// screen reader announces "Blue Lagoon" with no word of what the list is for. This one is
// named by its label, as the boxes are, and gives what it shows as its value; the open
// list stays its child and "press" opens it.
class PickListAccessible final : public QAccessibleWidget {
  public:
    explicit PickListAccessible(PickList* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return list()->currentText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = list()->view()->isVisible();
        s.collapsed = !s.expanded;
        return s;
    }
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(list()->view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child != nullptr && child->object() == list()->view() ? 0 : -1;
    }
    QStringList actionNames() const override {
        return QStringList{showMenuAction(), pressAction()} + QAccessibleWidget::actionNames();
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            list()->showPopup();
        } else {
            QAccessibleWidget::doAction(action);
        }
    }

    static QAccessibleInterface* factory(const QString&, QObject* object) {
        auto* list = dynamic_cast<PickList*>(object);
        return list != nullptr ? new PickListAccessible(list) : nullptr;
    }

  private:
    QComboBox* list() const { return static_cast<QComboBox*>(widget()); }
};

QWidget* makeLabel(const ControlRow& s, QWidget* parent) {
    auto* label = new QLabel(text(s.caption), parent);
    if (s.font == editor::ControlFont::Heading) {
        label->setFont(designFont(editor::kHeadingFontPixels, true));
    }
    if (s.wraps) {
        label->setWordWrap(true);
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        return label;
    }
    // A label sizes itself to its text, as it would with the designed font: at least the
    // designed size, wider where the stand-in font needs it.
    const QSize hint = label->sizeHint();
    label->resize(std::max(s.width, hint.width()), std::max(s.height, hint.height()));
    return label;
}

QWidget* makeEditBox(const ControlRow& s, QWidget* parent) {
    auto* box = new QLineEdit(parent);
    if (s.inputLimit > 0) box->setMaxLength(s.inputLimit);
    if (editor::holdsName(s)) {
        box->setValidator(new NameValidator(box));
    }
    if (!s.enabled) box->setPalette(readableWhenDisabled(box->palette()));
    return box;
}

QWidget* makePickList(QWidget* parent) {
    auto* list = new PickList(parent);
    auto* style = new ScrollingListStyle;
    style->setParent(list);
    list->setStyle(style);
    list->setEditable(false);
    list->setMaxVisibleItems(editor::kListRowsShown);
    return list;
}

QWidget* makeControl(const ControlRow& s, QWidget* parent) {
    switch (s.kind) {
        case ControlKind::Label:
            return makeLabel(s, parent);
        case ControlKind::EditBox:
            return makeEditBox(s, parent);
        case ControlKind::Button: {
            auto* button = new QPushButton(text(s.caption), parent);
            // No default button in this window: Enter presses a button only when it has the
            // focus (the window's event filter), never from elsewhere.
            button->setAutoDefault(false);
            return button;
        }
        case ControlKind::PickList:
            return makePickList(parent);
        case ControlKind::GroupBox:
            return new QGroupBox(text(s.caption), parent);
        case ControlKind::Picture: {
            auto* picture = new QLabel(parent);
            picture->setPixmap(QPixmap(QStringLiteral(":/rostermill/picture.jpg")));
            picture->setScaledContents(false);
            return picture;
        }
    }
    return nullptr;
}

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
               QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      dialogs_(dialogs),
      file_(std::move(file)),
      guards_(std::move(guards)),
      watch_(std::move(watch)),
      editor_(*this, *file_, *guards_) {
    initWindowResources();
    static const bool accessibleListsInstalled = [] {
        QAccessible::installFactory(PickListAccessible::factory);
        return true;
    }();
    Q_UNUSED(accessibleListsInstalled);
    buildControls();
    // The designed position where the window fits on its screen (at 200% the designed
    // position is scaled too); otherwise the least move that brings it on.
    const QRect frame = frameGeometry();
    const QRect area = screen()->availableGeometry();
    const editor::Point at =
        editor::fittedPosition({frame.x(), frame.y(), frame.width(), frame.height()},
                               {area.x(), area.y(), area.width(), area.height()});
    move(at.x, at.y);
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::buildControls() {
    setWindowTitle(QString::fromStdString(editor::windowCaption()));
    setFixedSize(editor::kClientWidth, editor::kClientHeight);
    move(editor::kDesignedLeft, editor::kDesignedTop);
    setFont(designFont(editor::kFontPixels));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    for (const ControlRow& s : editor::kControls) {
        QWidget* parent = s.parent == Control::Window ? this : controls_[indexOf(s.parent)];
        QWidget* control = makeControl(s, parent);
        // Each control's object name is its member's name, so tests and tools find it.
        control->setObjectName(text(s.name));
        control->move(s.left, s.top);
        if (s.kind != ControlKind::Label || s.wraps) control->resize(s.width, s.height);
        control->setEnabled(s.enabled);
        controls_[indexOf(s.id)] = control;
    }
    bindMembers();

    // The keyboard cycle: Browse, team list, team details, match, deathmatch, Save.
    const std::vector<Control> cycle = editor::tabCycle();
    for (std::size_t i = 0; i + 1 < cycle.size(); ++i) {
        setTabOrder(controls_[indexOf(cycle[i])], controls_[indexOf(cycle[i + 1])]);
    }
    controls_[indexOf(cycle.front())]->setFocus();

    nameForAccessibility();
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
    windowMenu_->addAction(text(editor::kSafetyCopiesEntry), this, &TForm1::safetyCopiesClick);

    changeSettles_ = new QTimer(this);
    changeSettles_->setSingleShot(true);
    changeSettles_->setInterval(editor::kFileChangeSettles);
    connect(watch_.get(), &FileWatch::changed, changeSettles_, qOverload<>(&QTimer::start));
    connect(changeSettles_, &QTimer::timeout, this, &TForm1::teamFileChanged);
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

void TForm1::nameForAccessibility() {
    // Screen readers and UI automation find each box by the label in front of it; the
    // group's title tells the two "Worms Killed" boxes apart.
    for (const ControlRow& s : editor::kControls) {
        if (s.names == Control::None) continue;
        auto* label = qobject_cast<QLabel*>(controls_[indexOf(s.id)]);
        QWidget* control = controls_[indexOf(s.names)];
        label->setBuddy(control);
        control->setAccessibleName(label->text());
        if (const Control group = editor::row(s.names).parent; group != Control::Window) {
            control->setAccessibleDescription(text(editor::row(group).caption));
        }
    }
    Image1->setAccessibleName(QStringLiteral("Picture"));
}

void TForm1::FormCreate() {
    for (int i = 1; i <= teamfile::kRankCount; ++i) {
        const std::string_view name = teamfile::kRankNames[i - 1];
        rankNames[i] = text(name);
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
    if (row == nullptr || !hasNoMenuOfItsOwn(row->kind)) return false;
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

QLineEdit* TForm1::box(int index) const {
    return qobject_cast<QLineEdit*>(controls_[indexOf(editor::boxControl(index))]);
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

void TForm1::teamFileChanged() {
    editor_.fileChanged();
}

// --- What the editor asks of this window ---------------------------------------------------

std::string TForm1::boxText(int index) const {
    return box(index)->text().toStdString();
}

void TForm1::setBoxText(int index, const std::string& text) {
    box(index)->setText(QString::fromStdString(text));
}

int TForm1::rankSelection() const {
    return cmbDMRank->currentIndex();
}

void TForm1::setRankSelection(int position) {
    cmbDMRank->setCurrentIndex(position < cmbDMRank->count() ? position : -1);
}

int TForm1::teamSelection() const {
    return cmbTeam->currentIndex();
}

void TForm1::clearTeams() {
    cmbTeam->clear();
}

void TForm1::addTeam(const std::string& text) {
    cmbTeam->addItem(QString::fromStdString(text));
    // Adding to an empty list selects the entry; the user has not chosen a team yet.
    cmbTeam->setCurrentIndex(-1);
}

void TForm1::renameTeam(int entry, const std::string& text) {
    cmbTeam->setItemText(entry, QString::fromStdString(text));
}

void TForm1::selectTeam(int entry) {
    // Not `activated`: that comes from the user alone.
    cmbTeam->setCurrentIndex(entry);
}

std::string TForm1::filePath() const {
    return filePath_;
}

void TForm1::setFilePath(const std::string& path) {
    filePath_ = path;
    // Each scan takes up the file anew, which a game's rename over it may have replaced.
    watch_->watch(QByteArray::fromStdString(path));
    // The box shows what fits of the path; the whole path is its description, for screen
    // readers, and stands in full in the Safety Copies dialog.
    const QString whole = shownPath(QByteArray::fromStdString(path));
    editFile->setAccessibleDescription(whole);
    editFile->setText(fittedPath(*editFile, whole));
}

std::optional<std::string> TForm1::chooseFile() {
    const auto chosen = openMain.execute(dialogs_, this);
    if (!chosen) return std::nullopt;
    return chosen->toStdString();
}

void TForm1::setDialogFileName(const std::string& path) {
    openMain.fileName = QByteArray::fromStdString(path);
}

void TForm1::information(const std::string& text) {
    dialogs_.information(this, QString::fromStdString(text));
}

void TForm1::error(const std::string& text) {
    dialogs_.error(this, QString::fromStdString(text));
}

editor::Answer TForm1::ask(const std::string& text, editor::Choices choices) {
    QMessageBox::StandardButtons buttons = QMessageBox::Yes | QMessageBox::No;
    if (choices == editor::Choices::YesNoCancel) buttons |= QMessageBox::Cancel;
    switch (dialogs_.question(this, QString::fromStdString(text), buttons)) {
        case QMessageBox::Yes:
            return editor::Answer::Yes;
        case QMessageBox::No:
            return editor::Answer::No;
        default:
            return editor::Answer::Cancel;
    }
}

std::string TForm1::timeText(std::chrono::system_clock::time_point when) const {
    return shownTime(when).toStdString();
}

std::optional<std::size_t> TForm1::chooseSafetyCopy(const std::vector<editor::CopyRow>& rows) {
    const auto chosen =
        dialogs_.chooseSafetyCopy(this, shownPath(QByteArray::fromStdString(filePath_)), rows);
    if (!chosen) return std::nullopt;
    return static_cast<std::size_t>(*chosen);
}
