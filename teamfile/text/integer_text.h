// Counter text to integer: leading spaces, an optional sign, then decimal digits or
// hexadecimal digits after "$", "x", "X", "0x" or "0X", and nothing after them.
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "teamfile/text/user_error.h"

namespace teamfile {

class ConversionError : public UserError {
  public:
    // "'<text>' is not a valid integer value"
    explicit ConversionError(std::string_view text);
};

// The value, or nothing when the text has another form or leaves the 32-bit range.
std::optional<std::int32_t> parseInteger(std::string_view text);

// As parseInteger, raising ConversionError that names the text.
std::int32_t textToInteger(std::string_view text);

}  // namespace teamfile
