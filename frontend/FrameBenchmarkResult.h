#pragma once
#include <string>

namespace frontend {

// Figures from a run of rendered frames. Wall time is what the player
// waits for a frame (on llvmpipe it includes the rasteriser's threads);
// CPU time is the main thread's own share: the game's frame plus the GL
// calls that submit the drawing.
struct FrameBenchmarkResult {
    int Frames = 0;
    int Width = 0;
    int Height = 0;
    double FramesPerSecond = 0.0;
    double MedianFrameMs = 0.0;
    double WorstFrameMs = 0.0;
    double MedianCpuMs = 0.0;
    double WorstCpuMs = 0.0;
    long long Triangles = 0;   // in the last frame's view
    long long ShadowTriangles = 0; // in the last frame's shadow pass
    int DrawCalls = 0;         // in the last frame
    float SceneScale = 1.0f;   // of the 3D view at the end
    // Milliseconds from the process's start to its first frame on screen,
    // and from the last scene change (the frame before it, or the window's
    // opening) to the first frame of the new scene; negative: not seen.
    double StartToFirstFrameMs = -1.0;
    double SceneChangeMs = -1.0;
    std::string Quality = "high";   // the render quality level at the end

    std::string Summary() const;
};

} // namespace frontend
