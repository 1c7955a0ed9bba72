#pragma once

// The interface atlas ("Textures/Interface/screens.dds", RGBA8): every quad of
// the interface quad table painted into its cell, written through the
// engine's DDS writer.

#include <cstdint>
#include <vector>

class DemoSetFolder;

class InterfaceArtWriter
{
public:
    static bool Write(const DemoSetFolder& folder);
    // The atlas's texels, rows from the top, four bytes each.
    static std::vector<std::uint8_t> PaintAtlas();
};
