/*
 * Draws the world's surfaces with a set of shader programs cut from one source by preprocessor
 * defines, one for each mix of surface kind, local lights and lighting stage. BeginFrame stores
 * the camera, sun and shadow data for a frame. Then, for a batch, Use picks and binds a program,
 * and SetMaterial and SetLights fill the one it bound. Uniform values belong to a program, so when
 * Use reports a switch both must be sent again. SetQuality changes the defines and so marks the
 * built programs as stale.
 */
#include "frontend/WorldPrograms.h"

#include "engine/render/Material.h"
#include "engine/render/Terrain.h"
#include "frontend/RenderQuality.h"
#include "frontend/TextureCache.h"
#include "frontend/TexturePainter.h"

#include <algorithm>
#include <glm/gtc/type_ptr.hpp>

namespace frontend {

using engine::Vec2;
using engine::Vec3;
using engine::Vec4;

namespace {

// Spot and point lights, per pixel or (VERTEX_LIT 1) per vertex.
const char* LocalLightsSource = R"(
#if LIGHTS > 0
uniform int uLightCount;
uniform vec4 uLightPosition[4];
uniform vec4 uLightDirection[4];
uniform vec4 uLightColor[4];

vec3 LocalLights(vec3 n, vec3 world)
{
    vec3 sum = vec3(0.0);
    for (int i = 0; i < LIGHTS; ++i) {
        if (i >= uLightCount)
            break;
        vec3 d = uLightPosition[i].xyz - world;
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
)";

// Model matrices come per instance, at the same attribute locations as in the
// shadow pass's depth shader, so one vertex array serves both passes.
// With VERTEX_LIT 1 (the low quality level) the sun's and local lights'
// light and the fog are worked out here, once a vertex instead of once a
// pixel; only the shadow and the textures stay per pixel.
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
#if VERTEX_LIT
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform vec3 uEye;
uniform float uFogFactor;
uniform vec2 uFarFade;
out vec3 vAmbient;
out vec3 vSun;
out float vFog;
#endif
void main()
{
    vec4 world = aModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = mat3(aModel) * aNormal;
    vColor = aColor;
    vUv = aUv;
    vShadow = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
#if VERTEX_LIT
    vec3 n = normalize(vNormal);
    vAmbient = uAmbient * mix(0.65, 1.1, n.y * 0.5 + 0.5);
#if LIGHTS > 0
    vAmbient += LocalLights(n, vWorld);
#endif
    vSun = uSunColor * max(dot(n, uToSun), 0.0);
    float dist = length(uEye - vWorld);
    vFog = clamp(max(1.0 - exp2(-uFogFactor * dist * dist), smoothstep(uFarFade.x, uFarFade.y, dist)), 0.0, 1.0);
#endif
}
)";

// Shadow answers 1, fully lit, when there are no shadows or the point lies outside the map, so
// ground beyond the map is not darkened. Its bias grows from one texel on a face turned to the sun
// to three on one seen edge-on by it. Faces turned away from the sun skip the lookup, as they get
// no sunlight to take away. Unlit surfaces return without fog. The normal is flipped on back
// faces, so a surface seen from behind is lit on the side the camera sees.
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
uniform float uFogFactor;
uniform vec2 uFarFade;
uniform float uTime;

#if VERTEX_LIT
in vec3 vAmbient;
in vec3 vSun;
in float vFog;
#endif

// Whole powers by squaring: the same values as pow() without its log and exp.
float Pow48(float x)
{
    float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8;
    return x16 * x16 * x16;
}

float Pow120(float x)
{
    float x2 = x * x, x4 = x2 * x2, x8 = x4 * x4, x16 = x8 * x8, x32 = x16 * x16;
    return x32 * x32 * x32 * x16 * x8;
}

float Shadow(vec3 n)
{
    if (uHasShadows == 0)
        return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.y <= 0.0 || p.x >= 1.0 || p.y >= 1.0 || p.z >= 1.0)
        return 1.0;
    // A slope-scaled bias keeps lit faces from shadowing themselves.
    float bias = uShadowTexel * (1.0 + 2.0 * (1.0 - max(dot(n, uToSun), 0.0)));
#if SHADOW_TAPS >= 4
    // Four comparison reads on a rotated grid, each filtered over 2x2 texels
    // by the sampler: an edge some three texels soft with no box pattern in
    // it. The reads reach a texel further, and so does the bias.
    vec2 t = vec2(uShadowTexel);
    float z = p.z - bias * 1.6;
    float lit = texture(uShadowMap, vec3(p.xy + vec2(-0.4, -1.2) * t, z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(1.2, -0.4) * t, z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.4, 1.2) * t, z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(-1.2, 0.4) * t, z));
    return lit * 0.25;
#elif SHADOW_TAPS == 2
    // Two reads half a texel either side on a slant: the edge softens over
    // two to three texels for half the cost of four.
    vec2 t = vec2(uShadowTexel);
    float z = p.z - bias * 1.3;
    float lit = texture(uShadowMap, vec3(p.xy + vec2(-0.75, 0.4) * t, z));
    lit += texture(uShadowMap, vec3(p.xy + vec2(0.75, -0.4) * t, z));
    return lit * 0.5;
#else
    // One read: the comparison sampler filters four texels already.
    return texture(uShadowMap, vec3(p.xy, p.z - bias));
#endif
}

