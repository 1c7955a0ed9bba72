#pragma once

// Paints the interface's pictures (frames, buttons, icons, the emblem) into
// cells of an RGBA8 atlas, the same picture for the same art and cell size.

#include "InterfaceQuadTable.h"

#include <cstdint>
#include <vector>

class InterfacePainter
{
public:
    // texels: side x side texels, four bytes each, rows from the top.
    static void PaintCell(std::vector<std::uint8_t>& texels, std::int32_t side, InterfaceArt art, std::int32_t cellX,
                          std::int32_t cellY, std::int32_t cellWidth, std::int32_t cellHeight);
};
