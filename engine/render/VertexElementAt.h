#pragma once

#include "dal/DAL_Types.h"

#include <cstdint>
#include <cstring>

// One element of stream 0, semantic index 0: the layouts of the renderer's
// own vertex buffers.
inline DAL_VertexElement VertexElementAt(const char* semantic, DAL_FormatWord format, std::uint32_t offset)
{
    DAL_VertexElement element;
    std::strncpy(element.semantic, semantic, sizeof(element.semantic) - 1);
    element.format = format;
    element.offset = offset;
    return element;
}
