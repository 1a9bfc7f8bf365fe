// Work the window's start needs later, begun early on a thread of its own so that it runs
// beside the start's other work instead of holding it up when it is needed.
#pragma once

#include <thread>

class WarmUp {
  public:
    using Job = void (*)();
    // Starts `job` at once, if there is one; without a thread to be had, the work is left
    // to whoever needs it.
    explicit WarmUp(Job job);
    // Waits for the job to end.
    ~WarmUp();
    WarmUp(const WarmUp&) = delete;
    WarmUp& operator=(const WarmUp&) = delete;

    void wait();

  private:
    std::thread thread_;
};

// Fontconfig's configuration (some sixty files read), which the window's first text needs.
// Started before the application object, which takes longer to make than this takes to
// read, and waited for after it, so that the toolkit finds it ready instead of reading it a
// second time beside this thread. The locale must be set first: fontconfig reads numbers
// in it.
void readFontConfiguration();

// The session bus's connection (or, with none, the search for one), which the toolkit's
// screen-reader support makes at the window's first text. Started once the application
// object is made, it runs beside the loading of the fonts; the support finds the connection
// made, or waits for it as it would have waited to make it.
void connectSessionBus();
// Whether the platform the application object chose has that support (X11 and Wayland
// have, the offscreen platform has not), so that the start connects nothing it would not.
bool platformConnectsSessionBus();

// The image-format plugins, which the style loads the first time it draws a group box's
// frame (a picture among its own resources, and Qt's image reader loads every image-format
// plugin it finds before it reads any picture). Started once the application object is made,
// so that they are loaded beside the building of the controls rather than in the first
// frame's drawing.
void loadImageFormats();
