// The CPU-side pieces: texture recipes, interface pictures, the font search and the desktop device.
#include "frontend/FontLocator.h"
#include "frontend/PictureRegistry.h"
#include "frontend/SdlDevice.h"
#include "frontend/TexturePainter.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <set>

namespace {

using engine::TextureKind;
using engine::Vec4;

// Exercises frontend parts that need no window: painted RGBA images are checked byte by byte, the
// font search runs against the real file system, and the device is observed through a log
// callback, a replaceable link opener and SDL's event queue. Each test builds its own objects, so
// none relies on another having run first. The colour count used by the painting tests packs red,
// green and blue into one number per four-byte pixel and leaves alpha out, so pixels that differ
// only in alpha count as one colour.
int DistinctColours(const frontend::PaintedImage& img)
{
    std::set<uint32_t> seen;
    for (size_t i = 0; i < img.Pixels.size(); i += 4)
        seen.insert(img.Pixels[i] | img.Pixels[i + 1] << 8 | img.Pixels[i + 2] << 16);
    return static_cast<int>(seen.size());
}

TEST(TexturePainter, EveryPatternedRecipePaintsAVariedTileThatRepeatsTheSame)
{
    const TextureKind kinds[] = {TextureKind::Checker, TextureKind::Asphalt, TextureKind::Grass, TextureKind::Snow,
                                 TextureKind::Dirt,    TextureKind::Brick,   TextureKind::Windows, TextureKind::Water};
    for (TextureKind kind : kinds) {
        // The two colours differ, so a recipe that mixes them has something to show. All the
        // textures share one name, which is why the trace below carries the kind's number.
        auto t = engine::Texture::Make("t", kind, {0.6f, 0.5f, 0.4f, 1}, {0.2f, 0.3f, 0.4f, 1});
        frontend::PaintedImage a = frontend::TexturePainter::Paint(*t);
        SCOPED_TRACE(static_cast<int>(kind));
        EXPECT_EQ(a.Width, frontend::TexturePainter::Size);
        EXPECT_EQ(a.Pixels.size(), static_cast<size_t>(a.Width) * a.Height * 4);
        EXPECT_GT(DistinctColours(a), 1);
        // A second painting must match byte for byte, so a recipe may not draw on randomness that
        // carries over between calls.
        EXPECT_EQ(frontend::TexturePainter::Paint(*t).Pixels, a.Pixels);
    }
}

TEST(TexturePainter, SolidColourIsExactAndBrokenPixelsShowAsMagenta)
{
    auto solid = engine::Texture::Make("s", TextureKind::SolidColour, {1.0f, 0.0f, 0.5f, 1.0f});
    frontend::PaintedImage img = frontend::TexturePainter::Paint(*solid);
    EXPECT_EQ(DistinctColours(img), 1);
    EXPECT_EQ(img.Pixels[0], 255);
    // Half of 255 is 127.5, so this expects rounding to 128; truncation would give 127.
    EXPECT_EQ(img.Pixels[2], 128);

    engine::Texture pixels;
    pixels.Kind = TextureKind::Pixels;
    pixels.Width = 2;
    pixels.Height = 1;
    pixels.Pixels = {1, 2, 3, 4, 5, 6, 7, 8};
    // Two pixels by one row at four bytes each is 8 bytes, so the size fits and the data comes
    // back unchanged.
    EXPECT_EQ(frontend::TexturePainter::Paint(pixels).Pixels, pixels.Pixels);
    pixels.Pixels.pop_back();   // one byte short of 2 x 1 x 4
    img = frontend::TexturePainter::Paint(pixels);
    EXPECT_EQ(img.Pixels[0], 255);
    EXPECT_EQ(img.Pixels[1], 0);
    EXPECT_EQ(img.Pixels[2], 255);
}

TEST(PictureRegistry, NamedPicturesDifferAndUnknownNamesArePanels)
{
    frontend::PictureRegistry pictures;
    const int n = 64;
    // Whole pixel buffers are the keys, so two names painting the same picture collapse into one
    // entry and leave the set smaller than the list of names.
    std::set<std::vector<uint8_t>> distinct;
    for (const std::string& name : pictures.Names())
        distinct.insert(pictures.Paint(name, n).Image.Pixels);
    EXPECT_EQ(distinct.size(), pictures.Names().size());
    for (const char* name : {"icon/engine", "icon/door", "icon/pause", "icon/horn", "icon/camera", "icon/lights",
                             "arrow/left", "steering-wheel", "pedal/gas"})
        EXPECT_TRUE(pictures.IsKnown(name)) << name;

    // An unknown name gives a usable picture rather than an error: the pixels of "rounded", with a
    // border above zero, where an icon has none.
    frontend::Picture unknown = pictures.Paint("no/such-picture", n);
    EXPECT_EQ(unknown.Image.Pixels, pictures.Paint("rounded", n).Image.Pixels);
    EXPECT_GT(unknown.SliceBorder, 0.0f);
    EXPECT_EQ(pictures.Paint("icon/pause", n).SliceBorder, 0.0f);

    // A circle: opaque in the middle, clear in the corners, soft at the rim.
    frontend::Picture circle = pictures.Paint("circle", n);
    // Rows lie one after another and alpha is the fourth byte: at (32, 32) with n = 64 the index
    // is (32 * 64 + 32) * 4 + 3 = 8323.
    auto alpha = [&](int x, int y) { return circle.Image.Pixels[(static_cast<size_t>(y) * n + x) * 4 + 3]; };
    EXPECT_EQ(alpha(n / 2, n / 2), 255);
    EXPECT_EQ(alpha(0, 0), 0);
    int soft = 0;
    // The middle row crosses the rim on the left and on the right, so one part-clear pixel at each
    // crossing makes the 2 required below.
    for (int x = 0; x < n; ++x)
        soft += alpha(x, n / 2) > 0 && alpha(x, n / 2) < 255;
    EXPECT_GE(soft, 2);
}

TEST(FontLocator, FindsDejaVuAndNamesThePackageWhenMissing)
{
    // This searches the machine itself, so the test passes only where the font is installed.
    const std::string regular = frontend::FontLocator::FindRegular();
    EXPECT_FALSE(regular.empty());
    EXPECT_TRUE(std::filesystem::exists(regular));
    const auto empty = std::filesystem::temp_directory_path() / "bus-no-fonts";
    // An existing folder is no error here, so the test can run again on the same machine.
    std::filesystem::create_directories(empty);
    // A folder without the font and a folder that does not exist both end in an empty path.
    EXPECT_TRUE(frontend::FontLocator::Find("DejaVuSans.ttf", {empty.string(), "/no/such/folder"}).empty());
    const std::string msg = frontend::FontLocator::MissingFontMessage({empty.string()});
    EXPECT_NE(msg.find("fonts-dejavu-core"), std::string::npos);
    EXPECT_NE(msg.find(empty.string()), std::string::npos);
}

TEST(SdlDevice, OpensOnlySafeLinksAndQuitsThroughTheEventQueue)
{
    std::vector<std::string> opened, log;
    frontend::SdlDevice device([&](const std::string& l) { log.push_back(l); }, 7);
    // Accepted links land in a list the test can read.
    device.SetUrlOpener([&](const char* url) {
        opened.push_back(url);
        return 0;
    });
    device.OpenUrl("https://example.org/bus");
    // Three refusals, each for its own reason: a character before the scheme, another scheme, and
    // a space inside the address.
    device.OpenUrl("-https://example.org");
    device.OpenUrl("file:///etc/passwd");
    device.OpenUrl("https://exa mple.org");
    // Stops the test here on a wrong count, since the next line reads the first element.
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_EQ(opened[0], "https://example.org/bus");
    EXPECT_EQ(log.size(), 3u);

    // The upper bound is exclusive: 3, 4 and 5 may come out, 6 may not.
    for (int i = 0; i < 100; ++i) {
        int r = device.RandomRange(3, 6);
        EXPECT_GE(r, 3);
        EXPECT_LT(r, 6);
    }
    // An empty range gives back its lower bound.
    EXPECT_EQ(device.RandomRange(5, 5), 5);

    // The event queue must be up before Quit posts to it; the matching call at the end releases
    // it.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    // Clears what is already queued, so a quit event found below comes from this device.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    device.Quit();
    SDL_Event e;
    bool quit = false;
    // Empties the whole queue, as other events may come before the quit; once seen, it stays
    // recorded.
    while (SDL_PollEvent(&e))
        quit = quit || e.type == SDL_QUIT;
    EXPECT_TRUE(quit);
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
}

} // namespace
