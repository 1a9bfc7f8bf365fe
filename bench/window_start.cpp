// Times a window's start from exec to its top-level window mapped on the X server, for
// several programs in turns, and prints each one's median, lowest and highest.
//
// Usage: window_start [--close] [--painted] RUNS NAME=COMMAND [NAME=COMMAND...]
//   Each COMMAND is split at spaces and started RUNS times, the programs taking turns; it
//   must map one top-level window on $DISPLAY (an X server with no window manager, such as
//   the private Xvfb bench/window_start.sh starts), and is ended with SIGTERM once it has.
//   With --close the window is asked to close as a window manager asks (WM_DELETE_WINDOW)
//   instead, and the time from the request to the program's end is given as well.
//   With --painted the time to the window's first frame on the screen is given as well:
//   until the pixel at the window's middle is no longer the empty screen's (a mapped window
//   shows what was under it until the program draws, and Qt draws a frame at once).
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

struct Program {
    std::string name;
    std::vector<std::string> words;
    std::vector<double> ms;
    std::vector<double> closeMs;
    std::vector<double> paintedMs;
};

xcb_atom_t atom(xcb_connection_t* x, const char* name) {
    xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
        x, xcb_intern_atom(x, 0, static_cast<std::uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
    std::free(reply);
    return a;
}

// Asks `window` to close, then the milliseconds until `child` has ended (given up at 120 s).
double timeToEnd(xcb_connection_t* x, xcb_window_t window, pid_t child) {
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom(x, "WM_PROTOCOLS");
    message.data.data32[0] = atom(x, "WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    const auto start = Clock::now();
    xcb_send_event(x, 0, window, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&message));
    xcb_flush(x);
    while (Clock::now() - start < std::chrono::seconds(120)) {
        if (::waitpid(child, nullptr, WNOHANG) == child) {
            return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        ::usleep(1000);
    }
    return -1;
}

// The pixel at (px, py) of the screen as the X server shows it.
std::uint32_t screenPixel(xcb_connection_t* x, xcb_window_t root, std::int16_t px,
                          std::int16_t py) {
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        x, xcb_get_image(x, XCB_IMAGE_FORMAT_Z_PIXMAP, root, px, py, 1, 1, ~0u), nullptr);
    std::uint32_t pixel = 0;
    if (reply != nullptr) {
        const int length = xcb_get_image_data_length(reply);
        std::memcpy(&pixel, xcb_get_image_data(reply),
                    static_cast<std::size_t>(std::min(length, 4)));
        std::free(reply);
    }
    return pixel;
}

// Waits for the middle of `window` to show something other than `empty`; the milliseconds
// from `start`, or a negative figure when nothing was drawn within 5 s.
double timeToPainted(xcb_connection_t* x, xcb_window_t root, xcb_window_t window,
                     std::uint32_t empty, Clock::time_point start) {
    xcb_get_geometry_reply_t* geometry =
        xcb_get_geometry_reply(x, xcb_get_geometry(x, window), nullptr);
    if (geometry == nullptr) return -1;
    const auto px = static_cast<std::int16_t>(geometry->x + geometry->width / 2);
    const auto py = static_cast<std::int16_t>(geometry->y + geometry->height / 2);
    std::free(geometry);
    while (Clock::now() - start < std::chrono::seconds(5)) {
        if (screenPixel(x, root, px, py) != empty) {
            return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
        }
        ::usleep(200);
    }
    return -1;
}

// What --painted compares the window's middle with: the screen with nothing on it.
struct EmptyScreen {
    xcb_window_t root;
    std::uint32_t pixel;
};

// Starts `words`, waits for a top-level window of a child to be mapped, then ends the child;
// the milliseconds from the fork to the map, or a negative figure when none came in time.
double timeToMap(xcb_connection_t* x, const std::vector<std::string>& words,
                 double* closeMs = nullptr, const EmptyScreen* screen = nullptr,
                 double* paintedMs = nullptr) {
    const auto start = Clock::now();
    const pid_t child = ::fork();
    if (child == 0) {
        std::vector<char*> argv;
        for (const std::string& w : words) argv.push_back(const_cast<char*>(w.c_str()));
        argv.push_back(nullptr);
        ::execvp(argv[0], argv.data());
        std::perror(argv[0]);
        ::_exit(127);
    }
    double ms = -1;
    xcb_window_t mapped = XCB_WINDOW_NONE;
    const int fd = xcb_get_file_descriptor(x);
    while (ms < 0 && Clock::now() - start < std::chrono::seconds(20)) {
        while (xcb_generic_event_t* event = xcb_poll_for_event(x)) {
            if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
                const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
                if (!map->override_redirect) {
                    ms = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
                    mapped = map->window;
                }
            }
            std::free(event);
        }
        if (ms >= 0) break;
        fd_set readable;
        FD_ZERO(&readable);
        FD_SET(fd, &readable);
        timeval wait{0, 100000};
        ::select(fd + 1, &readable, nullptr, nullptr, &wait);
    }
    if (paintedMs != nullptr && ms >= 0) {
        *paintedMs = timeToPainted(x, screen->root, mapped, screen->pixel, start);
    }
    if (closeMs != nullptr && ms >= 0) {
        *closeMs = timeToEnd(x, mapped, child);
        if (*closeMs < 0) {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
        }
    } else {
        ::kill(child, SIGTERM);
        ::waitpid(child, nullptr, 0);
    }
    // What the ended window's unmapping and destruction send is not the next one's.
    xcb_flush(x);
    ::usleep(50000);
    while (xcb_generic_event_t* event = xcb_poll_for_event(x)) std::free(event);
    return ms;
}

