// The companion on Windows: arguments arrive as UTF-16 and become the core's UTF-8;
// standard input is read as bytes, or from a console as the characters themselves, and
// output goes out as UTF-8, or to a console as the characters themselves.
#include <windows.h>

#include <istream>
#include <ostream>
#include <string>
#include <vector>

#include "cli/cli.h"
#include "cli/command.h"
#include "cli/messages.h"
#include "cli/console_input_win32.h"
#include "cli/console_output_win32.h"
#include "teamfile/win32/wide_text.h"
#include "teamfile/win32/win32_error.h"
#include "teamfile/win32/win32_file.h"
#include "teamfile/win32/win32_guards.h"

int wmain(int argc, wchar_t* argv[]) {
    teamfile::Win32File::prepareProcess();
    std::vector<std::string> args;
    for (int i = 1; i < argc; ++i) args.push_back(teamfile::win32::utf8FromWide(argv[i]));

    cli::ConsoleInput inBuffer;
    std::istream in(&inBuffer);
    cli::ConsoleOutput outBuffer(STD_OUTPUT_HANDLE);
    cli::ConsoleOutput errBuffer(STD_ERROR_HANDLE);
    std::ostream out(&outBuffer);
    std::ostream err(&errBuffer);
    teamfile::Win32File file;
    teamfile::Win32Guards guards;
    int status = cli::run(args, in, out, err, file, guards);
    // Output that never arrived (a full disk, no standard output) is a failure, not success.
    out.flush();
    if (outBuffer.failure() != 0) {
        err << cli::messages::kProgram << ": " << cli::messages::kCannotWriteOutput << ": "
            << teamfile::win32::systemMessage(outBuffer.failure()) << '\n';
        status = cli::exit_code::kFailed;
    }
    err.flush();
    return status;
}