#if DETAIL
// A fine grey tile over the ground near the camera, so grass, snow and
// asphalt show grain close up instead of their painted texture's texels.
// Its mean is half grey: the ground keeps its colour, only its grain changes.
uniform sampler2D uDetail;
uniform float uDetailAmount;   // the surface's share: 0 for everything but the ground
uniform vec2 uDetailFade;      // metres from the eye where the tile starts and ends fading out

vec3 Detail(vec3 albedo, float dist)
{
    float d = texture(uDetail, vWorld.xz * DETAIL_SCALE).r;
    float w = uDetailAmount * (1.0 - smoothstep(uDetailFade.x, uDetailFade.y, dist));
    return albedo * (1.0 + (d - 0.5) * w);
}
#endif

vec3 Fog(vec3 color, float dist)
{
    float f = 1.0 - exp2(-uFogFactor * dist * dist);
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
    // The per-vertex (low quality) form blends two layers: every layer is a
    // texture read on every ground pixel, whatever the count says.
#if !VERTEX_LIT
    if (uLayerCount > 2) {
        float w = smoothstep(0.6, 0.85, h) * (1.0 - smoothstep(0.35, 0.55, 1.0 - n.y));
        c = mix(c, texture(uLayer2, xz * uLayerScale[2]) * uLayerTint[2], w);
    }
    if (uLayerCount > 3) {
        float w = 1.0 - smoothstep(0.02, 0.08, h);
        c = mix(c, texture(uLayer3, xz * uLayerScale[3]) * uLayerTint[3], w);
    }
#endif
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
        float rim = 1.0 - max(dot(wn, v), 0.0);
        float fresnel = rim * rim * rim;
        vec4 base = uColor * texture(uTexture, p * uTextureScale * 0.1 + vec2(t * 0.02, t * 0.015));
        vec3 h = normalize(uToSun + v);
        float highlight = Pow120(max(dot(wn, h), 0.0)) * Shadow(wn);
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
#if DETAIL
    albedo.rgb = Detail(albedo.rgb, dist);
#endif
#if VERTEX_LIT
    float shadow = dot(vSun, vSun) > 0.0 ? Shadow(n) : 0.0;
    vec3 c = albedo.rgb * (vAmbient + vSun * shadow) + uEmissive;
    oColor = vec4(mix(c, uFogColor, vFog), albedo.a);
#else
    float sunDot = max(dot(n, uToSun), 0.0);
    float shadow = sunDot > 0.0 ? Shadow(n) : 0.0;
    // Sky light from above, a little bounce from below.
    vec3 ambient = uAmbient * mix(0.65, 1.1, n.y * 0.5 + 0.5);
    vec3 h = normalize(uToSun + v);
    float highlight = Pow48(max(dot(n, h), 0.0)) * specular * shadow;
    vec3 light = ambient + uSunColor * sunDot * shadow;
#if LIGHTS > 0
    light += LocalLights(n, vWorld);
#endif
    vec3 c = albedo.rgb * light + uSunColor * highlight + uEmissive;
    oColor = vec4(Fog(c, dist), albedo.a);
#endif
#endif
}
)";

// How strongly the detail tile marks a surface painted with `kind`: the
// ground's kinds take it, walls, windows and pictures do not.
float GroundDetail(engine::TextureKind kind)
{
    // The weight scales the tile's swing about half grey. At 0.55 a tile value of 0 multiplies the
    // colour by 0.725 and a value of 1 by 1.275, before the fade with distance. A weight of 0
    // leaves the colour as it is.
    switch (kind) {
    case engine::TextureKind::Grass:
    case engine::TextureKind::Dirt:
        return 0.55f;
    case engine::TextureKind::Snow:
        return 0.3f;
    case engine::TextureKind::Asphalt:
        return 0.4f;
    default:
        return 0.0f;
    }
}

} // namespace

