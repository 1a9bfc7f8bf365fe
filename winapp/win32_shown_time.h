// A time as the user's system writes dates and times: the user's short date and time
// formats, in local time.
#pragma once

#include <chrono>
#include <string>

namespace winapp {

std::wstring shownTime(std::chrono::system_clock::time_point when);

}  // namespace winapp
