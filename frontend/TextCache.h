#pragma once
#include "frontend/GlApi.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

typedef struct _TTF_Font TTF_Font;

namespace frontend {

// A rendered label: white text with alpha, tinted by the label's colour when
// drawn. Most labels sit in a page shared with others (Page, and U0..V1 the
// label's texels within it), so that the texts of a screen draw from one
// texture; a label drawn turned or scaled, or too large for a page, has a
// texture of its own (Id).
struct TextTexture {
    GLuint Id = 0;
    int Width = 0;
    int Height = 0;
    GLuint Page = 0;
    float U0 = 0.0f, V0 = 0.0f, U1 = 1.0f, V1 = 1.0f;
};

// Labels rendered with SDL_ttf, one per (text, pixel size, bold, wrap
// width, alignment), reused while the label is unchanged and dropped when it
// has not been drawn for a while (a running timer makes a new label each
// second; the old ones must not pile up, and their place in a page is
// taken by the next ones).
//
// A page keeps each label with a one-texel edge that repeats the label's
// own edge texels, which is what clamping gave a texture of its own: a
// label drawn at its own size on whole pixels reads exactly the texels it
// would read from its own texture.
class TextCache {
public:
    enum class Align { Left = 0, Centre = 1, Right = 2 };

    TextCache();
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Opens SDL_ttf and checks that the fonts exist.
    bool Init(const std::string& regularPath, const std::string& boldPath, std::string* error);
    // The page size, and the largest label that goes into a page.
    static constexpr int PageSize = 512;
    static constexpr int MaxPagedWidth = 256;
    static constexpr int MaxPagedHeight = 96;

    // wrapWidth 0: one line (line breaks still break). With `ownTexture`
    // the label has its own texture (Id) as well, for a draw that turns or
    // scales it; otherwise Id may be 0 while Page holds it.
    const TextTexture* Get(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align, bool ownTexture = false);
    // Frees labels not drawn for `frames` frames; call once a frame.
    void EndFrame(int frames = 120);
    size_t Count() const { return labels_.size(); }
    size_t Pages() const { return pages_.size(); }

    class LabelPage;

private:
    TTF_Font* Font(int pixelSize, bool bold);
    using Key = std::tuple<std::string, int, bool, int, int>;
    // A key that only views its text, for looking a label up without a copy.
    using KeyView = std::tuple<std::string_view, int, bool, int, int>;
    struct KeyLess {
        using is_transparent = void;
        static KeyView View(const Key& k)
        {
            return {std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k), std::get<4>(k)};
        }
        static const KeyView& View(const KeyView& k) { return k; }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const
        {
            return View(a) < View(b);
        }
    };
    struct Entry {
        TextTexture Texture;
        long long LastUsed = 0;
        LabelPage* Page = nullptr;
        int Slot = -1;   // its place in the page
    };
    // The label's pixels (RGBA, rows tight), as SDL_ttf draws them.
    bool Render(const Key& key, std::vector<uint8_t>* rgba, int* width, int* height);
    void Place(Entry& e, const std::vector<uint8_t>& rgba);
    void Free(Entry& e);
    std::string regular_;
    std::string bold_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    // Looked up by a key that only views the text: no copy of it a frame.
    std::map<Key, Entry, KeyLess> labels_;
    std::vector<std::unique_ptr<LabelPage>> pages_;
    long long frame_ = 0;
    bool isTtfOpen_ = false;
};

} // namespace frontend
