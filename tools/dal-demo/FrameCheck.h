#pragma once

#include <cstdint>

// Compares a written frame with the picture the demo must have drawn.
namespace FrameCheck
{
    // Reads the PNG back and compares the pixels of a sparse grid that lie
    // clearly inside or outside the triangle and its checker cells; prints
    // every mismatch. False also when too few pixels could be told.
    bool CheckPng(const char* path, std::int32_t width, std::int32_t height, float angle);
}
