// A text as a JSON string, as everything this program prints or copies as JSON writes it.
#pragma once

#include <string>

namespace teamfile {

// Quotes, backslashes and control characters escaped, UTF-8 as it is, and each byte that
// is no part of a UTF-8 character (a POSIX file name may hold any) as the lone surrogate
// "\udc80" plus the byte ("\udc9b" for 0x9B).
std::string jsonString(const std::string& utf8);

}  // namespace teamfile
