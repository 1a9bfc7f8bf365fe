// Standard input of the companion on Windows, for `set --from -`: the bytes of a file or
// pipe as they are (binary, no CR LF translation, UTF-8 as JSON is), or the characters
// typed into a console as UTF-8, whatever the console's code page.
#pragma once

#include <streambuf>
#include <string>

namespace cli {

class ConsoleInput final : public std::streambuf {
  public:
    ConsoleInput();
    ConsoleInput(const ConsoleInput&) = delete;
    ConsoleInput& operator=(const ConsoleInput&) = delete;

  protected:
    int_type underflow() override;

  private:
    void* handle_;  // borrowed from the process: never closed here
    bool isConsole_;
    bool ended_ = false;
    std::string buffer_;
};

}  // namespace cli
