#pragma once
#include <optional>
#include <string>

namespace frontend {

enum class QualityLevel { Low, Medium, High };

// What the renderer spends per frame at a quality level. High is the full
// picture; Medium and Low trade shadow detail, lighting and distance for
// frame rate on slow machines (a software rasteriser on two cores, a phone).
class RenderQuality {
public:
    QualityLevel Level = QualityLevel::High;
    int ShadowMapSize = 1024;          // texels square
    float ShadowReach = 1.0f;          // times the scene's shadow distance
    bool IsPerPixelLighting = true;    // false: sun, local lights and fog per vertex, no highlights
    float DrawDistanceScale = 1.0f;    // times the camera's far plane and each object's draw distance
    float MinViewScale = 0.5f;         // the range the 3D view's scale may adapt within
    float MaxViewScale = 1.0f;
    bool HasEdgeSmoothing = true;      // the view's edges smoothed as it is shown (EdgeSmoothing)
    int Samples = 1;                   // samples per pixel of the 3D view (multisampling); 1: none
    int ShadowTaps = 4;                // comparison reads per shadowed pixel, each filtering 2x2 texels: 1, 2 or 4
    bool HasGroundDetail = true;       // a fine detail tile over the ground near the camera
    // Things whose bounding sphere is less than this many pixels in radius
    // in the view are not drawn; 0: everything is.
    float MinPixelRadius = 0.0f;
    // Terrain chunks wholly further than this from the camera are drawn from
    // every other row and column of the grid; 0: always in full.
    float TerrainCoarseDistance = 0.0f;
    // Far batches the depth test hid last time are left out while their
    // box stays hidden (OcclusionCulling). High draws everything.
    bool HasOcclusionCulling = false;

    static RenderQuality Of(QualityLevel level);
    static const char* Name(QualityLevel level);
    // "low", "medium" or "high" (any case); nothing for anything else.
    static std::optional<QualityLevel> Parse(const std::string& name);
    // The level for a machine whose probe frames (the full view at High)
    // took `medianFrameMs`: High if it already makes the paced rate (a frame
    // every `frameIntervalMs`, 60 Hz unless told) with room to spare, Medium
    // if lighter shading and a smaller view get it there, Low otherwise.
    static QualityLevel ForProbe(double medianFrameMs, double frameIntervalMs = 1000.0 / 60.0);
};

} // namespace frontend
