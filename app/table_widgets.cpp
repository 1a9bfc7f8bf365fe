#include "table_widgets.h"

#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPixmap>
#include <QProxyStyle>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <vector>

#include "editor/screen_fit.h"
#include "embedded_images.h"
#include "name_validator.h"
#include "pick_list.h"

namespace {

using editor::Control;
using editor::ControlKind;
using editor::ControlRow;
using editor::indexOf;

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

QWidget* makeLabel(const ControlRow& s, QWidget* parent) {
    auto* label = new QLabel(tableText(s.caption), parent);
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
            auto* button = new QPushButton(tableText(s.caption), parent);
            // No default button in this window: Enter presses a button only when it has the
            // focus (the window's event filter), never from elsewhere.
            button->setAutoDefault(false);
            return button;
        }
        case ControlKind::PickList:
            return makePickList(parent);
        case ControlKind::GroupBox:
            return new QGroupBox(tableText(s.caption), parent);
        case ControlKind::Picture: {
            auto* picture = new QLabel(parent);
            picture->setPixmap(QPixmap::fromImage(imageOf(kWindowPicture)));
            picture->setScaledContents(false);
            return picture;
        }
    }
    return nullptr;
}

}  // namespace

QString tableText(std::string_view s) {
    return QString::fromLatin1(s.data(), static_cast<qsizetype>(s.size()));
}

QFont designFont(int pixelHeight, bool bold) {
    const QString designed = tableText(editor::kFontName);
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

TableWidgets buildTableWidgets(QWidget& window) {
    window.setFixedSize(editor::kClientWidth, editor::kClientHeight);
    window.move(editor::kDesignedLeft, editor::kDesignedTop);
    window.setFont(designFont(editor::kFontPixels));
    window.setBackgroundRole(QPalette::Button);
    window.setAutoFillBackground(true);

    TableWidgets controls{};
    for (const ControlRow& s : editor::kControls) {
        QWidget* parent = s.parent == Control::Window ? &window : controls[indexOf(s.parent)];
        QWidget* control = makeControl(s, parent);
        // Each control's object name is its member's name, so tests and tools find it.
        control->setObjectName(tableText(s.name));
        control->move(s.left, s.top);
        if (s.kind != ControlKind::Label || s.wraps) control->resize(s.width, s.height);
        control->setEnabled(s.enabled);
        controls[indexOf(s.id)] = control;
    }

    // The keyboard cycle: Browse, team list, team details, match, deathmatch, Save.
    const std::vector<Control> cycle = editor::tabCycle();
    for (std::size_t i = 0; i + 1 < cycle.size(); ++i) {
        QWidget::setTabOrder(controls[indexOf(cycle[i])], controls[indexOf(cycle[i + 1])]);
    }
    controls[indexOf(cycle.front())]->setFocus();
    return controls;
}

void fitOnScreen(QWidget& window) {
    const QRect frame = window.frameGeometry();
    const QRect area = window.screen()->availableGeometry();
    const editor::Point at =
        editor::fittedPosition({frame.x(), frame.y(), frame.width(), frame.height()},
                               {area.x(), area.y(), area.width(), area.height()});
    window.move(at.x, at.y);
}
