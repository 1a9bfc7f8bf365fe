// Standard output of the companion on Linux. It keeps the cause of the first write that
// failed, which stdio forgets once it has dropped the buffer that failed: output of many
// teams to a reader gone away is then said as "Broken pipe" like the shortest one.
#pragma once

#include <streambuf>

namespace cli {

class StandardOutput final : public std::streambuf {
  public:
    StandardOutput();
    StandardOutput(const StandardOutput&) = delete;
    StandardOutput& operator=(const StandardOutput&) = delete;

    // The errno of the first write that failed, or 0; nothing is written after it.
    int failure() const { return failure_; }

  protected:
    int_type overflow(int_type c) override;
    int sync() override;

  private:
    char buffer_[4096];
    int failure_ = 0;
};

}  // namespace cli
