#include "font_config_warmup.h"

#include <fontconfig/fontconfig.h>

#include <system_error>

FontConfigWarmUp::FontConfigWarmUp() {
    // FcInit keeps what it read as the process's current configuration, the one the
    // toolkit's font database asks for; a failure here is one the toolkit meets again. No
    // thread to be had only means the toolkit reads the configuration itself.
    try {
        reading_ = std::thread([] { FcInit(); });
    } catch (const std::system_error&) {
    }
}

FontConfigWarmUp::~FontConfigWarmUp() {
    wait();
}

void FontConfigWarmUp::wait() {
    if (reading_.joinable()) reading_.join();
}
