#include "frontend/RenderQuality.h"
#include "frontend/RenderQualityChoice.h"
#include "frontend/Renderer.h"
#include "frontend/TextureCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using frontend::QualityLevel;
using frontend::RenderQuality;
using frontend::RenderQualityChoice;

class QualityFolder : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder_ = std::filesystem::temp_directory_path() / ("render-quality-test-" + std::to_string(::getpid()));
        std::filesystem::remove_all(folder_);
        std::filesystem::create_directories(folder_);
    }
    void TearDown() override { std::filesystem::remove_all(folder_); }
    void WriteFile(const std::string& text) const { std::ofstream(RenderQualityChoice::PathIn(folder_.string())) << text; }
    RenderQualityChoice Read()
    {
        return RenderQualityChoice::Read(folder_.string(), [this](const std::string& line) { log_.push_back(line); });
    }

    std::filesystem::path folder_;
    std::vector<std::string> log_;
};

TEST(RenderQualityTest, ProbeTimesMapToLevelsAndHighIsTheFullPicture)
{
    EXPECT_EQ(RenderQuality::ForProbe(6.0), QualityLevel::High);
    EXPECT_EQ(RenderQuality::ForProbe(12.0), QualityLevel::High);
    EXPECT_EQ(RenderQuality::ForProbe(12.1), QualityLevel::Medium);
    EXPECT_EQ(RenderQuality::ForProbe(24.0), QualityLevel::Medium);
    EXPECT_EQ(RenderQuality::ForProbe(45.0), QualityLevel::Low);
    // Aimed at 120 Hz, the same frames are twice as far over.
    EXPECT_EQ(RenderQuality::ForProbe(6.0, 1000.0 / 120.0), QualityLevel::High);
    EXPECT_EQ(RenderQuality::ForProbe(8.0, 1000.0 / 120.0), QualityLevel::Medium);
    EXPECT_EQ(RenderQuality::ForProbe(12.1, 1000.0 / 120.0), QualityLevel::Low);

    // High draws what the renderer draws unconfigured; each step down spends less.
    const RenderQuality high = RenderQuality::Of(QualityLevel::High), plain;
    EXPECT_EQ(high.ShadowMapSize, plain.ShadowMapSize);
    EXPECT_EQ(high.IsPerPixelLighting, plain.IsPerPixelLighting);
    EXPECT_FLOAT_EQ(high.DrawDistanceScale, 1.0f);
    const RenderQuality medium = RenderQuality::Of(QualityLevel::Medium), low = RenderQuality::Of(QualityLevel::Low);
    EXPECT_LT(low.ShadowMapSize, medium.ShadowMapSize);
    EXPECT_LT(medium.ShadowMapSize, high.ShadowMapSize);
    EXPECT_FALSE(low.IsPerPixelLighting);
    EXPECT_LT(low.MinViewScale, high.MinViewScale);
}

