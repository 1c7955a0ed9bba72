#include "SunFlareTextureWriter.h"

#include "RgbaPicture.h"

namespace
{
    constexpr std::uint32_t kSheetEdge = 256;
    constexpr float kFlareCell = 64.0f;

    // The middle of the 64-texel cell at column, row.
    float CellMiddle(int index)
    {
        return (static_cast<float>(index) + 0.5f) * kFlareCell;
    }
}

bool SunFlareTextureWriter::Write(const DemoSetFolder& folder)
{
    RgbaPicture sheet(kSheetEdge, kSheetEdge, {0, 0, 0, 0});
    // The halo round the sun: the top-left three by three cells.
    sheet.LightHalo(96.0f, 96.0f, 0.0f, 96.0f, {255, 240, 210, 255});
    // The ghosts along the line through the screen's centre: soft spots and
    // thin rings in the right-hand column and the bottom row.
    sheet.LightHalo(CellMiddle(3), CellMiddle(0), 0.0f, 30.0f, {150, 190, 255, 255});
    sheet.LightHalo(CellMiddle(3), CellMiddle(1), 22.0f, 8.0f, {110, 160, 255, 255});
    sheet.LightHalo(CellMiddle(3), CellMiddle(2), 16.0f, 14.0f, {90, 140, 230, 255});
    sheet.LightHalo(CellMiddle(3), CellMiddle(3), 0.0f, 24.0f, {120, 170, 255, 255});
    sheet.LightHalo(CellMiddle(0), CellMiddle(3), 0.0f, 30.0f, {100, 150, 255, 255});
    sheet.LightHalo(CellMiddle(1), CellMiddle(3), 20.0f, 10.0f, {130, 180, 255, 255});
    sheet.LightHalo(CellMiddle(2), CellMiddle(3), 24.0f, 6.0f, {140, 200, 255, 255});
    return sheet.Save(folder, "Textures/Sky/DefaultFlare.dds");
}
