// Text between the team file's name bytes and the window's boxes and lists.
#pragma once

#include <QString>
#include <QValidator>
#include <optional>
#include <string>
#include <string_view>

class QComboBox;
class QLineEdit;

// Name bytes as text: ends at the first zero byte, as any text handed to a control does.
QString textFromNameBytes(std::string_view bytes);
// The bytes of a name box's text, or nothing when a character has no byte.
std::optional<std::string> nameBytesFromText(const QString& text);

void setBoxText(QLineEdit* box, std::string_view bytes);
void addListEntry(QComboBox* list, std::string_view bytes);

// Refuses any edit that would put a character with no byte of its own into a name,
// so a name can never reach the file silently changed.
class NameValidator final : public QValidator {
    Q_OBJECT
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};
