/*
 * Writes small image files into a temporary folder, loads them as window icons and checks the
 * pixels, the hotspot and the refusal of unsuitable files. ImageFiles builds the bytes in memory,
 * Write stores them and turns the location into the path the icon is loaded from, and SurfaceBytes
 * brings the loaded surface into a form that compares directly with the source pattern.
 */
#include "app/WindowIcon.h"

#include "support/HeadlessVideoTest.h"
#include "support/ImageFiles.h"

#include "TempFolder.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace
{
    class WindowIconTest : public HeadlessVideoTest
    {
    protected:
        String Write(const std::string& name, const std::vector<std::uint8_t>& bytes) const
        {
            return String(("system://" + folder_.Write(name, bytes)).c_str());
        }

        // Copies row by row because SDL may pad rows: the pitch can exceed the width times 4, and
        // padding must not enter the comparison. The surface has to use four bytes a pixel.
        static std::vector<std::uint8_t> SurfaceBytes(const SDL_Surface* surface)
        {
            std::vector<std::uint8_t> bytes;
            for (int y = 0; y < surface->h; ++y)
            {
                const auto* row = static_cast<const std::uint8_t*>(surface->pixels) + y * surface->pitch;
                bytes.insert(bytes.end(), row, row + surface->w * 4);
            }
            return bytes;
        }

        TempFolder folder_;
    };
}

TEST_F(WindowIconTest, PngWithAlphaBecomesRgbaPixelsWithTheHotspot)
{
    const ImageFiles::Pixels pattern = ImageFiles::Pattern(5, 3, 4);
    WindowIcon icon(Write("arrow.png", ImageFiles::Png(pattern)), 2, 1);
    ASSERT_TRUE(icon.IsLoaded());
    const SDL_Surface* surface = icon.GetSurface();
    EXPECT_EQ(surface->format->format, static_cast<Uint32>(SDL_PIXELFORMAT_RGBA32));
    EXPECT_EQ(surface->w, 5);
    EXPECT_EQ(surface->h, 3);
    EXPECT_EQ(SurfaceBytes(surface), pattern.bytes);
    EXPECT_EQ(icon.GetHotspotX(), 2);
    EXPECT_EQ(icon.GetHotspotY(), 1);
}

TEST_F(WindowIconTest, IconFileAtTheSmallIconSizeWithItsHotspotInTheCentre)
{
    const ImageFiles::Pixels pattern = ImageFiles::Pattern(16, 16, 4);
    // The 48 x 48 image comes first, so a loader that simply took the first entry would fail here.
    // The hotspot passed as 0, 0 comes back as half of 16, that is 8, 8.
    WindowIcon icon(Write("app.ico", ImageFiles::Icon({ImageFiles::Bitmap32(ImageFiles::Pattern(48, 48, 4)),
                                                       ImageFiles::Bitmap32(pattern)})),
                    0, 0);
    ASSERT_TRUE(icon.IsLoaded());
    EXPECT_EQ(SurfaceBytes(icon.GetSurface()), pattern.bytes);
    EXPECT_EQ(icon.GetHotspotX(), 8);
    EXPECT_EQ(icon.GetHotspotY(), 8);
}

TEST_F(WindowIconTest, NoIconWhenTheFileDoesNotFitItsPath)
{
    const auto iconFile = ImageFiles::Icon({ImageFiles::Bitmap32(ImageFiles::Pattern(16, 16, 4))});
    // Contents and extension have to agree: icon data under another name, PNG data named .ico, a
    // PNG without alpha and an empty file leave the icon unloaded.
    const struct
    {
        const char* name;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        // Only the exact lower-case extension means an icon file.
        {"APP.ICO", iconFile},
        {"app.png", iconFile},
        {"opaque.png", ImageFiles::Png(ImageFiles::Pattern(4, 4, 3))},
        {"png.ico", ImageFiles::Png(ImageFiles::Pattern(4, 4, 4))},
        {"empty.png", {}},
    };
    for (const auto& test : cases)
    {
        SCOPED_TRACE(test.name);
        WindowIcon icon(Write(test.name, test.bytes), 0, 0);
        EXPECT_FALSE(icon.IsLoaded());
        EXPECT_EQ(icon.GetSurface(), nullptr);
        EXPECT_EQ(icon.GetCursor(), nullptr);
    }
    WindowIcon missing(String(("system://" + folder_.PathOf("missing.png")).c_str()), 0, 0);
    EXPECT_FALSE(missing.IsLoaded());
}
