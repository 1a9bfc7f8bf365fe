// The error a failed team-file operation raises, with the code and message users see.
#pragma once

#include <stdexcept>
#include <string>

#include "teamfile/text/user_error.h"

namespace teamfile {

namespace io_code {
inline constexpr int kFileNotFound = 2;
inline constexpr int kInvalidFilename = 3;
inline constexpr int kTooManyOpenFiles = 4;
inline constexpr int kAccessDenied = 5;
inline constexpr int kReadBeyondEnd = 100;
inline constexpr int kDiskFull = 101;
}  // namespace io_code

// "File not found", ..., or "I/O error N" for any code without a message of its own.
std::string ioErrorMessage(int code);

class IoError : public FileError {
  public:
    explicit IoError(int code) : IoError(code, ioErrorMessage(code)) {}
    IoError(int code, const std::string& message) : FileError(message), code_(code) {}
    int code() const noexcept { return code_; }

  private:
    int code_;
};

}  // namespace teamfile
