// Standard output and standard error of the companion on Windows. The core's text is
// UTF-8; a console is given it as UTF-16 with WriteConsoleW, so it shows correctly
// whatever the console's code page. Redirected to a file or a pipe, the UTF-8 bytes go out
// unchanged, line ends included, as on Linux. As there, the first write that fails is kept:
// each line is written as it ends, and a failure then must still reach the final flush.
#pragma once

#include <streambuf>
#include <string>

namespace cli {

class ConsoleOutput final : public std::streambuf {
  public:
    // `standardHandle` is STD_OUTPUT_HANDLE or STD_ERROR_HANDLE.
    explicit ConsoleOutput(unsigned long standardHandle);
    ~ConsoleOutput() override;
    // The system's error code of the first write that failed, or 0; nothing is written after it.
    unsigned long failure() const { return failure_; }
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
    unsigned long failure_ = 0;
};

}  // namespace cli