// What each level spends on a clean picture: edge smoothing only at High
// (it is a pass over the whole window), no multisampling anywhere (on a
// software rasteriser it more than doubles a frame), softer shadows from
// Medium up, the ground's detail tile from Medium up; below High far
// batches hidden behind nearer ones are left out.
TEST(RenderQualityTest, EachLevelsAntiAliasingShadowFilterAndGroundDetail)
{
    struct Row {
        QualityLevel Level;
        bool HasEdgeSmoothing;
        int Samples;
        int ShadowTaps;
        bool HasGroundDetail;
        bool HasOcclusionCulling;
    };
    const Row rows[] = {
        {QualityLevel::High, true, 1, 4, true, false},
        {QualityLevel::Medium, false, 1, 2, true, true},
        {QualityLevel::Low, false, 1, 1, false, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(RenderQuality::Name(row.Level));
        const RenderQuality q = RenderQuality::Of(row.Level);
        EXPECT_EQ(q.HasEdgeSmoothing, row.HasEdgeSmoothing);
        EXPECT_EQ(q.Samples, row.Samples);
        EXPECT_EQ(q.ShadowTaps, row.ShadowTaps);
        EXPECT_EQ(q.HasGroundDetail, row.HasGroundDetail);
        EXPECT_EQ(q.HasOcclusionCulling, row.HasOcclusionCulling);
    }
    // An unconfigured renderer draws High's picture.
    const RenderQuality plain, high = RenderQuality::Of(QualityLevel::High);
    EXPECT_EQ(plain.HasEdgeSmoothing, high.HasEdgeSmoothing);
    EXPECT_EQ(plain.ShadowTaps, high.ShadowTaps);
    EXPECT_EQ(plain.HasGroundDetail, high.HasGroundDetail);
    EXPECT_EQ(plain.HasOcclusionCulling, high.HasOcclusionCulling);
}

// High draws everything in full; the lower levels leave out what is a pixel
// or so across and draw far ground coarser, Low more so than Medium.
TEST(RenderQualityTest, LowerLevelsCullSmallThingsAndCoarsenFarGround)
{
    const RenderQuality high = RenderQuality::Of(QualityLevel::High), medium = RenderQuality::Of(QualityLevel::Medium),
                        low = RenderQuality::Of(QualityLevel::Low), plain;
    EXPECT_EQ(high.MinPixelRadius, 0.0f);
    EXPECT_EQ(high.TerrainCoarseDistance, 0.0f);
    EXPECT_EQ(plain.MinPixelRadius, 0.0f);
    EXPECT_EQ(plain.TerrainCoarseDistance, 0.0f);
    EXPECT_GT(medium.MinPixelRadius, 0.0f);
    EXPECT_GT(low.MinPixelRadius, medium.MinPixelRadius);
    EXPECT_GT(low.TerrainCoarseDistance, 0.0f);
    EXPECT_LE(low.TerrainCoarseDistance, medium.TerrainCoarseDistance);
}

// Culling in fog starts where the shader's fog (1 - exp2(-factor * d²)) hides 99 %.
TEST(RenderQualityTest, FogHidesAlmostEverythingPastItsCullDistance)
{
    EXPECT_EQ(frontend::Renderer::FogHidesBeyond(0.0f), 0.0f);
    for (const float density : {0.0022f, 0.0045f}) {
        const float factor = density * density * 1.4426950409f;
        const float d = frontend::Renderer::FogHidesBeyond(factor);
        EXPECT_NEAR(1.0f - std::exp2(-factor * d * d), 0.99f, 1e-4f) << density;
    }
}

TEST(RenderQualityTest, OptionTextParses)
{
    EXPECT_EQ(RenderQuality::Parse("Medium"), QualityLevel::Medium);
    EXPECT_FALSE(RenderQuality::Parse("ultra"));
    const auto fixed = RenderQualityChoice::Parse("low");
    ASSERT_TRUE(fixed);
    EXPECT_FALSE(fixed->IsAuto);
    EXPECT_EQ(fixed->Effective(), QualityLevel::Low);
    const auto automatic = RenderQualityChoice::Parse("auto");
    ASSERT_TRUE(automatic);
    EXPECT_TRUE(automatic->IsProbeNeeded());
    // Unmeasured auto draws the full picture until the probe has spoken.
    EXPECT_EQ(automatic->Effective(), QualityLevel::High);
    EXPECT_FALSE(RenderQualityChoice::Parse("low medium"));
    EXPECT_FALSE(RenderQualityChoice::Parse(""));
}

TEST_F(QualityFolder, StoredChoicesReadBack)
{
    for (const char* text : {"low", "high", "auto", "auto medium"}) {
        const auto c = RenderQualityChoice::Parse(text);
        ASSERT_TRUE(c) << text;
        ASSERT_TRUE(c->Write(folder_.string()));
        const RenderQualityChoice back = Read();
        EXPECT_EQ(back.ToText(), text);
        EXPECT_EQ(back.IsAuto, c->IsAuto) << text;
        EXPECT_EQ(back.Level, c->Level) << text;
    }
    EXPECT_TRUE(log_.empty());
}

TEST_F(QualityFolder, MissingOrBadFileFallsBackToAutoAndOnlyABadOneIsLogged)
{
    RenderQualityChoice c = Read();
    EXPECT_TRUE(c.IsProbeNeeded());
    EXPECT_TRUE(log_.empty());

    for (const char* bad : {"ultra\n", "auto sparkly\n", "high high\n", "\n"}) {
        log_.clear();
        WriteFile(bad);
        c = Read();
        EXPECT_TRUE(c.IsAuto) << bad;
        EXPECT_TRUE(c.IsProbeNeeded()) << bad;
        ASSERT_EQ(log_.size(), 1u) << bad;
        EXPECT_NE(log_[0].find("render-quality"), std::string::npos);
    }
}

TEST(TextureMipTest, HalfSizeAveragesEvenSizesAndCentresOddOnes)
{
    // 4 x 2 red ramp: each half-size texel is the mean of its two by two.
    std::vector<uint8_t> px;
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 4; ++x)
            px.insert(px.end(), {static_cast<uint8_t>(x * 60 + y * 10), 0, 0, 255});
    int w = 0, h = 0;
    std::vector<uint8_t> half = frontend::TextureCache::HalfSize(4, 2, px, &w, &h);
    ASSERT_EQ(w, 2);
    ASSERT_EQ(h, 1);
    EXPECT_EQ(half[0], 35);    // (0 + 60 + 10 + 70) / 4
    EXPECT_EQ(half[4], 155);   // (120 + 180 + 130 + 190) / 4
    EXPECT_EQ(half[3], 255);

    // 3 x 3 down to 1 x 1 lands on the middle texel, as a linear blit does.
    std::vector<uint8_t> odd(9 * 4, 0);
    odd[4 * 4 + 1] = 200;
    half = frontend::TextureCache::HalfSize(3, 3, odd, &w, &h);
    ASSERT_EQ(w * h, 1);
    EXPECT_EQ(half[1], 200);
}

} // namespace
