/*
 * Keeps a private copy of a layout's elements and identifies it by a hash of their bytes. That id
 * is also what cached vertex arrays are dropped by when the layout dies, so the elements must stay
 * unchanged after construction.
 */
#include "dal/Device_OpenGL/DAL_GLSL_VertexDeclaration.h"

#include "core/HashId.h"
#include "dal/Device_OpenGL/DAL_GLSL_Device.h"
#include "dal/Device_OpenGL/DAL_GLSL_DeviceWorkScope.h"
#include "dal/Device_OpenGL/DAL_GLSL_Formats.h"

DAL_GLSL_VertexDeclaration::DAL_GLSL_VertexDeclaration(DAL_GLSL_Device& device, const DAL_VertexElement* elements,
                                                       std::uint32_t count)
    : device_(device), elements_(elements, elements + count), id_(ComputeId(elements, count))
{
    device_.GetVertexDeclarations().Add(this);
}

DAL_GLSL_VertexDeclaration::~DAL_GLSL_VertexDeclaration()
{
    // Borrowed before the device lock is taken, so the drop never waits for
    // the context while holding the lock a drawing thread needs.
    DAL_GLSL_DeviceWorkScope scope(device_);
    device_.DropLayoutArrays(id_);
    device_.GetVertexDeclarations().Remove(this);
}

std::uint64_t DAL_GLSL_VertexDeclaration::ComputeId(const DAL_VertexElement* elements, std::uint32_t count)
{
    return HashIdBuffer(elements, std::size_t{count} * sizeof(DAL_VertexElement));
}

bool DAL_GLSL_VertexDeclaration::Matches(std::uint64_t id, std::uint32_t count) const
{
    // The count is compared as well as the hash, and two empty layouts match whatever id is
    // passed.
    return count == elements_.size() && (count == 0 || id == id_);
}

std::uint32_t DAL_GLSL_VertexDeclaration::GetStride(std::uint32_t stream) const
{
    std::uint32_t stride = 0;
    for (const DAL_VertexElement& element : elements_)
    {
        if (element.stream != stream)
            continue;
        // Sizes are summed and element offsets ignored, so gaps do not count: elements of 12 and 4
        // bytes give 16. A stream without elements gives 0.
        const DAL_GLSL_Triple triple = DAL_GLSL_GetFormat(element.format);
        stride += DAL_GLSL_BytesPerPixel(triple.format, triple.internalFormat, triple.type);
    }
    return stride;
}
