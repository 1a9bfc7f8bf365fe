// A game that saves by rename at the worst moment: waits until an entry named NAME is
// renamed into FOLDER, then at once renames FROM over TO. Says "ready" once it watches.
// Usage: rename_on_event FOLDER NAME FROM TO
#include <sys/inotify.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    if (argc != 5) {
        std::fprintf(stderr, "usage: rename_on_event FOLDER NAME FROM TO\n");
        return 64;
    }
    const int watch = ::inotify_init1(IN_CLOEXEC);
    if (watch < 0 || ::inotify_add_watch(watch, argv[1], IN_MOVED_TO) < 0) {
        std::perror("inotify");
        return 1;
    }
    std::printf("ready\n");
    std::fflush(stdout);
    alignas(inotify_event) char events[64 * 1024];
    for (;;) {
        const ssize_t n = ::read(watch, events, sizeof events);
        if (n <= 0) return 1;
        for (ssize_t at = 0; at < n;) {
            const auto* e = reinterpret_cast<const inotify_event*>(events + at);
            at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
            if (e->len > 0 && std::strcmp(e->name, argv[2]) == 0) {
                if (::rename(argv[3], argv[4]) != 0) {
                    std::perror("rename");
                    return 1;
                }
                return 0;
            }
        }
    }
}
