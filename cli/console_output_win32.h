// Standard output and standard error of the companion on Windows. The core's text is
// UTF-8; a console is given it as UTF-16 with WriteConsoleW, so it shows correctly
// whatever the console's code page. Redirected to a file or a pipe, the UTF-8 bytes go out
// unchanged, line ends included, as on Linux.
#pragma once

#include <streambuf>
#include <string>

namespace cli {

class ConsoleOutput final : public std::streambuf {
  public:
    // `standardHandle` is STD_OUTPUT_HANDLE or STD_ERROR_HANDLE.
    explicit ConsoleOutput(unsigned long standardHandle);
    ~ConsoleOutput() override;
    ConsoleOutput(const ConsoleOutput&) = delete;
    ConsoleOutput& operator=(const ConsoleOutput&) = delete;

  protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

  private:
    void* handle_;  // borrowed from the process: never closed here
    bool isConsole_;
    std::string pending_;
};

}  // namespace cli
