/*
 * Copies a vertex layout's records, translates them into Direct3D input elements and identifies
 * the layout by a hash. The copied records must stay where they are for the object's life, because
 * the input elements point at the semantic names inside them.
 */
#include "dal/Device_DX11/DAL_DX11_VertexDeclaration.h"

#include "core/HashId.h"
#include "dal/DAL_DXGIFormats.h"
#include "dal/Device_DX11/DAL_DX11_Device.h"

// The id comes from the caller's records, not the copy, whose names may be changed below; a later
// search hashes unchanged records too.
DAL_DX11_VertexDeclaration::DAL_DX11_VertexDeclaration(DAL_DX11_Device& device, const DAL_VertexElement* elements,
                                                       std::uint32_t count)
    : device_(device), elements_(elements, elements + count), id_(ComputeId(elements, count))
{
    inputElements_.reserve(elements_.size());
    for (DAL_VertexElement& element : elements_)
    {
        // The record's name need not end inside it; the copy's does.
        element.semantic[sizeof(element.semantic) - 1] = '\0';
        inputElements_.push_back({element.semantic, element.index, DAL_ToDXGIFormat(element.format), element.stream,
                                  element.offset, d3d11::kInputPerVertexData, 0});
    }
    device_.GetVertexDeclarations().Add(this);
}

DAL_DX11_VertexDeclaration::~DAL_DX11_VertexDeclaration()
{
    device_.GetVertexDeclarations().Remove(this);
}

std::uint64_t DAL_DX11_VertexDeclaration::ComputeId(const DAL_VertexElement* elements, std::uint32_t count)
{
    return HashIdBuffer(elements, std::size_t{count} * sizeof(DAL_VertexElement));
}

std::uint32_t DAL_DX11_VertexDeclaration::GetStride(std::uint32_t stream) const
{
    // Sums element sizes and ignores offsets, so padding is not counted: a three-float and a
    // two-float element give 12 + 8 = 20. A stream without elements gives 0.
    std::uint32_t stride = 0;
    for (const DAL_VertexElement& element : elements_)
    {
        if (element.stream == stream)
            stride += DAL_DXGIBytesPerElement(DAL_ToDXGIFormat(element.format));
    }
    return stride;
}
