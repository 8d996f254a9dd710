#include "frontend/UiRenderer.h"

#include "engine/Runtime.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "frontend/PlainTexture.h"
#include "frontend/UiTransformDrawing.h"

#include <algorithm>
#include <cmath>

namespace frontend {

using engine::Rect;
using engine::Vec2;
using engine::Vec4;

namespace {

const char* UiVertex = R"(
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec2 aLocal;
layout(location = 4) in vec2 aFill;
uniform vec2 uScreen;
out vec4 vColor;
out vec2 vUv;
out vec2 vLocal;
out vec2 vFill;
void main()
{
    vUv = aUv;
    vColor = aColor;
    vLocal = aLocal;
    vFill = aFill;
    gl_Position = vec4(aPosition.x / uScreen.x * 2.0 - 1.0, 1.0 - aPosition.y / uScreen.y * 2.0, 0.0, 1.0);
}
)";

// Most of the interface is plain pictures and text: their shader only
// samples and tints, which a software rasteriser runs several times faster
// than one that carries the fill branches. Fills take the second shader.
// The colour comes before the texture coordinates: Mesa 22's fast path for
// such shaders (see PlainTexture) mixes the two up the other way round.
const char* UiPlainFragment = R"(
in vec4 vColor;
in vec2 vUv;
uniform sampler2D uTexture;
layout(location = 0) out vec4 oColor;
void main()
{
    oColor = texture(uTexture, vUv) * vColor;
}
)";

// Areas of one colour (the shades behind panels, bars) need no texture read,
// which makes them another three times cheaper to blend.
const char* UiColourFragment = R"(
in vec4 vColor;
layout(location = 0) out vec4 oColor;
void main()
{
    oColor = vColor;
}
)";

const char* UiFillFragment = R"(
in vec4 vColor;
in vec2 vUv;
in vec2 vLocal;
in vec2 vFill;
uniform sampler2D uTexture;
layout(location = 0) out vec4 oColor;
void main()
{
    int method = int(vFill.x + 0.5);
    float amount = vFill.y;
    if (method == 1 && vLocal.x > amount)
        discard;
    if (method == 2 && 1.0 - vLocal.y > amount)
        discard;
    if (method == 3) {
        // Clockwise from the top, as a stop timer empties or fills.
        vec2 d = vLocal - vec2(0.5);
        float turn = atan(d.x, -d.y) / 6.2831853;
        if (turn < 0.0)
            turn += 1.0;
        if (turn > amount)
            discard;
    }
    oColor = texture(uTexture, vUv) * vColor;
}
)";

Vec4 WithAlpha(Vec4 c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

} // namespace

UiRenderer::~UiRenderer()
{
    if (white_)
        glDeleteTextures(1, &white_);
    if (vbo_)
        glDeleteBuffers(1, &vbo_);
    if (vao_)
        glDeleteVertexArrays(1, &vao_);
}

bool UiRenderer::Init(std::string* error)
{
    if (!plainShader_.Build(UiVertex, UiPlainFragment, error) || !fillShader_.Build(UiVertex, UiFillFragment, error) ||
        !colourShader_.Build(UiVertex, UiColourFragment, error))
        return false;
    glGenVertexArrays(1, &vao_);
    glGenBuffers(1, &vbo_);
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    const int sizes[5] = {2, 2, 4, 2, 2};
    size_t offset = 0;
    for (GLuint a = 0; a < 5; ++a) {
        glEnableVertexAttribArray(a);
        glVertexAttribPointer(a, sizes[a], GL_FLOAT, GL_FALSE, sizeof(Vertex), reinterpret_cast<const void*>(offset));
        offset += static_cast<size_t>(sizes[a]) * sizeof(float);
    }
    glBindVertexArray(0);
    const uint8_t px[4] = {255, 255, 255, 255};
    white_ = PlainTexture::Upload(1, 1, px);
    for (ShaderProgram* shader : {&plainShader_, &fillShader_}) {
        shader->Use();
        glUniform1i(shader->Uniform("uTexture"), 0);
    }
    glUseProgram(0);
    return true;
}

