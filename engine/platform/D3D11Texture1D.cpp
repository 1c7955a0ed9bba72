/*
 * Builds a 1D texture in two steps, layout then optional data, returning it only if both succeed.
 */
#include "platform/D3D11Texture1D.h"

namespace d3d11
{
Texture1D::Texture1D(const Texture1DDesc& desc)
    : Resource({ResourceDimension::Texture1D, desc.format, desc.usage, desc.bindFlags, desc.cpuAccessFlags, 1,
                desc.miscFlags}),
      desc_(desc)
{
}

std::shared_ptr<Texture1D> Texture1D::Make(const Texture1DDesc& desc, const SubresourceData* initialData)
{
    std::shared_ptr<Texture1D> texture(new Texture1D(desc));
    // Height and depth of 1 give each mip a single row of blocks; only the width shrinks.
    if (!texture->Allocate(desc.width, 1, 1, desc.mipLevels, desc.arraySize))
        return nullptr;
    if (initialData != nullptr && !texture->Fill(initialData))
        return nullptr;
    return texture;
}
} // namespace d3d11
