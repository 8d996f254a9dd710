/*
 * Turns strings into GL textures, packing small labels side by side into shared pages. A request
 * goes to the label map first; on a miss the text is rendered to tight RGBA pixels, laid into the
 * first page with room, and uploaded on its own when the caller asks for that or no page took it.
 * Each request stamps the label with the frame counter, which EndFrame advances to find stale
 * labels and return their places. Init has to open SDL_ttf first, and the GL work, the
 * destructor's included, needs a current context.
 */
#include "frontend/TextCache.h"

#include "frontend/PlainTexture.h"

#include <SDL.h>
#include <SDL_ttf.h>
#include <algorithm>
#include <cstddef>
#include <memory>
#include <vector>

namespace frontend {

// A page of labels: shelves of rows, each row as tall as the labels on it
// (rounded up a little), filled left to right. A freed label's place is
// taken by the next label that fits it, and joins free places beside it.
class TextCache::LabelPage {
public:
    LabelPage()
    {
        const std::vector<uint8_t> clear(static_cast<size_t>(PageSize) * PageSize * 4, 0);
        texture_ = PlainTexture::Upload(PageSize, PageSize, clear.data());
    }
    ~LabelPage() { glDeleteTextures(1, &texture_); }
    LabelPage(const LabelPage&) = delete;
    LabelPage& operator=(const LabelPage&) = delete;

    GLuint Texture() const { return texture_; }
    bool IsEmpty() const { return used_ == 0; }

    // A place `width` x `height` texels; the slot, or -1 when the page is full.
    int Take(int width, int height, int* x, int* y)
    {
        // Best fit: the narrowest free place that is wide enough, on a shelf of suitable height,
        // so wide places are kept for wide labels. For a label 60 wide, free places of 100 and 70
        // give the 70. Retired slots have width 0 and fail the width test.
        int best = -1;
        for (size_t i = 0; i < slots_.size(); ++i) {
            const Slot& s = slots_[i];
            const Shelf& shelf = shelves_[static_cast<size_t>(s.Shelf)];
            if (s.InUse || s.Width < width || !Fits(shelf, height))
                continue;
            if (best < 0 || s.Width < slots_[static_cast<size_t>(best)].Width)
                best = static_cast<int>(i);
        }
        if (best < 0) {
            int shelf = -1;
            for (size_t i = 0; i < shelves_.size() && shelf < 0; ++i)
                if (Fits(shelves_[i], height) && shelves_[i].Cursor + width <= PageSize)
                    shelf = static_cast<int>(i);
            if (shelf < 0) {
                const int tall = (height + 3) / 4 * 4;
                if (width > PageSize || top_ + tall > PageSize)
                    return -1;
                shelves_.push_back({top_, tall, 0});
                top_ += tall;
                shelf = static_cast<int>(shelves_.size()) - 1;
            }
            Shelf& s = shelves_[static_cast<size_t>(shelf)];
            best = NewSlot({shelf, s.Cursor, width, false});
            s.Cursor += width;
        }
        Slot& s = slots_[static_cast<size_t>(best)];
        if (s.Width > width) {
            // The remainder becomes a free place of its own: a label 60 wide in a place of 70
            // leaves 10 at X + 60. NewSlot may grow slots_ and leave s dangling, so the place is
            // looked up again by index afterwards.
            const Slot rest{s.Shelf, s.X + width, s.Width - width, false};
            s.Width = width;
            NewSlot(rest);
        }
        Slot& taken = slots_[static_cast<size_t>(best)];
        taken.InUse = true;
        ++used_;
        *x = taken.X;
        *y = shelves_[static_cast<size_t>(taken.Shelf)].Y;
        return best;
    }

    // Slots are retired by setting their width to 0, not erased, so the indices held by other
    // labels stay valid. Places merge as they are freed, so there is at most one free neighbour on
    // each side.
    void Give(int slot)
    {
        Slot& s = slots_[static_cast<size_t>(slot)];
        s.InUse = false;
        --used_;
        // Joined with the free places on either side, and given back to
        // the row's end when it is the last on the row.
        for (Slot& o : slots_) {
            if (&o == &s || o.InUse || o.Width == 0 || o.Shelf != s.Shelf)
                continue;
            // The left neighbour absorbs this place, then Join looks to the right of the two: free
            // 0..40, freed 40..70 and free 70..90 end as one place of 90.
            if (o.X + o.Width == s.X) {
                o.Width += s.Width;
                s.Width = 0;
                Join(o);
                return;
            }
        }
        Join(s);
    }

private:
    struct Shelf {
        // Cursor is the first x not yet handed out; slots cover the row to the left of it without
        // gaps.
        int Y, Height, Cursor;
    };
    struct Slot {
        int Shelf, X, Width;   // Width 0: not a place any more
        bool InUse;
    };
    // A label may be lower than its shelf, but not by much, or the row would waste space. A shelf
    // of 32 takes heights 23 to 32, since 22 * 5 = 110 falls short of 32 * 4 - 16 = 112.
    static bool Fits(const Shelf& s, int height) { return height <= s.Height && height * 5 >= s.Height * 4 - 16; }
    int NewSlot(const Slot& s)
    {
        for (size_t i = 0; i < slots_.size(); ++i)
            if (slots_[i].Width == 0) {
                slots_[i] = s;
                return static_cast<int>(i);
            }
        slots_.push_back(s);
        return static_cast<int>(slots_.size()) - 1;
    }
    // A free place, joined with a free place after it, or given back to the row.
    void Join(Slot& s)
    {
        for (Slot& o : slots_)
            if (&o != &s && !o.InUse && o.Width > 0 && o.Shelf == s.Shelf && o.X == s.X + s.Width) {
                s.Width += o.Width;
                o.Width = 0;
                break;
            }
        Shelf& shelf = shelves_[static_cast<size_t>(s.Shelf)];
        // At the row's end the space goes back to the cursor, where it joins the untouched rest of
        // the row and can serve a wider label than the old place could.
        if (s.X + s.Width == shelf.Cursor) {
            shelf.Cursor = s.X;
            s.Width = 0;
        }
    }

