#include "accessible_controls.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QLabel>
#include <QWidget>

#include "pick_list.h"

namespace {

using editor::Control;
using editor::ControlRow;
using editor::indexOf;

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

// A plain widget made a window is, to Qt, a "client" area, which Linux screen readers
// take for a filler with nothing to announce; the form is the application's window.
QAccessibleInterface* formAccessible(const QString&, QObject* object) {
    auto* widget = qobject_cast<QWidget*>(object);
    if (widget == nullptr || !widget->inherits("TForm1")) return nullptr;
    return new QAccessibleWidget(widget, QAccessible::Window);
}

}  // namespace

void installAccessibleLists() {
    static const bool installed = [] {
        QAccessible::installFactory(PickListAccessible::factory);
        QAccessible::installFactory(formAccessible);
        return true;
    }();
    Q_UNUSED(installed);
}

void nameForAccessibility(const TableWidgets& controls) {
    // Screen readers and UI automation find each box by the label in front of it; the
    // group's title tells the two "Worms Killed" boxes apart.
    for (const ControlRow& s : editor::kControls) {
        if (s.names == Control::None) continue;
        auto* label = qobject_cast<QLabel*>(controls[indexOf(s.id)]);
        QWidget* control = controls[indexOf(s.names)];
        label->setBuddy(control);
        control->setAccessibleName(label->text());
        // A list's open list is read as the list it belongs to.
        if (auto* list = qobject_cast<QComboBox*>(control)) {
            list->view()->setAccessibleName(label->text());
        }
        if (const Control group = editor::row(s.names).parent; group != Control::Window) {
            control->setAccessibleDescription(tableText(editor::row(group).caption));
        }
    }
    controls[indexOf(Control::Image1)]->setAccessibleName(QStringLiteral("Picture"));
}
