/*
 * Checks picture decoding and header reading against small pictures from TestPictures. Good PNG
 * and JPEG bytes must come out as RGBA pixels of the right size; bad ones must give no texture and
 * a reason in whyNot. The header tests call PictureHeaderReader directly, where Read only reports
 * what a file claims and Accept also applies PictureLimits.
 */
#include "TestPictures.h"
#include "platform/picture/PictureHeaderReader.h"
#include "platform/picture/SdlPictureDecoder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using platform::PictureFormat;
using platform::PictureHeader;
using platform::PictureHeaderReader;
using platform::PictureLimits;

namespace {

// Gives the colour of one pixel from its coordinates. Any x or y above 0 counts as the right or
// lower half, so the same function also fills the 3x3 picture.
std::array<uint8_t, 4> Quadrants(uint32_t x, uint32_t y)
{
    if (y == 0)
        return x == 0 ? std::array<uint8_t, 4>{255, 0, 0, 255} : std::array<uint8_t, 4>{0, 255, 0, 128};
    return x == 0 ? std::array<uint8_t, 4>{0, 0, 255, 255} : std::array<uint8_t, 4>{10, 20, 30, 0};
}

TEST(SdlPictureDecoder, PngBecomesRgbaRowsTopFirst)
{
    platform::SdlPictureDecoder decoder;
    std::string whyNot;
    const auto texture = decoder.Decode(TestPictures::Png(2, 2, Quadrants), whyNot);
    ASSERT_TRUE(texture) << whyNot;
    EXPECT_EQ(texture->Kind, engine::TextureKind::Pixels);
    EXPECT_EQ(texture->Width, 2);
    EXPECT_EQ(texture->Height, 2);
    EXPECT_TRUE(texture->HasValidPixels());
    // Two rows of 2 pixels at 4 bytes each make 16 bytes. The last pixel keeps 10, 20, 30 although
    // its alpha is 0, so colour under full transparency must not be cleared.
    EXPECT_EQ(texture->Pixels, (std::vector<uint8_t>{255, 0, 0, 255, 0, 255, 0, 128, 0, 0, 255, 255, 10, 20, 30, 0}));
}

TEST(SdlPictureDecoder, JpegDecodesToItsSize)
{
    platform::SdlPictureDecoder decoder;
    std::string whyNot;
    const auto texture = decoder.Decode(TestPictures::Jpeg16x12(), whyNot);
    ASSERT_TRUE(texture) << whyNot;
    EXPECT_EQ(texture->Width, 16);
    EXPECT_EQ(texture->Height, 12);
    EXPECT_TRUE(texture->HasValidPixels());
    // Opaque, and the top-left corner is the dark one of the gradient it was made from.
    EXPECT_EQ(texture->Pixels[3], 255);
    // JPEG is lossy, so the corner is held to a bound instead of an exact value.
    EXPECT_LT(texture->Pixels[0], 40);
}

TEST(PictureHeaderReader, ReadsTheSizeWithoutDecoding)
{
    PictureHeader header;
    std::string whyNot;
    ASSERT_TRUE(PictureHeaderReader::Read(TestPictures::PngHeaderOnly(100000, 100000), header, whyNot));
    EXPECT_EQ(header.Format, PictureFormat::Png);
    EXPECT_EQ(header.Width, 100000);
    EXPECT_EQ(header.Height, 100000);
    // True although no such number of pixels follows, so this flag alone does not promise that
    // decoding will work.
    EXPECT_TRUE(header.IsComplete);

    ASSERT_TRUE(PictureHeaderReader::Read(TestPictures::Jpeg16x12(), header, whyNot));
    EXPECT_EQ(header.Format, PictureFormat::Jpeg);
    EXPECT_EQ(header.Width, 16);
    EXPECT_EQ(header.Height, 12);
    EXPECT_TRUE(header.IsComplete);
    EXPECT_EQ(header.ScanCount, 1);
}

// What the decoder refuses, and why, before (or instead of) decoding.
TEST(SdlPictureDecoder, RefusesHostileAndBrokenPictures)
{
    const std::string jpeg = TestPictures::Jpeg16x12();
    const std::string png = TestPictures::Png(3, 3, Quadrants);
    std::string jpegWithManyScans = jpeg.substr(0, jpeg.size() - 2);
    // The length field of 2 covers only itself. With the picture's own scan, the 200 added ones
    // make the 201 in the expected reason.
    for (int i = 0; i < 200; ++i)
        jpegWithManyScans += std::string("\xff\xda\x00\x02", 4); // empty scan headers
    jpegWithManyScans += "\xff\xd9";
    std::string pngDamaged = png;
    // IEND takes the last 12 bytes and the CRC of IDAT the 4 before it, so this offset still falls
    // on IDAT data.
    pngDamaged[pngDamaged.size() - 20] ^= 0x55; // inside IDAT: the CRC no longer holds
    struct Case {
        const char* Name;
        std::string Bytes;
        const char* Why;   // part of the reason given
    };
    // The size cases sit on the edges: 4097 is one over the side limit, 2^31 - 1 is the largest
    // side PNG allows and so is merely too big, and 2^32 - 1 and 0 are no valid PNG sizes at all.
    const std::vector<Case> cases{
        {"empty", "", "not a PNG or JPEG"},
        {"html page", "<html><body>Not here</body></html>", "not a PNG or JPEG"},
        {"gif", "GIF89a\x01\x00\x01\x00", "not a PNG or JPEG"},
        {"PNG claiming 100000x100000", TestPictures::PngHeaderOnly(100000, 100000), "100000x100000 is over the size limit"},
        {"PNG 4097 wide", TestPictures::PngHeaderOnly(4097, 1), "over the size limit"},
        {"PNG 4097 high", TestPictures::PngHeaderOnly(1, 4097), "over the size limit"},
        {"PNG of 2^31 - 1", TestPictures::PngHeaderOnly(0x7fffffff, 0x7fffffff), "over the size limit"},
        {"PNG of 2^32 - 1", TestPictures::PngHeaderOnly(0xffffffff, 1), "impossible size"},
        {"PNG of width 0", TestPictures::PngHeaderOnly(0, 5), "impossible size"},
        {"PNG signature only", png.substr(0, 8), "without an IHDR"},
        {"PNG cut in IDAT", png.substr(0, png.size() - 20), "cut short"},
        {"PNG with a damaged IDAT", pngDamaged, ""},
        {"PNG claiming more pixels than it has", TestPictures::PngHeaderOnly(64, 64), ""},
        {"JPEG cut in half", jpeg.substr(0, jpeg.size() / 2), "cut short"},
        {"JPEG without its end marker", jpeg.substr(0, jpeg.size() - 2), "cut short"},
        {"JPEG header only", jpeg.substr(0, 20), "without a frame header"},
        {"JPEG with 201 scans", jpegWithManyScans, "201 scans"},
    };
    platform::SdlPictureDecoder decoder;
    for (const Case& c : cases) {
        std::string whyNot;
        EXPECT_FALSE(decoder.Decode(c.Bytes, whyNot)) << c.Name;
        EXPECT_FALSE(whyNot.empty()) << c.Name;
        EXPECT_NE(whyNot.find(c.Why), std::string::npos) << c.Name << ": " << whyNot;
    }
}

// A picture must pass both limits. With MaxPixels at 1000, 100 x 10 is exactly 1000 and accepted,
// while 100 x 11 is 1100 and refused though both sides are short. The default limits take 4096 x
// 4096.
TEST(PictureHeaderReader, AreaLimitIsApartFromTheSideLimits)
{
    PictureLimits limits;
    limits.MaxPixels = 1000;
    PictureHeader header;
    std::string whyNot;
    EXPECT_TRUE(PictureHeaderReader::Accept(TestPictures::PngHeaderOnly(100, 10), limits, header, whyNot));
    EXPECT_FALSE(PictureHeaderReader::Accept(TestPictures::PngHeaderOnly(100, 11), limits, header, whyNot));
    EXPECT_TRUE(PictureHeaderReader::Accept(TestPictures::PngHeaderOnly(4096, 4096), PictureLimits{}, header, whyNot));
}

} // namespace
