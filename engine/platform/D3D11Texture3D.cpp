/*
 * Builds a volume texture whose depth shrinks with its mips, unlike an array's slice count.
 */
#include "platform/D3D11Texture3D.h"

namespace d3d11
{
Texture3D::Texture3D(const Texture3DDesc& desc)
    : Resource({ResourceDimension::Texture3D, desc.format, desc.usage, desc.bindFlags, desc.cpuAccessFlags, 1,
                desc.miscFlags}),
      desc_(desc)
{
}

std::shared_ptr<Texture3D> Texture3D::Make(const Texture3DDesc& desc, const SubresourceData* initialData)
{
    std::shared_ptr<Texture3D> texture(new Texture3D(desc));
    // One array slice, so a subresource's index is its mip: a depth of 4 gives mips 4, 2 and 1
    // deep.
    if (!texture->Allocate(desc.width, desc.height, desc.depth, desc.mipLevels, 1))
        return nullptr;
    if (initialData != nullptr && !texture->Fill(initialData))
        return nullptr;
    return texture;
}
} // namespace d3d11
