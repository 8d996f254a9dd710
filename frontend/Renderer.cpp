#include "frontend/Renderer.h"

#include "engine/Runtime.h"
#include "engine/anim/ParticleEmitter.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Sky.h"
#include "engine/render/Terrain.h"

#include <algorithm>
#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

namespace frontend {

using engine::Mat4;
using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// Shared by the scene and shadow passes: model matrices come per instance.
const char* WorldVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aUv;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColor;
out vec2 vUv;
out vec4 vShadow;
void main()
{
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aModel) * aNormal;
    vColor = aColor;
    vUv = aUv;
    vShadow = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

const char* WorldFragment = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColor;
in vec2 vUv;
in vec4 vShadow;
layout(location = 0) out vec4 oColor;

// Compiled once per MODE (0 lit, 1 unlit, 2 water, 3 terrain) and LIGHTS
// (0 or the most spot/point lights): a software rasteriser runs both sides of
// a branch, so each program holds only the code its surfaces need.
uniform vec4 uColor;
uniform vec3 uEmissive;
uniform sampler2D uTexture;
uniform float uTextureScale;

#if MODE == 3
uniform sampler2D uLayer0;
uniform sampler2D uLayer1;
uniform sampler2D uLayer2;
uniform sampler2D uLayer3;
uniform vec4 uLayerTint[4];
uniform float uLayerScale[4];
uniform int uLayerCount;
uniform vec2 uHeightRange;
#endif

uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uSkyColor;
uniform sampler2DShadow uShadowMap;
uniform float uShadowTexel;
uniform int uHasShadows;

uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec2 uFarFade;
uniform float uTime;

uniform int uLightCount;
uniform vec4 uLightPosition[4];
uniform vec4 uLightDirection[4];
uniform vec4 uLightColor[4];

float Shadow(vec3 n)
{
    if (uHasShadows == 0)
        return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0)
        return 1.0;
    // A slope-scaled bias keeps lit faces from shadowing themselves.
    float bias = uShadowTexel * (1.0 + 2.0 * (1.0 - max(dot(n, uToSun), 0.0)));
    // One tap: the comparison sampler filters four texels already, which is
    // soft enough at this map size and a quarter of the cost of more taps.
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
}

#if LIGHTS > 0
vec3 LocalLights(vec3 n)
{
    vec3 sum = vec3(0.0);
    for (int i = 0; i < LIGHTS; ++i) {
        if (i >= uLightCount)
            break;
        vec3 d = uLightPosition[i].xyz - vWorld;
        float dist = length(d);
        vec3 l = d / max(dist, 0.001);
        float range = uLightPosition[i].w;
        float fall = clamp(1.0 - dist / range, 0.0, 1.0);
        fall *= fall;
        float cone = 1.0;
        if (uLightDirection[i].w > -1.5) {
            float c = dot(-l, uLightDirection[i].xyz);
            cone = smoothstep(uLightDirection[i].w, mix(uLightDirection[i].w, 1.0, 0.35), c);
        }
        // Headlights light the road even when it faces away a little.
        float lambert = max(dot(n, l), 0.0) * 0.8 + 0.2;
        sum += uLightColor[i].rgb * fall * cone * lambert;
    }
    return sum;
}
#endif

vec3 Fog(vec3 color, float dist)
{
    float f = 1.0 - exp(-pow(uFogDensity * dist, 2.0));
    f = max(f, smoothstep(uFarFade.x, uFarFade.y, dist));
    return mix(color, uFogColor, clamp(f, 0.0, 1.0));
}

#if MODE == 3
vec4 TerrainAlbedo(vec3 n)
{
    vec2 xz = vWorld.xz;
    vec4 c = texture(uLayer0, xz * uLayerScale[0]) * uLayerTint[0];
    float h = clamp((vWorld.y - uHeightRange.x) / max(uHeightRange.y - uHeightRange.x, 0.001), 0.0, 1.0);
    if (uLayerCount > 1) {
        float w = smoothstep(0.12, 0.3, 1.0 - n.y);
        c = mix(c, texture(uLayer1, xz * uLayerScale[1]) * uLayerTint[1], w);
    }
    if (uLayerCount > 2) {
        float w = smoothstep(0.6, 0.85, h) * (1.0 - smoothstep(0.35, 0.55, 1.0 - n.y));
        c = mix(c, texture(uLayer2, xz * uLayerScale[2]) * uLayerTint[2], w);
    }
    if (uLayerCount > 3) {
        float w = 1.0 - smoothstep(0.02, 0.08, h);
        c = mix(c, texture(uLayer3, xz * uLayerScale[3]) * uLayerTint[3], w);
    }
    return c;
}
#endif