// Needs the GL context still current if the detail tile was ever made.
WorldPrograms::~WorldPrograms()
{
    if (detail_)
        glDeleteTextures(1, &detail_);
}

// Shadow taps and ground detail are compiled into the programs, so a change in either marks them
// all as unbuilt. A change of lighting stage alone returns early: the defines of the programs do
// not depend on it, and Use builds a missing form when it is first asked for.
void WorldPrograms::SetQuality(const RenderQuality& quality)
{
    isPerPixel_ = quality.IsPerPixelLighting;
    // Limiting the count before the comparison avoids needless rebuilding: 6 and 8 both become 4,
    // and 0 becomes 1.
    const int taps = quality.ShadowTaps >= 4 ? 4 : std::max(quality.ShadowTaps, 1);
    if (taps == shadowTaps_ && quality.HasGroundDetail == hasDetail_)
        return;
    shadowTaps_ = taps;
    hasDetail_ = quality.HasGroundDetail;
    // Has to be read before the flags are cleared. If nothing has been built yet, the new settings
    // are only recorded for the first Build.
    const bool wasBuilt = std::find(isBuilt_.begin(), isBuilt_.end(), true) != isBuilt_.end();
    isBuilt_.fill(false);
    // Forgets the bound program, so the next Use binds one even if it picks the same index.
    current_ = -1;
    // The programs this level does not draw with go before the others are
    // built (the per-pixel lit ones at Low, the per-vertex ones above it):
    // they and the driver's variants of them would otherwise stay for the
    // rest of the run, and the two levels' sets be resident at once.
    for (int index = 0; index < Count; ++index) {
        // An index holds three choices: odd means with local lights, half of it is the mode, and
        // adding PerPixelCount gives the per-vertex form. Index 7 is terrain (7 / 2 = 3) with
        // lights, per pixel.
        const auto mode = static_cast<DrawItem::Shading>((index % PerPixelCount) / 2);
        const bool isLitSurface = mode == DrawItem::Shading::Lit || mode == DrawItem::Shading::Terrain;
        // This is the same test by which Build skips a program, and the two must stay alike, or a
        // program would be freed here and built again straight after.
        if (index >= PerPixelCount ? (isPerPixel_ || !isLitSurface) : (!isPerPixel_ && isLitSurface))
            programs_[static_cast<size_t>(index)].Free();
    }
    // Built again now, while the game starts or the level changes, rather
    // than at their first use, which may be the first frame of a scene. One
    // that fails is tried again at its first use (see Use).
    std::string error;
    // A failure is not reported from here. Build stops at the first program that fails, and those
    // after it stay marked as unbuilt until Use needs them.
    if (wasBuilt)
        Build(&error);
}

void WorldPrograms::BindDetail()
{
    if (!hasDetail_)
        return;
    // Painted and uploaded on first need, then kept until destruction, so switching detail off and
    // on again does not paint it twice.
    if (!detail_) {
        const PaintedImage tile = TexturePainter::PaintDetail();
        detail_ = TextureCache::Upload(tile.Width, tile.Height, tile.Pixels.data(), true, true);
    }
    // The tile stays bound while materials change, so DetailUnit must differ from unit 0 (main
    // texture), 1 (shadow map) and 2 to 5 (terrain layers).
    glActiveTexture(GL_TEXTURE0 + DetailUnit);
    glBindTexture(GL_TEXTURE_2D, detail_);
    glActiveTexture(GL_TEXTURE0);
}

bool WorldPrograms::Build(std::string* error)
{
    // The programs the lighting draws with: per pixel, or with per-vertex
    // lighting the per-vertex ones for lit surfaces and the ground (see Use)
    // beside the per-pixel unlit and water ones. Others when first used.
    for (int index = 0; index < Count; ++index) {
        const auto mode = static_cast<DrawItem::Shading>((index % PerPixelCount) / 2);
        const bool isLitSurface = mode == DrawItem::Shading::Lit || mode == DrawItem::Shading::Terrain;
        const bool isPerVertex = index >= PerPixelCount;
        if (isPerVertex ? (isPerPixel_ || !isLitSurface) : (!isPerPixel_ && isLitSurface))
            continue;
        // Stops at the first program that fails, with its message in `error`; those built before
        // it stay usable.
        if (!BuildProgram(index, error))
            return false;
    }
    // BuildProgram leaves its program bound in order to set the samplers.
    glUseProgram(0);
    return true;
}

