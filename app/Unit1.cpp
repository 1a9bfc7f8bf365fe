#include "Unit1.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFile>
#include <QFontInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QUrl>
#include <exception>

#include "box_text.h"
#include "rostermill_version.h"
#include "screen_fit.h"
#include "teamfile/posix/posix_file.h"

TForm1* Form1 = nullptr;

// The picture and icon live in this static library; make sure they are registered.
static void initWindowResources() {
    Q_INIT_RESOURCE(rostermill);
}

namespace {

using teamfile::Counter;

constexpr int kListRowsShown = 8;

QString fieldLabel(const teamfile::Field& field) {
    return QString::fromLatin1(field.label.data(), static_cast<qsizetype>(field.label.size()));
}
QString nameLabel(int field) {
    return fieldLabel(teamfile::nameField(field));
}
QString counterLabel(Counter counter) {
    return fieldLabel(teamfile::counterField(counter));
}

// The designed font where it exists; otherwise a sans-serif of like width at the same
// pixel height, so the fixed layout keeps its proportions.
QFont designFont(int pixelHeight, bool bold = false) {
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(pixelHeight);
    font.setBold(bold);
    font.setStyleHint(QFont::SansSerif);
    if (!QFontInfo(font).exactMatch()) {
        font.setFamilies({QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
                          QStringLiteral("Arial"), QStringLiteral("DejaVu Sans")});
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

template <typename W>
W* place(W* widget, int left, int top, int width, int height) {
    widget->setGeometry(left, top, width, height);
    return widget;
}

// A label sizes itself to its text, as it would with the designed font: at least the
// designed size, wider where the stand-in font needs it.
QLabel* autoLabel(QWidget* parent, const QString& text, int left, int top, int width, int height) {
    auto* label = new QLabel(text, parent);
    const QSize hint = label->sizeHint();
    label->setGeometry(left, top, std::max(width, hint.width()), std::max(height, hint.height()));
    return label;
}

QLineEdit* editBox(QWidget* parent, int left, int top, int width, int maxLength) {
    auto* box = place(new QLineEdit(parent), left, top, width, 21);
    if (maxLength > 0) box->setMaxLength(maxLength);
    return box;
}

QLineEdit* nameEditBox(QWidget* parent, int left, int top, int width) {
    auto* box = editBox(parent, left, top, width, teamfile::kNameInputLimit);
    box->setValidator(new NameValidator(box));
    return box;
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

QComboBox* pickList(QWidget* parent, int left, int top, int width) {
    auto* list = place(new PickList(parent), left, top, width, 21);
    auto* style = new ScrollingListStyle;
    style->setParent(list);
    list->setStyle(style);
    list->setEditable(false);
    list->setMaxVisibleItems(kListRowsShown);
    return list;
}

}  // namespace

TForm1::TForm1(Dialogs& dialogs, std::unique_ptr<teamfile::FileAccess> file, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                          Qt::WindowCloseButtonHint),
      dialogs_(dialogs),
      file_(file ? std::move(file) : std::make_unique<teamfile::PosixFile>()),
      editor_(*this, *file_) {
    initWindowResources();
    buildControls();
    // The designed position where the window fits on its screen (at 200% the designed
    // position is scaled too); otherwise the least move that brings it on.
    move(fittedPosition(frameGeometry(), screen()->availableGeometry()));
    FormCreate();
}

TForm1::~TForm1() = default;

void TForm1::buildControls() {
    setWindowTitle(QStringLiteral("Rostermill beta ver. " ROSTERMILL_VERSION " - by Ilvanor"));
    setFixedSize(636, 469);
    move(192, 114);
    setFont(designFont(11));
    setBackgroundRole(QPalette::Button);
    setAutoFillBackground(true);

    Image1 = new QLabel(this);
    Image1->setPixmap(QPixmap(QStringLiteral(":/rostermill/picture.jpg")));
    Image1->setGeometry(392, 8, 236, 236);
    Image1->setScaledContents(false);

    Label1 = autoLabel(this, QStringLiteral("WWP File"), 8, 8, 48, 13);
    editFile = editBox(this, 80, 8, 193, 0);
    editFile->setEnabled(false);
    editFile->setPalette(readableWhenDisabled(editFile->palette()));
    Button1 = place(new QPushButton(QStringLiteral("Browse..."), this), 280, 8, 97, 25);
    Label2 = autoLabel(this, QStringLiteral("Team"), 8, 40, 27, 13);
    cmbTeam = pickList(this, 80, 40, 297);

    GroupBox1 = place(new QGroupBox(QStringLiteral("Team Details"), this), 8, 88, 369, 177);
    Label3 = autoLabel(GroupBox1, nameLabel(0), 8, 32, 28, 13);
    editTeam = nameEditBox(GroupBox1, 64, 32, 289);
    Label4 = autoLabel(GroupBox1, nameLabel(1), 8, 64, 37, 13);
    editPlayer1 = nameEditBox(GroupBox1, 64, 64, 113);
    Label8 = autoLabel(GroupBox1, nameLabel(2), 208, 64, 37, 13);
    editPlayer2 = nameEditBox(GroupBox1, 256, 64, 97);
    Label5 = autoLabel(GroupBox1, nameLabel(3), 8, 88, 37, 13);
    editPlayer3 = nameEditBox(GroupBox1, 64, 88, 113);
    Label9 = autoLabel(GroupBox1, nameLabel(4), 208, 88, 37, 13);
    editPlayer4 = nameEditBox(GroupBox1, 256, 88, 97);
    Label6 = autoLabel(GroupBox1, nameLabel(5), 8, 112, 37, 13);
    editPlayer5 = nameEditBox(GroupBox1, 64, 112, 113);
    Label10 = autoLabel(GroupBox1, nameLabel(6), 208, 112, 37, 13);
    editPlayer6 = nameEditBox(GroupBox1, 256, 112, 97);
    Label7 = autoLabel(GroupBox1, nameLabel(7), 8, 136, 37, 13);
    editPlayer7 = nameEditBox(GroupBox1, 64, 136, 113);
    Label11 = autoLabel(GroupBox1, nameLabel(8), 208, 136, 37, 13);
    editPlayer8 = nameEditBox(GroupBox1, 256, 136, 97);

    GroupBox2 = place(new QGroupBox(QStringLiteral("Match Statistics"), this), 8, 280, 177, 177);
    Label15 = autoLabel(GroupBox2, counterLabel(Counter::MatchPlayed), 8, 32, 68, 13);
    editMPlay = editBox(GroupBox2, 88, 32, 81, teamfile::kCounterInputLimit);
    Label17 = autoLabel(GroupBox2, counterLabel(Counter::MatchKilled), 8, 56, 61, 13);
    editMKill = editBox(GroupBox2, 88, 56, 81, teamfile::kCounterInputLimit);

    GroupBox3 =
        place(new QGroupBox(QStringLiteral("Deathmatch Statistics"), this), 192, 280, 185, 177);
    Label18 = autoLabel(GroupBox3, counterLabel(Counter::DMWon), 8, 32, 59, 13);
    editDMWon = editBox(GroupBox3, 80, 32, 97, teamfile::kCounterInputLimit);
    Label19 = autoLabel(GroupBox3, counterLabel(Counter::DMLost), 8, 56, 56, 13);
    editDMLost = editBox(GroupBox3, 80, 56, 97, teamfile::kCounterInputLimit);
    Label20 = autoLabel(GroupBox3, counterLabel(Counter::DMKilled), 8, 80, 61, 13);
    editDMKill = editBox(GroupBox3, 80, 80, 97, teamfile::kCounterInputLimit);
    Label21 = autoLabel(GroupBox3, counterLabel(Counter::DMDied), 8, 104, 56, 13);
    editDMDie = editBox(GroupBox3, 80, 104, 97, teamfile::kCounterInputLimit);
    Label22 = autoLabel(GroupBox3, fieldLabel(teamfile::rankField()), 8, 128, 26, 13);
    cmbDMRank = pickList(GroupBox3, 80, 128, 97);

    Label12 = new QLabel(QStringLiteral("WARNING!"), this);
    Label12->setFont(designFont(16, true));
    Label12->setGeometry(392, 256, std::max(91, Label12->sizeHint().width()),
                         std::max(20, Label12->sizeHint().height()));
    Label13 = place(new QLabel(QStringLiteral("This program should be used to edit fresh teams "
                                              "only. Editing experienced teams may cause data "
                                              "loss. You have been warned!"),
                               this),
                    392, 288, 233, 49);
    Label13->setWordWrap(true);
    Label13->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label14 = autoLabel(this, QStringLiteral("E-Mail: rostermill@example.org"), 392, 352, 147, 13);
    Button2 = place(new QPushButton(QStringLiteral("Save Team"), this), 392, 400, 233, 57);

    // Neither button answers Enter: there is no default button in this window.
    Button1->setAutoDefault(false);
    Button2->setAutoDefault(false);

    // The keyboard cycle: Browse, team list, team details, match, deathmatch, Save.
    const QWidget* order[] = {Button1,     cmbTeam,     editTeam,    editPlayer1, editPlayer2,
                              editPlayer3, editPlayer4, editPlayer5, editPlayer6, editPlayer7,
                              editPlayer8, editMPlay,   editMKill,   editDMWon,   editDMLost,
                              editDMKill,  editDMDie,   cmbDMRank,   Button2};
    for (std::size_t i = 0; i + 1 < std::size(order); ++i) {
        setTabOrder(const_cast<QWidget*>(order[i]), const_cast<QWidget*>(order[i + 1]));
    }
    Button1->setFocus();

    nameControls();
    nameForAccessibility();
    setAcceptDrops(true);
    // Edit boxes take text drops of their own; a dragged file is still the window's.
    for (auto* box : findChildren<QLineEdit*>()) box->installEventFilter(this);

    connect(Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    // `activated` comes only from the user, never from filling or emptying the list.
    connect(cmbTeam, &QComboBox::activated, this, &TForm1::cmbTeamChange);
    connect(Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    cmbTeam->installEventFilter(this);
}

void TForm1::nameControls() {
    // Each control's object name is its member's name, so tests and tools find it by name.
#define RM_NAMED(control) std::pair<QWidget*, QString>(control, QStringLiteral(#control))
    const std::pair<QWidget*, QString> named[] = {
        RM_NAMED(Image1),      RM_NAMED(Label1),      RM_NAMED(editFile),    RM_NAMED(Button1),
        RM_NAMED(Label2),      RM_NAMED(cmbTeam),     RM_NAMED(GroupBox1),   RM_NAMED(Label3),
        RM_NAMED(editTeam),    RM_NAMED(editPlayer1), RM_NAMED(editPlayer2), RM_NAMED(editPlayer3),
        RM_NAMED(editPlayer4), RM_NAMED(editPlayer5), RM_NAMED(editPlayer6), RM_NAMED(editPlayer7),
        RM_NAMED(editPlayer8), RM_NAMED(Label12),     RM_NAMED(Label13),     RM_NAMED(Label14),
        RM_NAMED(GroupBox2),   RM_NAMED(GroupBox3),   RM_NAMED(Label15),     RM_NAMED(Label17),
        RM_NAMED(editMPlay),   RM_NAMED(editMKill),   RM_NAMED(Button2),     RM_NAMED(Label18),
        RM_NAMED(Label19),     RM_NAMED(editDMWon),   RM_NAMED(editDMLost),  RM_NAMED(Label20),
        RM_NAMED(editDMKill),  RM_NAMED(Label21),     RM_NAMED(editDMDie),   RM_NAMED(Label22),
        RM_NAMED(cmbDMRank),   RM_NAMED(Label4),      RM_NAMED(Label5),      RM_NAMED(Label6),
        RM_NAMED(Label7),      RM_NAMED(Label8),      RM_NAMED(Label9),      RM_NAMED(Label10),
        RM_NAMED(Label11)};
#undef RM_NAMED
    for (const auto& [control, name] : named) control->setObjectName(name);
}

void TForm1::nameForAccessibility() {
    // Screen readers and UI automation find each box by the label in front of it.
    const std::pair<QLabel*, QWidget*> labelled[] = {
        {Label1, editFile},    {Label2, cmbTeam},      {Label3, editTeam},
        {Label4, editPlayer1}, {Label8, editPlayer2},  {Label5, editPlayer3},
        {Label9, editPlayer4}, {Label6, editPlayer5},  {Label10, editPlayer6},
        {Label7, editPlayer7}, {Label11, editPlayer8}, {Label15, editMPlay},
        {Label17, editMKill},  {Label18, editDMWon},   {Label19, editDMLost},
        {Label20, editDMKill}, {Label21, editDMDie},   {Label22, cmbDMRank}};
    for (const auto& [label, control] : labelled) {
        label->setBuddy(control);
        control->setAccessibleName(label->text());
        // The group's title tells the two "Worms Killed" boxes apart.
        if (auto* group = qobject_cast<QGroupBox*>(control->parentWidget())) {
            control->setAccessibleDescription(group->title());
        }
    }
    Image1->setAccessibleName(QStringLiteral("Picture"));
}

void TForm1::FormCreate() {
    for (int i = 1; i <= teamfile::kRankCount; ++i) {
        const std::string_view name = teamfile::kRankNames[i - 1];
        rankNames[i] = QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
    }
    for (int i = 1; i <= teamfile::kRankCount; ++i) cmbDMRank->addItem(rankNames[i]);
    cmbDMRank->setCurrentIndex(-1);
    cmbTeam->setCurrentIndex(-1);
}

namespace {

// Paths as the core opens them, and as people read them in the path box and the dialog.
std::string pathForFiles(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

QString pathForPeople(const std::string& path) {
    return QFile::decodeName(QByteArray::fromStdString(path));
}

// The one local file a drag carries, if that is what it carries.
std::optional<QString> draggedFile(const QMimeData* mime) {
    if (mime == nullptr || !mime->hasUrls() || mime->urls().size() != 1) return std::nullopt;
    const QUrl url = mime->urls().constFirst();
    if (!url.isLocalFile()) return std::nullopt;
    return url.toLocalFile();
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

void TForm1::openFile(const QString& path) {
    editor_.open(pathForFiles(path));
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (!handleFileDrag(event)) QWidget::dragEnterEvent(event);
}

void TForm1::dropEvent(QDropEvent* event) {
    if (!handleFileDrag(event)) QWidget::dropEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (qobject_cast<QLineEdit*>(watched) && handleFileDrag(event)) return true;
    // Backspace in the team list reloads the selected team.
    if (watched == cmbTeam && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Backspace) {
        cmbTeamChange();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

QLineEdit* TForm1::nameBox(int field) const {
    const std::array<QLineEdit*, teamfile::kNameFieldCount> boxes = {
        editTeam,    editPlayer1, editPlayer2, editPlayer3, editPlayer4,
        editPlayer5, editPlayer6, editPlayer7, editPlayer8};
    return boxes.at(static_cast<std::size_t>(field));
}

QLineEdit* TForm1::box(int index) const {
    if (index < editor::kNameBoxCount) return nameBox(index);
    // The counter boxes in window order: match, then deathmatch.
    const std::array<QLineEdit*, editor::kCounterBoxCount> counters = {
        editMPlay, editMKill, editDMWon, editDMLost, editDMKill, editDMDie};
    return counters.at(static_cast<std::size_t>(index - editor::kNameBoxCount));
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

std::string TForm1::filePath() const {
    return pathForFiles(editFile->text());
}

void TForm1::setFilePath(const std::string& path) {
    editFile->setText(pathForPeople(path));
}

std::optional<std::string> TForm1::chooseFile() {
    const auto chosen = openMain.execute(dialogs_, this);
    if (!chosen) return std::nullopt;
    return pathForFiles(*chosen);
}

void TForm1::setDialogFileName(const std::string& path) {
    openMain.fileName = pathForPeople(path);
}

void TForm1::information(const std::string& text) {
    dialogs_.information(this, QString::fromStdString(text));
}

void TForm1::error(const std::string& text) {
    dialogs_.error(this, QString::fromStdString(text));
}
