/*
 * Formats the figures of a benchmark run as one line of text.
 */
#include "frontend/FrameBenchmarkResult.h"

#include <cstdio>

namespace frontend {

std::string FrameBenchmarkResult::Summary() const
{
    char line[512];
    // The text is cut to fit the buffer if it grows too long, and stays terminated. Times that
    // were not seen keep their default and print as -1 ms.
    std::snprintf(line, sizeof line,
                  "frames %d at %dx%d: %.1f fps; frame ms median %.2f worst %.2f; main-thread cpu ms median %.2f "
                  "worst %.2f; %lld triangles (%lld more in the shadow pass), %d draw calls; 3D view at %.2f of the window, quality %s; "
                  "start to first frame %.0f ms, scene change to first frame %.0f ms",
                  Frames, Width, Height, FramesPerSecond, MedianFrameMs, WorstFrameMs, MedianCpuMs, WorstCpuMs, Triangles,
                  ShadowTriangles, DrawCalls, static_cast<double>(SceneScale), Quality.c_str(), StartToFirstFrameMs, SceneChangeMs);
    return line;
}

} // namespace frontend
