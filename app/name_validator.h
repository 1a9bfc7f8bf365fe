// What a name box accepts: only characters that have a byte of their own in the team
// file's names.
#pragma once

#include <QValidator>

// Refuses any edit that would put a character with no byte of its own into a name,
// so a name can never reach the file silently changed.
class NameValidator final : public QValidator {
    Q_OBJECT
  public:
    using QValidator::QValidator;
    State validate(QString& input, int& pos) const override;
};
