#pragma once

namespace frontend {

// What the last frame cost the GPU side, for the benchmark and the debug overlay.
struct RenderStats {
    int Objects = 0;        // mesh renderers and terrains drawn (after culling)
    int Culled = 0;         // left out because they were outside the view
    int DrawCalls = 0;      // scene, shadow, sky, particles and interface together
    int ShadowDrawCalls = 0;
    long long Triangles = 0;        // in the view (the shadow pass's are apart)
    long long ShadowTriangles = 0;
    int Lights = 0;         // most spot and point lights shading one object
    int Particles = 0;
};

} // namespace frontend
