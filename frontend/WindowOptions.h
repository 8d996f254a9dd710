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
    // Frames per second kept when vsync is unavailable (or off), and the
    // rate the adaptive view scale and the quality probe aim at (under vsync
    // the display's refresh, when it says what that is).
    int FrameCap = 60;
    bool IsAudioEnabled = true;
    // The 3D view is drawn at this fraction of the window's width and height
    // and scaled up under the interface, which stays at full resolution.
    // Shading pixels is most of a frame's cost on a software rasteriser or a
    // phone's GPU.
    float SceneScale = 1.0f;
    // While the game runs, the 3D view's scale follows the frame time: it
    // steps down (to MinSceneScale) when frames take longer than the paced
    // rate's budget and back up (to SceneScale) when there is time to spare.
    bool IsAdaptiveSceneScale = true;
    float MinSceneScale = 0.5f;

    // A window of that size on the offscreen driver with no sound, as tests
    // and screenshot tools open it.
    static WindowOptions Offscreen(int width, int height)
    {
        WindowOptions o;
        o.Width = width;
        o.Height = height;
        o.IsOffscreen = true;
        o.IsAudioEnabled = false;
        return o;
    }
};

} // namespace frontend
