#pragma once
#include <string>

namespace frontend {

// How the game window is opened. The app fills it from its command line.
struct WindowOptions {
    std::string Title = "Bus Simulator";
    int Width = 1280;
    int Height = 720;
    bool IsFullscreen = false;
    bool IsResizable = true;
    // SDL's offscreen video driver (EGL, no window system): CI, screenshots and benchmarks.
    bool IsOffscreen = false;
    bool IsVsync = true;
    // Frames per second kept when vsync is unavailable (or off).
    int FrameCap = 60;
    bool IsAudioEnabled = true;
};

} // namespace frontend
