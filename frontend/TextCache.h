#pragma once
#include "frontend/GlApi.h"

#include <map>
#include <string>
#include <tuple>

typedef struct _TTF_Font TTF_Font;

namespace frontend {

// A rendered label: white text with alpha, tinted by the label's colour when drawn.
struct TextTexture {
    GLuint Id = 0;
    int Width = 0;
    int Height = 0;
};

// Labels rendered with SDL_ttf, one texture per (text, pixel size, bold,
// wrap width, alignment), reused while the label is unchanged and dropped
// when it has not been drawn for a while (a running timer makes a new
// texture each second; the old ones must not pile up).
class TextCache {
public:
    enum class Align { Left = 0, Centre = 1, Right = 2 };

    TextCache() = default;
    ~TextCache();
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // Opens SDL_ttf and checks that the fonts exist.
    bool Init(const std::string& regularPath, const std::string& boldPath, std::string* error);
    // wrapWidth 0: one line (line breaks still break).
    const TextTexture* Get(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align);
    // Frees labels not drawn for `frames` frames; call once a frame.
    void EndFrame(int frames = 120);
    size_t Count() const { return labels_.size(); }

private:
    TTF_Font* Font(int pixelSize, bool bold);
    using Key = std::tuple<std::string, int, bool, int, int>;
    struct Entry {
        TextTexture Texture;
        long long LastUsed = 0;
    };
    std::string regular_;
    std::string bold_;
    std::map<std::pair<int, bool>, TTF_Font*> fonts_;
    std::map<Key, Entry> labels_;
    long long frame_ = 0;
    bool isTtfOpen_ = false;
};

} // namespace frontend
