// Fontconfig's configuration, read on a thread of its own while the application object is
// made: the window's first text needs it, and reading it (some sixty files) takes about as
// long again as an empty window takes to appear.
#pragma once

#include <thread>

class FontConfigWarmUp {
  public:
    // Starts reading at once. Made before the application object, after the locale is set.
    FontConfigWarmUp();
    // Waits for the reading to end.
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp&) = delete;
    FontConfigWarmUp& operator=(const FontConfigWarmUp&) = delete;

    // Until the configuration is read: before the first font is asked for, so that the
    // toolkit finds it ready instead of reading it a second time beside this thread.
    void wait();

  private:
    std::thread reading_;
};
