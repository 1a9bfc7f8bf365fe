// Per-user copies kept where a test says: the copy of one installed file, in use where the
// test has put it there, made (the file's bytes) where an open to write was denied and
// `gives` says the system would make one. The paths asked to make a copy for are kept.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "support/files.h"
#include "teamfile/access/per_user_copies.h"

namespace rmtest {

class FakePerUserCopies final : public teamfile::PerUserCopies {
  public:
    FakePerUserCopies(std::string installed, std::string copy)
        : installed_(std::move(installed)), copy_(std::move(copy)) {}

    std::optional<std::string> inUse(const std::string& path) override {
        if (path != installed_ || !exists(copy_)) return std::nullopt;
        return copy_;
    }
    std::optional<std::string> makeFor(const std::string& path) override {
        made.push_back(path);
        if (!gives || path != installed_) return std::nullopt;
        writeFile(copy_, readFile(installed_));
        return copy_;
    }

    bool gives = true;
    std::vector<std::string> made;

  private:
    std::string installed_;
    std::string copy_;
};

}  // namespace rmtest
