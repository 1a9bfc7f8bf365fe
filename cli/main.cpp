#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

#include "cli/cli.h"
#include "cli/messages.h"
#include "teamfile/posix/posix_file.h"

int main(int argc, char* argv[]) {
    teamfile::PosixFile::prepareProcess();
    teamfile::PosixFile file;
    int status = cli::run(std::vector<std::string>(argv + 1, argv + argc), std::cin, std::cout,
                          std::cerr, file);
    // Output that never arrived (a full disk, a closed descriptor) is a failure, not success.
    errno = 0;
    std::cout.flush();
    if (!std::cout || std::fflush(stdout) != 0 || std::ferror(stdout)) {
        const int err = errno;
        std::cerr << cli::messages::kProgram << ": " << cli::messages::kCannotWriteOutput << ": "
                  << (err != 0 ? std::strerror(err) : "write error") << '\n';
        status = cli::exit_code::kFailed;
    }
    return status;
}
