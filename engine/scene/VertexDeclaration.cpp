/*
 * Turns a vertex format word into the element list a device reads such vertices by, and makes the
 * device's declaration from it. BuildVertexElements walks the attributes with a running byte
 * offset, and CreateVertexDeclaration hands it the direction format of the device. The order and
 * sizes used here must match kVertexAttributes, which the returned stride is added up from.
 */
#include "scene/VertexDeclaration.h"

#include "dal/DAL_Device.h"
#include "scene/PackedDirection.h"

namespace
{
struct DeclaredAttribute
{
    VertexFormat bit;
    const char* semantic;
    std::uint8_t index;
    DAL_FORMAT format;
};

// Unknown format: a direction word, whose format the device decides.
constexpr DeclaredAttribute kDeclaredAttributes[] = {
    {FVF_NORMAL, "NORMAL", 0, DAL_FORMAT_UNKNOWN},         {FVF_TANGENT, "TANGENT", 0, DAL_FORMAT_UNKNOWN},
    {FVF_BINORMAL, "BINORMAL", 0, DAL_FORMAT_UNKNOWN},     {FVF_COLOR0, "COLOR", 0, DAL_FORMAT_R8G8B8A8_UNORM},
    {FVF_COLOR1, "COLOR", 1, DAL_FORMAT_R8G8B8A8_UNORM},   {FVF_TEXCOORD0, "TEXCOORD", 0, DAL_FORMAT_R32G32_FLOAT},
    {FVF_TEXCOORD1, "TEXCOORD", 1, DAL_FORMAT_R32G32_FLOAT}, {FVF_TEXCOORD2, "TEXCOORD", 2, DAL_FORMAT_R32G32_FLOAT},
    {FVF_TEXCOORD3, "TEXCOORD", 3, DAL_FORMAT_R32G32_FLOAT}, {FVF_TEXCOORD4, "TEXCOORD", 4, DAL_FORMAT_R32G32_FLOAT},
    {FVF_TEXCOORD5, "TEXCOORD", 5, DAL_FORMAT_R32G32_FLOAT}, {FVF_TEXCOORD6, "TEXCOORD", 6, DAL_FORMAT_R32G32_FLOAT},
    {FVF_TEXCOORD7, "TEXCOORD", 7, DAL_FORMAT_R32G32_FLOAT},
};

} // namespace

std::uint32_t BuildVertexElements(VertexFormat format, DAL_FORMAT directionFormat,
                                  DAL_VertexElement (&elements)[kMaxVertexElements])
{
    std::uint32_t count = 0;
    std::uint32_t offset = 0;
    elements[count++] = DAL_MakeVertexElement("POSITION", DAL_FORMAT_R32G32B32_FLOAT, offset);
    offset += kVertexPositionBytes;
    // Skin is a single 8-byte attribute in the layout but two elements here, weights at offset 12
    // and indices at 16, so it is handled outside the table.
    if ((format & FVF_SKIN) != 0)
    {
        elements[count++] = DAL_MakeVertexElement("BLENDWEIGHT", DAL_FORMAT_R8G8B8A8_UNORM, offset);
        elements[count++] = DAL_MakeVertexElement("BLENDINDICES", DAL_FORMAT_R8G8B8A8_UINT, offset + 4);
        offset += 8;
    }
    for (const DeclaredAttribute& attribute : kDeclaredAttributes)
    {
        if ((format & attribute.bit) == 0)
            continue;
        const DAL_FORMAT elementFormat = attribute.format == DAL_FORMAT_UNKNOWN ? directionFormat : attribute.format;
        elements[count++] = DAL_MakeVertexElement(attribute.semantic, elementFormat, offset, attribute.index);
        // The size follows from the element format, so a new entry of any other size needs a case
        // here. Format 0x21 puts the normal at 12 and the first texture coordinates at 16, and
        // ends at 24.
        offset += elementFormat == DAL_FORMAT_R32G32_FLOAT ? 8 : 4;
    }
    return count;
}

std::uint32_t CreateVertexDeclaration(DAL_Device& device, VertexFormat format,
                                      RefHolder<DAL_VertexDeclaration>& declaration)
{
    DAL_VertexElement elements[kMaxVertexElements];
    const std::uint32_t count = BuildVertexElements(format, GetDirectionFormat(&device), elements);
    declaration.Release();
    device.CreateVertexDeclaration(&declaration, elements, count);
    // Depends on the format alone, so the stride is returned even when no declaration was made.
    return GetVertexSize(format);
}
