#include "support/symbolic_link.h"

#ifdef _WIN32
#include <windows.h>

#include <string_view>

#include "teamfile/win32/wide_text.h"
#else
#include <unistd.h>
#endif

namespace rmtest {

namespace {

#ifdef _WIN32

template <typename Function>
Function wineExport(const wchar_t* module, const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(module), name)));
}

// The Linux path of `path` when this runs under Wine on Linux, where Linux's own calls are
// there to be made; empty otherwise.
std::string linuxPathUnderWine(const std::string& path) {
    const auto hostVersion =
        wineExport<void (*)(const char**, const char**)>(L"ntdll", "wine_get_host_version");
    const auto unixName =
        wineExport<char* (*)(const wchar_t*)>(L"kernel32", "wine_get_unix_file_name");
    if (!hostVersion || !unixName) return {};
    const char* system = nullptr;
    const char* release = nullptr;
    hostVersion(&system, &release);
    if (system == nullptr || std::string_view(system) != "Linux") return {};
    char* name = unixName(teamfile::win32::widePath(path).c_str());
    if (name == nullptr) return {};
    std::string linuxPath = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return linuxPath;
}

// A Linux system call with up to three arguments, as the C library would make it.
long linuxCall(long number, const void* a, const void* b = nullptr, long c = 0) {
#if defined(__x86_64__)
    long result = 0;
    asm volatile("syscall"
                 : "=a"(result)
                 : "a"(number), "D"(a), "S"(b), "d"(c)
                 : "rcx", "r11", "memory");
    return result;
#else
    (void)number, (void)a, (void)b, (void)c;
    return -1;
#endif
}

constexpr long kLinuxReadlink = 89;
constexpr long kLinuxSymlink = 88;
constexpr long kLinuxUnlink = 87;

long makeLink(const std::string& target, const std::string& path) {
    return linuxCall(kLinuxSymlink, target.c_str(), path.c_str());
}
long readLink(const std::string& path, char* buffer, std::size_t size) {
    return linuxCall(kLinuxReadlink, path.c_str(), buffer, static_cast<long>(size));
}
void removeLink(const std::string& path) {
    linuxCall(kLinuxUnlink, path.c_str());
}

#else

std::string linuxPathUnderWine(const std::string& path) {
    return path;  // the system's own path already
}
long makeLink(const std::string& target, const std::string& path) {
    return ::symlink(target.c_str(), path.c_str());
}
long readLink(const std::string& path, char* buffer, std::size_t size) {
    return ::readlink(path.c_str(), buffer, size);
}
void removeLink(const std::string& path) {
    ::unlink(path.c_str());
}

#endif

}  // namespace

SymbolicLink::SymbolicLink(const std::string& target, const std::string& path)
    : path_(linuxPathUnderWine(path)) {
    made_ = !path_.empty() && makeLink(target, path_) == 0;
}

SymbolicLink::~SymbolicLink() {
    // Only while it is still a link: whatever may have taken its name stays.
    if (made_ && target()) removeLink(path_);
}

std::optional<std::string> SymbolicLink::target() const {
    if (!made_) return std::nullopt;
    char buffer[4096];
    const long n = readLink(path_, buffer, sizeof buffer);
    if (n < 0) return std::nullopt;
    return std::string(buffer, static_cast<std::size_t>(n));
}

}  // namespace rmtest