void main()
{
    vec3 n = normalize(vNormal);
    if (!gl_FrontFacing)
        n = -n;
    vec3 toEye = uEye - vWorld;
    float dist = length(toEye);
    vec3 v = toEye / max(dist, 0.001);

#if MODE == 1
    oColor = vColor * uColor * texture(uTexture, vUv * uTextureScale);
    oColor.rgb += uEmissive;
#elif MODE == 2
    {
        // Water: two moving wave trains tilt the normal; the sky reflects more at grazing angles.
        vec2 p = vWorld.xz;
        float t = uTime;
        vec2 slope = vec2(cos(p.x * 0.9 + t * 1.3) * 0.06 + cos((p.x + p.y) * 2.1 + t * 2.2) * 0.03,
                          cos(p.y * 1.1 - t * 1.1) * 0.06 + cos((p.x - p.y) * 1.7 + t * 1.8) * 0.03);
        vec3 wn = normalize(vec3(-slope.x, 1.0, -slope.y));
        float fresnel = pow(1.0 - max(dot(wn, v), 0.0), 3.0);
        vec4 base = uColor * texture(uTexture, p * uTextureScale * 0.1 + vec2(t * 0.02, t * 0.015));
        vec3 h = normalize(uToSun + v);
        float highlight = pow(max(dot(wn, h), 0.0), 120.0) * Shadow(wn);
        vec3 c = mix(base.rgb * (uAmbient + uSunColor * 0.5), uSkyColor, fresnel * 0.7) + uSunColor * highlight;
        oColor = vec4(Fog(c, dist), mix(base.a, 1.0, fresnel));
    }
#else
#if MODE == 3
    vec4 albedo = TerrainAlbedo(n);
    const float specular = 0.0;
#else
    vec4 albedo = vColor * uColor * texture(uTexture, vUv * uTextureScale);
    const float specular = 0.18;
#endif
    float sunDot = max(dot(n, uToSun), 0.0);
    float shadow = sunDot > 0.0 ? Shadow(n) : 0.0;
    // Sky light from above, a little bounce from below.
    vec3 ambient = uAmbient * mix(0.65, 1.1, n.y * 0.5 + 0.5);
    vec3 h = normalize(uToSun + v);
    float highlight = pow(max(dot(n, h), 0.0), 48.0) * specular * shadow;
    vec3 light = ambient + uSunColor * sunDot * shadow;
#if LIGHTS > 0
    light += LocalLights(n);
#endif
    vec3 c = albedo.rgb * light + uSunColor * highlight + uEmissive;
    oColor = vec4(Fog(c, dist), albedo.a);
#endif
}
)";

const char* DepthVertex = R"(
layout(location = 0) in vec3 aPosition;
layout(location = 4) in mat4 aModel;
uniform mat4 uViewProjection;
void main() { gl_Position = uViewProjection * aModel * vec4(aPosition, 1.0); }
)";

// Depth only: no colour is written, so the rasteriser has nothing to shade.
const char* DepthFragment = R"(
void main() {}
)";

// One triangle that covers the screen; the view ray is rebuilt per pixel.
const char* SkyVertex = R"(
out vec2 vNdc;
void main()
{
    vec2 p = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);
}
)";

const char* SkyFragment = R"(
in vec2 vNdc;
layout(location = 0) out vec4 oColor;
uniform mat4 uInverseViewProjection;
uniform vec3 uEye;
uniform vec3 uTop;
uniform vec3 uHorizon;
uniform vec3 uGround;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uFogColor;
uniform float uFogAmount;
void main()
{
    vec4 far = uInverseViewProjection * vec4(vNdc, 1.0, 1.0);
    vec3 dir = normalize(far.xyz / far.w - uEye);
    vec3 c;
    if (dir.y >= 0.0)
        c = mix(uHorizon, uTop, pow(dir.y, 0.6));
    else
        c = mix(uHorizon, uGround, smoothstep(0.0, 0.08, -dir.y));
    float s = max(dot(dir, uToSun), 0.0);
    c += uSunColor * (pow(s, 900.0) * 2.0 + pow(s, 12.0) * 0.15);
    // Fog thickens towards the horizon so the far edge of the world melts into it.
    float band = 1.0 - smoothstep(0.0, 0.25, abs(dir.y));
    c = mix(c, uFogColor, band * uFogAmount);
    oColor = vec4(c, 1.0);
}
)";

// Camera-facing quads, one instance per particle, corners from the vertex id.
const char* ParticleVertex = R"(
layout(location = 0) in vec4 aCentreSize;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProjection;
uniform vec3 uRight;
uniform vec3 uUp;
out vec4 vColor;
out vec2 vCorner;
out vec3 vWorld;
void main()
{
    int id = gl_VertexID;
    vec2 corner = vec2((id == 1 || id == 2 || id == 4) ? 1.0 : -1.0, (id == 2 || id == 4 || id == 5) ? 1.0 : -1.0);
    vec3 world = aCentreSize.xyz + (uRight * corner.x + uUp * corner.y) * aCentreSize.w * 0.5;
    vColor = aColor;
    vCorner = corner;
    vWorld = world;
    gl_Position = uViewProjection * vec4(world, 1.0);
}
)";

const char* ParticleFragment = R"(
in vec4 vColor;
in vec2 vCorner;
in vec3 vWorld;
layout(location = 0) out vec4 oColor;
uniform vec3 uEye;
uniform vec3 uFogColor;
uniform float uFogDensity;
uniform vec2 uFarFade;
void main()
{
    float r = dot(vCorner, vCorner);
    if (r > 1.0)
        discard;
    float dist = length(uEye - vWorld);
    float f = max(1.0 - exp(-pow(uFogDensity * dist, 2.0)), smoothstep(uFarFade.x, uFarFade.y, dist));
    oColor = vec4(mix(vColor.rgb, uFogColor, f), vColor.a * (1.0 - r * r));
}
)";

// Frustum planes (a, b, c, d with the normal pointing inwards) from a view-projection.
std::vector<Vec4> FrustumPlanes(const Mat4& m)
{
    const Mat4 t = glm::transpose(m);
    std::vector<Vec4> planes = {t[3] + t[0], t[3] - t[0], t[3] + t[1], t[3] - t[1], t[3] + t[2], t[3] - t[2]};
    for (Vec4& p : planes)
        p /= glm::length(Vec3(p));
    return planes;
}

bool SphereVisible(const std::vector<Vec4>& planes, const Vec3& centre, float radius)
{
    for (const Vec4& p : planes)
        if (glm::dot(Vec3(p), centre) + p.w < -radius)
            return false;
    return true;
}

float MaxScale(const Mat4& m)
{
    return std::sqrt(std::max({glm::dot(Vec3(m[0]), Vec3(m[0])), glm::dot(Vec3(m[1]), Vec3(m[1])),
                               glm::dot(Vec3(m[2]), Vec3(m[2]))}));
}

Vec3 Rgb(const Vec4& c) { return Vec3(c); }

} // namespace