// Compiles the variant for one index and sets the uniforms that hold for its whole life. On
// failure the built flag is left as it was, and the caller decides what to draw with. On success
// the new program is left bound.
bool WorldPrograms::BuildProgram(int index, std::string* error)
{
    const int mode = (index % PerPixelCount) / 2, lit = index % 2, vertexLit = index >= PerPixelCount ? 1 : 0;
    ShaderProgram& p = programs_[static_cast<size_t>(index)];
    // Water has its own look and unlit surfaces no ground: neither takes the detail tile.
    const bool detail = hasDetail_ && (mode == 0 || mode == 3);
    // The defines go ahead of both shader stages, which must agree on VERTEX_LIT because it adds
    // outputs to one and inputs to the other. The tile's size in metres becomes a factor on world
    // positions: a 2 metre tile would give 0.500000.
    const std::string defines = "#define MODE " + std::to_string(mode) + "\n#define LIGHTS " + std::to_string(lit ? MaxLights : 0) +
                                "\n#define VERTEX_LIT " + std::to_string(vertexLit) + "\n#define SHADOW_TAPS " +
                                std::to_string(shadowTaps_) + "\n#define DETAIL " + (detail ? "1" : "0") +
                                "\n#define DETAIL_SCALE " + std::to_string(1.0f / DetailTileMetres) + "\n";
    // The light function goes only into the stage that calls it, and before that stage's code,
    // since GLSL wants a function declared before its use. With LIGHTS at 0 it compiles to
    // nothing.
    const std::string vertex = defines + (vertexLit ? LocalLightsSource : "") + WorldVertex;
    const std::string fragment = defines + (vertexLit ? "" : LocalLightsSource) + WorldFragment;
    if (!p.Build(vertex, fragment, error))
        return false;
    isBuilt_[static_cast<size_t>(index)] = true;
    p.Use();
    // Sampler units are stored in the program, so setting them once after linking is enough. A
    // variant lacks the samplers its mode does not use; this relies on Uniform giving -1 for
    // those, a location GL ignores.
    glUniform1i(p.Uniform("uTexture"), 0);
    // Samplers start out on unit 0. The shadow map needs a unit of its own, because GL refuses to
    // draw when a shadow sampler and a plain one share a unit.
    glUniform1i(p.Uniform("uShadowMap"), 1);
    for (int i = 0; i < 4; ++i)
        glUniform1i(p.Uniform(("uLayer" + std::to_string(i)).c_str()), 2 + i);
    glUniform1i(p.Uniform("uDetail"), DetailUnit);
    glUniform2f(p.Uniform("uDetailFade"), DetailFadeStart, DetailFadeEnd);
    return true;
}

// Sends nothing to GL; Use passes these values on to each program the first time it is bound in
// the frame. The frame number must therefore differ from the last one, or programs would keep the
// old camera.
void WorldPrograms::BeginFrame(const FrameView& view, const ShadowPass::Result& shadow, int64_t frame)
{
    view_ = view;
    shadow_ = shadow;
    frame_ = frame;
    current_ = -1;
    hasLightMask_ = false;
}

// Binds the program for a surface, building it first if need be, and returns true if that is a
// switch. On true the caller has to send the material and lights again, as WorldPass::DrawBatches
// does.
bool WorldPrograms::Use(DrawItem::Shading mode, bool withLights)
{
    // Lit terrain is mode 3 with lights: 3 * 2 + 1 = 7.
    int index = static_cast<int>(mode) * 2 + (withLights ? 1 : 0);
    // Unlit and water surfaces have no per-vertex form.
    const bool isLitSurface = mode != DrawItem::Shading::Unlit && mode != DrawItem::Shading::Water;
    std::string error;
    if (!isPerPixel_ && isLitSurface) {
        // If the per-vertex form cannot be built, the index stays on the per-pixel form of the
        // same mode, which is then used instead.
        if (isBuilt_[static_cast<size_t>(index + PerPixelCount)] || BuildProgram(index + PerPixelCount, &error))
            index += PerPixelCount;
    }
    // A change of quality leaves programs to be built again with its settings;
    // one that does not build keeps the program it had.
    if (!isBuilt_[static_cast<size_t>(index)] && !BuildProgram(index, &error))
        isBuilt_[static_cast<size_t>(index)] = programs_[static_cast<size_t>(index)].Id() != 0;
    if (index == current_)
        return false;
    current_ = index;
    // The light uniforms of the newly bound program may be from another batch, so the next
    // SetLights must send them even for an equal mask.
    hasLightMask_ = false;
    ShaderProgram& p = Current();
    p.Use();
    // The stamp is kept per program: going from lit to terrain and back to lit within a frame
    // sends the lit program's frame values once.
    if (programFrame_[static_cast<size_t>(index)] != frame_) {
        programFrame_[static_cast<size_t>(index)] = frame_;
        SetFrameUniforms(p);
    }
    return true;
}

