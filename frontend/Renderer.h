#pragma once
#include "engine/MathTypes.h"
#include "frontend/GlApi.h"
#include "frontend/MeshCache.h"
#include "frontend/MeshSplitter.h"
#include "frontend/RenderStats.h"
#include "frontend/ShaderProgram.h"
#include "frontend/TextureCache.h"

#include <array>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

namespace engine {
class Runtime;
class SceneObject;
class Camera;
class Material;
class Terrain;
class Sky;
class ParticleEmitter;
struct LifeToken;
} // namespace engine

namespace frontend {

// Draws the 3D world of the runtime through its active camera into the bound
// framebuffer: sky, then opaque meshes and terrains batched by material and
// mesh (instanced), then transparent surfaces (water) back to front, then
// particles. A directional sun casts shadows from a depth map that follows
// the camera out to the scene's shadow distance; up to MaxLights spot and
// point lights (headlights, lamps) are added in the same pass.
//
// The engine's camera matrices are left-handed like its world, which mirrors
// GL's right-handed winding: front faces are clockwise on screen.
class Renderer {
public:
    // Spot and point lights the shader adds per object, and how many of the
    // scene's lights (nearest the camera first) are considered at all.
    static constexpr int MaxLights = 4;
    static constexpr int MaxSceneLights = 32;
    static constexpr int ShadowMapSize = 1024;
    // Terrain cells per chunk side.
    static constexpr int TerrainChunkCells = 32;

    Renderer();
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Needs a current GL context.
    bool Init(std::string* error);
    // With `isContinuing` (the same scene and camera as the last call, one
    // frame on) the sun's shadows may come from the depth map drawn in the
    // last call; without it everything is drawn from this frame alone.
    void Render(engine::Runtime& runtime, int width, int height, bool isContinuing = false);
    const RenderStats& Stats() const { return stats_; }
    TextureCache& Textures() { return textures_; }

private:
    enum class Shading { Lit = 0, Unlit = 1, Water = 2, Terrain = 3 };
    struct Item {
        const GpuMesh* Mesh = nullptr;
        // The part of the mesh's indices drawn: one cell of a split mesh, or all.
        GLsizei FirstIndex = 0;
        GLsizei IndexCount = 0;
        // The renderer or terrain it comes from: cells of one owner that follow
        // each other in its index buffer are drawn in one go.
        const void* Owner = nullptr;
        const engine::Material* Material = nullptr;
        const engine::Terrain* Terrain = nullptr;
        Shading Mode = Shading::Lit;
        bool IsTransparent = false;
        bool IsCastingShadows = true;
        engine::Mat4 World{1.0f};
        engine::Vec3 Centre{0.0f};
        float Radius = 0.0f;
        float Distance = 0.0f;   // from the camera, for front-to-back order
        float DrawDistance = 0.0f;   // the owner's; 0: any
        GLsizei Triangles = 0;
    };
    struct Batch {
        const Item* First = nullptr;
        int FirstInstance = 0;
        int Count = 0;
        GLsizei FirstIndex = 0;
        GLsizei IndexCount = 0;
        float Distance = 0.0f;   // of its nearest instance
        uint32_t Lights = 0;     // bit i: scene light i reaches one of the instances
    };
    struct TerrainEntry {
        std::weak_ptr<engine::LifeToken> Life;
        int Version = -1;
        // The surface cut into square chunks, so the parts behind the camera are culled.
        std::vector<std::shared_ptr<const engine::Mesh>> Chunks;
        engine::Vec2 HeightRange{0.0f, 1.0f};
    };
    struct SpotLight {
        engine::Vec4 Position;   // xyz, range
        engine::Vec4 Direction;  // xyz, cosine of the half cone (-2 for a point light)
        engine::Vec4 Color;      // rgb * intensity
        float Distance = 0.0f;
    };