bool UiRenderer::InitText(const std::string& regularFont, const std::string& boldFont, std::string* error)
{
    hasText_ = texts_.Init(regularFont, boldFont, error);
    return hasText_;
}

const UiRenderer::CachedPicture& UiRenderer::PictureTextures(const std::string& name)
{
    auto it = pictureTextures_.find(name);
    if (it == pictureTextures_.end()) {
        // The steering wheel is shown large; it gets more pixels.
        const int size = name == "steering-wheel" ? PictureSize * 2 : PictureSize;
        frontend::Picture pic = pictures_.Paint(name, size);
        CachedPicture c;
        c.Sizes.Build(pic.Image.Width, pic.Image.Height, pic.Image.Pixels.data());
        c.SliceBorder = pic.SliceBorder;
        it = pictureTextures_.emplace(name, std::move(c)).first;
    }
    return it->second;
}

UiRenderer::Run& UiRenderer::RunFor(GLuint texture, bool isCut, float minX, float minY, float maxX, float maxY)
{
    // Back through the runs so far, for one of the same texture and shader
    // that the quad can join without passing over anything it overlaps: a
    // quad moved before others that cover none of its pixels changes no
    // pixel. Boxes a pixel apart count as overlapping (the rasteriser's
    // edges); a box that is not a number overlaps everything. A run is
    // passed when its whole box is apart, or else each of its elements'.
    auto isApart = [&](float x0, float y0, float x1, float y1) {
        return maxX + 1.0f <= x0 || x1 + 1.0f <= minX || maxY + 1.0f <= y0 || y1 + 1.0f <= minY;
    };
    auto isPassed = [&](const Run& r) {
        if (isApart(r.MinX, r.MinY, r.MaxX, r.MaxY))
            return true;
        for (int b = r.FirstBox; b >= 0; b = boxes_[static_cast<size_t>(b)].Next) {
            const Box& box = boxes_[static_cast<size_t>(b)];
            if (!isApart(box.MinX, box.MinY, box.MaxX, box.MaxY))
                return false;
        }
        return true;
    };
    constexpr int LookBack = 48;
    for (int i = static_cast<int>(runs_.size()) - 1, n = 0; i >= 0 && n < LookBack; --i, ++n) {
        Run& r = runs_[static_cast<size_t>(i)];
        if (r.Texture == texture && r.IsCut == isCut)
            return r;
        if (!isPassed(r))
            break;
    }
    runs_.push_back({texture, isCut, -1, -1, 0, minX, minY, maxX, maxY, -1, -1});
    return runs_.back();
}

