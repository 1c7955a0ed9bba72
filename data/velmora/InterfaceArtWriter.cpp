/*
 * Paints the quads of the interface table into one square RGBA picture in memory, then saves it as
 * a DDS texture. Write takes its texels from PaintAtlas, so both give the same picture.
 */
#include "InterfaceArtWriter.h"

#include "DemoSetFolder.h"
#include "InterfacePainter.h"
#include "InterfaceQuadTable.h"

#include "dal/DAL_Format.h"
#include "dal/SaveDds.h"

#include <string>
#include <vector>

std::vector<std::uint8_t> InterfaceArtWriter::PaintAtlas()
{
    const std::int32_t side = InterfaceQuadTable::kAtlasSide;
    // Starts at zero, so texels that no cell paints stay transparent.
    std::vector<std::uint8_t> texels(static_cast<std::size_t>(side) * side * 4, 0);
    for (const InterfaceQuad& quad : InterfaceQuadTable::Quads())
        InterfacePainter::PaintCell(texels, side, quad.art, quad.cellX, quad.cellY, quad.cellWidth, quad.cellHeight);
    return texels;
}

// Returns what SaveDds reports.
bool InterfaceArtWriter::Write(const DemoSetFolder& folder)
{
    const std::vector<std::uint8_t> texels = PaintAtlas();
    const auto side = static_cast<std::uint32_t>(InterfaceQuadTable::kAtlasSide);
    const std::string path = folder.EnginePathOf(InterfaceQuadTable::kAtlas);
    return SaveDds(path.c_str(), texels.data(), static_cast<std::uint32_t>(texels.size()), DAL_FORMAT_R8G8B8A8_UNORM,
                   side, side, 0, 1, DdsTextureKind::kTexture2D);
}
