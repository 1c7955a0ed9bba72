// launcher-set <folder> <font file>: writes the launcher's demo set into the
// folder: the demo layout in both forms ("launcher.lnb", "launcher.lnc"),
// "Fonts/default.bml" exported from the TrueType font file, the layout's
// textures under "Textures/", its languages: "project.ini" with the
// locales and a translation file for each under "Translates/", and its
// scripts under "Scripts/". The font's atlas is made and read back on the
// Direct3D 11 stand-in.

#include "launcher/LauncherSampleLanguages.h"
#include "launcher/LauncherSampleLayout.h"
#include "launcher/LauncherSampleScripts.h"

#include "core/DataDocument.h"
#include "core/MemoryStream.h"
#include "core/OpenMode.h"
#include "core/RefHolder.h"
#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "dal/DAL_Pixels.h"
#include "dal/DAL_PngImage.h"
#include "ui/Font.h"
#include "ui/FontFace.h"
#include "ui/FontManager.h"

#include <SDL.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
    // Both textures are this many texels wide and high, and ExportFontOnStandIn gives its window
    // and device the same size. PanelTexel needs it to be at most 128, because 255 - y * 2 falls
    // below 0 from y = 128 on.
    constexpr std::uint32_t kTextureSide = 64;
    constexpr float kFontPixels = 14.0f;
    constexpr std::int32_t kFontWeight = 400;
    // The single-byte set: the on-demand set has no file form.
    constexpr std::int32_t kFontCharset = FontFace::kSingleByteSet;

    using Texel = std::function<void(std::uint32_t x, std::uint32_t y, std::uint8_t* rgba)>;

    // Missing parent folders are made first, so a caller can name a file in a subfolder that does
    // not exist yet. A failed open leaves the stream in its failed state, where the write does
    // nothing, so the one test at the end covers opening too.
    bool WriteBytes(const std::filesystem::path& path, const void* data, std::size_t size)
    {
        std::filesystem::create_directories(path.parent_path());
        std::ofstream out(path, std::ios::binary);
        out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
        return static_cast<bool>(out);
    }

    // Asks texel for the four bytes of each position, row by row, and encodes the picture in
    // memory. The file is touched only once there is PNG data, so a failed allocation or encoding
    // leaves none behind.
    bool WriteTexture(const std::filesystem::path& path, const Texel& texel)
    {
        DAL_Pixels pixels;
        if (!pixels.Allocate(kTextureSide, kTextureSide, 4))
            return false;
        for (std::uint32_t y = 0; y < kTextureSide; ++y)
            for (std::uint32_t x = 0; x < kTextureSide; ++x)
                texel(x, y, pixels.Row(y) + static_cast<std::size_t>(x) * 4);
        const std::vector<std::uint8_t> png = EncodePNG(pixels);
        return !png.empty() && WriteBytes(path, png.data(), png.size());
    }

    // A framed panel that darkens downwards.
    void PanelTexel(std::uint32_t x, std::uint32_t y, std::uint8_t* rgba)
    {
        // The frame is two texels wide: columns and rows 0, 1, 62 and 63.
        const bool frame = x < 2 || y < 2 || x >= kTextureSide - 2 || y >= kTextureSide - 2;
        // The shade falls from 255 in the top row to 255 - 126 = 129 in the bottom one, so it
        // stays within a byte.
        const auto shade = static_cast<std::uint8_t>(255 - y * 2);
        rgba[0] = frame ? 255 : shade;
        rgba[1] = frame ? 200 : shade;
        rgba[2] = frame ? 80 : shade;
        rgba[3] = 255;
    }

    // A ring, transparent outside.
    void LogoTexel(std::uint32_t x, std::uint32_t y, std::uint8_t* rgba)
    {
        // 31.5 lies between the two middle texels, which keeps the ring symmetric.
        const float centre = (kTextureSide - 1) * 0.5f;
        const float distance = std::hypot(static_cast<float>(x) - centre, static_cast<float>(y) - centre);
        // The ring covers distances between 18.9 and 31.5. A texel in an outermost row or column
        // is more than 31.5 away, so the picture's border stays transparent.
        const bool ring = distance > centre * 0.6f && distance < centre;
        rgba[0] = 60;
        rgba[1] = 160;
        rgba[2] = 255;
        // Only the alpha varies. Transparent texels keep the ring's colour, so filtering across
        // its edge mixes in no other colour.
        rgba[3] = ring ? 255 : 0;
    }

    // Runs after ExportFontOnStandIn has given the font manager its render device. Both holders
    // let go of the font and the face on return, before the caller destroys the manager.
    bool ExportFont(const std::filesystem::path& path, const std::string& fontFile)
    {
        RefHolder<Font> font = GetFontManager()->GetFont(("system://" + fontFile).c_str(), 0, false, true);
        RefHolder<FontFace> face =
            font->GetFace(0.0f, kFontPixels, kFontWeight, kFontCharset, false, false, false, true, false);
        const std::unique_ptr<DataDocument> document = font->ExportFace(face);
        if (!document)
            return false;
        MemoryStream bytes;
        bytes.Open(nullptr, 0, OpenMode::kWrite);
        // Save reports success as exactly 1. Saving to memory first means that a refused document
        // never opens the output file.
        if (document->Save(&bytes) != 1)
            return false;
        return WriteBytes(path, bytes.GetData(), static_cast<std::size_t>(bytes.Size()));
    }

    // The device type is requested before Create, and the manager gets the device before it is
    // asked for a font. The window is declared first, so it outlives the device that was given its
    // address.
    bool ExportFontOnStandIn(const std::filesystem::path& path, const std::string& fontFile)
    {
        DAL_HeadlessWindow window(static_cast<std::int32_t>(kTextureSide), static_cast<std::int32_t>(kTextureSide));
        DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
        DAL_Device* device = DAL_Device::Create(static_cast<std::int32_t>(kTextureSide),
                                                static_cast<std::int32_t>(kTextureSide), false, &window, 0, false, 0,
                                                false, 0);
        if (device == nullptr)
            return false;
        GetFontManager()->SetRenderDevice(device);
        const bool exported = ExportFont(path, fontFile);
        // The manager goes before the device it was given, and both go whether or not the export
        // succeeded.
        DestroyFontManager();
        device->Destroy();
        return exported;
    }
}

int main(int argc, char** argv)
{
    if (argc != 3)
    {
        std::fprintf(stderr, "usage: launcher-set <folder> <font file>\n");
        return 2;
    }
    // The stand-in device needs no display.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "dummy");
    const std::filesystem::path folder(argv[1]);
    std::filesystem::create_directories(folder);
    // The chain stops at the first step that fails: later files are not attempted and earlier ones
    // stay in the folder. The flag is the only difference between the two layout calls, which
    // write the two forms.
    const bool written = LauncherSampleLayout::WriteFile((folder / "launcher.lnb").string(), true, 6) &&
                         LauncherSampleLayout::WriteFile((folder / "launcher.lnc").string(), false, 6) &&
                         WriteTexture(folder / "Textures/panel.png", PanelTexel) &&
                         WriteTexture(folder / "Textures/logo.png", LogoTexel) &&
                         LauncherSampleLanguages::WriteFiles(folder.string()) &&
                         LauncherSampleScripts::WriteFiles(folder.string()) &&
                         ExportFontOnStandIn(folder / "Fonts/default.bml", argv[2]);
    SDL_Quit();
    if (!written)
        std::fprintf(stderr, "launcher-set: the set could not be written to %s\n", argv[1]);
    // The exit code is 0 for a full set, 1 when a step failed and 2 for wrong arguments.
    return written ? 0 : 1;
}