    // Two shadow maps in turn. A software rasteriser must finish a depth map
    // before it can be sampled, and it finishes work in order: sampling the
    // map drawn this frame would make the main thread wait for the previous
    // frame's whole picture too. When the view carries on from the last
    // frame, the map drawn then (done by now) shades this frame and the new
    // one is drawn for the next; static shadows are exact, moving ones are
    // one frame behind.
    struct ShadowMap {
        GLuint Texture = 0;
        GLuint Fbo = 0;
        engine::Mat4 ViewProjection{1.0f};
        int64_t Frame = -1;      // the frame it was drawn in; -1: none
        engine::Vec3 Eye{0.0f};  // the camera it was drawn around
    };

    void Collect(engine::SceneObject& object, const engine::Mat4& parentWorld, const engine::Camera& camera);
    void AddTerrain(const engine::Terrain& terrain, const engine::Mat4& world);
    static std::vector<std::shared_ptr<const engine::Mesh>> SplitTerrain(const engine::Mesh& whole, int resolution);
    // Instances of one mesh part (and material, unless `byMeshOnly`) become
    // one batch; parts of one owner next to each other in its indices, one draw.
    void BuildBatches(const std::vector<const Item*>& items, std::vector<Batch>& out, bool byMeshOnly = false);
    void DrawBatch(const Batch& batch, GLsizei& calls);
    void SetMaterial(const Item& item);
    void SetLights(uint32_t mask);
    void DrawSky(const engine::Sky& sky, const engine::Mat4& inverseViewProjection, const engine::Vec3& eye,
                 const engine::Vec3& toSun, const engine::Vec3& sunColor, const engine::Vec3& fogColor, float fogAmount);
    void RenderShadows(ShadowMap& map, const engine::Vec3& toSun, const engine::Vec3& eye, const engine::Vec3& forward,
                       float distance);
    void DrawParticles(const engine::Mat4& view, const engine::Mat4& viewProjection);

    static constexpr int ShadingModes = 4;
    struct FrameUniforms {
        engine::Mat4 ViewProjection{1.0f};
        engine::Vec3 ToSun{0.0f, 1.0f, 0.0f};
        engine::Vec3 SunColor{1.0f};
        engine::Vec3 Ambient{0.5f};
        engine::Vec3 SkyColor{0.7f};
        engine::Vec3 Eye{0.0f};
        engine::Vec3 FogColor{0.7f};
        float FogDensity = 0.0f;
        engine::Vec2 FarFade{500.0f, 1000.0f};
        float Time = 0.0f;
    };
    // Makes the program for a shading mode current; true if it changed.
    bool UseProgram(Shading mode, bool withLights);

    std::array<ShaderProgram, ShadingModes * 2> programs_;
    std::array<int64_t, ShadingModes * 2> programFrame_{};
    int currentProgram_ = -1;
    FrameUniforms frame_;
    ShaderProgram depth_;
    ShaderProgram sky_;
    ShaderProgram particles_;
    MeshCache meshes_;
    MeshSplitter splitter_;
    TextureCache textures_;
    GLuint emptyVao_ = 0;
    GLuint instanceBuffer_ = 0;
    GLuint particleVao_ = 0;
    GLuint particleBuffer_ = 0;
    std::array<ShadowMap, 2> shadowMaps_;
    engine::Mat4 lightViewProjection_{1.0f};   // of the map that shades this frame
    bool hasShadows_ = false;

    std::vector<Item> items_;
    std::vector<SpotLight> lights_;
    std::vector<engine::Mat4> instances_;
    std::unordered_map<const engine::Terrain*, TerrainEntry> terrains_;
    std::vector<engine::Vec4> frustum_;
    std::vector<const engine::ParticleEmitter*> emitters_;
    std::vector<float> particleData_;   // this frame's particles as uploaded, kept to reuse its room
    uint32_t lightMask_ = 0;
    bool hasLightMask_ = false;
    bool hasSunLight_ = false;
    engine::Vec3 sunLightDirection_{0.0f, -1.0f, 0.0f};
    engine::Vec4 sunLightColor_{1.0f};
    RenderStats stats_;
    int64_t frames_ = 0;
};

} // namespace frontend
