#include "dal/DAL_Device.h"
#include "dal/DAL_HeadlessWindow.h"
#include "dal/DAL_Types.h"
#include "ui/Font.h"
#include "ui/FontFace.h"
#include "ui/FontManager.h"
#include "ui/FreeTypeApi.h"
#include "vfs/ResourceManager.h"
#include "vfs/WholeFile.h"

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <memory>

namespace
{
constexpr const char* kFontName = "DejaVuSans.ttf";
constexpr float kSizes[] = {8.0f, 12.0f, 16.0f};

struct DeviceDeleter
{
    void operator()(DAL_Device* device) const
    {
        if (device != nullptr)
            device->Destroy();
    }
};

// The font folder as the resource root and a Direct3D 11 stand-in device of
// 1280 x 720 for the atlas pages.
struct FontBench
{
    DAL_HeadlessWindow window{1280, 720};
    std::unique_ptr<DAL_Device, DeviceDeleter> device;

    FontBench()
    {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "dummy", SDL_HINT_OVERRIDE);
        GetResourceManager().SetRootFolder(String(TOLV_DEJAVU_FOLDER));
        DAL_Device::SetRequestedType(DAL_DEVICE_DX11);
        device.reset(DAL_Device::Create(1280, 720, false, &window, 0, false, 0, false, 0));
        GetFontManager()->SetRenderDevice(device.get());
    }
    ~FontBench() { DestroyFontManager(); }
};

// Every glyph of the full set at three sizes, with its records, maps and
// atlas pages; the face goes at the end of each round so the next builds again.
void FontFaceBuild(benchmark::State& state)
{
    FontBench bench;
    const RefHolder<Font> font = GetFontManager()->GetFont(kFontName, 0, false, true);
    for (auto _ : state)
    {
        for (float size : kSizes)
        {
            RefHolder<FontFace> face = font->GetFace(0.0f, size, 400, 0, false, false, false, true, false);
            benchmark::DoNotOptimize(face->GetGlyphs().data());
        }
    }
}

// The same glyphs loaded and rendered with the same flags by FreeType alone.
void PlainFreeType(benchmark::State& state)
{
    FontBench bench;
    WholeFile file;
    file.Load(String(kFontName));
    FT_Library library = nullptr;
    FT_Init_FreeType(&library);
    FT_Face face = nullptr;
    FT_New_Memory_Face(library, file.Data(), static_cast<FT_Long>(file.Size()), 0, &face);
    for (auto _ : state)
    {
        for (float size : kSizes)
        {
            FT_Set_Char_Size(face, 0, static_cast<FT_F26Dot6>(size * 64.0f), 120, 120);
            for (FT_Long glyph = 0; glyph < face->num_glyphs; ++glyph)
            {
                if (FT_Load_Glyph(face, static_cast<FT_UInt>(glyph), FT_LOAD_RENDER | FT_LOAD_FORCE_AUTOHINT) != 0)
                    continue;
                FT_Render_Glyph(face->glyph, FT_RENDER_MODE_NORMAL);
                benchmark::DoNotOptimize(face->glyph->bitmap.buffer);
            }
        }
    }
    FT_Done_Face(face);
    FT_Done_FreeType(library);
}
} // namespace

BENCHMARK(FontFaceBuild)->Name("BuildFullSetThreeSizes@FontFace")->Unit(benchmark::kMillisecond);
BENCHMARK(PlainFreeType)->Name("BuildFullSetThreeSizes@FreeType")->Unit(benchmark::kMillisecond);