    GLuint texture_ = 0;
    std::vector<Shelf> shelves_;
    std::vector<Slot> slots_;
    int top_ = 0;
    int used_ = 0;
};

TextCache::TextCache() = default;

TextCache::~TextCache()
{
    for (auto& [key, e] : labels_)
        if (e.Texture.Id)
            glDeleteTextures(1, &e.Texture.Id);
    pages_.clear();
    // Fonts have to be closed while SDL_ttf is still open, so this comes before TTF_Quit.
    for (auto& [key, f] : fonts_)
        TTF_CloseFont(f);
    if (isTtfOpen_)
        TTF_Quit();
}

bool TextCache::Init(const std::string& regularPath, const std::string& boldPath, std::string* error)
{
    if (!isTtfOpen_) {
        if (TTF_Init() != 0) {
            if (error)
                *error = std::string("SDL_ttf: ") + TTF_GetError();
            return false;
        }
        isTtfOpen_ = true;
    }
    regular_ = regularPath;
    bold_ = boldPath.empty() ? regularPath : boldPath;
    if (!Font(24, false)) {
        if (error)
            *error = "cannot open the font " + regularPath + ": " + TTF_GetError();
        return false;
    }
    return true;
}

TTF_Font* TextCache::Font(int pixelSize, bool bold)
{
    auto key = std::make_pair(pixelSize, bold);
    auto it = fonts_.find(key);
    if (it != fonts_.end())
        return it->second;
    TTF_Font* f = TTF_OpenFont((bold ? bold_ : regular_).c_str(), pixelSize);
    // A failed open is not remembered, so the next request tries the file again.
    if (f)
        fonts_[key] = f;
    return f;
}

bool TextCache::Render(const Key& key, std::vector<uint8_t>* rgbaOut, int* width, int* height)
{
    const auto& [text, pixelSize, bold, wrapWidth, alignment] = key;
    TTF_Font* font = Font(pixelSize, bold);
    if (!font)
        return false;
    const auto align = static_cast<Align>(alignment);
    // The alignment is state of the font, which labels of the same size and weight share, so it is
    // set before each render.
    TTF_SetFontWrappedAlign(font, align == Align::Left ? TTF_WRAPPED_ALIGN_LEFT
                                  : align == Align::Right ? TTF_WRAPPED_ALIGN_RIGHT
                                                          : TTF_WRAPPED_ALIGN_CENTER);
    const SDL_Color white{255, 255, 255, 255};
    SDL_Surface* s = TTF_RenderUTF8_Blended_Wrapped(font, text.c_str(), white, static_cast<Uint32>(wrapWidth));
    if (!s)
        return false;
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    SDL_FreeSurface(s);
    if (!rgba)
        return false;
    // Rows may be padded; copy them tight for the upload.
    std::vector<uint8_t>& px = *rgbaOut;
    px.assign(static_cast<size_t>(rgba->w) * rgba->h * 4, 0);
    for (int y = 0; y < rgba->h; ++y)
        std::copy_n(static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(y) * rgba->pitch,
                    static_cast<size_t>(rgba->w) * 4, &px[static_cast<size_t>(y) * rgba->w * 4]);
    *width = rgba->w;
    *height = rgba->h;
    SDL_FreeSurface(rgba);
    return true;
}

void TextCache::Place(Entry& e, const std::vector<uint8_t>& rgba)
{
    const int w = e.Texture.Width, h = e.Texture.Height;
    // Returning here leaves Page unset, which tells Get to upload the label as its own texture.
    if (w <= 0 || h <= 0 || w > MaxPagedWidth || h > MaxPagedHeight)
        return;
    // With its edge: one texel more on every side.
    const int bw = w + 2, bh = h + 2;
    int x = 0, y = 0, slot = -1;
    LabelPage* page = nullptr;
    for (auto& p : pages_)
        if ((slot = p->Take(bw, bh, &x, &y)) >= 0) {
            page = p.get();
            break;
        }
    if (!page) {
        pages_.push_back(std::make_unique<LabelPage>());
        page = pages_.back().get();
        slot = page->Take(bw, bh, &x, &y);
        if (slot < 0)
            return;
    }
    std::vector<uint8_t> edged(static_cast<size_t>(bw) * bh * 4);
    for (int j = 0; j < bh; ++j) {
        // Clamping repeats the outer texels into the edge: with h = 10, rows 0 and 1 both read
        // source row 0, and rows 10 and 11 both read row 9.
        const int sy = std::clamp(j - 1, 0, h - 1);
        for (int i = 0; i < bw; ++i) {
            const int sx = std::clamp(i - 1, 0, w - 1);
            std::copy_n(&rgba[(static_cast<size_t>(sy) * w + sx) * 4], 4, &edged[(static_cast<size_t>(j) * bw + i) * 4]);
        }
    }
    const std::vector<uint8_t> laid = PlainTexture::InLayout(bw, bh, edged.data());
    glBindTexture(GL_TEXTURE_2D, page->Texture());
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, bw, bh, PlainTexture::Colour().Format, GL_UNSIGNED_BYTE, laid.data());
    const float size = static_cast<float>(PageSize);
    e.Page = page;
    e.Slot = slot;
    e.Texture.Page = page->Texture();
    // The coordinates leave the edge out: a label 30 wide placed at x = 0 spans 1/512 to 31/512.
    e.Texture.U0 = static_cast<float>(x + 1) / size;
    e.Texture.V0 = static_cast<float>(y + 1) / size;
    e.Texture.U1 = static_cast<float>(x + 1 + w) / size;
    e.Texture.V1 = static_cast<float>(y + 1 + h) / size;
}

