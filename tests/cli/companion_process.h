// The built companion started as a separate process, its output and errors kept in files
// of the test's folder: what the tests of several processes on one real file build on.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace clitest {

struct Outcome {
    int status = -1;  // the exit status, or -1 when the process did not exit
    std::string out;
    std::string err;
};

// Where the child's standard output goes: a pipe without a reader is `| head` gone.
enum class Output { kFile, kDevFull, kClosed, kPipeWithoutReader };

// Starts rostermill-cli with `args`; `limitBlocks` > 0 sets a file-size limit first; a
// `wrapper` (a command and its arguments, found on the PATH) runs it instead, with the
// companion and `args` after its own.
inline pid_t start(const std::vector<std::string>& args, const std::string& folder,
                   Output output = Output::kFile, long limitBlocks = 0,
                   const std::vector<std::string>& wrapper = {}) {
    const pid_t pid = ::fork();
    if (pid != 0) return pid;
    const std::string out = folder + "/out." + std::to_string(::getpid());
    const std::string err = folder + "/err." + std::to_string(::getpid());
    if (output == Output::kClosed) {
        ::close(1);
    } else if (output == Output::kPipeWithoutReader) {
        int ends[2];
        if (::pipe(ends) != 0) ::_exit(127);
        ::close(ends[0]);
        ::dup2(ends[1], 1);
        ::close(ends[1]);
        // As a shell leaves it, whatever this test's runner chose for itself.
        ::signal(SIGPIPE, SIG_DFL);
    } else {
        const int fd = ::open(output == Output::kDevFull ? "/dev/full" : out.c_str(),
                              O_WRONLY | O_CREAT | O_TRUNC, 0600);
        ::dup2(fd, 1);
        ::close(fd);
    }
    const int efd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    ::dup2(efd, 2);
    ::close(efd);
    std::vector<char*> argv{const_cast<char*>(ROSTERMILL_CLI)};
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    if (limitBlocks > 0) {
        // The shell's ulimit -f, which also sends SIGXFSZ on a write past it.
        const std::string script = "ulimit -f " + std::to_string(limitBlocks) + " && exec \"$0\" \"$@\"";
        std::vector<char*> shell{const_cast<char*>("sh"), const_cast<char*>("-c"),
                                 const_cast<char*>(script.c_str())};
        shell.insert(shell.end(), argv.begin(), argv.end());
        ::execv("/bin/sh", shell.data());
    }
    if (!wrapper.empty()) {
        std::vector<char*> wrapped;
        for (const auto& w : wrapper) wrapped.push_back(const_cast<char*>(w.c_str()));
        wrapped.insert(wrapped.end(), argv.begin(), argv.end());
        ::execvp(wrapped.front(), wrapped.data());
        ::_exit(127);
    }
    ::execv(ROSTERMILL_CLI, argv.data());
    ::_exit(127);
}

inline std::string slurp(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

// Waits for the process and collects what it wrote; its output files are removed.
inline Outcome finish(pid_t pid, const std::string& folder) {
    int status = 0;
    Outcome o;
    if (::waitpid(pid, &status, 0) != pid) return o;
    o.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    const std::string out = folder + "/out." + std::to_string(pid);
    const std::string err = folder + "/err." + std::to_string(pid);
    o.out = slurp(out);
    o.err = slurp(err);
    ::unlink(out.c_str());
    ::unlink(err.c_str());
    return o;
}

}  // namespace clitest
