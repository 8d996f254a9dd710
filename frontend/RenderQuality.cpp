#include "frontend/RenderQuality.h"

#include <algorithm>
#include <cctype>

namespace frontend {

RenderQuality RenderQuality::Of(QualityLevel level)
{
    RenderQuality q;
    q.Level = level;
    switch (level) {
    case QualityLevel::High:
        // Edges are smoothed in the pass that shows the view rather than
        // multisampled: on a software rasteriser four samples more than
        // double a frame's work and add some 50 MB of buffers at 720p, the
        // smoothing pass adds about a quarter. Samples stays 1.
        break;
    case QualityLevel::Medium:
        q.ShadowMapSize = 768;
        q.ShadowReach = 0.8f;
        q.DrawDistanceScale = 0.85f;
        q.MinViewScale = 0.45f;
        q.HasEdgeSmoothing = false;
        q.ShadowTaps = 2;
        q.MinPixelRadius = 0.5f;
        q.TerrainCoarseDistance = 160.0f;
        q.HasOcclusionCulling = true;
        break;
    case QualityLevel::Low:
        q.ShadowMapSize = 512;
        q.ShadowReach = 0.6f;
        q.IsPerPixelLighting = false;
        q.DrawDistanceScale = 0.7f;
        q.MinViewScale = 0.35f;
        q.MaxViewScale = 0.85f;
        q.HasEdgeSmoothing = false;
        q.ShadowTaps = 1;
        q.HasGroundDetail = false;
        q.MinPixelRadius = 1.0f;
        q.TerrainCoarseDistance = 100.0f;
        q.HasOcclusionCulling = true;
        break;
    }
    return q;
}

const char* RenderQuality::Name(QualityLevel level)
{
    switch (level) {
    case QualityLevel::Low:
        return "low";
    case QualityLevel::Medium:
        return "medium";
    case QualityLevel::High:
        break;
    }
    return "high";
}

std::optional<QualityLevel> RenderQuality::Parse(const std::string& name)
{
    std::string lower = name;
    std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    for (QualityLevel l : {QualityLevel::Low, QualityLevel::Medium, QualityLevel::High})
        if (lower == Name(l))
            return l;
    return std::nullopt;
}

QualityLevel RenderQuality::ForProbe(double medianFrameMs, double frameIntervalMs)
{
    // At 60 Hz (16.7 ms) High needs 12 ms, a margin for busier scenes than
    // the probe's, and Medium 24; a faster pace asks as much more.
    const double paced = medianFrameMs * (1000.0 / 60.0) / frameIntervalMs;
    if (paced <= 12.0 + 1e-9)
        return QualityLevel::High;
    if (paced <= 24.0 + 1e-9)
        return QualityLevel::Medium;
    return QualityLevel::Low;
}

} // namespace frontend