void UiRenderer::Quad(GLuint texture, const Rect& element, const Rect& part, Vec2 uv0, Vec2 uv1, const QuadStyle& s)
{
    if (part.Width <= 0.0f || part.Height <= 0.0f || s.Color.a <= 0.0f)
        return;
    // A fill that is whole cuts nothing away: it draws as a plain picture.
    const bool isCut = s.FillMethod != 0 && s.FillAmount < 1.0f;
    const Vec2 pivot = element.Min() + element.Size() * s.RotationCentre;
    const float a = glm::radians(s.RotationDegrees);
    const float c = std::cos(a), sn = std::sin(a);
    Vertex corners[6];
    int n = 0;
    auto vertex = [&](float x, float y, float u, float v) {
        Vertex& out = corners[n++];
        // Clockwise on screen, since Y grows downwards.
        const float dx = x - pivot.x, dy = y - pivot.y;
        out.X = pivot.x + dx * c - dy * sn;
        out.Y = pivot.y + dx * sn + dy * c;
        if (isTransformed_) {
            const Vec2 drawn = UiTransformDrawing::Apply(transformed_, {out.X, out.Y});
            out.X = drawn.x, out.Y = drawn.y;
        }
        out.U = u;
        out.V = v;
        out.R = s.Color.r, out.G = s.Color.g, out.B = s.Color.b, out.A = s.Color.a;
        out.LocalX = element.Width > 0.0f ? (x - element.X) / element.Width : 0.0f;
        out.LocalY = element.Height > 0.0f ? (y - element.Y) / element.Height : 0.0f;
        out.FillMethod = static_cast<float>(s.FillMethod);
        out.FillAmount = s.FillAmount;
    };
    const float x0 = part.X, y0 = part.Y, x1 = part.X + part.Width, y1 = part.Y + part.Height;
    vertex(x0, y0, uv0.x, uv0.y);
    vertex(x1, y0, uv1.x, uv0.y);
    vertex(x1, y1, uv1.x, uv1.y);
    vertex(x0, y0, uv0.x, uv0.y);
    vertex(x1, y1, uv1.x, uv1.y);
    vertex(x0, y1, uv0.x, uv1.y);
    float minX = corners[0].X, maxX = corners[0].X, minY = corners[0].Y, maxY = corners[0].Y;
    for (const Vertex& v : corners) {
        minX = std::min(minX, v.X), maxX = std::max(maxX, v.X);
        minY = std::min(minY, v.Y), maxY = std::max(maxY, v.Y);
    }
    Run& run = RunFor(texture, isCut, minX, minY, maxX, maxY);
    const int quad = static_cast<int>(quadNext_.size());
    vertices_.insert(vertices_.end(), std::begin(corners), std::end(corners));
    quadNext_.push_back(-1);
    if (run.Last >= 0)
        quadNext_[static_cast<size_t>(run.Last)] = quad;
    else
        run.First = quad;
    run.Last = quad;
    ++run.Quads;
    run.MinX = std::min(run.MinX, minX), run.MaxX = std::max(run.MaxX, maxX);
    run.MinY = std::min(run.MinY, minY), run.MaxY = std::max(run.MaxY, maxY);
    // The pieces of one element (a nine-sliced panel) share a box.
    if (run.LastBox >= 0 && boxes_[static_cast<size_t>(run.LastBox)].Element == element_) {
        Box& box = boxes_[static_cast<size_t>(run.LastBox)];
        box.MinX = std::min(box.MinX, minX), box.MaxX = std::max(box.MaxX, maxX);
        box.MinY = std::min(box.MinY, minY), box.MaxY = std::max(box.MaxY, maxY);
    } else {
        const int b = static_cast<int>(boxes_.size());
        boxes_.push_back({minX, minY, maxX, maxY, element_, -1});
        if (run.LastBox >= 0)
            boxes_[static_cast<size_t>(run.LastBox)].Next = b;
        else
            run.FirstBox = b;
        run.LastBox = b;
    }
    ++quads_;
}

void UiRenderer::Picture(const std::string& name, const Rect& rect, const QuadStyle& style, bool preserveAspect, float scale)
{
    if (name.empty()) {
        Quad(white_, rect, rect, {0, 0}, {1, 1}, style);
        return;
    }
    const CachedPicture& pic = PictureTextures(name);
    const float border = pic.SliceBorder;
    if (border <= 0.0f) {
        Rect r = rect;
        if (preserveAspect) {
            // Pictures are square: fit the largest square in the middle.
            const float side = std::min(rect.Width, rect.Height);
            r = {rect.X + (rect.Width - side) * 0.5f, rect.Y + (rect.Height - side) * 0.5f, side, side};
        }
        Quad(pic.Sizes.Pick(r.Width, r.Height), r, r, {0, 0}, {1, 1}, style);
        return;
    }
    // Nine slices: the corners keep their size, edges and middle stretch.
    const float corner = std::min({rect.Width * 0.5f, rect.Height * 0.5f, 22.0f * std::max(scale, 0.1f)});
    const float xs[4] = {rect.X, rect.X + corner, rect.X + rect.Width - corner, rect.X + rect.Width};
    const float ys[4] = {rect.Y, rect.Y + corner, rect.Y + rect.Height - corner, rect.Y + rect.Height};
    const float us[4] = {0.0f, border, 1.0f - border, 1.0f};
    // The size at which the picture's corners are shown at the size drawn.
    const float shown = corner / border;
    const GLuint tex = pic.Sizes.Pick(shown, shown);
    for (int j = 0; j < 3; ++j)
        for (int i = 0; i < 3; ++i)
            Quad(tex, rect, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]}, {us[i], us[j]}, {us[i + 1], us[j + 1]}, style);
}

