#include "win32_shown_time.h"

#include <windows.h>

namespace winapp {

namespace {

// 100-nanosecond ticks from 1601, where file times start, to 1970, where the clock's do.
constexpr long long kTicksTo1970 = 116444736000000000LL;
using Ticks = std::chrono::duration<long long, std::ratio<1, 10000000>>;

// What `format(buffer, size)` writes, asked first for the size it needs.
template <typename Format>
std::wstring formatted(Format format) {
    const int length = format(nullptr, 0);
    if (length <= 0) return {};
    std::wstring text(static_cast<std::size_t>(length), L'\0');
    format(text.data(), length);
    text.resize(static_cast<std::size_t>(length - 1));  // the terminating zero
    return text;
}

}  // namespace

std::wstring shownTime(std::chrono::system_clock::time_point when) {
    ULARGE_INTEGER value;
    value.QuadPart = static_cast<ULONGLONG>(
        std::chrono::duration_cast<Ticks>(when.time_since_epoch()).count() + kTicksTo1970);
    const FILETIME fileTime{value.LowPart, value.HighPart};
    SYSTEMTIME utc{};
    SYSTEMTIME local{};
    if (!FileTimeToSystemTime(&fileTime, &utc) ||
        !SystemTimeToTzSpecificLocalTime(nullptr, &utc, &local)) {
        return {};
    }
    const std::wstring date = formatted([&](LPWSTR out, int size) {
        return GetDateFormatEx(LOCALE_NAME_USER_DEFAULT, DATE_SHORTDATE, &local, nullptr, out,
                               size, nullptr);
    });
    // The user's time format, with its seconds: two copies may be less than a minute apart.
    const std::wstring time = formatted([&](LPWSTR out, int size) {
        return GetTimeFormatEx(LOCALE_NAME_USER_DEFAULT, 0, &local, nullptr, out, size);
    });
    return date + L' ' + time;
}

}  // namespace winapp
