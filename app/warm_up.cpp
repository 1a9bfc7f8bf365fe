#include "warm_up.h"

#include <QDBusConnection>
#include <QGuiApplication>
#include <QImageReader>
#include <fontconfig/fontconfig.h>

#include <system_error>

WarmUp::WarmUp(Job job) {
    if (job == nullptr) return;
    try {
        thread_ = std::thread(job);
    } catch (const std::system_error&) {
    }
}

WarmUp::~WarmUp() {
    wait();
}

void WarmUp::wait() {
    if (thread_.joinable()) thread_.join();
}

void readFontConfiguration() {
    // FcInit keeps what it read as the process's current configuration, the one the
    // toolkit's font database asks for; a failure here is one the toolkit meets again.
    FcInit();
}

void connectSessionBus() {
    // The toolkit keeps the connection as the process's session bus, for all who ask.
    QDBusConnection::sessionBus();
}

bool platformConnectsSessionBus() {
    const QString platform = QGuiApplication::platformName();
    return platform == QLatin1String("xcb") || platform.startsWith(QLatin1String("wayland"));
}

void loadImageFormats() {
    // Asking which formats can be read loads every plugin, as the first read does; the
    // loader keeps them for the rest of the program.
    QImageReader::supportedImageFormats();
}