UiRenderer::Parts UiRenderer::PartsOf(const engine::SceneObject& o)
{
    enum : uint8_t { IsLayout = 1, IsButton = 2, IsImage = 4, IsSlider = 8, IsText = 16, IsCanvas = 32 };
    Parts p;
    for (const auto& owned : o.Components()) {
        engine::Component* c = owned.get();
        if (c->IsPendingDestroy())
            continue;
        // Each type is looked at once; after that its kinds are a lookup by
        // the address of its type, not a cast or a compare of type names.
        const std::type_info* type = &typeid(*c);
        auto it = kinds_.find(type);
        if (it == kinds_.end()) {
            uint8_t kind = 0;
            kind |= dynamic_cast<engine::RectTransform*>(c) ? IsLayout : 0;
            kind |= dynamic_cast<engine::Button*>(c) ? IsButton : 0;
            kind |= dynamic_cast<engine::Image*>(c) ? IsImage : 0;
            kind |= dynamic_cast<engine::Slider*>(c) ? IsSlider : 0;
            kind |= dynamic_cast<engine::Text*>(c) ? IsText : 0;
            kind |= dynamic_cast<engine::Canvas*>(c) ? IsCanvas : 0;
            it = kinds_.emplace(type, kind).first;
        }
        const uint8_t kind = it->second;
        if (!kind)
            continue;
        if ((kind & IsLayout) && !p.Layout)
            p.Layout = static_cast<engine::RectTransform*>(c);
        if ((kind & IsButton) && !p.Button)
            p.Button = dynamic_cast<engine::Button*>(c);
        if ((kind & IsImage) && !p.Image)
            p.Image = static_cast<engine::Image*>(c);
        if ((kind & IsSlider) && !p.Slider)
            p.Slider = static_cast<engine::Slider*>(c);
        if ((kind & IsText) && !p.Text)
            p.Text = dynamic_cast<engine::Text*>(c);
        if ((kind & IsCanvas) && !p.Canvas)
            p.Canvas = dynamic_cast<engine::Canvas*>(c);
    }
    return p;
}

