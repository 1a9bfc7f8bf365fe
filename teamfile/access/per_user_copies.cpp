/*
 * Gives one shared PerUserCopies that does nothing, for systems without such copies: both queries
 * return nothing for any path.
 */
#include "teamfile/access/per_user_copies.h"

namespace teamfile {

namespace {

class NoPerUserCopies final : public PerUserCopies {
  public:
    std::optional<std::string> inUse(const std::string&) override { return std::nullopt; }
    std::optional<std::string> makeFor(const std::string&) override { return std::nullopt; }
};

}  // namespace

PerUserCopies& noPerUserCopies() {
    static NoPerUserCopies none;
    return none;
}

}  // namespace teamfile
