/*
 * Converts names between the team file's Windows-1252 bytes and Qt text through a UTF-16 view, and
 * refuses typed names that isNameText rejects.
 */
#include "box_text.h"

#include <QComboBox>
#include <QLineEdit>

#include "teamfile/layout.h"
#include "teamfile/windows1252.h"

namespace {

// Borrows the QString's own buffer, so the view is valid only while `text` lives unchanged.
std::u16string_view utf16(const QString& text) {
    return {reinterpret_cast<const char16_t*>(text.utf16()), static_cast<std::size_t>(text.size())};
}

}  // namespace

QString textFromNameBytes(std::string_view bytes) {
    const std::u16string text = teamfile::decodeWindows1252(teamfile::nameUpToFirstZero(bytes));
    return QString::fromUtf16(text.data(), static_cast<qsizetype>(text.size()));
}

std::optional<std::string> nameBytesFromText(const QString& text) {
    return teamfile::encodeWindows1252(utf16(text));
}

void setBoxText(QLineEdit* box, std::string_view bytes) {
    box->setText(textFromNameBytes(bytes));
}

void addListEntry(QComboBox* list, std::string_view bytes) {
    list->addItem(textFromNameBytes(bytes));
}

// Invalid rather than Intermediate, so the box keeps its last accepted text.
QValidator::State NameValidator::validate(QString& input, int& /*pos*/) const {
    return teamfile::isNameText(utf16(input)) ? Acceptable : Invalid;
}
