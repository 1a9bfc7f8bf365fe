#include "messages.h"

namespace teamfile::messages {

std::string withFullStop(std::string_view message) {
    std::string shown(message);
    // The unsigned compare lets bytes from 0x80 up also gain a stop.
    if (!shown.empty() && static_cast<unsigned char>(shown.back()) > '.') shown.push_back('.');
    return shown;
}

}  // namespace teamfile::messages
