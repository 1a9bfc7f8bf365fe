/*
 * Sends a 4096-byte put area straight to descriptor 1 with write(); the errno of the first failure
 * is kept in failure_ and stops every later write.
 */
#include "cli/standard_output_posix.h"

#include <unistd.h>

#include <cerrno>

namespace cli {

StandardOutput::StandardOutput() {
    setp(buffer_, buffer_ + sizeof buffer_);
}

// A full area is flushed first; eof as `c` is only a flush and is answered with a non-eof value.
StandardOutput::int_type StandardOutput::overflow(int_type c) {
    if (sync() != 0) return traits_type::eof();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
}

int StandardOutput::sync() {
    const char* at = pbase();
    while (failure_ == 0 && at < pptr()) {
        // A short write advances `at` and writes the rest; EINTR retries the same bytes.
        const ssize_t n = ::write(STDOUT_FILENO, at, static_cast<std::size_t>(pptr() - at));
        if (n > 0) {
            at += n;
        } else if (n < 0 && errno != EINTR) {
            failure_ = errno;
        } else if (n == 0) {
            failure_ = EIO;  // nothing taken and no cause given: never retried forever
        }
    }
    setp(buffer_, buffer_ + sizeof buffer_);
    return failure_ == 0 ? 0 : -1;
}

}  // namespace cli
