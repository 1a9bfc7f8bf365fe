/*
 * Reaches Linux itself from a Windows build running under Wine: a path is turned into its Linux
 * form through Wine's own exported functions, and Linux system calls are made directly with the
 * x86-64 syscall instruction, past Wine's Windows layer.
 */
#include "support/linux_calls.h"

#include <windows.h>

#include <string_view>

#include "teamfile/win32/wide_text.h"

namespace rmtest {

namespace {

// Looks a function up by name among a loaded module's exports; null when the module does not
// export it, as on Windows itself.
template <typename Function>
Function wineExport(const wchar_t* module, const char* name) {
    return reinterpret_cast<Function>(
        reinterpret_cast<void*>(::GetProcAddress(::GetModuleHandleW(module), name)));
}

}  // namespace

std::string linuxPathUnderWine(const std::string& path) {
    const auto hostVersion =
        wineExport<void (*)(const char**, const char**)>(L"ntdll", "wine_get_host_version");
    const auto unixName =
        wineExport<char* (*)(const wchar_t*)>(L"kernel32", "wine_get_unix_file_name");
    if (!hostVersion || !unixName) return {};
    const char* system = nullptr;
    const char* release = nullptr;
    hostVersion(&system, &release);
    // Wine running on a host other than Linux gives an empty answer too, since the calls below are
    // Linux's.
    if (system == nullptr || std::string_view(system) != "Linux") return {};
    char* name = unixName(teamfile::win32::widePath(path).c_str());
    if (name == nullptr) return {};
    std::string linuxPath = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return linuxPath;
}

long linuxCall(long number, const void* a, const void* b, long c) {
#if defined(__x86_64__)
    long result = 0;
    // Linux x86-64 convention: call number and result in rax, arguments in rdi, rsi and rdx; the
    // instruction itself overwrites rcx and r11.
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

}  // namespace rmtest
