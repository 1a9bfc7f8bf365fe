/*
 * Checks the whole edited text, as UTF-16 code units, against the name characters; the cursor
 * position plays no part.
 */
#include "name_validator.h"

#include "teamfile/format/windows1252.h"

QValidator::State NameValidator::validate(QString& input, int& /*pos*/) const {
    const std::u16string_view text(reinterpret_cast<const char16_t*>(input.utf16()),
                                   static_cast<std::size_t>(input.size()));
    return teamfile::isNameText(text) ? Acceptable : Invalid;
}
