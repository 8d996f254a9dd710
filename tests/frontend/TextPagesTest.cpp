// Labels kept in shared pages: each label's texels in its page are the ones
// its own texture holds, with an edge that repeats them; places freed by
// labels no longer drawn are taken by new ones (a running timer does not
// fill pages); large labels and labels drawn turned get their own texture.
#include "frontend/FontLocator.h"
#include "frontend/GameWindow.h"
#include "frontend/PlainTexture.h"
#include "frontend/TextCache.h"
#include "frontend/WindowOptions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

using frontend::TextCache;
using frontend::TextTexture;

class TextPagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        window = std::make_unique<frontend::GameWindow>(frontend::WindowOptions::Offscreen(64, 64));
        std::string error;
        ASSERT_TRUE(window->Open(&error)) << error;
        const std::string regular = frontend::FontLocator::FindRegular();
        if (regular.empty())
            GTEST_SKIP() << "no font";
        texts = std::make_unique<TextCache>();
        ASSERT_TRUE(texts->Init(regular, frontend::FontLocator::FindBold(), &error)) << error;
    }

    // The texels of `texture` (its own layout's bytes), `x`, `y`, `w` x `h`, top row first.
    static std::vector<uint8_t> Texels(GLuint texture, int x, int y, int w, int h)
    {
        GLuint fbo = 0;
        glGenFramebuffers(1, &fbo);
        glBindFramebuffer(GL_FRAMEBUFFER, fbo);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture, 0);
        std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
        glPixelStorei(GL_PACK_ALIGNMENT, 1);
        glReadPixels(x, y, w, h, GL_RGBA, GL_UNSIGNED_BYTE, px.data());
        glBindFramebuffer(GL_FRAMEBUFFER, 0);
        glDeleteFramebuffers(1, &fbo);
        return px;
    }

    static int PageX(float u) { return static_cast<int>(std::lround(u * TextCache::PageSize)); }

    std::unique_ptr<frontend::GameWindow> window;
    std::unique_ptr<TextCache> texts;
};

TEST_F(TextPagesTest, ALabelsTexelsInItsPageAreItsOwnWithARepeatedEdge)
{
    const TextTexture* shared = texts->Get("Level 12", 24, true, 0, TextCache::Align::Centre);
    ASSERT_NE(shared, nullptr);
    ASSERT_NE(shared->Page, 0u);
    EXPECT_EQ(shared->Id, 0u) << "drawn as it is: no texture of its own yet";
    const TextTexture copy = *shared;
    // Drawn turned: a texture of its own too, the same label.
    const TextTexture* own = texts->Get("Level 12", 24, true, 0, TextCache::Align::Centre, true);
    ASSERT_EQ(own, shared);
    ASSERT_NE(own->Id, 0u);
    EXPECT_EQ(own->Page, copy.Page);

    const int w = copy.Width, h = copy.Height;
    const int x = PageX(copy.U0), y = PageX(copy.V0);
    EXPECT_EQ(PageX(copy.U1) - x, w);
    EXPECT_EQ(PageX(copy.V1) - y, h);
    const std::vector<uint8_t> mine = Texels(own->Id, 0, 0, w, h);
    EXPECT_EQ(Texels(copy.Page, x, y, w, h), mine);
    // The edge one texel out repeats the label's edge texels: the left column and the bottom row.
    const std::vector<uint8_t> left = Texels(copy.Page, x - 1, y, 1, h);
    const std::vector<uint8_t> bottom = Texels(copy.Page, x, y + h, w, 1);
    for (int j = 0; j < h; ++j)
        for (int c = 0; c < 4; ++c)
            ASSERT_EQ(left[static_cast<size_t>(j) * 4 + c], mine[static_cast<size_t>(j) * w * 4 + c]) << "row " << j;
    for (int i = 0; i < w * 4; ++i)
        ASSERT_EQ(bottom[static_cast<size_t>(i)], mine[static_cast<size_t>(h - 1) * w * 4 + i]) << "texel " << i / 4;
}