void UiRenderer::DrawElement(engine::SceneObject& o, float alpha, float scale, const Rect& parent, bool isCanvasRoot)
{
    if (!o.IsActiveSelf() || o.IsPendingDestroy())
        return;
    const Parts parts = PartsOf(o);
    // A canvas further down draws on its own, in its sort order.
    if (parts.Canvas && !isCanvasRoot)
        return;
    auto* rt = parts.Layout;
    ++element_;
    float childAlpha = alpha;
    // What the children lay out in: this element's rectangle, or its parent's
    // for an object that only groups others.
    Rect layout = parent;
    // The element's own scale, turn and nudge (its animations), for it and its children.
    const glm::mat3 outerTransform = transformed_;
    const bool wasTransformed = isTransformed_;
    if (rt) {
        // The canvas' scale holds for everything drawn under it.
        // Laid out in the parent's rectangle, without going up through every
        // parent again for each element (as ScreenRect would).
        const Rect rect = isCanvasRoot ? parent : rt->RectIn(parent, scale);
        layout = rect;
        const glm::mat3 own = UiTransformDrawing::Local(o.GetTransform(), rect, scale);
        if (own != glm::mat3(1.0f)) {
            transformed_ = transformed_ * own;
            isTransformed_ = true;
        }
        QuadStyle style;
        style.RotationDegrees = rt->RotationDegrees;
        // Turned about its own centre of turning (a wheel's hub), not about
        // the pivot that anchors it to a corner of the screen.
        style.RotationCentre = rt->RotationCentre;
        Vec4 tint(1.0f);
        if (auto* b = parts.Button) {
            tint = b->CurrentColor();
            // What sits on a disabled button fades with it.
            if (b->VisualState() == engine::ButtonVisualState::Disabled)
                childAlpha *= std::clamp(tint.a, 0.2f, 1.0f);
        }
        if (auto* img = parts.Image; img && img->IsEnabled()) {
            style.Color = WithAlpha(img->Color * tint, alpha);
            style.FillMethod = static_cast<int>(img->FillMethod);
            style.FillAmount = img->FillMethod == engine::ImageFillMethod::None ? 1.0f : img->GetFillAmount();
            if (style.FillMethod == 0 || style.FillAmount > 0.0f) {
                // A texture of pixels takes the named picture's place.
                const auto& pixels = img->GetTexture();
                const Rect fitted = pixels ? UiTextureCache::Fit(rect, pixels->Width, pixels->Height) : rect;
                if (const GLuint tex = uiTextures_.Get(pixels, fitted.Width, fitted.Height)) {
                    Quad(tex, rect, fitted, {0, 0}, {1, 1}, style);
                } else {
                    Picture(img->GetPicture(), rect, style, img->IsPreservingAspect, scale);
                }
            }
        }
        if (auto* s = parts.Slider) {
            const bool horizontal = s->Direction == engine::SliderDirection::LeftToRight ||
                                    s->Direction == engine::SliderDirection::RightToLeft;
            const bool reversed = s->Direction == engine::SliderDirection::RightToLeft ||
                                  s->Direction == engine::SliderDirection::BottomToTop;
            const float t = s->NormalizedValue();
            const float fade = alpha * (s->IsInteractable() ? 1.0f : 0.5f);
            const float along = horizontal ? rect.Width : rect.Height;
            const float across = horizontal ? rect.Height : rect.Width;
            const float thick = std::max(4.0f, across * 0.3f);
            const float handle = std::min(across, along * 0.5f);
            Rect track = horizontal ? Rect{rect.X, rect.Y + (rect.Height - thick) * 0.5f, rect.Width, thick}
                                    : Rect{rect.X + (rect.Width - thick) * 0.5f, rect.Y, thick, rect.Height};
            QuadStyle ts;
            ts.Color = Vec4(0.12f, 0.12f, 0.14f, 0.75f * fade);
            Picture("rounded", track, ts, false, scale * 0.4f);
            // The filled part runs from the slider's start to its value.
            const float pos = reversed ? 1.0f - t : t;
            const float cut = (horizontal ? rect.X : rect.Y) + pos * along;
            Rect filled = track;
            if (horizontal) {
                filled.X = reversed ? cut : rect.X;
                filled.Width = reversed ? rect.X + rect.Width - cut : cut - rect.X;
            } else {
                filled.Y = reversed ? cut : rect.Y;
                filled.Height = reversed ? rect.Y + rect.Height - cut : cut - rect.Y;
            }
            ts.Color = Vec4(0.25f, 0.65f, 1.0f, 0.95f * fade);
            Picture("rounded", filled, ts, false, scale * 0.4f);
            const Vec2 centre = horizontal ? Vec2(cut, rect.Y + rect.Height * 0.5f) : Vec2(rect.X + rect.Width * 0.5f, cut);
            ts.Color = Vec4(1.0f, 1.0f, 1.0f, fade);
            Picture("circle", {centre.x - handle * 0.5f, centre.y - handle * 0.5f, handle, handle}, ts, false, scale);
        }
        if (auto* text = parts.Text; text && hasText_ && !text->Value.empty()) {
            const auto align = text->HorizontalAlign == engine::HorizontalAlignment::Left    ? TextCache::Align::Left
                               : text->HorizontalAlign == engine::HorizontalAlignment::Right ? TextCache::Align::Right
                                                                                             : TextCache::Align::Centre;
            const int px = static_cast<int>(std::lround(text->FontSize * scale));
            const int wrap = static_cast<int>(std::max(rect.Width, 1.0f));
            // At its own size on whole pixels, a label draws from its page
            // with the others; turned or scaled, from a texture of its own.
            const bool isAsIs = !isTransformed_ && style.RotationDegrees == 0.0f;
            if (const TextTexture* tt = texts_.Get(text->Value, px, text->IsBold, wrap, align, !isAsIs)) {
                const float w = static_cast<float>(tt->Width), h = static_cast<float>(tt->Height);
                float x = rect.X + (rect.Width - w) * 0.5f, y = rect.Y + (rect.Height - h) * 0.5f;
                if (text->HorizontalAlign == engine::HorizontalAlignment::Left)
                    x = rect.X;
                else if (text->HorizontalAlign == engine::HorizontalAlignment::Right)
                    x = rect.X + rect.Width - w;
                if (text->VerticalAlign == engine::VerticalAlignment::Top)
                    y = rect.Y;
                else if (text->VerticalAlign == engine::VerticalAlignment::Bottom)
                    y = rect.Y + rect.Height - h;
                // Whole pixels keep small text sharp.
                const Rect where{std::round(x), std::round(y), w, h};
                QuadStyle ts = style;
                ts.Color = WithAlpha(text->Color * (parts.Image ? Vec4(1.0f) : tint), childAlpha);
                ts.FillMethod = 0;
                if (isAsIs && tt->Page)
                    Quad(tt->Page, rect, where, {tt->U0, tt->V0}, {tt->U1, tt->V1}, ts);
                else
                    Quad(tt->Id, rect, where, {0, 0}, {1, 1}, ts);
            }
        }
    }
    for (size_t i = 0; i < o.ChildCount(); ++i)
        DrawElement(*o.Child(i), childAlpha, scale, layout, false);
    transformed_ = outerTransform;
    isTransformed_ = wasTransformed;
}

