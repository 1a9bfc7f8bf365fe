// What the tests of each command build on: the companion run in-process over a copy of
// the shared sample file, with what it wrote to standard output and standard error.
#pragma once

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "sample_file.h"
#include "support/system_file.h"
#include "support/test_support.h"

namespace clitest {

class CliTest : public ::testing::Test {
  protected:
    void SetUp() override {
        original_ = sampleFile().bytes;
        write(original_);
    }

    void write(const rmtest::Bytes& bytes) { rmtest::writeFile(path_, bytes); }
    rmtest::Bytes read(const std::string& path) const { return rmtest::readFile(path); }
    // Runs with "FILE" standing for the team file's path and "DIR/" for its folder.
    int run(std::vector<std::string> args) {
        for (auto& a : args) {
            if (a == "FILE") a = path_;
            if (a.starts_with("DIR/")) a.replace(0, 3, dir_);
        }
        std::ostringstream out, err;
        rmtest::SystemFile file;
        rmtest::SystemGuards guards;
        const int status = cli::run(args, out, err, file, guards);
        out_ = out.str();
        err_ = err.str();
        EXPECT_FALSE(file.isOpen());
        return status;
    }

    rmtest::TempDir folder_;
    const std::string dir_ = folder_.path();
    const std::string path_ = dir_ + "/WG.WWP";
    rmtest::Bytes original_;
    std::string out_, err_;
};

}  // namespace clitest
