/*
 * Turns the quad table into QUAD records, one for each entry in table order, and saves them as a
 * single document. Cells in atlas pixels become texture coordinates, as fractions of the atlas
 * side.
 */
#include "InterfaceQuadsWriter.h"

#include "DemoSetFolder.h"
#include "InterfaceFileBuilder.h"
#include "InterfaceQuadTable.h"

#include <string>
#include <vector>

bool InterfaceQuadsWriter::Write(const DemoSetFolder& folder)
{
    const float side = static_cast<float>(InterfaceQuadTable::kAtlasSide);
    // Half a texel inside the cell: filtering then never reaches into the
    // neighbouring cell, which would show as seams where a quad is tiled.
    const float inset = 0.5f;
    std::vector<InterfaceFileBuilder::Element> records;
    for (const InterfaceQuad& quad : InterfaceQuadTable::Quads())
    {
        // The frame's second cell starts at 16 and is 16 wide, so u1 is 16.5 / 512, about 0.0322,
        // and u2 is 31.5 / 512, about 0.0615. Drawn sizes stay in reference pixels.
        records.push_back({"QUAD",
                           {{"ID", quad.id},
                            {"center", quad.centred},
                            {"z", quad.depth},
                            {"w", quad.width},
                            {"h", quad.height},
                            {"u1", (static_cast<float>(quad.cellX) + inset) / side},
                            {"u2", (static_cast<float>(quad.cellX + quad.cellWidth) - inset) / side},
                            {"v1", (static_cast<float>(quad.cellY) + inset) / side},
                            {"v2", (static_cast<float>(quad.cellY + quad.cellHeight) - inset) / side},
                            {"texture", std::string(InterfaceQuadTable::kAtlas)}}});
    }
    return InterfaceFileBuilder::SaveDocument(folder.EnginePathOf(kFile), "PARA", "PARAMETERS", records);
}
