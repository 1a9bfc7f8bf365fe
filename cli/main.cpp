#include <csignal>
#include <cstring>
#include <iostream>

#include "cli/cli.h"
#include "cli/command.h"
#include "cli/messages.h"
#include "cli/standard_output_posix.h"
#include "teamfile/posix/posix_file.h"
#include "teamfile/posix/posix_guards.h"

int main(int argc, char* argv[]) {
    teamfile::PosixFile::prepareProcess();
    // A reader that went away (`| head`) makes a write fail with EPIPE, said as any other
    // output failure, instead of killing the process part-way through a save or a copy.
    std::signal(SIGPIPE, SIG_IGN);
    cli::StandardOutput outBuffer;
    std::ostream out(&outBuffer);
    teamfile::PosixFile file;
    teamfile::PosixGuards guards;
    int status = cli::run(std::vector<std::string>(argv + 1, argv + argc), std::cin, out, std::cerr,
                          file, guards);
    // Output that never arrived (a full disk, a closed descriptor) is a failure, not success.
    out.flush();
    if (outBuffer.failure() != 0) {
        std::cerr << cli::messages::kProgram << ": " << cli::messages::kCannotWriteOutput << ": "
                  << std::strerror(outBuffer.failure()) << '\n';
        status = cli::exit_code::kFailed;
    }
    return status;
}