Renderer::Renderer() = default;

Renderer::~Renderer()
{
    GLuint buffers[] = {instanceBuffer_, particleBuffer_};
    glDeleteBuffers(2, buffers);
    GLuint vaos[] = {emptyVao_, particleVao_};
    glDeleteVertexArrays(2, vaos);
    for (ShadowMap& m : shadowMaps_) {
        if (m.Fbo)
            glDeleteFramebuffers(1, &m.Fbo);
        if (m.Texture)
            glDeleteTextures(1, &m.Texture);
    }
}

bool Renderer::Init(std::string* error)
{
    for (int mode = 0; mode < ShadingModes; ++mode)
        for (int lit = 0; lit < 2; ++lit) {
            ShaderProgram& p = programs_[static_cast<size_t>(mode * 2 + lit)];
            const std::string defines = "#define MODE " + std::to_string(mode) + "\n#define LIGHTS " +
                                        std::to_string(lit ? MaxLights : 0) + "\n";
            if (!p.Build(WorldVertex, defines + WorldFragment, error))
                return false;
            p.Use();
            glUniform1i(p.Uniform("uTexture"), 0);
            glUniform1i(p.Uniform("uShadowMap"), 1);
            for (int i = 0; i < 4; ++i)
                glUniform1i(p.Uniform(("uLayer" + std::to_string(i)).c_str()), 2 + i);
        }
    if (!depth_.Build(DepthVertex, DepthFragment, error) ||
        !sky_.Build(SkyVertex, SkyFragment, error) || !particles_.Build(ParticleVertex, ParticleFragment, error))
        return false;
    glGenVertexArrays(1, &emptyVao_);
    glGenBuffers(1, &instanceBuffer_);

    glGenVertexArrays(1, &particleVao_);
    glGenBuffers(1, &particleBuffer_);
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    for (GLuint a = 0; a < 2; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, 4, GL_FLOAT, GL_FALSE, 8 * sizeof(float), reinterpret_cast<const void*>(a * 4 * sizeof(float)));
        glVertexAttribDivisor(a, 1);
    }
    glBindVertexArray(0);

    for (ShadowMap& m : shadowMaps_) {
        glGenTextures(1, &m.Texture);
        glBindTexture(GL_TEXTURE_2D, m.Texture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, ShadowMapSize, ShadowMapSize, 0, GL_DEPTH_COMPONENT,
                     GL_UNSIGNED_INT, nullptr);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glGenFramebuffers(1, &m.Fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, m.Fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.Texture, 0);
        const GLenum none = GL_NONE;
        glDrawBuffers(1, &none);
        glReadBuffer(GL_NONE);
        const bool complete = glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE;
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        if (!complete) {
            if (error)
                *error = "the shadow map framebuffer is incomplete";
            return false;
        }
    }

    glUseProgram(0);
    return true;
}

std::vector<std::shared_ptr<const engine::Mesh>> Renderer::SplitTerrain(const engine::Mesh& whole, int resolution)
{
    // The whole surface is built once (so normals are right across chunk
    // edges) and its vertex grid is then cut into squares that share their
    // border vertices.
    std::vector<std::shared_ptr<const engine::Mesh>> chunks;
    const int cells = resolution - 1;
    if (static_cast<int>(whole.VertexCount()) != resolution * resolution)
        return {std::make_shared<engine::Mesh>(whole.Positions(), whole.Normals(), whole.Colors(), whole.Uvs(), whole.Indices())};
    for (int cz = 0; cz < cells; cz += TerrainChunkCells)
        for (int cx = 0; cx < cells; cx += TerrainChunkCells) {
            const int nx = std::min(TerrainChunkCells, cells - cx), nz = std::min(TerrainChunkCells, cells - cz);
            std::vector<Vec3> pos, nrm;
            std::vector<Vec4> col;
            std::vector<Vec2> uv;
            std::vector<uint32_t> idx;
            for (int z = 0; z <= nz; ++z)
                for (int x = 0; x <= nx; ++x) {
                    const size_t v = static_cast<size_t>(cz + z) * resolution + (cx + x);
                    pos.push_back(whole.Positions()[v]);
                    nrm.push_back(whole.Normals()[v]);
                    col.push_back(whole.Colors()[v]);
                    uv.push_back(whole.Uvs()[v]);
                }
            // Same winding as the whole mesh: copy the orientation of its first triangle.
            const auto& wi = whole.Indices();
            const bool flipped = wi.size() >= 3 && wi[1] == static_cast<uint32_t>(resolution) + 1;
            const uint32_t row = static_cast<uint32_t>(nx + 1);
            for (uint32_t z = 0; z < static_cast<uint32_t>(nz); ++z)
                for (uint32_t x = 0; x < static_cast<uint32_t>(nx); ++x) {
                    const uint32_t a = z * row + x, b = a + 1, c = a + row + 1, d = a + row;
                    if (flipped)
                        idx.insert(idx.end(), {a, c, b, a, d, c});
                    else
                        idx.insert(idx.end(), {a, b, c, a, c, d});
                }
            // Keep each triangle facing up, whatever the source's order was.
            for (size_t i = 0; i + 2 < idx.size(); i += 3) {
                const Vec3 n = glm::cross(pos[idx[i + 1]] - pos[idx[i]], pos[idx[i + 2]] - pos[idx[i]]);
                if (glm::dot(n, nrm[idx[i]]) < 0.0f)
                    std::swap(idx[i + 1], idx[i + 2]);
            }
            chunks.push_back(std::make_shared<engine::Mesh>(std::move(pos), std::move(nrm), std::move(col), std::move(uv), std::move(idx)));
        }
    return chunks;
}

