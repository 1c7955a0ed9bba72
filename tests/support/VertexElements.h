/*
 * Fills a DAL_VertexElement from its five parts in one call, so that a vertex layout can be
 * written as a list of calls.
 */
#pragma once

#include "dal/DAL_Types.h"

#include <cstring>

inline DAL_VertexElement MakeVertexElement(std::uint32_t stream, const char* semantic, std::uint8_t index,
                                           DAL_FormatWord format, std::uint32_t offset)
{
    DAL_VertexElement element;
    element.stream = stream;
    std::strncpy(element.semantic, semantic, sizeof(element.semantic) - 1);
    element.index = index;
    element.format = format;
    element.offset = offset;
    return element;
}
