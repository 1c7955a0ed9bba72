#pragma once

#include <cstdint>

// Where the Y, U and V arrays of one 4:2:0 frame buffer lie. Rows are
// 16-byte multiples and each chroma array keeps two spare rows.
struct TheoraFrameLayout
{
    std::uint32_t width = 0;
    std::uint32_t height = 0;
    std::uint32_t lumaStride = 0;
    std::uint32_t chromaStride = 0;
    std::uint32_t uArrayOffset = 0;
    std::uint32_t chromaArraySize = 0;
    std::uint32_t vArrayOffset = 0;
    std::uint32_t bufferSize = 0;

    static TheoraFrameLayout For(std::uint32_t width, std::uint32_t height);
    // Samples per chroma row and chroma rows the decoder writes.
    std::uint32_t ChromaWidth() const { return (width + 1) >> 1; }
    std::uint32_t ChromaHeight() const { return (height + 1) >> 1; }
};
