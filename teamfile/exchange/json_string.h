// A text as a JSON string, as everything this program prints or copies as JSON writes it.
#pragma once

#include <string>

namespace teamfile {

// Quotes, backslashes and control characters escaped, UTF-8 as it is.
std::string jsonString(const std::string& utf8);

}  // namespace teamfile