void Renderer::AddTerrain(const engine::Terrain& terrain, const Mat4& world)
{
    TerrainEntry& e = terrains_[&terrain];
    if (e.Life.lock() != terrain.Life() || e.Version != terrain.Version() || e.Chunks.empty()) {
        e.Life = terrain.Life();
        e.Version = terrain.Version();
        e.Chunks = SplitTerrain(*terrain.BuildMesh(), terrain.Resolution());
        auto [lo, hi] = std::minmax_element(terrain.Heights().begin(), terrain.Heights().end());
        e.HeightRange = {*lo, *hi};
    }
    for (const auto& chunk : e.Chunks) {
        if (chunk->TriangleCount() == 0)
            continue;
        Item it;
        it.Mesh = &meshes_.Get(chunk);
        it.IndexCount = it.Mesh->IndexCount;
        it.Owner = &terrain;
        it.Terrain = &terrain;
        it.Mode = Shading::Terrain;
        it.World = world;
        // The ground receives shadows but casts none: hills rarely shade
        // the road, and the whole surface in the shadow map costs too much.
        it.IsCastingShadows = false;
        const engine::Bounds& b = chunk->GetBounds();
        it.Centre = Vec3(world * Vec4(b.Center(), 1.0f));
        it.Radius = glm::length(b.Size()) * 0.5f * MaxScale(world);
        it.Triangles = static_cast<GLsizei>(chunk->TriangleCount());
        items_.push_back(it);
    }
}

void Renderer::Collect(engine::SceneObject& o, const Mat4& parentWorld, const engine::Camera& camera)
{
    if (!o.IsActiveSelf() || o.IsPendingDestroy())
        return;
    const Mat4 world = parentWorld * o.GetTransform().LocalMatrix();
    for (const auto& c : o.Components()) {
        if (c->IsPendingDestroy())
            continue;
        if (auto* mr = dynamic_cast<engine::MeshRenderer*>(c.get())) {
            if (!mr->IsVisible || !mr->Mesh || mr->Mesh->TriangleCount() == 0 || !camera.Sees(mr->Layer))
                continue;
            const MeshSplitter::Split& split = splitter_.Get(mr->Mesh);
            Item it;
            it.Mesh = &meshes_.Get(split.Mesh ? split.Mesh : mr->Mesh);
            it.Owner = mr;
            it.Material = mr->Material.get();
            it.World = world;
            it.IsCastingShadows = mr->IsCastingShadows;
            it.DrawDistance = mr->DrawDistance;
            if (it.Material) {
                const bool isWater = it.Material->MainTexture && it.Material->MainTexture->Kind == engine::TextureKind::Water;
                it.Mode = it.Material->IsUnlitSky ? Shading::Unlit : isWater ? Shading::Water : Shading::Lit;
                it.IsTransparent = it.Material->IsTransparent || isWater;
                if (it.IsTransparent || it.Mode == Shading::Unlit)
                    it.IsCastingShadows = false;
            }
            const float scale = MaxScale(world);
            for (const MeshSplitter::Piece& p : split.Pieces) {
                it.FirstIndex = static_cast<GLsizei>(p.FirstIndex);
                it.IndexCount = static_cast<GLsizei>(p.IndexCount);
                it.Triangles = it.IndexCount / 3;
                it.Centre = Vec3(world * Vec4(p.LocalBounds.Center(), 1.0f));
                it.Radius = glm::length(p.LocalBounds.Size()) * 0.5f * scale;
                items_.push_back(it);
            }
        } else if (auto* t = dynamic_cast<engine::Terrain*>(c.get())) {
            AddTerrain(*t, world);
        } else if (auto* l = dynamic_cast<engine::Light*>(c.get())) {
            if (!l->IsEnabled())
                continue;
            const Vec3 dir = glm::normalize(Vec3(world * Vec4(0, 0, 1, 0)));
            if (l->Type == engine::LightType::Directional) {
                if (!hasSunLight_) {
                    hasSunLight_ = true;
                    sunLightDirection_ = dir;
                    sunLightColor_ = Vec4(Rgb(l->Color) * l->Intensity, 1.0f);
                }
                continue;
            }
            SpotLight s;
            s.Position = Vec4(Vec3(world[3]), std::max(l->Range, 0.01f));
            const float cosHalf = l->Type == engine::LightType::Spot
                                      ? std::cos(glm::radians(std::clamp(l->SpotAngleDegrees, 1.0f, 179.0f) * 0.5f))
                                      : -2.0f;
            s.Direction = Vec4(dir, cosHalf);
            s.Color = Vec4(Rgb(l->Color) * l->Intensity, 1.0f);
            s.Distance = glm::length(Vec3(world[3]) - camera.GetTransform().Position());
            lights_.push_back(s);
        } else if (auto* pe = dynamic_cast<engine::ParticleEmitter*>(c.get())) {
            if (!pe->Particles().empty())
                emitters_.push_back(pe);
        }
    }
    for (engine::SceneObject* ch : o.Children())
        Collect(*ch, world, camera);
}

