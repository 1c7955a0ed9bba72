/*
 * Builds a vertex element record for stream 0.
 */
#include "dal/DAL_Types.h"

#include <cstring>

DAL_VertexElement DAL_MakeVertexElement(const char* semantic, DAL_FormatWord format, std::uint32_t offset,
                                        std::uint8_t index)
{
    DAL_VertexElement element;
    // Copies at most 63 characters, so the zeroed last byte still ends a longer name.
    std::strncpy(element.semantic, semantic, sizeof(element.semantic) - 1);
    element.index = index;
    element.format = format;
    element.offset = offset;
    return element;
}