void TextCache::Free(Entry& e)
{
    if (e.Texture.Id)
        glDeleteTextures(1, &e.Texture.Id);
    e.Texture.Id = 0;
    if (e.Page)
        e.Page->Give(e.Slot);
    e.Page = nullptr;
}

const TextTexture* TextCache::Get(const std::string& text, int pixelSize, bool bold, int wrapWidth, Align align, bool ownTexture)
{
    if (text.empty() || !isTtfOpen_)
        return nullptr;
    pixelSize = std::clamp(pixelSize, 4, 512);
    const KeyView seen{text, pixelSize, bold, std::max(wrapWidth, 0), static_cast<int>(align)};
    auto it = labels_.find(seen);
    if (it != labels_.end()) {
        Entry& e = it->second;
        e.LastUsed = frame_;
        // A label held by a page can gain its own texture later; it then keeps both until it is
        // dropped, and its page coordinates stay valid.
        if ((ownTexture || !e.Texture.Page) && !e.Texture.Id) {
            // Drawn turned or scaled now: drawn again, into a texture of its own.
            std::vector<uint8_t> px;
            int w = 0, h = 0;
            if (!Render(it->first, &px, &w, &h))
                return nullptr;
            e.Texture.Id = PlainTexture::Upload(w, h, px.data());
        }
        return &e.Texture;
    }
    Key key{text, pixelSize, bold, std::max(wrapWidth, 0), static_cast<int>(align)};
    std::vector<uint8_t> px;
    int w = 0, h = 0;
    if (!Render(key, &px, &w, &h))
        return nullptr;
    Entry e;
    e.Texture.Width = w;
    e.Texture.Height = h;
    e.LastUsed = frame_;
    Place(e, px);
    if (ownTexture || !e.Texture.Page)
        e.Texture.Id = PlainTexture::Upload(w, h, px.data());
    // Map nodes do not move, so the returned pointer holds until EndFrame drops the label.
    return &labels_.emplace(std::move(key), e).first->second.Texture;
}

void TextCache::EndFrame(int frames)
{
    ++frame_;
    // Pages are scanned only if a label left one. An empty page has no entry pointing to it, so it
    // can be destroyed, and going backwards keeps the indices still to be visited valid.
    bool isFreed = false;
    for (auto it = labels_.begin(); it != labels_.end();) {
        // With the default of 120, a label last asked for in frame 10 goes when the counter
        // reaches 131. Passing 0 drops even the labels used in the frame just ended.
        if (frame_ - it->second.LastUsed > frames) {
            isFreed = isFreed || it->second.Page;
            Free(it->second);
            it = labels_.erase(it);
        } else {
            ++it;
        }
    }
    // Pages that emptied go, but the first: most screens fill one.
    if (isFreed)
        for (size_t i = pages_.size(); i-- > 1;)
            if (pages_[i]->IsEmpty())
                pages_.erase(pages_.begin() + static_cast<std::ptrdiff_t>(i));
}

} // namespace frontend