void Renderer::BuildBatches(const std::vector<const Item*>& items, std::vector<Batch>& out, bool byMeshOnly)
{
    auto samePart = [byMeshOnly](const Item& a, const Item& b) {
        return a.Mesh == b.Mesh && a.FirstIndex == b.FirstIndex && a.IndexCount == b.IndexCount &&
               (byMeshOnly || (a.Material == b.Material && a.Terrain == b.Terrain));
    };
    for (size_t i = 0; i < items.size();) {
        const Item& first = *items[i];
        size_t j = i + 1;
        Batch b;
        b.First = items[i];
        b.FirstInstance = static_cast<int>(instances_.size());
        b.FirstIndex = first.FirstIndex;
        b.IndexCount = first.IndexCount;
        // Transparent surfaces are sorted by distance, so they stay one draw each.
        if (!first.IsTransparent) {
            while (j < items.size() && samePart(*items[j], first) && !items[j]->IsTransparent)
                ++j;
            // A lone cell followed by the next cell of the same owner: one range.
            if (j == i + 1)
                while (j < items.size() && items[j]->Owner == first.Owner && items[j]->Mesh == first.Mesh &&
                       items[j]->Material == first.Material && items[j]->FirstIndex == b.FirstIndex + b.IndexCount &&
                       (j + 1 == items.size() || !samePart(*items[j + 1], *items[j]))) {
                    b.IndexCount += items[j]->IndexCount;
                    ++j;
                }
        }
        const bool isRange = b.IndexCount != first.IndexCount;
        b.Count = isRange ? 1 : static_cast<int>(j - i);
        b.Distance = first.Distance;
        for (size_t k = i; k < j; ++k) {
            if (!isRange || k == i)
                instances_.push_back(items[k]->World);
            b.Distance = std::min(b.Distance, items[k]->Distance);
            if (byMeshOnly)
                continue;
            // Only lights whose reach touches an instance are shaded for the batch.
            for (size_t l = 0; l < lights_.size(); ++l) {
                const float reach = items[k]->Radius + lights_[l].Position.w;
                const Vec3 d = items[k]->Centre - Vec3(lights_[l].Position);
                if (glm::dot(d, d) < reach * reach)
                    b.Lights |= 1u << l;
            }
        }
        out.push_back(b);
        i = j;
    }
}

void Renderer::DrawBatch(const Batch& b, GLsizei& calls)
{
    glBindVertexArray(b.First->Mesh->Vao);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    const size_t base = static_cast<size_t>(b.FirstInstance) * sizeof(Mat4);
    for (GLuint a = 0; a < 4; ++a)
        glVertexAttribPointer(MeshCache::InstanceAttribute + a, 4, GL_FLOAT, GL_FALSE, sizeof(Mat4),
                              reinterpret_cast<const void*>(base + a * sizeof(Vec4)));
    glDrawElementsInstanced(GL_TRIANGLES, b.IndexCount, GL_UNSIGNED_INT,
                            reinterpret_cast<const void*>(static_cast<size_t>(b.FirstIndex) * sizeof(uint32_t)), b.Count);
    ++calls;
    stats_.Triangles += static_cast<long long>(b.IndexCount / 3) * b.Count;
}

void Renderer::SetMaterial(const Item& item)
{
    ShaderProgram& world_ = programs_[static_cast<size_t>(currentProgram_)];
    if (item.Terrain) {
        const auto& layers = item.Terrain->Layers;
        const int count = static_cast<int>(std::min<size_t>(layers.size(), 4));
        Vec4 tints[4] = {Vec4(1.0f), Vec4(1.0f), Vec4(1.0f), Vec4(1.0f)};
        float scales[4] = {0.25f, 0.25f, 0.25f, 0.25f};
        for (int i = 0; i < 4; ++i) {
            glActiveTexture(GL_TEXTURE2 + i);
            if (i < count) {
                tints[i] = layers[i].Tint;
                if (layers[i].Texture)
                    scales[i] = layers[i].Texture->Scale;
                glBindTexture(GL_TEXTURE_2D, textures_.Get(layers[i].Texture));
            } else {
                glBindTexture(GL_TEXTURE_2D, textures_.White());
            }
        }
        if (count == 0)
            tints[0] = Vec4(0.45f, 0.6f, 0.3f, 1.0f);
        glActiveTexture(GL_TEXTURE0);
        glUniform4fv(world_.Uniform("uLayerTint[0]"), 4, glm::value_ptr(tints[0]));
        glUniform1fv(world_.Uniform("uLayerScale[0]"), 4, scales);
        glUniform1i(world_.Uniform("uLayerCount"), std::max(count, 1));
        const Vec2 range = terrains_[item.Terrain].HeightRange + Vec2(item.World[3].y);
        glUniform2f(world_.Uniform("uHeightRange"), range.x, range.y);
        glUniform3f(world_.Uniform("uEmissive"), 0.0f, 0.0f, 0.0f);
        return;
    }
    const engine::Material* m = item.Material;
    const Vec4 color = m ? m->Color : Vec4(1.0f);
    const Vec3 emissive = m ? m->Emissive : Vec3(0.0f);
    glUniform4fv(world_.Uniform("uColor"), 1, glm::value_ptr(color));
    glUniform3fv(world_.Uniform("uEmissive"), 1, glm::value_ptr(emissive));
    // Looked up every frame: the game may swap a material's texture (a new bus skin) at any time.
    const auto& tex = m ? m->MainTexture : nullptr;
    glUniform1f(world_.Uniform("uTextureScale"), tex ? tex->Scale : 1.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures_.Get(tex));
}

bool Renderer::UseProgram(Shading mode, bool withLights)
{
    const int index = static_cast<int>(mode) * 2 + (withLights ? 1 : 0);
    if (index == currentProgram_)
        return false;
    currentProgram_ = index;
    hasLightMask_ = false;
    ShaderProgram& p = programs_[static_cast<size_t>(index)];
    p.Use();
    if (programFrame_[static_cast<size_t>(index)] == frames_)
        return true;
    // Each program keeps its own uniforms: the frame's go in at its first use in the frame.
    programFrame_[static_cast<size_t>(index)] = frames_;
    const FrameUniforms& f = frame_;
    glUniformMatrix4fv(p.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(f.ViewProjection));
    glUniformMatrix4fv(p.Uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(lightViewProjection_));
    glUniform3fv(p.Uniform("uToSun"), 1, glm::value_ptr(f.ToSun));
    glUniform3fv(p.Uniform("uSunColor"), 1, glm::value_ptr(f.SunColor));
    glUniform3fv(p.Uniform("uAmbient"), 1, glm::value_ptr(f.Ambient));
    glUniform3fv(p.Uniform("uSkyColor"), 1, glm::value_ptr(f.SkyColor));
    glUniform1i(p.Uniform("uHasShadows"), hasShadows_ ? 1 : 0);
    glUniform1f(p.Uniform("uShadowTexel"), 1.0f / static_cast<float>(ShadowMapSize));
    glUniform3fv(p.Uniform("uEye"), 1, glm::value_ptr(f.Eye));
    glUniform3fv(p.Uniform("uFogColor"), 1, glm::value_ptr(f.FogColor));
    glUniform1f(p.Uniform("uFogDensity"), f.FogDensity);
    glUniform2fv(p.Uniform("uFarFade"), 1, glm::value_ptr(f.FarFade));
    glUniform1f(p.Uniform("uTime"), f.Time);
    return true;
}