double median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    const std::size_t n = v.size();
    return n % 2 == 1 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

int main(int argc, char* argv[]) {
    bool close = false;
    bool painted = false;
    int first = 1;
    for (; first < argc && std::strncmp(argv[first], "--", 2) == 0; ++first) {
        if (std::strcmp(argv[first], "--close") == 0) {
            close = true;
        } else if (std::strcmp(argv[first], "--painted") == 0) {
            painted = true;
        } else {
            break;
        }
    }
    if (argc < first + 2 || std::atoi(argv[first]) < 1) {
        std::fprintf(stderr,
                     "usage: window_start [--close] [--painted] RUNS NAME=COMMAND "
                     "[NAME=COMMAND...]\n");
        return 64;
    }
    const int runs = std::atoi(argv[first]);
    std::vector<Program> programs;
    for (int i = first + 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const auto eq = arg.find('=');
        Program p{arg.substr(0, eq), {}, {}, {}, {}};
        std::istringstream words(arg.substr(eq + 1));
        for (std::string w; words >> w;) p.words.push_back(w);
        programs.push_back(p);
    }

    xcb_connection_t* x = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(x)) {
        std::fprintf(stderr, "window_start: no X server at $DISPLAY\n");
        return 1;
    }
    xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(x)).data;
    const std::uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(x, screen->root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(x);
    const EmptyScreen empty{screen->root, screenPixel(x, screen->root, 0, 0)};

    for (Program& p : programs) timeToMap(x, p.words);  // once each, unmeasured: caches warm
    for (int r = 0; r < runs; ++r) {
        for (Program& p : programs) {
            double closeMs = -1;
            double paintedMs = -1;
            p.ms.push_back(timeToMap(x, p.words, close ? &closeMs : nullptr, &empty,
                                     painted ? &paintedMs : nullptr));
            p.closeMs.push_back(closeMs);
            p.paintedMs.push_back(paintedMs);
        }
    }
    std::printf("%-16s %10s %10s %10s   (%d runs in turns, ms from exec to mapped)\n", "program",
                "median", "lowest", "highest", runs);
    for (const Program& p : programs) {
        std::printf("%-16s %10.1f %10.1f %10.1f\n", p.name.c_str(), median(p.ms),
                    *std::min_element(p.ms.begin(), p.ms.end()),
                    *std::max_element(p.ms.begin(), p.ms.end()));
    }
    if (painted) {
        std::printf("\n%-16s %10s %10s %10s   (ms from exec to the first frame painted)\n",
                    "program", "median", "lowest", "highest");
        for (const Program& p : programs) {
            std::printf("%-16s %10.1f %10.1f %10.1f\n", p.name.c_str(), median(p.paintedMs),
                        *std::min_element(p.paintedMs.begin(), p.paintedMs.end()),
                        *std::max_element(p.paintedMs.begin(), p.paintedMs.end()));
        }
    }
    if (close) {
        std::printf("\n%-16s %10s %10s %10s   (ms from the close request to the end)\n", "program",
                    "median", "lowest", "highest");
        for (const Program& p : programs) {
            std::printf("%-16s %10.1f %10.1f %10.1f\n", p.name.c_str(), median(p.closeMs),
                        *std::min_element(p.closeMs.begin(), p.closeMs.end()),
                        *std::max_element(p.closeMs.begin(), p.closeMs.end()));
        }
    }
    xcb_disconnect(x);
    return 0;
}