void UiRenderer::Flush()
{
    if (vertices_.empty())
        return;
    for (ShaderProgram* shader : {&plainShader_, &fillShader_, &colourShader_}) {
        shader->Use();
        glUniform2f(shader->Uniform("uScreen"), static_cast<float>(width_), static_cast<float>(height_));
    }
    const ShaderProgram* current = &fillShader_;
    glBindVertexArray(vao_);
    glBindBuffer(GL_ARRAY_BUFFER, vbo_);
    // The quads in run order, each run's in the order they came.
    drawn_.clear();
    drawn_.reserve(vertices_.size());
    for (const Run& r : runs_)
        for (int q = r.First; q >= 0; q = quadNext_[static_cast<size_t>(q)])
            drawn_.insert(drawn_.end(), vertices_.begin() + q * 6, vertices_.begin() + q * 6 + 6);
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(drawn_.size() * sizeof(Vertex)), drawn_.data(), GL_STREAM_DRAW);
    glActiveTexture(GL_TEXTURE0);
    GLsizei first = 0;
    for (const Run& r : runs_) {
        const ShaderProgram* wanted = r.IsCut ? &fillShader_ : r.Texture == white_ ? &colourShader_ : &plainShader_;
        if (wanted != current) {
            wanted->Use();
            current = wanted;
        }
        glBindTexture(GL_TEXTURE_2D, r.Texture);
        glDrawArrays(GL_TRIANGLES, first, r.Quads * 6);
        first += r.Quads * 6;
        ++drawCalls_;
    }
    glBindVertexArray(0);
    vertices_.clear();
    quadNext_.clear();
    runs_.clear();
    boxes_.clear();
}

void UiRenderer::Render(engine::Runtime& runtime, int width, int height)
{
    drawCalls_ = 0;
    quads_ = 0;
    width_ = width;
    height_ = height;
    vertices_.clear();
    quadNext_.clear();
    runs_.clear();
    boxes_.clear();
    element_ = 0;
    uiTextures_.Collect();
    for (engine::Canvas* canvas : engine::Canvas::ActiveCanvases(runtime)) {
        if (!canvas->Owner().IsActiveInHierarchy())
            continue;
        DrawElement(canvas->Owner(), 1.0f, canvas->ScaleFactor(), canvas->ScreenRect(), true);
    }
    glViewport(0, 0, width, height);
    glDisable(GL_DEPTH_TEST);
    glDisable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    Flush();
    glDisable(GL_BLEND);
    glEnable(GL_DEPTH_TEST);
    if (hasText_)
        texts_.EndFrame();
}

} // namespace frontend