void Renderer::SetLights(uint32_t mask)
{
    if (mask == lightMask_ && hasLightMask_)
        return;
    lightMask_ = mask;
    hasLightMask_ = true;
    Vec4 lp[MaxLights], ld[MaxLights], lc[MaxLights];
    int n = 0;
    // The bits are in order of distance from the camera: the nearest lights win.
    for (size_t l = 0; l < lights_.size() && n < MaxLights; ++l)
        if (mask & (1u << l)) {
            lp[n] = lights_[l].Position;
            ld[n] = lights_[l].Direction;
            lc[n] = lights_[l].Color;
            ++n;
        }
    stats_.Lights = std::max(stats_.Lights, n);
    ShaderProgram& world_ = programs_[static_cast<size_t>(currentProgram_)];
    glUniform1i(world_.Uniform("uLightCount"), n);
    if (n > 0) {
        glUniform4fv(world_.Uniform("uLightPosition[0]"), n, glm::value_ptr(lp[0]));
        glUniform4fv(world_.Uniform("uLightDirection[0]"), n, glm::value_ptr(ld[0]));
        glUniform4fv(world_.Uniform("uLightColor[0]"), n, glm::value_ptr(lc[0]));
    }
}

void Renderer::DrawSky(const engine::Sky& sky, const Mat4& inverseViewProjection, const Vec3& eye, const Vec3& toSun,
                       const Vec3& sunColor, const Vec3& fogColor, float fogAmount)
{
    sky_.Use();
    glUniformMatrix4fv(sky_.Uniform("uInverseViewProjection"), 1, GL_FALSE, glm::value_ptr(inverseViewProjection));
    glUniform3fv(sky_.Uniform("uEye"), 1, glm::value_ptr(eye));
    glUniform3fv(sky_.Uniform("uTop"), 1, glm::value_ptr(Rgb(sky.TopColor)));
    glUniform3fv(sky_.Uniform("uHorizon"), 1, glm::value_ptr(Rgb(sky.HorizonColor)));
    glUniform3fv(sky_.Uniform("uGround"), 1, glm::value_ptr(Rgb(sky.GroundColor)));
    glUniform3fv(sky_.Uniform("uToSun"), 1, glm::value_ptr(toSun));
    glUniform3fv(sky_.Uniform("uSunColor"), 1, glm::value_ptr(sunColor));
    glUniform3fv(sky_.Uniform("uFogColor"), 1, glm::value_ptr(fogColor));
    glUniform1f(sky_.Uniform("uFogAmount"), fogAmount);
    glBindVertexArray(emptyVao_);
    const GLboolean cull = glIsEnabled(GL_CULL_FACE);
    glDisable(GL_CULL_FACE);
    glDepthMask(GL_FALSE);
    glDrawArrays(GL_TRIANGLES, 0, 3);
    glDepthMask(GL_TRUE);
    if (cull)
        glEnable(GL_CULL_FACE);
    ++stats_.DrawCalls;
}

void Renderer::RenderShadows(ShadowMap& map, const Vec3& toSun, const Vec3& eye, const Vec3& forward, float distance)
{
    // The box covers the ground in front of the camera out to the shadow
    // distance; its centre is snapped to whole shadow texels so the edges of
    // shadows do not crawl as the bus drives.
    const float radius = distance * 0.6f;
    Vec3 centre = eye + forward * (distance * 0.4f);
    const Vec3 up = std::abs(toSun.y) > 0.95f ? Vec3(0, 0, 1) : Vec3(0, 1, 0);
    Mat4 lightView = glm::lookAt(Vec3(0.0f), -toSun, up);
    const float texel = 2.0f * radius / static_cast<float>(ShadowMapSize);
    Vec3 ls = Vec3(lightView * Vec4(centre, 1.0f));
    ls.x = std::floor(ls.x / texel) * texel;
    ls.y = std::floor(ls.y / texel) * texel;
    centre = Vec3(glm::inverse(lightView) * Vec4(ls, 1.0f));
    const float depthReach = radius * 4.0f;
    lightView = glm::lookAt(centre + toSun * depthReach * 0.5f, centre, up);
    const Mat4 lightProj = glm::ortho(-radius, radius, -radius, radius, 0.0f, depthReach);
    map.ViewProjection = lightProj * lightView;
    map.Frame = frames_;
    map.Eye = eye;

    const std::vector<Vec4> planes = FrustumPlanes(map.ViewProjection);
    std::vector<const Item*> casters;
    for (const Item& it : items_)
        if (it.IsCastingShadows && SphereVisible(planes, it.Centre, it.Radius))
            casters.push_back(&it);
    // Shadows do not care about materials: batch by mesh part alone.
    std::sort(casters.begin(), casters.end(), [](const Item* a, const Item* b) {
        if (a->Mesh != b->Mesh)
            return a->Mesh < b->Mesh;
        if (a->FirstIndex != b->FirstIndex)
            return a->FirstIndex < b->FirstIndex;
        if (a->Owner != b->Owner)
            return a->Owner < b->Owner;
        return a->Material < b->Material;
    });
    std::vector<Batch> batches;
    BuildBatches(casters, batches, true);
    glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Mat4)), instances_.data(), GL_STREAM_DRAW);

    glBindFramebuffer(GL_FRAMEBUFFER, map.Fbo);
    glViewport(0, 0, ShadowMapSize, ShadowMapSize);
    glClear(GL_DEPTH_BUFFER_BIT);
    glDisable(GL_CULL_FACE);
    glEnable(GL_POLYGON_OFFSET_FILL);
    glPolygonOffset(1.5f, 2.0f);
    depth_.Use();
    glUniformMatrix4fv(depth_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(map.ViewProjection));
    GLsizei calls = 0;
    const long long before = stats_.Triangles;
    for (const Batch& b : batches)
        DrawBatch(b, calls);
    stats_.ShadowTriangles = stats_.Triangles - before;
    stats_.Triangles = before;
    stats_.ShadowDrawCalls = calls;
    stats_.DrawCalls += calls;
    glDisable(GL_POLYGON_OFFSET_FILL);
}

