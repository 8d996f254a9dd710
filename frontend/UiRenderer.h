#pragma once
#include "engine/MathTypes.h"
#include "engine/ui/Rect.h"
#include "frontend/GlApi.h"
#include "frontend/PictureRegistry.h"
#include "frontend/ShaderProgram.h"
#include "frontend/TextCache.h"
#include "frontend/UiTextureCache.h"

#include <cstdint>
#include <map>
#include <string>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace engine {
class Runtime;
class SceneObject;
class Canvas;
class Component;
class RectTransform;
class Button;
class Image;
class Slider;
class Text;
} // namespace engine

namespace frontend {

// Draws every active canvas over the 3D frame, lowest sort order first, each
// element before its children: images (a solid colour, or a named picture
// from the registry, with horizontal, vertical or radial fills), buttons
// tinted by their state, sliders as a track with a handle, and text.
//
// Quads are collected into one vertex buffer per frame and drawn in runs
// that share a texture and shader. A quad joins an earlier run of its
// texture when it overlaps nothing drawn since (the buttons' backgrounds
// of a screen, say): each pixel still blends the same quads in the same
// order, so the picture is the same with fewer draw calls. Fills are cut in
// the fragment shader from each quad's position within its element, so a
// nine-sliced panel fills as one.
class UiRenderer {
public:
    static constexpr int PictureSize = 128;

    UiRenderer() = default;
    ~UiRenderer();
    UiRenderer(const UiRenderer&) = delete;
    UiRenderer& operator=(const UiRenderer&) = delete;

    // Needs a current GL context. Without a font the interface still draws, minus its text.
    bool Init(std::string* error);
    bool InitText(const std::string& regularFont, const std::string& boldFont, std::string* error);
    void Render(engine::Runtime& runtime, int width, int height);

    PictureRegistry& Pictures() { return pictures_; }
    TextCache& Texts() { return texts_; }
    int DrawCallsLastFrame() const { return drawCalls_; }
    int QuadsLastFrame() const { return quads_; }

private:
    struct Vertex {
        float X, Y, U, V;
        float R, G, B, A;
        float LocalX, LocalY;   // where the vertex sits within its element (0..1, Y down)
        float FillMethod, FillAmount;
    };
    // Quads that draw together: their vertices are kept in the order they
    // came, chained from First through QuadNext_ (-1 ends the chain).
    struct Run {
        GLuint Texture;
        bool IsCut;   // drawn with the fill shader
        int First;
        int Last;
        int Quads;
        float MinX, MinY, MaxX, MaxY;   // what the run's quads cover on screen
        int FirstBox;                   // and element by element (boxes_)
        int LastBox;
    };
    // What one element's quads in a run cover on screen, chained per run.
    struct Box {
        float MinX, MinY, MaxX, MaxY;
        int Element;
        int Next;
    };
    // The element's parts, found in one pass over its components: the first
    // of each kind, as GetComponent would find it.
    struct Parts {
        engine::RectTransform* Layout = nullptr;
        engine::Button* Button = nullptr;
        engine::Image* Image = nullptr;
        engine::Slider* Slider = nullptr;
        engine::Text* Text = nullptr;
        engine::Canvas* Canvas = nullptr;
    };
    struct QuadStyle {
        engine::Vec4 Color{1.0f};
        int FillMethod = 0;
        float FillAmount = 1.0f;
        float RotationDegrees = 0.0f;
        engine::Vec2 RotationCentre{0.5f};   // 0..1 of the element
    };

    Parts PartsOf(const engine::SceneObject& object);
    // `parent` is the rectangle the element lays out in (its nearest laid
    // out parent's, or the canvas'); `isCanvasRoot` for the canvas itself.
    void DrawElement(engine::SceneObject& object, float alpha, float scale, const engine::Rect& parent, bool isCanvasRoot);
    // A textured quad covering `part` (screen pixels) of an element whose
    // whole rectangle is `element`; uv0/uv1 pick the texture area.
    void Quad(GLuint texture, const engine::Rect& element, const engine::Rect& part, engine::Vec2 uv0, engine::Vec2 uv1,
              const QuadStyle& style);
    void Picture(const std::string& name, const engine::Rect& rect, const QuadStyle& style, bool preserveAspect, float scale);
    void Flush();
    // Where a new quad covering the given screen box goes: the run it joins.
    Run& RunFor(GLuint texture, bool isCut, float minX, float minY, float maxX, float maxY);

    // What the elements being drawn add to their layout (see UiTransformDrawing).
    glm::mat3 transformed_{1.0f};
    bool isTransformed_ = false;
    ShaderProgram plainShader_;
    ShaderProgram fillShader_;
    ShaderProgram colourShader_;   // plain colour: what draws with the white texture
    PictureRegistry pictures_;
    TextCache texts_;
    bool hasText_ = false;
    GLuint vao_ = 0;
    GLuint vbo_ = 0;
    GLuint white_ = 0;
    struct CachedPicture {
        TexturePyramid Sizes;
        float SliceBorder = 0.0f;
    };
    std::map<std::string, CachedPicture> pictureTextures_;
    // A named picture's textures, painted and uploaded the first time it is drawn.
    const CachedPicture& PictureTextures(const std::string& name);
    UiTextureCache uiTextures_;   // images' textures of pixels
    // What each component type is, by its dynamic type (bits of Parts' kinds).
    std::unordered_map<const std::type_info*, uint8_t> kinds_;
    std::vector<Vertex> vertices_;   // six a quad, in the order the quads came
    std::vector<int> quadNext_;      // the next quad of the same run, or -1
    std::vector<Vertex> drawn_;      // the vertices in run order, as uploaded
    std::vector<Run> runs_;
    std::vector<Box> boxes_;
    int element_ = 0;   // counts the elements drawn this frame
    int drawCalls_ = 0;
    int quads_ = 0;
    int width_ = 0;
    int height_ = 0;
};

} // namespace frontend