void WorldPrograms::SetFrameUniforms(ShaderProgram& p)
{
    const FrameView& f = view_;
    // glm stores matrices by column as GL does, so they are not transposed.
    glUniformMatrix4fv(p.Uniform("uViewProjection"), 1, GL_FALSE, glm::value_ptr(f.ViewProjection));
    glUniformMatrix4fv(p.Uniform("uLightViewProjection"), 1, GL_FALSE, glm::value_ptr(shadow_.ViewProjection));
    glUniform3fv(p.Uniform("uToSun"), 1, glm::value_ptr(f.ToSun));
    glUniform3fv(p.Uniform("uSunColor"), 1, glm::value_ptr(f.SunColor));
    glUniform3fv(p.Uniform("uAmbient"), 1, glm::value_ptr(f.Ambient));
    glUniform3fv(p.Uniform("uSkyColor"), 1, glm::value_ptr(f.SkyColor));
    glUniform1i(p.Uniform("uHasShadows"), shadow_.HasShadows ? 1 : 0);
    // One shadow texel in texture coordinates, about 0.00049 for a map of 2048. The shader
    // measures both its read offsets and its bias in this unit.
    glUniform1f(p.Uniform("uShadowTexel"), 1.0f / static_cast<float>(shadow_.Size));
    glUniform3fv(p.Uniform("uEye"), 1, glm::value_ptr(f.Eye));
    glUniform3fv(p.Uniform("uFogColor"), 1, glm::value_ptr(f.FogColor));
    // Fog covers 1 - 2^(-factor * distance²): with a factor of 0.0001, half the colour at 100
    // metres.
    glUniform1f(p.Uniform("uFogFactor"), f.FogFactor);
    // Start and end distance of a second fade to the fog colour. The stronger of the two wins, so
    // everything past the end is pure fog whatever the factor.
    glUniform2fv(p.Uniform("uFarFade"), 1, glm::value_ptr(f.FarFade));
    glUniform1f(p.Uniform("uTime"), f.Time);
}

// Writes to the program that Use bound last, so Use has to come first.
void WorldPrograms::SetMaterial(const DrawItem& item, TextureCache& textures)
{
    if (item.Terrain) {
        SetTerrain(item, textures);
        return;
    }
    ShaderProgram& p = Current();
    const engine::Material* m = item.Material;
    // An item without a material is drawn white and gives off no light of its own.
    const Vec4 color = m ? m->Color : Vec4(1.0f);
    const Vec3 emissive = m ? m->Emissive : Vec3(0.0f);
    glUniform4fv(p.Uniform("uColor"), 1, glm::value_ptr(color));
    glUniform3fv(p.Uniform("uEmissive"), 1, glm::value_ptr(emissive));
    // Looked up every frame: the game may swap a material's texture (a new bus skin) at any time.
    const auto& tex = m ? m->MainTexture : nullptr;
    // Sent for untextured surfaces too, as the program still holds the value of the material
    // before.
    glUniform1f(p.Uniform("uDetailAmount"), tex ? GroundDetail(tex->Kind) : 0.0f);
    // Multiplies the mesh's texture coordinates. Water uses world positions and a tenth of it
    // instead, so a scale of 1 repeats the picture every 10 metres.
    glUniform1f(p.Uniform("uTextureScale"), tex ? tex->Scale : 1.0f);
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, textures.Get(tex));
}

