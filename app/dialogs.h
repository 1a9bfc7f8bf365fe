// The modal dialogs the window uses, behind one interface so tests can answer them
// without ever blocking.
#pragma once

#include <QByteArray>
#include <QMessageBox>
#include <QString>
#include <memory>
#include <optional>

class QWidget;

class Dialogs {
  public:
    virtual ~Dialogs() = default;
    // The open-file dialog: the chosen path as the file system holds it, or nothing when
    // the user cancels. The initial name is such a path too.
    virtual std::optional<QByteArray> chooseFile(QWidget* parent, const QByteArray& initialName,
                                                 const QString& filter) = 0;
    // The information message: the text exactly as given.
    virtual void information(QWidget* parent, const QString& text) = 0;
    // The error box: the text as it is to be shown (full stop already applied).
    virtual void error(QWidget* parent, const QString& text) = 0;
    // The question box: the text exactly as given, with `buttons` (Yes and No, and Cancel
    // where given), Yes the default. The button pressed; Esc or closing the box answers
    // Cancel where it is offered, otherwise No.
    virtual QMessageBox::StandardButton question(QWidget* parent, const QString& text,
                                                 QMessageBox::StandardButtons buttons) = 0;
};

// The real dialogs, captioned with the application title.
class QtDialogs final : public Dialogs {
  public:
    explicit QtDialogs(QString applicationTitle) : title_(std::move(applicationTitle)) {}

    std::optional<QByteArray> chooseFile(QWidget* parent, const QByteArray& initialName,
                                         const QString& filter) override;
    void information(QWidget* parent, const QString& text) override;
    void error(QWidget* parent, const QString& text) override;
    QMessageBox::StandardButton question(QWidget* parent, const QString& text,
                                         QMessageBox::StandardButtons buttons) override;

    // Built apart from showing them, so their look can be checked without a modal loop.
    std::unique_ptr<QMessageBox> makeInformationBox(QWidget* parent, const QString& text) const;
    std::unique_ptr<QMessageBox> makeErrorBox(QWidget* parent, const QString& text) const;
    std::unique_ptr<QMessageBox> makeQuestionBox(QWidget* parent, const QString& text,
                                                 QMessageBox::StandardButtons buttons) const;

  private:
    // The boxes differ in their icon and buttons.
    std::unique_ptr<QMessageBox> makeBox(QMessageBox::Icon icon, QWidget* parent,
                                         const QString& text,
                                         QMessageBox::StandardButtons buttons = QMessageBox::Ok,
                                         QMessageBox::StandardButton enter = QMessageBox::Ok,
                                         QMessageBox::StandardButton escape = QMessageBox::Ok) const;

    QString title_;
};
