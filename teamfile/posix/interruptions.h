// The signals that end a process by default and that a user, a session or a timer sends:
// a save holds them between two fields, and a copy being written removes its temporary
// file before one ends the process.
#pragma once

#include <array>
#include <csignal>

namespace teamfile {

inline constexpr std::array<int, 7> kInterruptions = {SIGINT,  SIGTERM, SIGHUP, SIGQUIT,
                                                      SIGUSR1, SIGUSR2, SIGALRM};

}  // namespace teamfile
