// Loading one team: every field read from the file, field by field, into whatever
// shows the team.
#pragma once

#include <cstdint>
#include <string>

#include "teamfile/access/file_access.h"

namespace teamfile {

class TeamDisplay {
  public:
    virtual ~TeamDisplay() = default;
    // Name field 0 (team) to 8 (worm 8): the bytes up to the field's first zero byte.
    virtual void showName(int field, const std::string& name) = 0;
    virtual void showCounter(Counter counter, std::int32_t value) = 0;
    // 0 to 127; 20 and above name no rank.
    virtual void showRank(int position) = 0;
};

struct [[nodiscard]] LoadResult {
    bool loaded = false;
    std::string message;  // the refusal, when nothing was loaded
};

// Refuses, touching nothing, when the marker no longer stands right before the team.
// Otherwise opens the file anew for every field, so a file replaced between two fields is
// seen by the fields after it. Fields are shown in window order: names, match counters,
// deathmatch counters, rank. The first failure raises IoError and ends the load; what was
// shown stays. A name box is emptied before its field is read and, on a failure inside
// the field, shows what was read of it.
LoadResult loadTeam(FileAccess& file, const std::string& path, std::int32_t teamPosition,
                    TeamDisplay& display, Access access = Access::kReadWrite);

}  // namespace teamfile