void WorldPrograms::SetTerrain(const DrawItem& item, TextureCache& textures)
{
    ShaderProgram& p = Current();
    const auto& layers = item.Terrain->Layers;
    // The shader has room for four layers; any after the fourth are left out.
    const int count = static_cast<int>(std::min<size_t>(layers.size(), 4));
    Vec4 tints[4] = {Vec4(1.0f), Vec4(1.0f), Vec4(1.0f), Vec4(1.0f)};
    // Repeats per metre of world position: 0.25 spreads a texture over 4 metres. It holds for a
    // layer that has no texture to give its own scale.
    float scales[4] = {0.25f, 0.25f, 0.25f, 0.25f};
    for (int i = 0; i < 4; ++i) {
        glActiveTexture(GL_TEXTURE2 + i);
        if (i < count) {
            tints[i] = layers[i].Tint;
            if (layers[i].Texture)
                scales[i] = layers[i].Texture->Scale;
            glBindTexture(GL_TEXTURE_2D, textures.Get(layers[i].Texture));
        } else {
            // Unused units get plain white, so none still holds a layer of the terrain drawn
            // before.
            glBindTexture(GL_TEXTURE_2D, textures.White());
        }
    }
    // A terrain without layers is plain grass.
    if (count == 0)
        tints[0] = Vec4(0.45f, 0.6f, 0.3f, 1.0f);
    glActiveTexture(GL_TEXTURE0);
    glUniform4fv(p.Uniform("uLayerTint[0]"), 4, glm::value_ptr(tints[0]));
    glUniform1fv(p.Uniform("uLayerScale[0]"), 4, scales);
    // At least one, because the shader reads layer 0 in any case. The second layer comes in on
    // slopes, the third on high ground that is not steep, and the fourth on the lowest ground.
    glUniform1i(p.Uniform("uLayerCount"), std::max(count, 1));
    // The shader compares world heights, so the range moves with the terrain: 0 to 30 on a terrain
    // placed at height 5 becomes 5 to 35.
    const Vec2 range = item.HeightRange + Vec2(item.World[3].y);
    glUniform2f(p.Uniform("uHeightRange"), range.x, range.y);
    // The terrain shader adds this as well, and the ground gives off no light.
    glUniform3f(p.Uniform("uEmissive"), 0.0f, 0.0f, 0.0f);
    // The main layer says what the ground is; a terrain without layers is grass.
    const bool hasMain = count > 0 && layers[0].Texture;
    glUniform1f(p.Uniform("uDetailAmount"), GroundDetail(hasMain ? layers[0].Texture->Kind : engine::TextureKind::Grass));
}

// Packs the lights whose bits are set in the mask into the front slots of the bound program's
// arrays. A mask of binary 1011 puts lights 0, 1 and 3 into slots 0, 1 and 2.
void WorldPrograms::SetLights(uint32_t mask, const std::vector<LocalLight>& lights, RenderStats& stats)
{
    // An equal mask is enough only if it was sent to this same program in this frame; Use and
    // BeginFrame clear the flag for that reason.
    if (mask == lightMask_ && hasLightMask_)
        return;
    lightMask_ = mask;
    hasLightMask_ = true;
    // The shader's arrays are declared with four elements, so MaxLights cannot grow past 4 without
    // changing them too.
    Vec4 lp[MaxLights], ld[MaxLights], lc[MaxLights];
    int n = 0;
    // The bits are in order of distance from the camera: the nearest lights win.
    for (size_t l = 0; l < lights.size() && n < MaxLights; ++l)
        if (mask & (1u << l)) {
            // The fourth component is the light's range. Brightness falls with the square of what
            // is left of it: a quarter at half the range, nothing at its end.
            lp[n] = lights[l].Position;
            // The fourth component is the cosine at the cone's edge. A value of -1.5 or less,
            // which no cosine reaches, makes the shader skip the cone and shine all round.
            ld[n] = lights[l].Direction;
            lc[n] = lights[l].Color;
            ++n;
        }
    // Keeps the largest number used by one batch, not a sum over batches.
    stats.Lights = std::max(stats.Lights, n);
    ShaderProgram& p = Current();
    // Sent even when it is 0, so an earlier batch's lights do not stay on. Slots past the count
    // may hold old values, but the shader's loop stops before them.
    glUniform1i(p.Uniform("uLightCount"), n);
    if (n > 0) {
        glUniform4fv(p.Uniform("uLightPosition[0]"), n, glm::value_ptr(lp[0]));
        glUniform4fv(p.Uniform("uLightDirection[0]"), n, glm::value_ptr(ld[0]));
        glUniform4fv(p.Uniform("uLightColor[0]"), n, glm::value_ptr(lc[0]));
    }
}

} // namespace frontend
