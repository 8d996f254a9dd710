#include "frontend/FrameBenchmarkResult.h"

#include <cstdio>

namespace frontend {

std::string FrameBenchmarkResult::Summary() const
{
    char line[320];
    std::snprintf(line, sizeof line,
                  "frames %d at %dx%d: %.1f fps; frame ms median %.2f worst %.2f; main-thread cpu ms median %.2f "
                  "worst %.2f; %lld triangles, %d draw calls",
                  Frames, Width, Height, FramesPerSecond, MedianFrameMs, WorstFrameMs, MedianCpuMs, WorstCpuMs, Triangles,
                  DrawCalls);
    return line;
}

} // namespace frontend