void Renderer::DrawParticles(const Mat4& view, const Mat4& viewProjection)
{
    std::vector<float>& data = particleData_;
    data.clear();
    for (const engine::ParticleEmitter* e : emitters_)
        for (const engine::Particle& p : e->Particles())
            data.insert(data.end(), {p.Position.x, p.Position.y, p.Position.z, p.Size, p.Color.r, p.Color.g, p.Color.b, p.Color.a});
    const GLsizei count = static_cast<GLsizei>(data.size() / 8);
    stats_.Particles = count;
    if (count == 0)
        return;
    particles_.Use();
    glUniformMatrix4fv(particles_.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(viewProjection));
    // The camera's right and up in the world are the first two rows of the view.
    const Vec3 right(view[0][0], view[1][0], view[2][0]);
    const Vec3 up(view[0][1], view[1][1], view[2][1]);
    glUniform3fv(particles_.Uniform("uRight"), 1, glm::value_ptr(right));
    glUniform3fv(particles_.Uniform("uUp"), 1, glm::value_ptr(up));
    glBindVertexArray(particleVao_);
    glBindBuffer(GL_ARRAY_BUFFER, particleBuffer_);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.size() * sizeof(float)), data.data(), GL_STREAM_DRAW);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    glDepthMask(GL_FALSE);
    glDisable(GL_CULL_FACE);
    glDrawArraysInstanced(GL_TRIANGLES, 0, 6, count);
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    ++stats_.DrawCalls;
}

