// A time as the user's system writes dates and times: the short date and the time to the
// second, in local time.
#pragma once

#include <QString>
#include <chrono>

QString shownTime(std::chrono::system_clock::time_point when);
