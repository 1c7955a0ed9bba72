/*
 * Translates a vertex element's format into the component count, GL type and normalised flag of an
 * attribute pointer. A linear search through a constant table finds the row by format value, and a
 * packed row is refused when the caller reports no support for such types.
 */
#include "dal/Device_OpenGL/DAL_GLSL_AttributeFormat.h"

#include <cstdint>

namespace
{
struct AttributeFormatRow
{
    // Compared with what DAL_FormatValue yields for a format word, not with the whole word.
    std::uint32_t value;
    GLint components;
    GLenum type;
    // For glVertexAttribPointer, GL_TRUE scales integers to 0..1, or -1..1 when signed, while
    // GL_FALSE converts them unscaled: an unsigned byte of 255 arrives as 1.0 or as 255.0.
    GLboolean normalized;
    // All four components share one 32-bit word, so the type describes the whole element and not a
    // single component.
    bool packed;
};

// Each format is named once, so the order of rows does not affect the result. UNORM and SNORM rows
// normalise, the others do not. The packed rows use the _REV types because these put the first
// component in the lowest bits, where DXGI keeps red.
constexpr AttributeFormatRow kRows[] = {
    {DAL_FORMAT_R32G32B32A32_FLOAT, 4, GL_FLOAT, GL_FALSE, false},
    {DAL_FORMAT_R32G32B32A32_UINT, 4, GL_UNSIGNED_INT, GL_FALSE, false},
    {DAL_FORMAT_R32G32B32A32_SINT, 4, GL_INT, GL_FALSE, false},
    {DAL_FORMAT_R32G32B32_FLOAT, 3, GL_FLOAT, GL_FALSE, false},
    {DAL_FORMAT_R32G32B32_UINT, 3, GL_UNSIGNED_INT, GL_FALSE, false},
    {DAL_FORMAT_R32G32B32_SINT, 3, GL_INT, GL_FALSE, false},
    {DAL_FORMAT_R16G16B16A16_FLOAT, 4, GL_HALF_FLOAT, GL_FALSE, false},
    {DAL_FORMAT_R16G16B16A16_UNORM, 4, GL_UNSIGNED_SHORT, GL_TRUE, false},
    {DAL_FORMAT_R16G16B16A16_UINT, 4, GL_UNSIGNED_SHORT, GL_FALSE, false},
    {DAL_FORMAT_R16G16B16A16_SNORM, 4, GL_SHORT, GL_TRUE, false},
    {DAL_FORMAT_R16G16B16A16_SINT, 4, GL_SHORT, GL_FALSE, false},
    {DAL_FORMAT_R32G32_FLOAT, 2, GL_FLOAT, GL_FALSE, false},
    {DAL_FORMAT_R32G32_UINT, 2, GL_UNSIGNED_INT, GL_FALSE, false},
    {DAL_FORMAT_R32G32_SINT, 2, GL_INT, GL_FALSE, false},
    {DAL_FORMAT_R10G10B10A2_UNORM, 4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_TRUE, true},
    {DAL_FORMAT_R10G10B10A2_UINT, 4, GL_UNSIGNED_INT_2_10_10_10_REV, GL_FALSE, true},
    {DAL_FORMAT_R8G8B8A8_UNORM, 4, GL_UNSIGNED_BYTE, GL_TRUE, false},
    {DAL_FORMAT_R8G8B8A8_UINT, 4, GL_UNSIGNED_BYTE, GL_FALSE, false},
    {DAL_FORMAT_R8G8B8A8_SNORM, 4, GL_BYTE, GL_TRUE, false},
    {DAL_FORMAT_R8G8B8A8_SINT, 4, GL_BYTE, GL_FALSE, false},
    {DAL_FORMAT_R16G16_FLOAT, 2, GL_HALF_FLOAT, GL_FALSE, false},
    {DAL_FORMAT_R16G16_UNORM, 2, GL_UNSIGNED_SHORT, GL_TRUE, false},
    {DAL_FORMAT_R16G16_UINT, 2, GL_UNSIGNED_SHORT, GL_FALSE, false},
    {DAL_FORMAT_R16G16_SNORM, 2, GL_SHORT, GL_TRUE, false},
    {DAL_FORMAT_R16G16_SINT, 2, GL_SHORT, GL_FALSE, false},
    {DAL_FORMAT_R32_FLOAT, 1, GL_FLOAT, GL_FALSE, false},
    {DAL_FORMAT_R32_UINT, 1, GL_UNSIGNED_INT, GL_FALSE, false},
    {DAL_FORMAT_R32_SINT, 1, GL_INT, GL_FALSE, false},
    {DAL_FORMAT_R8G8_UNORM, 2, GL_UNSIGNED_BYTE, GL_TRUE, false},
    {DAL_FORMAT_R8G8_UINT, 2, GL_UNSIGNED_BYTE, GL_FALSE, false},
    {DAL_FORMAT_R8G8_SNORM, 2, GL_BYTE, GL_TRUE, false},
    {DAL_FORMAT_R8G8_SINT, 2, GL_BYTE, GL_FALSE, false},
    {DAL_FORMAT_R16_FLOAT, 1, GL_HALF_FLOAT, GL_FALSE, false},
    {DAL_FORMAT_R16_UNORM, 1, GL_UNSIGNED_SHORT, GL_TRUE, false},
    {DAL_FORMAT_R16_UINT, 1, GL_UNSIGNED_SHORT, GL_FALSE, false},
    {DAL_FORMAT_R16_SNORM, 1, GL_SHORT, GL_TRUE, false},
    {DAL_FORMAT_R16_SINT, 1, GL_SHORT, GL_FALSE, false},
    {DAL_FORMAT_R8_UNORM, 1, GL_UNSIGNED_BYTE, GL_TRUE, false},
    {DAL_FORMAT_R8_UINT, 1, GL_UNSIGNED_BYTE, GL_FALSE, false},
    {DAL_FORMAT_R8_SNORM, 1, GL_BYTE, GL_TRUE, false},
    {DAL_FORMAT_R8_SINT, 1, GL_BYTE, GL_FALSE, false},
    {DAL_FORMAT_R10G10B10A2_SNORM, 4, GL_INT_2_10_10_10_REV, GL_TRUE, true},
    {DAL_FORMAT_R10G10B10A2_SINT, 4, GL_INT_2_10_10_10_REV, GL_FALSE, true},
};
} // namespace

bool DAL_GLSL_AttributeFormat::Find(DAL_FormatWord format, bool packedSupported, DAL_GLSL_AttributeFormat& result)
{
    const std::uint32_t value = DAL_FormatValue(format);
    for (const AttributeFormatRow& row : kRows)
    {
        if (row.value != value)
            continue;
        // Ends the search instead of skipping the row, since no other row describes the same
        // format.
        if (row.packed && !packedSupported)
            return false;
        // The only write to the result: after a false return the caller still has whatever it held
        // before.
        result = {row.components, row.type, row.normalized};
        return true;
    }
    return false;
}