void Renderer::Render(engine::Runtime& rt, int width, int height, bool isContinuing)
{
    stats_ = {};
    items_.clear();
    lights_.clear();
    instances_.clear();
    emitters_.clear();
    hasSunLight_ = false;
    hasShadows_ = false;
    hasLightMask_ = false;
    if (++frames_ % 300 == 0) {
        splitter_.Collect();
        meshes_.Collect();
        textures_.Collect();
        for (auto it = terrains_.begin(); it != terrains_.end();)
            it = it->second.Life.expired() ? terrains_.erase(it) : std::next(it);
    }

    glViewport(0, 0, width, height);
    glDepthMask(GL_TRUE);
    glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    engine::Camera* camera = engine::Camera::ActiveCamera(rt);
    if (!camera || width <= 0 || height <= 0)
        return;

    // Read without creating anything: the draw hook must not add objects to the scene.
    const engine::RenderSettings* settings = rt.FindFirst<engine::RenderSettings>();
    const auto defaultSky = std::make_shared<engine::Sky>();
    const engine::Sky& sky = settings && settings->SkyMaterial ? *settings->SkyMaterial : *defaultSky;
    const Vec4 ambient = settings ? settings->AmbientColor : Vec4(0.45f, 0.47f, 0.52f, 1.0f);

    for (engine::SceneObject* root : rt.Roots())
        Collect(*root, Mat4(1.0f), *camera);

    const Mat4 view = camera->ViewMatrix();
    const Mat4 projection = camera->ProjectionMatrix(static_cast<float>(width) / static_cast<float>(height));
    const Mat4 viewProjection = projection * view;
    const Vec3 eye = camera->GetTransform().Position();
    const Vec3 forward = camera->GetTransform().Forward();

    Vec3 sunTravel = hasSunLight_ ? sunLightDirection_ : sky.SunDirection;
    if (glm::length(sunTravel) < 1e-4f)
        sunTravel = Vec3(0, -1, 0);
    const Vec3 toSun = -glm::normalize(sunTravel);
    const Vec3 sunColor = hasSunLight_ ? Rgb(sunLightColor_) : Rgb(sky.SunColor) * sky.SunIntensity;

    Vec3 fogColor = Rgb(sky.HorizonColor);
    float fogDensity = 0.0f;
    if (settings && settings->IsFogEnabled) {
        fogColor = Rgb(settings->FogColor);
        fogDensity = settings->FogDensity;
    } else if (sky.FogDensity > 0.0f) {
        fogColor = Rgb(sky.FogColor);
        fogDensity = sky.FogDensity;
    }
    // Even without fog the far plane fades into the horizon, so the world has no visible edge.
    const Vec2 farFade(camera->Far * 0.55f, camera->Far * 0.95f);

    // Culling.
    frustum_ = FrustumPlanes(viewProjection);
    std::vector<const Item*> opaque, transparent;
    for (Item& it : items_) {
        if (!SphereVisible(frustum_, it.Centre, it.Radius)) {
            ++stats_.Culled;
            continue;
        }
        it.Distance = std::max(0.0f, glm::length(it.Centre - eye) - it.Radius);
        if (it.DrawDistance > 0.0f && it.Distance > it.DrawDistance) {
            ++stats_.Culled;
            continue;
        }
        (it.IsTransparent ? transparent : opaque).push_back(&it);
    }
    stats_.Objects = static_cast<int>(opaque.size() + transparent.size());
    std::sort(opaque.begin(), opaque.end(), [](const Item* a, const Item* b) {
        if (a->Mode != b->Mode)
            return a->Mode < b->Mode;
        if (a->Material != b->Material)
            return a->Material < b->Material;
        if (a->Terrain != b->Terrain)
            return a->Terrain < b->Terrain;
        if (a->Mesh != b->Mesh)
            return a->Mesh < b->Mesh;
        if (a->FirstIndex != b->FirstIndex)
            return a->FirstIndex < b->FirstIndex;
        return a->Owner < b->Owner;
    });
    std::sort(transparent.begin(), transparent.end(), [&](const Item* a, const Item* b) {
        return glm::dot(a->Centre - eye, a->Centre - eye) > glm::dot(b->Centre - eye, b->Centre - eye);
    });
    std::sort(lights_.begin(), lights_.end(), [](const SpotLight& a, const SpotLight& b) { return a.Distance < b.Distance; });
    if (lights_.size() > MaxSceneLights)
        lights_.resize(MaxSceneLights);

    std::vector<Batch> batches;
    BuildBatches(opaque, batches);
    // Near batches first so the depth test throws away hidden pixels before
    // they are shaded (a software rasteriser lives on that); the ground,
    // which is behind nearly everything, after the rest.
    std::stable_sort(batches.begin(), batches.end(), [](const Batch& a, const Batch& b) {
        const bool ta = a.First->Terrain != nullptr, tb = b.First->Terrain != nullptr;
        if (ta != tb)
            return tb;
        return a.Distance < b.Distance;
    });
    const size_t opaqueBatches = batches.size();
    BuildBatches(transparent, batches);

    GLint target = 0;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING, &target);
    const float shadowDistance = settings ? settings->ShadowDistance : 80.0f;
    GLuint shadowTexture = 0;
    if (shadowDistance > 0.0f && toSun.y > 0.02f) {
        ShadowMap& drawn = shadowMaps_[static_cast<size_t>(frames_ & 1)];
        const ShadowMap& last = shadowMaps_[static_cast<size_t>((frames_ + 1) & 1)];
        RenderShadows(drawn, toSun, eye, forward, shadowDistance);
        // The last map serves if it was drawn one frame ago around nearly the
        // same place (its box reaches well past what this frame sees).
        const bool isLastUsable = isContinuing && last.Frame == frames_ - 1 &&
                                  glm::length(last.Eye - eye) < shadowDistance * 0.05f;
        const ShadowMap& used = isLastUsable ? last : drawn;
        lightViewProjection_ = used.ViewProjection;
        shadowTexture = used.Texture;
        hasShadows_ = true;
    } else {
        for (ShadowMap& m : shadowMaps_)
            m.Frame = -1;
        glBindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instances_.size() * sizeof(Mat4)), instances_.data(), GL_STREAM_DRAW);
    }
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);


    frame_.ViewProjection = viewProjection;
    frame_.ToSun = toSun;
    frame_.SunColor = sunColor;
    frame_.Ambient = Rgb(ambient);
    frame_.SkyColor = glm::mix(Rgb(sky.HorizonColor), Rgb(sky.TopColor), 0.4f);
    frame_.Eye = eye;
    frame_.FogColor = fogColor;
    frame_.FogDensity = fogDensity;
    frame_.FarFade = farFade;
    frame_.Time = static_cast<float>(std::fmod(rt.Clock().RealTime(), 3600.0));
    currentProgram_ = -1;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, shadowTexture);
    glActiveTexture(GL_TEXTURE0);

    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LEQUAL);
    glEnable(GL_CULL_FACE);
    glCullFace(GL_BACK);
    glFrontFace(GL_CW);
    // The sky goes after the opaque world, at the far plane, so it only
    // shades the pixels nothing else covered.
    const float fogAmount = fogDensity > 0.0f ? std::min(1.0f, 0.5f + fogDensity * 50.0f) : 0.0f;
    auto drawSky = [&] {
        DrawSky(sky, glm::inverse(viewProjection), eye, toSun, sunColor, fogColor, fogAmount);
        currentProgram_ = -1;
    };
    GLsizei calls = 0;
    const Item* current = nullptr;
    for (size_t i = 0; i < batches.size(); ++i) {
        const Batch& b = batches[i];
        if (i == opaqueBatches) {
            drawSky();
            glEnable(GL_BLEND);
            glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            glDepthMask(GL_FALSE);
            // Water and glass are seen from both sides.
            glDisable(GL_CULL_FACE);
        }
        const bool withLights = b.Lights != 0 && (b.First->Mode == Shading::Lit || b.First->Mode == Shading::Terrain);
        const bool switched = UseProgram(b.First->Mode, withLights);
        if (switched || !current || current->Material != b.First->Material || current->Terrain != b.First->Terrain)
            SetMaterial(*b.First);
        current = b.First;
        if (withLights)
            SetLights(b.Lights);
        DrawBatch(b, calls);
    }
    if (batches.size() == opaqueBatches)
        drawSky();
    glDepthMask(GL_TRUE);
    glDisable(GL_BLEND);
    stats_.DrawCalls += calls;

    particles_.Use();
    glUniform3fv(particles_.Uniform("uEye"), 1, glm::value_ptr(eye));
    glUniform3fv(particles_.Uniform("uFogColor"), 1, glm::value_ptr(fogColor));
    glUniform1f(particles_.Uniform("uFogDensity"), fogDensity);
    glUniform2fv(particles_.Uniform("uFarFade"), 1, glm::value_ptr(farFade));
    DrawParticles(view, viewProjection);

    glDisable(GL_CULL_FACE);
    glFrontFace(GL_CCW);
    glBindVertexArray(0);
}

} // namespace frontend
