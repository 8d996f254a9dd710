#pragma once
#include "engine/MathTypes.h"
#include "frontend/GlApi.h"
#include "frontend/MeshCache.h"

namespace engine {
class Material;
class Terrain;
} // namespace engine

namespace frontend {

// One thing the world pass may draw this frame: a part of a mesh with its
// material and model matrix, and the sphere it is culled by.
struct DrawItem {
    // Which world program shades it (the shader's MODE).
    enum class Shading { Lit = 0, Unlit = 1, Water = 2, Terrain = 3 };
    static constexpr int ShadingModes = 4;

    const GpuMesh* Mesh = nullptr;
    // The part of the mesh's indices drawn: one cell of a split mesh, or all.
    GLsizei FirstIndex = 0;
    GLsizei IndexCount = 0;
    // The renderer or terrain it comes from: cells of one owner that follow
    // each other in its index buffer are drawn in one go.
    const void* Owner = nullptr;
    const engine::Material* Material = nullptr;
    const engine::Terrain* Terrain = nullptr;
    // The terrain's lowest and highest sample above its object; its layers blend by it.
    engine::Vec2 HeightRange{0.0f, 1.0f};
    Shading Mode = Shading::Lit;
    bool IsTransparent = false;
    bool IsCastingShadows = true;
    engine::Mat4 World{1.0f};
    engine::Vec3 Centre{0.0f};
    float Radius = 0.0f;
    float Distance = 0.0f;       // from the camera to the sphere, for draw distances and bands
    // The world box around the part, and the camera's distance to it: a
    // closer measure than the sphere's for the order things are drawn in.
    engine::Vec3 BoxMin{0.0f};
    engine::Vec3 BoxMax{0.0f};
    float SortDistance = 0.0f;
    // Much wider than tall (a road, a pavement, a ground plate): it hides
    // almost nothing behind it, so it is drawn after what stands on it.
    bool IsFlat = false;
    float DrawDistance = 0.0f;   // the owner's; 0: any
    // Drawn only from LodNear up to LodFar (0: no limit) from the camera: a
    // terrain chunk's full and coarse forms take turns.
    float LodNear = 0.0f;
    float LodFar = 0.0f;
    GLsizei Triangles = 0;
};

} // namespace frontend
