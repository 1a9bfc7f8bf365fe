// The companion run in-process with something on standard input, in a folder of its own:
// what the tests of `diff` and `set --from` build on.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "support/system_file.h"
#include "support/test_support.h"

namespace clitest {

class CompanionRun : public ::testing::Test {
  protected:
    // "DIR/" in an argument stands for the test's folder.
    int run(std::vector<std::string> args, const std::string& input = {}) {
        for (auto& a : args) a = inDir(a);
        std::istringstream in(input);
        std::ostringstream out, err;
        rmtest::SystemFile file;
        rmtest::SystemGuards guards;
        const int status = cli::run(args, in, out, err, file, guards);
        out_ = out.str();
        err_ = err.str();
        EXPECT_FALSE(file.isOpen());
        return status;
    }
    // `text` with every "DIR/" made the test's folder, written as a JSON string holds it
    // when `json` (a Windows path's backslashes doubled).
    std::string inDir(std::string text, bool json = false) const {
        std::string dir;
        for (const char c : dir_.path())
            dir += json && c == '\\' ? std::string(2, c) : std::string(1, c);
        for (auto at = text.find("DIR/"); at != std::string::npos; at = text.find("DIR/", at)) {
            text.replace(at, 3, dir);
            at += dir.size();
        }
        return text;
    }
    std::string file(const std::string& name) const { return dir_.file(name); }

    rmtest::TempDir dir_;
    std::string out_, err_;
};

}  // namespace clitest