TEST_F(TextPagesTest, FreedPlacesAreTakenAgainAndLargeLabelsKeepTheirOwn)
{
    // A timer running for ten minutes, a new label each second, each kept
    // for two frames once it is no longer drawn: the page takes them all.
    std::set<std::pair<float, float>> places;
    for (int second = 0; second < 600; ++second) {
        const std::string label = std::to_string(second / 60) + ":" + std::to_string(10 + second % 50);
        const TextTexture* t = texts->Get(label, 40, true, 0, TextCache::Align::Centre);
        ASSERT_NE(t, nullptr);
        ASSERT_NE(t->Page, 0u) << label;
        places.insert({t->U0, t->V0});
        texts->Get("COINS", 20, false, 0, TextCache::Align::Left);
        texts->EndFrame(2);
    }
    EXPECT_EQ(texts->Pages(), 1u);
    EXPECT_LE(texts->Count(), 5u);
    EXPECT_LT(places.size(), 40u) << "the same few places, taken again";

    // Wider than a page takes: a texture of its own, in no page.
    const std::string wide(60, 'W');
    const TextTexture* big = texts->Get(wide, 32, false, 0, TextCache::Align::Left);
    ASSERT_NE(big, nullptr);
    EXPECT_GT(big->Width, TextCache::MaxPagedWidth);
    EXPECT_EQ(big->Page, 0u);
    EXPECT_NE(big->Id, 0u);

    // Many labels at once: more pages, and the extra ones go once their labels do.
    for (int i = 0; i < 400; ++i)
        ASSERT_NE(texts->Get("Stop " + std::to_string(i), 28, false, 0, TextCache::Align::Left), nullptr);
    EXPECT_GT(texts->Pages(), 1u);
    for (int i = 0; i < 4; ++i)
        texts->EndFrame(2);
    EXPECT_EQ(texts->Count(), 0u);
    EXPECT_EQ(texts->Pages(), 1u);
}

TEST_F(TextPagesTest, LabelsComingAndGoingNeverShareTexels)
{
    // Labels of mixed sizes, every third kept on screen, the others drawn
    // once: the places of those still shown never overlap, edges included.
    std::vector<std::pair<std::string, int>> kept;
    for (int i = 0; i < 300; ++i) {
        const std::string label = std::string(1 + i % 5, static_cast<char>('a' + i % 26)) + std::to_string(i);
        const int px = 12 + (i % 5) * 7;
        if (i % 3 == 0)
            kept.push_back({label, px});
        for (const auto& [text, size] : kept)
            ASSERT_NE(texts->Get(text, size, false, 0, TextCache::Align::Left), nullptr);
        ASSERT_NE(texts->Get(label, px, false, 0, TextCache::Align::Left), nullptr);
        texts->EndFrame(1);
    }
    struct Place {
        GLuint Page;
        int X0, Y0, X1, Y1;
    };
    std::vector<Place> shown;
    for (const auto& [text, size] : kept) {
        const TextTexture* t = texts->Get(text, size, false, 0, TextCache::Align::Left);
        ASSERT_NE(t, nullptr);
        ASSERT_NE(t->Page, 0u);
        shown.push_back({t->Page, PageX(t->U0) - 1, PageX(t->V0) - 1, PageX(t->U1) + 1, PageX(t->V1) + 1});
    }
    for (size_t i = 0; i < shown.size(); ++i)
        for (size_t j = i + 1; j < shown.size(); ++j) {
            const Place& a = shown[i];
            const Place& b = shown[j];
            const bool apart = a.Page != b.Page || a.X1 <= b.X0 || b.X1 <= a.X0 || a.Y1 <= b.Y0 || b.Y1 <= a.Y0;
            ASSERT_TRUE(apart) << kept[i].first << " and " << kept[j].first;
        }
}

} // namespace
